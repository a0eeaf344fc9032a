// The standard window and the result grid window: the two kinds, closing
// and freeing, Escape and mnemonics, the live sum of the selection, copying
// with and without Ctrl, printing (orientation by the table's width) and
// saving as CSV.

#include "state/uErrors.h"
#include "windows/fShowSql.h"
#include "windows/fStandardGrid.h"
#include "windows/uGridFuncties.h"
#include "windows/uPrinting.h"

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QLineEdit>
#include <QMimeData>
#include <QPdfDocument>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPrinter>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

namespace {

// Prints into a PDF file instead of asking.
class TPdfPrinting {
public:
    // Hooks the print dialog for the object's lifetime: each print counts a request, sends its
    // output to print.pdf in a temporary folder and returns confirm, so false acts as a cancelled
    // dialog.
    TPdfPrinting(bool confirm = true)
    {
        fFile = fDir.filePath(QStringLiteral("print.pdf"));
        const QString file = fFile;
        // The previous hook is kept so the destructor can put it back; the lambda captures this,
        // so the object must outlive every print it serves.
        fPrevious = SetPrintDialogHook([file, confirm, this](QPrinter &printer, QWidget *) {
            ++fAsked;
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(file);
            return confirm;
        });
    }
    ~TPdfPrinting() { SetPrintDialogHook(fPrevious); }

    const QString &File() const { return fFile; }
    int Asked() const { return fAsked; }
    // Reads the text of one page for content checks.
    QString Text(QPdfDocument &pdf, int page) const { return pdf.getAllText(page).text(); }

private:
    // The folder and the PDF in it are removed when the object is destroyed.
    QTemporaryDir fDir;
    QString fFile;
    TPrintDialogHook fPrevious;
    int fAsked = 0;
};

// A result window with a small table: a number column, a text column and
// a total row.
TFrmStandardGrid *NewResultWindow()
{
    // Header row 0, data rows 1 to 5, footer row 6 with "Total"; p1000py is N / 10, e.g. 1234.5
    // gives 123.45.
    auto *window = new TFrmStandardGrid;
    window->setWindowTitle(QStringLiteral("Top 20 of episodes"));
    TGrid *grid = window->GrResult;
    grid->SetColCount(4);
    grid->SetRowCount(7);
    grid->SetCells(1, 0, QStringLiteral("Code"));
    grid->SetCells(2, 0, QStringLiteral("N"));
    grid->SetCells(3, 0, QStringLiteral("p1000py"));
    // Row 4's code is "n/a", and its N cell is overwritten with "n/a" below, so the N column mixes
    // numbers and text.
    const char *codes[] = {"K86", "R74", "A04", "n/a", "L03"};
    const double counts[] = {1234.5, 1000, 0.125, 3, 0.0499999};
    for (int r = 1; r <= 5; ++r) {
        grid->SetCells(1, r, QString::fromLatin1(codes[r - 1]));
        grid->SetFloats(2, r, counts[r - 1]);
        grid->SetFloats(3, r, counts[r - 1] / 10);
    }
    grid->SetCells(2, 4, QStringLiteral("n/a"));
    grid->SetCells(1, 6, QStringLiteral("Total"));
    grid->SetFloats(2, 6, 2239.625);
    return window;
}

// A grid whose width in characters is exactly `width`: a spacer column of
// one and a header text of width - 2 characters.
void SetTableWidth(TGrid &grid, int width)
{
    // Column 0 is empty and adds 1; column 1 adds its longest text, the width - 2 x's, plus 1.
    // E.g. 140 gives 1 + 139 = 140, as long as width - 2 is at least 5 so "short" and "Total" stay
    // shorter.
    grid.SetColCount(2);
    grid.SetRowCount(3);
    grid.SetCells(1, 0, QString(width - 2, QLatin1Char('x')));
    grid.SetCells(1, 1, QStringLiteral("short"));
    grid.SetCells(1, 2, QStringLiteral("Total"));
}

void ProcessDeferredDeletes()
{
    // Windows with delete-on-close are freed through deferred deletes; sending those here lets the
    // QPointer checks see the result at once.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

}  // namespace

class TestStandardGrid : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void resultWindowClosesAndFrees_data();
    void resultWindowClosesAndFrees();
    void dialogKindEndsWithCancelOrOk_data();
    void dialogKindEndsWithCancelOrOk();
    void mnemonicsNeedAlt();
    void buttonBarFollowsTheKind();
    void placedHalfwayTheWorkArea();
    void selectionStatus_data();
    void selectionStatus();
    void copyButtonPlainOrHtml_data();
    void copyButtonPlainOrHtml();
    void printOrientationByTableWidth_data();
    void printOrientationByTableWidth();
    void printPagesCarryTitleDateProvenanceAndPages();
    void cancelledPrintLeavesSettings();
    void savesCsvAndShowsSql();
};

void TestStandardGrid::initTestCase()
{
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
}

void TestStandardGrid::resultWindowClosesAndFrees_data()
{
    QTest::addColumn<int>("how");
    // 0 is Escape in the grid, 1 the close button, 2 a close from the frame.
    QTest::newRow("Escape") << 0;
    QTest::newRow("A&fsluiten") << 1;
    QTest::newRow("window frame") << 2;
}

void TestStandardGrid::resultWindowClosesAndFrees()
{
    QFETCH(int, how);
    QPointer<TFrmStandardGrid> window = NewResultWindow();
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    QCOMPARE(window->BtCancel->text(), QStringLiteral("A&fsluiten"));
    if (how == 0)
        QTest::keyClick(window->GrResult, Qt::Key_Escape);
    else if (how == 1)
        QTest::mouseClick(window->BtCancel, Qt::LeftButton);
    else
        window->close();
    ProcessDeferredDeletes();
    // Each way frees the window, so the QPointer becomes null.
    QVERIFY(window.isNull());
}

void TestStandardGrid::dialogKindEndsWithCancelOrOk_data()
{
    QTest::addColumn<int>("action");
    QTest::addColumn<int>("result");
    QTest::newRow("Escape is Cancel") << 0 << int(QDialog::Rejected);
    QTest::newRow("A&nnuleer") << 1 << int(QDialog::Rejected);
    QTest::newRow("Ok") << 2 << int(QDialog::Accepted);
}

void TestStandardGrid::dialogKindEndsWithCancelOrOk()
{
    QFETCH(int, action);
    QFETCH(int, result);
    QPointer<TFrmStandard> dialog = new TFrmStandard;
    // Kind 1 makes it a dialog: the Cancel text and a visible Ok.
    dialog->SetStandardKind(1);
    // Runs inside exec's event loop once the dialog is up; the reference captures stay valid
    // because exec blocks until the dialog ends.
    QTimer::singleShot(0, dialog, [&] {
        QCOMPARE(dialog->BtCancel->text(), QStringLiteral("A&nnuleer"));
        QVERIFY(dialog->BtOk->isVisible());
        if (action == 0)
            QTest::keyClick(dialog, Qt::Key_Escape);
        else
            QTest::mouseClick(action == 1 ? dialog->BtCancel : dialog->BtOk, Qt::LeftButton);
    });
    QCOMPARE(dialog->exec(), result);
    ProcessDeferredDeletes();
    // The creator frees a dialog, not the dialog itself.
    QVERIFY(!dialog.isNull());
    // The test frees the dialog itself.
    delete dialog;
}

void TestStandardGrid::mnemonicsNeedAlt()
{
    QPointer<TFrmStandardGrid> window = NewResultWindow();
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window));
    QSignalSpy printed(window->BtPrint, &QPushButton::clicked);
    // Plain F and P pressed in the grid click no button.
    QTest::keyClick(window->GrResult, Qt::Key_F);
    QTest::keyClick(window->GrResult, Qt::Key_P);
    QTest::qWait(300);  // a button's short cut clicks after a moment
    QVERIFY(!window.isNull());
    QCOMPARE(printed.count(), 0);
    // Alt+F triggers the "&f" of "A&fsluiten", which closes and frees the window; QTRY_VERIFY
    // waits for that.
    QTest::keyClick(window->GrResult, Qt::Key_F, Qt::AltModifier);
    QTRY_VERIFY(window.isNull());
}

void TestStandardGrid::buttonBarFollowsTheKind()
{
    std::unique_ptr<TFrmStandard> designed(new TFrmStandard);
    // Before it is shown the bar is as designed.
    QVERIFY(!designed->BtOk->isHidden());
    QCOMPARE(designed->BtCancel->text(), QStringLiteral("A&fsluiten"));
    designed->show();
    // Showing applies the default kind: Ok hidden and PnBottomRight 84 pixels wide.
    QVERIFY(designed->BtOk->isHidden());
    QCOMPARE(designed->PnBottomRight->width(), 84);
    QVERIFY(designed->testAttribute(Qt::WA_DeleteOnClose));
    // Kind 1 turns off delete-on-close at once, but the bar only changes on the next show: 164
    // wide with Ok visible.
    designed->SetStandardKind(1);
    QVERIFY(!designed->testAttribute(Qt::WA_DeleteOnClose));
    designed->hide();
    designed->show();
    QCOMPARE(designed->PnBottomRight->width(), 164);
    QVERIFY(!designed->BtOk->isHidden());
}

void TestStandardGrid::placedHalfwayTheWorkArea()
{
    QPointer<TFrmStandardGrid> window = NewResultWindow();
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    window->resize(500, 300);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    // Top = area.top + (area.height - frame height - 6) / 2, e.g. a 1040-pixel area and a
    // 330-pixel frame give area.top + 352.
    QCOMPARE(window->frameGeometry().top(), area.top() + (area.height() - window->frameGeometry().height() - 6) / 2);
    window->close();
    window = NewResultWindow();
    // A window taller than the work area is pinned to the area's top.
    window->resize(500, area.height() + 40);
    window->show();
    QCOMPARE(window->frameGeometry().top(), area.top());
    window->close();
    ProcessDeferredDeletes();
}

void TestStandardGrid::selectionStatus_data()
{
    QTest::addColumn<int>("left");
    QTest::addColumn<int>("top");
    QTest::addColumn<int>("right");
    QTest::addColumn<int>("bottom");
    QTest::addColumn<QString>("shown");
    // Numbers show their sum with two decimals and their count in parentheses; any text cell in
    // the selection shows only the cell count.
    QTest::newRow("one number") << 2 << 1 << 2 << 1 << "1,234.50 (1)";
    QTest::newRow("small number, two decimals") << 2 << 3 << 2 << 3 << "0.13 (1)";
    // 1234.5 + 1000 + 0.125 = 2234.625, shown as 2,234.63.
    QTest::newRow("numbers of a column") << 2 << 1 << 2 << 3 << "2,234.63 (3)";
    // 0.00499999 is 0.0050 to four decimals, and that shows as 0.01.
    QTest::newRow("sum rounded to four decimals first") << 3 << 5 << 3 << 5 << "0.01 (1)";
    // Column 2 rows 1 to 5 include the "n/a" of row 4, so only the count 5 is shown.
    QTest::newRow("text in the column gives the count") << 2 << 1 << 2 << 5 << "5";
    QTest::newRow("codes only") << 1 << 1 << 1 << 2 << "2";
    // Columns 1 to 3 by rows 1 to 4 are 12 cells, and the codes in column 1 make it text.
    QTest::newRow("block of 3 x 4") << 1 << 1 << 3 << 4 << "12";
}

void TestStandardGrid::selectionStatus()
{
    QFETCH(int, left);
    QFETCH(int, top);
    QFETCH(int, right);
    QFETCH(int, bottom);
    QFETCH(QString, shown);
    std::unique_ptr<TFrmStandardGrid> window(NewResultWindow());
    // Delete-on-close is off so a close can't delete the window that the unique_ptr owns.
    window->setAttribute(Qt::WA_DeleteOnClose, false);
    window->show();
    window->GrResult->SelectRange({left, top, right, bottom});
    // The status field follows the selection, and SelectionStatusText computes the same text from
    // the grid alone.
    QCOMPARE(window->EdSelectie->text(), shown);
    QCOMPARE(SelectionStatusText(*window->GrResult, left, top, right, bottom), shown);
}

void TestStandardGrid::copyButtonPlainOrHtml_data()
{
    QTest::addColumn<bool>("ctrl");
    QTest::newRow("plain text") << false;
    QTest::newRow("Ctrl: HTML table and text") << true;
}

void TestStandardGrid::copyButtonPlainOrHtml()
{
    QFETCH(bool, ctrl);
    std::unique_ptr<TFrmStandardGrid> window(NewResultWindow());
    window->setAttribute(Qt::WA_DeleteOnClose, false);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    QApplication::clipboard()->clear();
    window->GrResult->SelectRange({2, 1, 2, 1});  // the button copies the whole table anyway
    // Ctrl decides whether HTML is added; the text part is the same in both cases.
    QTest::mouseClick(window->BtClip, Qt::LeftButton, ctrl ? Qt::ControlModifier : Qt::NoModifier);
    const QMimeData *data = QApplication::clipboard()->mimeData();
    QCOMPARE(data->hasHtml(), ctrl);
    // The text starts at the header row, so the whole table was copied, not the selected cell.
    QVERIFY(data->text().startsWith(QStringLiteral("\tCode\tN\tp1000py\n\tK86\t1,234.50\t123.45\n")));
    QVERIFY(data->text().endsWith(QStringLiteral("\tTotal\t2,239.63\t\n")));
    if (ctrl) {
        QVERIFY(data->html().contains(QStringLiteral("<table")));
        // In the HTML the footer's label is bold.
        QVERIFY(data->html().contains(QStringLiteral("<b>Total</b>")));
    }
    QTest::mouseClick(window->BtClip, Qt::RightButton, Qt::NoModifier);
}

void TestStandardGrid::printOrientationByTableWidth_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<bool>("landscape");
    // 139 characters stays portrait, 140 switches to landscape.
    QTest::newRow("139 characters: portrait") << 139 << false;
    QTest::newRow("140 characters: landscape") << 140 << true;
}

void TestStandardGrid::printOrientationByTableWidth()
{
    QFETCH(int, width);
    QFETCH(bool, landscape);
    TPdfPrinting printing;
    std::unique_ptr<TFrmStandardGrid> window(NewResultWindow());
    window->setAttribute(Qt::WA_DeleteOnClose, false);
    SetTableWidth(*window->GrResult, width);
    QCOMPARE(GridTextWidth(*window->GrResult, 0), width);
    // The shared printer starts in the opposite orientation, so the check shows that the print set
    // it.
    SharedPrinter().setPageOrientation(landscape ? QPageLayout::Portrait : QPageLayout::Landscape);
    QTest::mouseClick(window->BtPrint, Qt::LeftButton);
    // The dialog hook is asked once per print.
    QCOMPARE(printing.Asked(), 1);
    QCOMPARE(SharedPrinter().pageLayout().orientation(), landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
    QPdfDocument pdf;
    QCOMPARE(pdf.load(printing.File()), QPdfDocument::Error::None);
    QCOMPARE(pdf.pageCount(), 1);
    const QSizeF page = pdf.pagePointSize(0);
    // The PDF page's own shape confirms the orientation.
    QCOMPARE(page.width() > page.height(), landscape);
}

void TestStandardGrid::printPagesCarryTitleDateProvenanceAndPages()
{
    TPdfPrinting printing;
    std::unique_ptr<TFrmStandardGrid> window(NewResultWindow());
    window->setAttribute(Qt::WA_DeleteOnClose, false);
    TProvenance provenance;
    provenance.dataframe = QStringLiteral("Dataframe 1");
    provenance.selection = QStringLiteral("codes K86");
    window->SetProvenance(provenance);
    TGrid *grid = window->GrResult;
    // 200 data rows plus footer row 201 give at least three pages.
    grid->SetRowCount(202);
    for (int r = 1; r <= 200; ++r) {
        grid->SetCells(1, r, QStringLiteral("C%1").arg(r));
        grid->SetFloats(2, r, r);
    }
    grid->SetCells(1, 201, QStringLiteral("Grand total"));
    QTest::mouseClick(window->BtPrint, Qt::LeftButton);
    // The window title becomes the print title.
    QCOMPARE(grid->PrintSettings().title, window->windowTitle());
    QPdfDocument pdf;
    QCOMPARE(pdf.load(printing.File()), QPdfDocument::Error::None);
    const int pages = pdf.pageCount();
    QVERIFY(pages >= 3);
    // The print date is written as dd/MM/yyyy.
    const QString date = QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"));
    for (int p = 0; p < pages; ++p) {
        const QString text = printing.Text(pdf, p);
        QVERIFY2(text.contains(QStringLiteral("Top 20 of episodes")), qPrintable(text.left(200)));
        QVERIFY(text.contains(date));
        // Provenance prints as dataframe and selection joined by "; ".
        QVERIFY(text.contains(QStringLiteral("Dataframe 1; codes K86")));
        // Page numbers read as "page/pages", e.g. "1/3".
        QVERIFY(text.contains(QStringLiteral("%1/%2").arg(p + 1).arg(pages)));
        QVERIFY(text.contains(QStringLiteral("p1000py")));  // the header row on every page
    }
    QVERIFY(printing.Text(pdf, 0).contains(QStringLiteral("C1")));
    // The footer prints only after the last data row, on the last page.
    QVERIFY(!printing.Text(pdf, 0).contains(QStringLiteral("Grand total")));
    QVERIFY(printing.Text(pdf, pages - 1).contains(QStringLiteral("C200")));
    QVERIFY(printing.Text(pdf, pages - 1).contains(QStringLiteral("Grand total")));
}

void TestStandardGrid::cancelledPrintLeavesSettings()
{
    // false makes the dialog report a cancel.
    TPdfPrinting printing(false);
    std::unique_ptr<TFrmStandardGrid> window(NewResultWindow());
    window->setAttribute(Qt::WA_DeleteOnClose, false);
    // Width 200 would switch to landscape if the print went ahead.
    SetTableWidth(*window->GrResult, 200);
    SharedPrinter().setPageOrientation(QPageLayout::Portrait);
    QTest::mouseClick(window->BtPrint, Qt::LeftButton);
    QCOMPARE(printing.Asked(), 1);
    // A cancelled print sets no title, keeps portrait and writes no file.
    QVERIFY(window->GrResult->PrintSettings().title.isEmpty());
    QCOMPARE(SharedPrinter().pageLayout().orientation(), QPageLayout::Portrait);
    QVERIFY(!QFile::exists(printing.File()));
}

void TestStandardGrid::savesCsvAndShowsSql()
{
    std::unique_ptr<TFrmStandardGrid> window(NewResultWindow());
    window->setAttribute(Qt::WA_DeleteOnClose, false);
    QTemporaryDir dir;
    // Writes unformatted CSV and, next to it, a .txt with the same base name that holds the window
    // title.
    window->SaveAsCsv(dir.filePath(QStringLiteral("top.csv")));
    QFile file(dir.filePath(QStringLiteral("top.csv")));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // Numbers as numbers: unformatted, full precision, no quotes, no BOM.
    QVERIFY(!bytes.startsWith("\xEF\xBB\xBF"));
    const QString csv = QString::fromUtf8(bytes);
    // 1234.5 keeps its one decimal and 1000 shows none; numbers get no thousands separators and no
    // quotes.
    QVERIFY2(csv.startsWith(QStringLiteral(",Code,N,p1000py\r\n,K86,1234.5,123.45\r\n,R74,1000,100\r\n,A04,0.125,0.0125\r\n")),
             qPrintable(csv));
    // The footer's empty p1000py cell leaves the line ending in a comma.
    QVERIFY2(csv.endsWith(QStringLiteral(",Total,2239.625,\r\n")), qPrintable(csv));
    QFile provenanceFile(dir.filePath(QStringLiteral("top.txt")));
    QVERIFY(provenanceFile.open(QIODevice::ReadOnly));
    QVERIFY(QString::fromUtf8(provenanceFile.readAll()).contains(QStringLiteral("Top 20 of episodes")));
    // A folder that doesn't exist raises ETallionError.
    QVERIFY_THROWS_EXCEPTION(ETallionError, window->SaveAsCsv(dir.filePath(QStringLiteral("missing/top.csv"))));

    TProvenance provenance;
    // Statements are shown trimmed, with a blank line between them.
    provenance.statements = QStringList{QStringLiteral("select 1"), QStringLiteral("  select count(*) from patient1 ")};
    window->SetProvenance(provenance);
    window->ShowSql();
    // ShowSql makes the SQL window a child of the result window, so findChild locates it.
    auto *sql = window->findChild<TFrmShowSql *>();
    QVERIFY(sql);
    QCOMPARE(sql->MeSql->toPlainText(), QStringLiteral("select 1\n\nselect count(*) from patient1"));
    QVERIFY(sql->MeSql->isReadOnly());
    // The copy button puts the shown SQL on the clipboard.
    QTest::mouseClick(sql->BtCopy, Qt::LeftButton);
    QCOMPARE(QApplication::clipboard()->text(), sql->MeSql->toPlainText());
}

QTEST_MAIN(TestStandardGrid)
#include "tst_standardgrid.moc"
