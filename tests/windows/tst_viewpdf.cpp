// The document window: page buttons and their enabling, the page number,
// search (again for the next hit, the not-found message), names without
// ".pdf", the load warning, and where documents are looked up.

#include "viewer/fStandardPdf.h"
#include "viewer/frViewPDF.h"
#include "viewer/uDocuments.h"
#include "viewer/uWPViewWrapper.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPdfDocument>
#include <QPdfWriter>
#include <QPrinter>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

// A PDF of five A4 pages; page n says "Page n" and pages 2 and 4 hold the
// word "otitis".
void WriteSample(const QString &fileName)
{
    // Resolution 72 makes one device unit one point, so the drawText coordinates below are in
    // points from the page's top left.
    QPdfWriter writer(fileName);
    writer.setResolution(72);
    QPainter painter(&writer);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSize(14);
    painter.setFont(font);
    for (int page = 1; page <= 5; ++page) {
        // A new page is started only between pages; calling newPage before page 1 would add a
        // blank sixth page and break every page count below.
        if (page > 1)
            writer.newPage();
        painter.drawText(60, 80, QStringLiteral("Page %1").arg(page));
        // Pages 2 and 4 are the hits the search test walks through.
        if (page == 2 || page == 4)
            painter.drawText(60, 200, QStringLiteral("acute otitis media"));
        painter.drawText(60, 320, QStringLiteral("sample text"));
    }
}

}  // namespace

// Every test opens its own window on files the fixture writes once into a temporary folder.
class TestViewPdf : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void pageButtonsFollowThePage();
    void pageNumberEdit();
    void searchFindsTheNextHitAndSaysWhatIsMissing();
    void documentNames_data();
    void documentNames();
    void documentsFolderAfterProgramFolder();
    void printsTheChosenPages();

private:
    // Returns null when the window never shows, so callers fail on QVERIFY instead of
    // dereferencing it.
    std::unique_ptr<TFrmStandardPdf> Open(const QString &name);

    // Lives as long as the test object, so the sample files stay on disk through all tests.
    QTemporaryDir fDir;
    QString fSample;
};

void TestViewPdf::initTestCase()
{
    QVERIFY(fDir.isValid());
    fSample = fDir.filePath(QStringLiteral("sample.pdf"));
    WriteSample(fSample);
    // An upper-case extension, for the data row that checks ".PDF" is kept as it is.
    WriteSample(fDir.filePath(QStringLiteral("UPPER.PDF")));
}

std::unique_ptr<TFrmStandardPdf> TestViewPdf::Open(const QString &name)
{
    auto window = std::make_unique<TFrmStandardPdf>();
    // The unique_ptr is the only owner; if closing deleted the window as well, it would be freed
    // twice.
    window->setAttribute(Qt::WA_DeleteOnClose, false);
    window->fBestand = name;
    window->show();
    if (!QTest::qWaitForWindowExposed(window.get()))
        return nullptr;
    // Posted events are handled before the caller starts checking.
    QCoreApplication::processEvents();
    return window;
}

void TestViewPdf::pageButtonsFollowThePage()
{
    const auto window = Open(fSample);
    QVERIFY(window);
    TframViewPDF *frame = window->FrViewPdf;
    TWPViewWrapper *viewer = frame->Wrapper();
    QCOMPARE(viewer->GetPageCount(), 5);
    QCOMPARE(frame->NumPages->text(), QStringLiteral("/ 5"));

    struct TStep {
        QAction *action;
        int page;
    };
    // Each step pairs an action with the page expected after it, walking 1→2→3→5→4→1 so both ends
    // of the document are reached.
    const QVector<TStep> steps = {{frame->actNextPage, 2}, {frame->actNextPage, 3}, {frame->actLastPage, 5},
                                  {frame->actPrevPage, 4}, {frame->actFirstPage, 1}};
    QCOMPARE(viewer->GetCurrentPage(), 1);
    // On page 1 only the forward actions are enabled.
    QVERIFY(!frame->actFirstPage->isEnabled());
    QVERIFY(!frame->actPrevPage->isEnabled());
    QVERIFY(frame->actNextPage->isEnabled());
    QVERIFY(frame->actLastPage->isEnabled());
    for (const TStep &step : steps) {
        step.action->trigger();
        // The status is checked only after posted events have run.
        QCoreApplication::processEvents();
        QCOMPARE(viewer->GetCurrentPage(), step.page);
        QCOMPARE(frame->PageNumber->text(), QString::number(step.page));
        // First and Prev follow page > 1, Next and Last follow page < 5; after actLastPage (page
        // 5) Next and Last are off and First and Prev are on.
        QCOMPARE(frame->actFirstPage->isEnabled(), step.page > 1);
        QCOMPARE(frame->actPrevPage->isEnabled(), step.page > 1);
        QCOMPARE(frame->actNextPage->isEnabled(), step.page < 5);
        QCOMPARE(frame->actLastPage->isEnabled(), step.page < 5);
    }
    QVERIFY(frame->Warning().isEmpty());
    QVERIFY(frame->lblZoomPercentage->text().endsWith(QLatin1Char('%')));
}

void TestViewPdf::pageNumberEdit()
{
    const auto window = Open(fSample);
    QVERIFY(window);
    TframViewPDF *frame = window->FrViewPdf;
    frame->PageNumber->setFocus();
    // Selecting first makes the typed "3" replace the shown "1" rather than give "13".
    frame->PageNumber->selectAll();
    QTest::keyClicks(frame->PageNumber, QStringLiteral("3"));
    QCOMPARE(frame->Wrapper()->GetCurrentPage(), 3);
    // Beyond the last page the view stays where it was, and so does the status.
    frame->PageNumber->selectAll();
    // 9 is beyond the five pages, so it must not move the view.
    QTest::keyClicks(frame->PageNumber, QStringLiteral("9"));
    QCOMPARE(frame->Wrapper()->GetCurrentPage(), 3);
    frame->PageNumber->clearFocus();
    // With focus gone and the status refreshed by hand, the field must show the current page 3
    // again instead of the typed 9.
    frame->UpdateStatus();
    QCOMPARE(frame->PageNumber->text(), QStringLiteral("3"));
    // Page 3 of 5, so Next stays enabled.
    QVERIFY(frame->actNextPage->isEnabled());
}

void TestViewPdf::searchFindsTheNextHitAndSaysWhatIsMissing()
{
    const auto window = Open(fSample);
    QVERIFY(window);
    TframViewPDF *frame = window->FrViewPdf;
    QStringList messages;
    // Messages are collected here instead of being shown, so the test can count them.
    frame->SetMessageHandler([&](const QString &text) { messages << text; });
    // The field starts with the prompt text.
    QCOMPARE(frame->EdSearch->text(), QStringLiteral("..zoek"));

    frame->EdSearch->setText(QStringLiteral("otitis"));
    frame->ActSearch->trigger();
    QCOMPARE(frame->Wrapper()->LastHitPage(), 2);
    QCOMPARE(frame->Wrapper()->GetCurrentPage(), 2);
    // The same text again continues after the last hit, from page 2 to page 4.
    frame->ActSearch->trigger();
    QCOMPARE(frame->Wrapper()->LastHitPage(), 4);
    QCOMPARE(frame->Wrapper()->GetCurrentPage(), 4);
    QCOMPARE(frame->PageNumber->text(), QStringLiteral("4"));
    // Past the last hit the search starts again at the top.
    frame->ActSearch->trigger();
    QCOMPARE(frame->Wrapper()->LastHitPage(), 2);
    QVERIFY(messages.isEmpty());

    frame->EdSearch->setText(QStringLiteral("Zwelling"));
    frame->ActSearch->trigger();
    // Exactly one message, naming the text that was not found.
    QCOMPARE(messages, QStringList{QStringLiteral("Zwelling niet gevonden")});

    // The prompt itself is not searched.
    frame->EdSearch->setText(QStringLiteral("..zoek"));
    frame->ActSearch->trigger();
    // Still one message: searching for the prompt added none.
    QCOMPARE(messages.size(), 1);
}

void TestViewPdf::documentNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("loads");
    // Each row gives the name passed in, the file expected after the ".pdf" rule, and whether it
    // loads.
    QTest::newRow("bare name gets .pdf") << "sample" << "sample.pdf" << true;
    QTest::newRow("upper-case .PDF kept") << "UPPER.PDF" << "UPPER.PDF" << true;
    QTest::newRow("missing file") << "missing" << "missing.pdf" << false;
}

void TestViewPdf::documentNames()
{
    QFETCH(QString, name);
    QFETCH(QString, file);
    QFETCH(bool, loads);
    const auto window = Open(fDir.filePath(name));
    QVERIFY(window);
    TframViewPDF *frame = window->FrViewPdf;
    const QString expected = fDir.filePath(file);
    if (loads) {
        QCOMPARE(frame->Wrapper()->GetCurrentPDF(), expected);
        QCOMPARE(frame->Wrapper()->GetPageCount(), 5);
        QVERIFY(frame->lblWarning->isHidden());
    } else {
        // On failure no file is held and the page controls are empty or disabled.
        QVERIFY(frame->Wrapper()->GetCurrentPDF().isEmpty());
        QCOMPARE(frame->Warning(), QStringLiteral("Kan %1 niet laden").arg(expected));
        QVERIFY(!frame->lblWarning->isHidden());
        QCOMPARE(frame->Wrapper()->FileState(), QStringLiteral("No PDF"));
        QVERIFY(!frame->actNextPage->isEnabled());
        QVERIFY(frame->NumPages->text().isEmpty());
        // A failed load leaves the window open with its warning.
        QVERIFY(window->isVisible());
    }
}

void TestViewPdf::documentsFolderAfterProgramFolder()
{
    QTemporaryDir data;
    QVERIFY(data.isValid());
    // The data folder is pointed at a temporary folder, so the lookup cannot touch real documents.
    qputenv("TALLION_DATA_DIR", data.path().toLocal8Bit());
    const QString folder = data.filePath(QStringLiteral("documents"));
    // The folder is reported before it exists; it is created only afterwards.
    QCOMPARE(DocumentsFolder(), folder);
    QVERIFY(QDir().mkpath(folder));
    QVERIFY(QFile::copy(fSample, folder + QStringLiteral("/Glossary.pdf")));
    // "Glossary" gains ".pdf" and is found in the documents folder while the program's folder has
    // no copy.
    QCOMPARE(TFrmStandardPdf::DocumentFile(QStringLiteral("Glossary")), folder + QStringLiteral("/Glossary.pdf"));

    // A copy in the program's folder comes first.
    const QString local = QCoreApplication::applicationDirPath() + QStringLiteral("/Glossary.pdf");
    QVERIFY(QFile::copy(fSample, local));
    const QString found = TFrmStandardPdf::DocumentFile(QStringLiteral("Glossary"));
    // The copy is removed before the comparison, since a failing QCOMPARE returns at once and
    // would leave the file behind.
    QFile::remove(local);
    QCOMPARE(found, local);
    // A document that is nowhere is named in the program's folder.
    QCOMPARE(FindDocument(QStringLiteral("Nowhere.pdf")),
             QCoreApplication::applicationDirPath() + QStringLiteral("/Nowhere.pdf"));
    qunsetenv("TALLION_DATA_DIR");
}

void TestViewPdf::printsTheChosenPages()
{
    const auto window = Open(fSample);
    QVERIFY(window);
    TWPViewWrapper *viewer = window->FrViewPdf->Wrapper();
    const QString out = fDir.filePath(QStringLiteral("printed.pdf"));
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(out);
    // The range is cut to the document's five pages.
    QVERIFY(viewer->PrintPages(printer, 2, 9));
    QPdfDocument printed;
    QCOMPARE(printed.load(out), QPdfDocument::Error::None);
    QCOMPARE(printed.pageCount(), 4);
    // A range that starts after page 5 prints nothing and returns false.
    QVERIFY(!viewer->PrintPages(printer, 6, 9));
}

QTEST_MAIN(TestViewPdf)
#include "tst_viewpdf.moc"
