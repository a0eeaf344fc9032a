#pragma once

// The program's help: HTML pages bundled with the program, shown in a
// window with the contents on the left, a "Search subject" box over all
// pages and the page on the right. Help contexts map to pages.

#include <QDialog>

class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QTextBrowser;

struct THelpPage {
    QString file;   // in the bundled help folder, e.g. "selection.html"
    QString title;
};

// The pages in contents order.
const QVector<THelpPage> &HelpPages();
// The page (with an anchor where it has one) of a help context; the
// contents page for an unknown context.
QString HelpContextPage(int context);
// Pages whose text holds every word of the query, case-insensitive, in
// contents order.
QStringList SearchHelp(const QString &query);

class TFrmHelp : public QDialog {
    Q_OBJECT
public:
    explicit TFrmHelp(QWidget *parent = nullptr);

    // Shows the page of a help context.
    void ShowContext(int context);
    // Shows the search box with the focus in it.
    void ShowSearch();
    void ShowPage(const QString &page);
    QString CurrentPage() const;

    QTextBrowser *Browser() const { return fBrowser; }
    QLineEdit *SearchBox() const { return fSearch; }
    QListWidget *Results() const { return fResults; }

    // The one help window of the process, created on first use.
    static TFrmHelp *Instance(QWidget *parent);

private:
    void RunSearch();
    void OnItemActivated(QListWidgetItem *item);

    QListWidget *fContents;
    QLineEdit *fSearch;
    QListWidget *fResults;
    QTextBrowser *fBrowser;
    QString fLastQuery;
};
