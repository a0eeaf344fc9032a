#pragma once

// Finding text in a grid: the search itself, the find dialog ("Find text")
// and the find bar under a result grid ("Zoek volgende", "Zoek vorige",
// "Oplichten").

#include <QDialog>
#include <QPoint>
#include <QString>
#include <QWidget>

#include <functional>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QRadioButton;
class QToolButton;
class TGrid;

enum class TFindDirection { TopToBottom, LeftToRight, BottomToTop, RightToLeft };
enum class TFindScope { AllCells, CurrentRow, CurrentColumn, SelectedCells };

struct TGridFindOptions {
    QString text;
    TFindDirection direction = TFindDirection::TopToBottom;
    TFindScope scope = TFindScope::AllCells;
    bool caseSensitive = false;
    bool wholeWords = false;
    bool matchFromFirstChar = false;
    bool ignoreHtmlTags = false;
    bool findInFixedCells = false;  // the header and footer rows too
    bool wildcards = false;         // "*" and "?", matched against the whole cell
};

bool CellMatches(const QString &cellText, const TGridFindOptions &options);

// The first matching cell (col, row) after `after` in the search order of
// the options (from the start of the scope when `after` is not in it), or
// (-1, -1) when there is none.
QPoint FindInGrid(const TGrid &grid, const TGridFindOptions &options, QPoint after = QPoint(-1, -1));

// The grid's find dialog and its "find next" (F3), bound to one grid.
class TGridSearch : public QObject {
    Q_OBJECT
public:
    explicit TGridSearch(TGrid *grid);

    // Asks for the text and options, then finds the first match.
    void Execute();
    // Finds the next match after the last one found.
    void FindNext();
    // Searches with the given options; false when nothing more was found.
    bool Find(const TGridFindOptions &options, bool fromStart);

    // How messages reach the user (a message box unless replaced).
    std::function<void(const QString &text)> ShowMessage;

private:
    TGrid *fGrid;
    TGridFindOptions fOptions;
    QPoint fLast{-1, -1};
};

class TGridFindDialog : public QDialog {
    Q_OBJECT
public:
    explicit TGridFindDialog(QWidget *parent = nullptr);
    void SetOptions(const TGridFindOptions &options);
    TGridFindOptions Options() const;

private:
    QComboBox *fText;
    QList<QRadioButton *> fDirections;
    QList<QRadioButton *> fScopes;
    QCheckBox *fCase;
    QCheckBox *fWholeWords;
    QCheckBox *fFirstChar;
    QCheckBox *fIgnoreHtml;
    QCheckBox *fFixedCells;
    QCheckBox *fWildcards;
};

// The search bar under a grid: type to find, next and previous, and
// "Oplichten" to mark every matching cell.
class TGridFindBar : public QWidget {
    Q_OBJECT
public:
    explicit TGridFindBar(TGrid *grid, QWidget *parent = nullptr);
    void Activate();
    bool FindNext(bool forward);

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void TextEdited();
    void UpdateHighlight();
    void CloseBar();
    TGridFindOptions BarOptions(bool forward) const;

    TGrid *fGrid;
    QToolButton *fClose;
    QLineEdit *fEdit;
    QToolButton *fNext;
    QToolButton *fPrevious;
    QToolButton *fHighlight;
};
