// The comparison window: counts with thousands separators and no decimals,
// right-aligned counts and note, a window sized to its table, and printing
// with the window caption, the date and the note, in the orientation the
// printer already had.

#include "TestSupport.h"

#include "analyses/uCompareData.h"
#include "state/uErrors.h"
#include "state/uSelection.h"
#include "windows/fCompareData.h"
#include "windows/uPrinting.h"

#include <QPdfDocument>
#include <QPrinter>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

// Grid column 0 holds the row labels, so a dataframe code's column is its index in
// CompareDataframeCodes() plus one; a code not in that list gives indexOf -1 and so column 0.
int Column(char code)
{
    return int(CompareDataframeCodes().indexOf(QLatin1Char(code))) + 1;
}

// A comparison whose counts are all the same, except that the tables of
// dataframe "4" cannot be read.
std::shared_ptr<const TCompareResult> Comparison(qint64 count)
{
    // Every count statement returns the same number, except a statement ending in '4', which
    // throws; the provenance check later expects this message after "select count(*) from
    // patient4".
    const TCountQuery query = [count](const QString &sql) -> qint64 {
        if (sql.endsWith(QLatin1Char('4')))
            throw EDatabaseError(QStringLiteral("Table doesn't exist"));
        return count;
    };
    return std::make_shared<TCompareResult>(CompareDataframes(TakeSelection(), query));
}

// Delete-on-close is turned off so that closing the window does not delete it out from under the
// unique_ptr, which stays its only owner.
std::unique_ptr<TFrmCompareData> Open(qint64 count)
{
    auto window = std::make_unique<TFrmCompareData>();
    window->setAttribute(Qt::WA_DeleteOnClose, false);
    window->SetResult(Comparison(count));
    window->show();
    return window;
}

// Prints into a PDF file instead of asking.
class TPdfPrinting {
public:
    // The hook stays installed only while this object lives: the constructor saves the previous
    // hook and the destructor puts it back.
    TPdfPrinting()
    {
        fFile = fDir.filePath(QStringLiteral("compare.pdf"));
        const QString file = fFile;
        // The lambda captures a copy of the file name rather than this object, and answers true
        // after pointing the printer at that PDF.
        fPrevious = SetPrintDialogHook([file](QPrinter &printer, QWidget *) {
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(file);
            return true;
        });
    }
    ~TPdfPrinting() { SetPrintDialogHook(fPrevious); }
    const QString &File() const { return fFile; }

private:
    // QTemporaryDir is declared first, so it exists before the constructor body builds the file
    // path in it; it removes its folder, the PDF included, when this object is destroyed.
    QTemporaryDir fDir;
    QString fFile;
    TPrintDialogHook fPrevious;
};

}  // namespace

class TestCompareDataWindow : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        IsolateSettings();
        // With US English as the default locale the thousands separator is a comma, so 1234567
        // must show as "1,234,567".
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    }
    // init and cleanup run around every test function and every data row, so each one gets a fresh
    // session.
    void init() { InitSession(QLatin1Char('1')); }
    void cleanup() { FreeSession(); }

    void countsWithThousandsSeparators_data()
    {
        QTest::addColumn<qint64>("count");
        QTest::addColumn<QString>("shown");
        QTest::newRow("a million") << qint64(1234567) << "1,234,567";
        QTest::newRow("thousands") << qint64(135186) << "135,186";
        QTest::newRow("below a thousand") << qint64(999) << "999";
    }

    void countsWithThousandsSeparators()
    {
        QFETCH(qint64, count);
        QFETCH(QString, shown);
        const auto window = Open(count);
        const TGrid &grid = *window->GrResult;
        QCOMPARE(grid.RowCount(), 18);
        QCOMPARE(grid.ColCount(), 12);
        // Rows crPatients to crMeasurements are shifted one down for the header row; column '4'
        // stays empty on each of them because every query for that dataframe throws.
        for (int row = 1 + crPatients; row <= 1 + crMeasurements; ++row) {
            QCOMPARE(grid.Cells(Column('1'), row), shown);
            QCOMPARE(grid.Cells(Column('m'), row), shown);
            QCOMPARE(grid.Cells(Column('4'), row), QString());
        }
        // The "since" row holds a note only in column '1', not a count in every column.
        QCOMPARE(grid.Cells(Column('1'), 1 + crSince), MeasurementsSinceNote());
        QCOMPARE(grid.Cells(Column('m'), 1 + crSince), QString());
        QCOMPARE(grid.Cells(Column('4'), 1 + crSince), QString());
        QCOMPARE(grid.Cells(0, 1 + crSince), QStringLiteral("     since"));
        QCOMPARE(grid.Cells(Column('9'), 0), QStringLiteral("Velmora 11"));
        // Show SQL and the saved provenance tell why the cells are empty.
        QVERIFY(window->Provenance().selection.startsWith(
            QLatin1String("left empty: select count(*) from patient4: Table doesn't exist; ")));
        // The provenance keeps every statement that was run, 66 of them here, failed ones
        // included.
        QCOMPARE(window->Provenance().statements.size(), 66);
    }

    void alignment()
    {
        const auto window = Open(1234567);
        const TGrid &grid = *window->GrResult;
        for (int row = 1; row < grid.RowCount(); ++row) {
            // Only column '1' of rows crPatients to crSince, the counts and the note, is
            // right-aligned; every other row, and the label column everywhere, stays left-aligned.
            const bool counts = row >= 1 + crPatients && row <= 1 + crSince;
            QCOMPARE(grid.CellAlignment(0, row) & Qt::AlignHorizontal_Mask, Qt::AlignLeft);
            QCOMPARE(grid.CellAlignment(Column('1'), row) & Qt::AlignHorizontal_Mask,
                     counts ? Qt::AlignRight : Qt::AlignLeft);
        }
    }

    // The window is as wide as its columns (within the screen, the table
    // scrolling sideways beyond it) and high enough for every row; there is
    // no footer row and only the closing button on the right.
    void sizedToItsTable()
    {
        const auto window = Open(1234567);
        // The width and scroll-bar checks are made only after the window is exposed, so they see
        // its final geometry.
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        const TGrid &grid = *window->GrResult;
        QVERIFY(!grid.FloatingFooter());
        QCOMPARE(grid.FooterRow(), -1);
        const int screenWidth = window->screen()->availableGeometry().width();
        // Width needed: for example, columns 800 wide with a 1-pixel frame give 5 + 800 + 2 = 807,
        // capped at the screen's available width; only when it is capped must the table scroll
        // sideways.
        const int needed = 5 + grid.ColumnsWidth() + 2 * grid.frameWidth();
        QCOMPARE(window->width(), std::min(needed, screenWidth));
        QCOMPARE(grid.horizontalScrollBar()->maximum() > 0, needed > screenWidth);
        QCOMPARE(grid.verticalScrollBar()->maximum(), 0);
        QVERIFY(!window->BtOk->isVisible());
        QCOMPARE(window->BtCancel->text(), QStringLiteral("A&fsluiten"));
        QCOMPARE(window->windowTitle(), QStringLiteral("Compare datafiles"));
    }

    void printing_data()
    {
        QTest::addColumn<bool>("landscape");
        QTest::newRow("portrait stays") << false;
        QTest::newRow("landscape stays") << true;
    }

    void printing()
    {
        QFETCH(bool, landscape);
        TPdfPrinting printing;
        const auto window = Open(1234567);
        const QPageLayout::Orientation orientation = landscape ? QPageLayout::Landscape : QPageLayout::Portrait;
        // The orientation is put on the shared printer before the click, and printing must leave
        // it as it was.
        SharedPrinter().setPageOrientation(orientation);
        QTest::mouseClick(window->BtPrint, Qt::LeftButton);
        QCOMPARE(SharedPrinter().pageLayout().orientation(), orientation);
        const TGridPrintSettings &settings = window->GrResult->PrintSettings();
        QCOMPARE(settings.columnSpacing, 30);
        QCOMPARE(settings.titleSpacing, 20);
        QVERIFY(settings.repeatHeaderRow && settings.fitToPageWidth);

        // The PDF written through the hook is read back; it must be one page, wider than high only
        // for landscape, and contain each part; a failure message shows the missing part and the
        // first 300 characters.
        QPdfDocument pdf;
        QCOMPARE(pdf.load(printing.File()), QPdfDocument::Error::None);
        QCOMPARE(pdf.pageCount(), 1);
        const QSizeF page = pdf.pagePointSize(0);
        QCOMPARE(page.width() > page.height(), landscape);
        const QString text = pdf.getAllText(0).text();
        for (const QString &part : {QStringLiteral("Compare datafiles"), QStringLiteral("Velmora 11"),
                                    QStringLiteral("1,234,567"), QStringLiteral("from 1-1-2001"),
                                    QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")),
                                    QStringLiteral("1/1")})
            QVERIFY2(text.contains(part), qPrintable(part + QStringLiteral(" in ") + text.left(300)));
    }
};

QTEST_MAIN(TestCompareDataWindow)
#include "tst_comparedata.moc"
