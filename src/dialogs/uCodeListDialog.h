#pragma once

// TFrmCodeListDialog: the common part of the dialogs in which the user ticks
// codes in a list (drugs, investigations): a top panel with a search box, the
// check-box list with a find button at its right, and "Selected: n" in the
// bottom bar. The search box empties itself when entered; Enter and the
// movement keys in it go to the list. Subclasses load the list, say how a
// search text finds a row and what Enter in the list does.

#include "windows/fStandard.h"

class QBoxLayout;
class QGridLayout;
class QKeyEvent;
class QLabel;
class QLineEdit;
class TGrid;
class TGridSearch;

class TFrmCodeListDialog : public TFrmStandard {
    Q_OBJECT
public:
    explicit TFrmCodeListDialog(QWidget *owner = nullptr);
    ~TFrmCodeListDialog() override;

    // Ticks the rows whose code (column 1) is one of the codes.
    void TickCodes(const QStringList &codes);
    int TickedCount() const;
    // The ticked rows' codes (column 1) and labels (column 2), in list order.
    QStringList TickedCodes() const;
    QStringList TickedLabels() const;
    // The text of the bottom bar, "Selected: " and the number of ticked rows.
    QString SelectedText() const;

    // Makes the ticked codes the selection, through the main window when
    // there is one. Throws when resolving them on the server fails.
    void BtOkClick();

    // Search text case: upper, lower or as typed.
    enum TCase { ecAsTyped, ecUpper, ecLower };
    void SetSearchCase(TCase searchCase);

    QWidget *PnBotRight;
    QWidget *pnTop;
    QLabel *LbZoek;
    QLineEdit *EdZoek;
    QPushButton *BfFind;
    TGridSearch *FindDlg;
    TGrid *GrLijst;

public slots:
    // OK keeps the dialog open with its ticks, and the selection as it was,
    // when the ticked codes cannot be resolved.
    void accept() override;
    // A kind chosen and then cancelled does not change the kind of the
    // selection in force: its numbers would be read as another kind.
    void reject() override;

protected:
    // The selection's code type of the listed kind.
    virtual int ListedCodeType() const = 0;
    // The row the search text finds, -1 for none.
    virtual int FindRow(const QString &text) const = 0;
    // Enter in the list (without modifiers).
    virtual void ListEnter() = 0;

    QGridLayout *TopLayout() const { return fTopLayout; }
    // The column of buttons at the right of the list, below "Find".
    QBoxLayout *SideLayout() const;
    void UpdateSelectedText();
    bool eventFilter(QObject *watched, QEvent *event) override;

    // The selection's code type when the dialog opened.
    int fCodeTypeAtOpening = 0;

private:
    class TCaseValidator;

    void EdZoekChange(const QString &text);
    bool EdZoekKeyDown(QKeyEvent *event);

    QGridLayout *fTopLayout;
    QLabel *fLbSelected;
    TCaseValidator *fCaseValidator;
};
