// The help window: help contexts mapped to bundled pages and anchors, the
// contents, and the search over all pages.

#include "viewer/fHelpViewer.h"

#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QTextBrowser>
#include <QtTest>

class TestHelpViewer : public QObject {
    Q_OBJECT

private slots:
    void contexts_data();
    void contexts();
    void everyPageIsBundled();
    void search_data();
    void search();
    void windowSearchShowsTheFirstPage();
};

void TestHelpViewer::contexts_data()
{
    QTest::addColumn<int>("context");
    QTest::addColumn<QString>("page");
    // Context numbers map to a page with an optional anchor after "#"; an unknown number falls
    // back to the contents page.
    QTest::newRow("contents") << 0 << "index.html";
    QTest::newRow("main window") << 1 << "mainwindow.html";
    QTest::newRow("Selection menu") << 20 << "selection.html";
    QTest::newRow("ICPC codes") << 21 << "selection.html#icpc";
    QTest::newRow("Medication selection") << 22 << "selection.html#medication";
    QTest::newRow("Episodes menu") << 40 << "analyses.html#episodes";
    QTest::newRow("Medication menu") << 90 << "analyses.html#medication";
    QTest::newRow("status bar") << 900 << "mainwindow.html#statusbar";
    QTest::newRow("what's new") << 999 << "whatsnew.html";
    QTest::newRow("unknown context") << 123 << "index.html";
}

void TestHelpViewer::contexts()
{
    QFETCH(int, context);
    QFETCH(QString, page);
    QCOMPARE(HelpContextPage(context), page);
    TFrmHelp help;
    help.ShowContext(context);
    QCOMPARE(help.CurrentPage(), page);
    QVERIFY(!help.Browser()->toPlainText().isEmpty());
    // The anchor is in its page.
    const QString anchor = page.section(QLatin1Char('#'), 1);
    if (!anchor.isEmpty())
        QVERIFY(help.Browser()->toHtml().contains(QStringLiteral("name=\"%1\"").arg(anchor)));
}

void TestHelpViewer::everyPageIsBundled()
{
    TFrmHelp help;
    // Every listed page must be in the resources under ":/help/" and render more than 100
    // characters; a failure names the file.
    for (const THelpPage &page : HelpPages()) {
        QVERIFY2(QFile::exists(QStringLiteral(":/help/") + page.file), qPrintable(page.file));
        help.ShowPage(page.file);
        QVERIFY2(help.Browser()->toPlainText().size() > 100, qPrintable(page.file));
    }
}

void TestHelpViewer::search_data()
{
    QTest::addColumn<QString>("query");
    QTest::addColumn<QStringList>("includes");
    QTest::addColumn<QStringList>("excludes");
    // All includes must be found and no excludes; other pages may be found too.
    QTest::newRow("one word") << "patient-year" << QStringList{"glossary.html", "analyses.html"}
                              << QStringList{"results.html"};
    QTest::newRow("case-insensitive") << "VERWIJDER SELECTIE" << QStringList{"mainwindow.html"} << QStringList{};
    // A page matches only when it holds every word of the query: documents.html has both,
    // glossary.html and index.html don't.
    QTest::newRow("every word on the page") << "65535 export" << QStringList{"documents.html"}
                                            << QStringList{"glossary.html", "index.html"};
    QTest::newRow("nowhere") << "qwertyuiop" << QStringList{} << QStringList{"index.html"};
}

void TestHelpViewer::search()
{
    QFETCH(QString, query);
    QFETCH(QStringList, includes);
    QFETCH(QStringList, excludes);
    const QStringList found = SearchHelp(query);
    for (const QString &page : includes)
        QVERIFY2(found.contains(page), qPrintable(page));
    for (const QString &page : excludes)
        QVERIFY2(!found.contains(page), qPrintable(page));
    // A blank query finds no pages.
    QVERIFY(SearchHelp(QStringLiteral("  ")).isEmpty());
}

void TestHelpViewer::windowSearchShowsTheFirstPage()
{
    TFrmHelp help;
    help.show();
    help.ShowSearch();
    help.SearchBox()->setText(QStringLiteral("Malta"));
    // Invoking the signal runs the search the way Enter would.
    QMetaObject::invokeMethod(help.SearchBox(), "returnPressed");
    QVERIFY(help.Results()->count() > 0);
    // The first found page is opened and the match is selected, ignoring case.
    QCOMPARE(help.CurrentPage(), SearchHelp(QStringLiteral("Malta")).first());
    QVERIFY(help.Browser()->textCursor().selectedText().compare(QStringLiteral("Malta"), Qt::CaseInsensitive) == 0);

    help.SearchBox()->setText(QStringLiteral("qwertyuiop"));
    QMetaObject::invokeMethod(help.SearchBox(), "returnPressed");
    // No hit leaves one list item with the not-found message.
    QCOMPARE(help.Results()->count(), 1);
    QCOMPARE(help.Results()->item(0)->text(), QStringLiteral("qwertyuiop niet gevonden"));
}

QTEST_MAIN(TestHelpViewer)
#include "tst_helpviewer.moc"
