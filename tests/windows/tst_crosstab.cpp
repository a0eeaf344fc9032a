// The cross-table window: it renders the core's table cell for cell, in
// the block order (no sorting), stays on top, and is sized to its rows.
// With TALLION_PNG_DIR set it saves a picture of itself there.

#include "TestSupport.h"

#include "analyses/uAnalyses.h"
#include "main/uAnalysisCommands.h"
#include "state/uSelection.h"
#include "windows/fCrossTab.h"

#include <QtTest>

#include <memory>

// Each data row runs a cross-table command for a list of codes and compares the window's grid,
// cell for cell, with the core's table.
class TestCrossTabWindow : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // The session is shared by all rows; each row sets fIcpcList and fCodeType itself before
        // taking the selection.
        InitSession(QLatin1Char('6'));
        REQUIRE_TEST_REGISTRY();
    }
    void cleanupTestCase() { FreeSession(); }

    void rendersTheTable_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QStringList>("codes");
        QTest::addColumn<int>("rows");
        QTest::newRow("start RFE") << "MiEpiCrossRfe" << QStringList{"K86"} << 7;
        QTest::newRow("start RFE, two codes") << "MiEpiCrossRfe" << QStringList{"K86", "R74"} << 14;
        QTest::newRow("episode pair") << "MiEpiComA2B" << QStringList{"K86", "R74"} << 28;
    }

    void rendersTheTable()
    {
        QFETCH(QString, item);
        QFETCH(QStringList, codes);
        QFETCH(int, rows);
        Setting().fIcpcList = codes;
        Setting().fCodeType = 1;
        const std::shared_ptr<const TAnalysisResult> result = RunAnalysis(item, TakeSelection());
        std::unique_ptr<QDialog> dialog(NewResultWindow(nullptr, result));
        // qobject_cast gives null when the command opened any other kind of window, which fails
        // the QVERIFY.
        auto *window = qobject_cast<TFrmCrossTab *>(dialog.get());
        QVERIFY(window);
        window->show();
        QVERIFY(window->windowFlags() & Qt::WindowStaysOnTopHint);
        QCOMPARE(window->windowTitle(), result->caption);
        const TGrid &grid = *window->GrResult;
        QCOMPARE(grid.RowCount(), rows);
        QCOMPARE(grid.ColCount(), 6);
        QCOMPARE(grid.Cells(2, 0), QStringLiteral("Row %"));
        QCOMPARE(grid.Cells(5, 1), QStringLiteral("Total"));
        // Numeric cells are compared as numbers through Floats and text cells through Cells, each
        // one grid row lower than in the table because of the header row.
        const TResultTable table = result->Table(TViewOptions());
        for (int r = 0; r < table.RowCount(); ++r)
            for (int c = 0; c < 6; ++c) {
                const TTableCell &cell = table.At(c, r);
                if (cell.IsNumber())
                    QCOMPARE(grid.Floats(c, r + 1), cell.number);
                else
                    QCOMPARE(grid.Cells(c, r + 1), cell.text);
            }
        // Every row is in sight.
        QVERIFY(window->height() >= rows * grid.DefaultRowHeight());
        // The picture name holds the command and the number of codes, for example
        // "crosstab-MiEpiComA2B-2.png".
        const QString dir = qEnvironmentVariable("TALLION_PNG_DIR");
        if (!dir.isEmpty())
            window->grab().save(dir + QStringLiteral("/crosstab-%1-%2.png").arg(item).arg(codes.size()));
    }
};

QTEST_MAIN(TestCrossTabWindow)
#include "tst_crosstab.moc"
