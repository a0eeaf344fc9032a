// The documents of the Help and Info menus as the demo set-up writes them:
// real PDFs that the document window loads, with the texts they promise,
// one for every menu item that opens a document.

#include "DemoDocuments.h"
#include "IcpcList.h"
#include "main/uHelpCommands.h"
#include "viewer/uDocuments.h"

#include <QDir>
#include <QPdfBookmarkModel>
#include <QPdfDocument>
#include <QPdfSelection>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// A newline ends each page's text; simplified() then turns every run of whitespace into one space
// and trims the ends, so a phrase such as "Hypertension uncomplicated" still matches when it falls
// across a page or line break.
QString AllText(QPdfDocument &document)
{
    QString text;
    for (int page = 0; page < document.pageCount(); ++page)
        text += document.getAllText(page).text() + QLatin1Char('\n');
    // Words that wrap in a table cell are joined by a line break.
    return text.simplified();
}

}  // namespace

class TestDemoDocuments : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void documents_data();
    void documents();
    void icpcBookmarksLeadToTheirChapters();
    void everyMenuDocumentIsWritten();

private:
    // The folder lives as long as the test object, so the files written in initTestCase are there
    // for every later test function.
    QTemporaryDir fDir;
    QStringList fFiles;
};

// All documents are written into a "documents" subfolder, and exactly four file paths must come
// back.
void TestDemoDocuments::initTestCase()
{
    QVERIFY(fDir.isValid());
    fFiles = WriteDemoDocuments(fDir.filePath(QStringLiteral("documents")), FallbackIcpc());
    QCOMPARE(fFiles.size(), 4);
}

void TestDemoDocuments::documents_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("minPages");
    QTest::addColumn<QStringList>("texts");
    // Each row gives the document's base name, the pages it must at least have, and texts it must
    // contain; the name must also be the PDF's Title metadata.
    QTest::newRow("ICPC") << "Icpc" << 3
                          << QStringList{"K86", "Hypertension uncomplicated", "Cardiovascular", "Diagnoses and diseases",
                                         "K \u2014 Cardiovascular"};
    QTest::newRow("glossary") << "Glossary" << 1 << QStringList{"Patient-year", "Episode status", "Tranche"};
    QTest::newRow("bibliography") << "Velmora Project bibliography" << 1 << QStringList{"ICPC-2", "European Standard"};
    QTest::newRow("practices") << "Corvath FPs" << 1
                               << QStringList{"Praktijk Van Aalst", "Mosta Group Practice", "Serbia, 2004, ICPC-2"};
}

void TestDemoDocuments::documents()
{
    QFETCH(QString, name);
    QFETCH(int, minPages);
    QFETCH(QStringList, texts);
    // The path is rebuilt from the row's name, for example "documents/Glossary.pdf", rather than
    // taken from the list written in initTestCase.
    const QString file = fDir.filePath(QStringLiteral("documents/") + name + QStringLiteral(".pdf"));
    QPdfDocument document;
    QCOMPARE(document.load(file), QPdfDocument::Error::None);
    QVERIFY(document.pageCount() >= minPages);
    QCOMPARE(document.metaData(QPdfDocument::MetaDataField::Title).toString(), name);
    const QString text = AllText(document);
    for (const QString &expected : texts)
        QVERIFY2(text.contains(expected), qPrintable(expected));
}

// Walks the top-level bookmarks in order: the first must be "Components", their pages must never
// go back, and each title must appear on its own target page.
void TestDemoDocuments::icpcBookmarksLeadToTheirChapters()
{
    QPdfDocument document;
    QCOMPARE(document.load(fDir.filePath(QStringLiteral("documents/Icpc.pdf"))), QPdfDocument::Error::None);
    QPdfBookmarkModel bookmarks;
    bookmarks.setDocument(&document);
    QVERIFY(bookmarks.rowCount() >= 3);
    QCOMPARE(bookmarks.index(0, 0).data(static_cast<int>(QPdfBookmarkModel::Role::Title)).toString(),
             QStringLiteral("Components"));
    int checked = 0;
    int lastPage = 0;
    for (int row = 0; row < bookmarks.rowCount(); ++row) {
        const QModelIndex index = bookmarks.index(row, 0);
        const QString title = index.data(static_cast<int>(QPdfBookmarkModel::Role::Title)).toString();
        const int page = index.data(static_cast<int>(QPdfBookmarkModel::Role::Page)).toInt();
        QVERIFY(page >= lastPage);
        lastPage = page;
        QVERIFY2(document.getAllText(page).text().simplified().contains(title), qPrintable(title));
        ++checked;
    }
    QVERIFY(checked >= 3);
    // K86 must occur exactly once in the whole ICPC document.
    QCOMPARE(AllText(document).count(QStringLiteral("K86")), 1);
}

void TestDemoDocuments::everyMenuDocumentIsWritten()
{
    // The data directory variable points at the temporary folder while the menu documents are
    // looked up, and is unset again at the end.
    qputenv("TALLION_DATA_DIR", fDir.path().toLocal8Bit());
    // Each of these five menu items must name a document whose PDF can be found; a command such as
    // MiEpiTop names none and gives an empty string.
    for (const char *item : {"MiHelpIcpc", "MiInfoICPC", "MiInfoGlossary", "MiInfoReferences", "MiInfoGPs"}) {
        const QString name = MenuDocument(QLatin1String(item));
        QVERIFY2(!name.isEmpty(), item);
        QVERIFY2(QFile::exists(FindDocument(WithPdfExtension(name))), item);
    }
    QVERIFY(MenuDocument(QStringLiteral("MiEpiTop")).isEmpty());
    qunsetenv("TALLION_DATA_DIR");
}

QTEST_MAIN(TestDemoDocuments)
#include "tst_demodocuments.moc"
