// The cross tables: the diagnostic statistics of a 2 x 2 table, the layout
// of the blocks, and the counts of dataframe "6" of the test registry
// (tools/TEST-REGISTRY.md), counted by hand.

#include "TestSupport.h"

#include "analyses/uAnalyses.h"
#include "analyses/uCrossTab.h"
#include "state/uSelection.h"
#include "state/uErrors.h"
#include "state/uSetting.h"

#include <QtTest>

namespace {

// Unlike the comorbidity tests, no window settings are set: the cross tables need only the codes
// and code type 1.
TSelection Frame6(const QStringList &codes)
{
    TSelection selection = DefaultSelection(QLatin1Char('6'));
    selection.setting.fIcpcList = codes;
    selection.setting.fCodeType = 1;
    return selection;
}

std::shared_ptr<TCrossTabResult> Run(const TSelection &selection, const char *item)
{
    // dynamic_pointer_cast yields an empty pointer if the command returns another result type, so
    // a wrong item fails at the first dereference.
    std::shared_ptr<TAnalysisResult> result = RunAnalysis(QString::fromLatin1(item), selection);
    return std::dynamic_pointer_cast<TCrossTabResult>(result);
}

// The text of a grid cell (row 0 is the header row).
QString Cell(const TResultTable &table, int col, int gridRow)
{
    // Grid rows count the header as row 0, but table rows start below it, hence the minus one.
    const TTableCell &cell = table.At(col, gridRow - 1);
    // QString::number gives "40" for 40.0, so whole counts compare as plain integers.
    return cell.IsNumber() ? QString::number(cell.number) : cell.text;
}

// Builds a start-RFE result directly from the cells, without running any statement. The cell order
// is total, a + c, a and b.
TCrossTabResult StartRfeTable(const TFreqInt &cells, const QStringList &codes)
{
    TCrossTabResult result;
    result.soort = ckStartRfe;
    result.telRij = cells;
    result.codes = codes;
    return result;
}

}  // namespace

class TestCrossTab : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { REQUIRE_TEST_REGISTRY(); }

    // a 40, b 10, c 20, d 30: T0 = 100, T1 = a + c = 60, T2 = a, T3 = b.
    void workedExample()
    {
        // From {100, 60, 40, 10}: a = 40, b = 10, c = 60 - 40 = 20, d = 100 - 60 - 10 = 30.
        const TResultTable table = StartRfeTable({100, 60, 40, 10}, {QStringLiteral("K86")}).Table(TViewOptions());
        QCOMPARE(table.RowCount(), 6);
        QCOMPARE(Cell(table, 1, 2), QStringLiteral("40"));
        QCOMPARE(Cell(table, 3, 2), QStringLiteral("10"));
        QCOMPARE(Cell(table, 1, 3), QStringLiteral("20"));
        QCOMPARE(Cell(table, 3, 3), QStringLiteral("30"));
        QCOMPARE(Cell(table, 5, 4), QStringLiteral("100"));
        // Row percentages: a / (a + b) = 40 / 50 = 80, and at 617 d / (c + d) = 30 / 50 = 60.
        QCOMPARE(table.At(2, 1).Value(), 80.0);
        QCOMPARE(table.At(4, 2).Value(), 60.0);
        // Sens = a / (a + c) = 40 / 60 and Spec = d / (b + d) = 30 / 40, each to two decimals.
        QCOMPARE(Cell(table, 0, 5), QStringLiteral("Sens: 0.67"));
        QCOMPARE(Cell(table, 0, 6), QStringLiteral("Spec: 0.75"));
        // LR+ = 0.667 / 0.25 = 2.67 and LR- = 0.333 / 0.75 = 0.44, each followed by its interval.
        QCOMPARE(Cell(table, 1, 5), QStringLiteral("LR+: 2.67"));
        QCOMPARE(Cell(table, 1, 6), QStringLiteral(" int.: 1.51-4.70"));
        QCOMPARE(Cell(table, 2, 5), QStringLiteral("LR-: 0.44"));
        QCOMPARE(Cell(table, 2, 6), QStringLiteral(" int: 0.30-0.66"));
        // PV+ = a / (a + b) = 0.80 and PV- = d / (c + d) = 0.60; the odds ratio is ad / bc = 1200
        // / 200 = 6.
        QCOMPARE(Cell(table, 3, 5), QStringLiteral("PV+: 0.80"));
        QCOMPARE(Cell(table, 3, 6), QStringLiteral("PV-: 0.60"));
        QCOMPARE(Cell(table, 4, 5), QStringLiteral("Odds: 6.00"));
        QCOMPARE(Cell(table, 4, 6), QStringLiteral(" int.: 2.45-14.68"));
        // Odds are no probabilities: they are shown as they are.
        QCOMPARE(Cell(table, 5, 5), QStringLiteral("Pretest 1.50"));
        // Pretest odds are (a + c) / (b + d) = 60 / 40 = 1.5; times LR+ of 8/3 they give posttest
        // odds of 4.00.
        QCOMPARE(Cell(table, 5, 6), QStringLiteral("Posttest: 4.00"));
    }

    void predictiveValuesStopAt099()
    {
        // The arguments are a, b, c and d. PV+ = 990 / 991 would round to 1.00, but the table
        // shows 0.99.
        const TDiagnosticStatistics st = DiagnosticStatistics(990, 1, 1, 990);
        QVERIFY(st.valid);
        // The cells rebuild the same table: a + c = 991, a = 990, b = 1, d = 1982 - 991 - 1 = 990.
        const TResultTable table = StartRfeTable({1982, 991, 990, 1}, {QStringLiteral("K86")}).Table(TViewOptions());
        QCOMPARE(Cell(table, 3, 5), QStringLiteral("PV+: 0.99"));
        QCOMPARE(Cell(table, 3, 6), QStringLiteral("PV-: 0.99"));
    }

    // A table with an empty cell shows counts and row percentages only.
    void emptyCellShowsNoStatistics_data()
    {
        QTest::addColumn<TFreqInt>("cells");
        // {100, 60, 40, 0} gives b = 0, {100, 40, 40, 10} gives c = 60 - ... = 0 (a + c = a = 40),
        // and the last row has no counts at all.
        QTest::newRow("b = 0") << TFreqInt{100, 60, 40, 0};
        QTest::newRow("c = 0") << TFreqInt{100, 40, 40, 10};
        QTest::newRow("nothing") << TFreqInt{0, 0, 0, 0};
    }

    void emptyCellShowsNoStatistics()
    {
        QFETCH(TFreqInt, cells);
        const TResultTable table = StartRfeTable(cells, {QStringLiteral("K86")}).Table(TViewOptions());
        // Table rows 4 and 5 are grid rows 5 and 6, where the statistics would go.
        for (int col = 0; col < 6; ++col)
            QVERIFY(table.At(col, 4).IsEmpty() && table.At(col, 5).IsEmpty());
        // The grand total is still shown when the statistics are suppressed.
        QCOMPARE(Cell(table, 5, 4), QString::number(cells[0]));
    }

    void layouts_data()
    {
        QTest::addColumn<int>("soort");
        QTest::addColumn<QStringList>("codes");
        QTest::addColumn<int>("rows");
        QTest::addColumn<QStringList>("labels");  // columns 1 and 3 of row 1, column 0 of rows 2 and 3
        const QStringList one{QStringLiteral("K86")};
        const QStringList two{QStringLiteral("K86"), QStringLiteral("R74")};
        QTest::newRow("start RFE, one code")
            << int(ckStartRfe) << one << 7
            << QStringList{"Episode K86", "Other epi", "with RFE K86", "with other RFE"};
        QTest::newRow("start RFE, two codes")
            << int(ckStartRfe) << two << 14
            << QStringList{"Episode R74", "Other epi", "with RFE K86", "with other RFE"};
        QTest::newRow("start RFE/history, two codes")
            << int(ckStartRfHi) << two << 16
            << QStringList{"Episode R74", "Other epi", "with RFE/hist K86", "with other RFE/hist"};
        QTest::newRow("pair A to B") << int(ckPairAToB) << two << 28
                                     << QStringList{"Pat.with new epi K86", "Other pat.", "with new epis. R74",
                                                    "without new epis. R74"};
        QTest::newRow("pair B to A") << int(ckPairBToA) << two << 28
                                     << QStringList{"Pat.with new epi R74", "Other pat.", "with new epis. K86",
                                                    "without new epis. K86"};
    }

    void layouts()
    {
        QFETCH(int, soort);
        QFETCH(QStringList, codes);
        QFETCH(int, rows);
        QFETCH(QStringList, labels);
        TCrossTabResult result;
        result.soort = soort;
        result.codes = codes;
        // Pair tables take 13 cells, start-RFE tables 7 with two codes and 4 with one; all zeros
        // suffice to check the labels.
        result.telRij = TFreqInt(soort >= ckStartRfe ? (codes.size() > 1 ? 7 : 4) : 13, 0);
        const TResultTable table = result.Table(TViewOptions());
        // The header row is not part of RowCount, so one is added to match the grid row count.
        QCOMPARE(table.RowCount() + 1, rows);
        QCOMPARE(table.header, (QStringList{"", "", "Row %", "", "Row %", ""}));
        QCOMPARE(Cell(table, 1, 1), labels.at(0));
        QCOMPARE(Cell(table, 3, 1), labels.at(1));
        QCOMPARE(Cell(table, 5, 1), QStringLiteral("Total"));
        QCOMPARE(Cell(table, 0, 2), labels.at(2));
        QCOMPARE(Cell(table, 0, 3), labels.at(3));
        QCOMPARE(Cell(table, 0, 4), QStringLiteral("Total"));
        if (soort < ckStartRfe) {
            // mid(15) strips "with new epis. " and mid(17) strips "Pat.with new epi ", leaving the
            // code for the next block's labels.
            QCOMPARE(Cell(table, 0, 9), QStringLiteral("with episode ") + labels.at(2).mid(15));
            QCOMPARE(Cell(table, 1, 15), QStringLiteral("Pat. with epi ") + labels.at(0).mid(17));
        } else if (codes.size() > 1) {
            // With two codes, a second block from grid row 8 swaps the roles: episode K86 against
            // the RFE label now ending in R74.
            QCOMPARE(Cell(table, 1, 8), QStringLiteral("Episode K86"));
            QCOMPARE(Cell(table, 0, 9), labels.at(2).left(labels.at(2).size() - 3) + QStringLiteral("R74"));
        }
    }

    // New lines of dataframe "6": 1, 2, 3, 5, 6, 7, 11; K86 on 1 and 6;
    // R74 on 2, 7 and 11; an RFE K86 on lines 1 (K86) and 11 (R74).
    void startRfeCounts_data()
    {
        QTest::addColumn<QStringList>("codes");
        QTest::addColumn<TFreqInt>("cells");
        QTest::newRow("one code") << QStringList{"K86"} << TFreqInt{7, 2, 1, 1};
        QTest::newRow("two codes") << QStringList{"K86", "R74"} << TFreqInt{7, 3, 1, 1, 2, 0, 0};
    }

    void startRfeCounts()
    {
        QFETCH(QStringList, codes);
        QFETCH(TFreqInt, cells);
        const auto result = Run(Frame6(codes), "MiEpiCrossRfe");
        QCOMPARE(result->telRij, cells);
        QCOMPARE(result->soort, int(ckStartRfe));
        QVERIFY(result->caption.startsWith(QLatin1String("Crosstab of new episode with start-RFE ")));
        // The statements run with status 1 forced, whatever the session's status selection.
        QVERIFY(result->statements.first().contains(QLatin1String("d.Nox='1'")));
    }

    // One code: a 1, b 1, c 1, d 4.
    void startRfeStatistics()
    {
        // With a 1, b 1, c 1, d 4: Sens 1/2, Spec 4/5, LR+ 0.5 / 0.2 = 2.5, odds 4 / 1, pretest
        // 2/5 and posttest 0.4 * 2.5 = 1.00.
        const TResultTable table = Run(Frame6({"K86"}), "MiEpiCrossRfe")->Table(TViewOptions());
        QCOMPARE(Cell(table, 0, 5), QStringLiteral("Sens: 0.50"));
        QCOMPARE(Cell(table, 0, 6), QStringLiteral("Spec: 0.80"));
        QCOMPARE(Cell(table, 1, 5), QStringLiteral("LR+: 2.50"));
        QCOMPARE(Cell(table, 1, 6), QStringLiteral(" int.: 0.27-23.36"));
        QCOMPARE(Cell(table, 4, 5), QStringLiteral("Odds: 4.00"));
        QCOMPARE(Cell(table, 5, 5), QStringLiteral("Pretest 0.40"));
        QCOMPARE(Cell(table, 5, 6), QStringLiteral("Posttest: 1.00"));
    }

    // Patients (N/X lines): 1 K86 new, R74 new; 2 K86 new, R74 new; 10001
    // R74 old; 10002 R74 new; 10003 K86 old. Five patients listed.
    void episodePairCounts_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<TFreqInt>("cells");
        // The first cell is the population of five patients listed in the comment above.
        QTest::newRow("A to B") << "MiEpiComA2B" << TFreqInt{5, 2, 2, 1, 2, 2, 2, 3, 2, 1, 3, 2, 2};
        QTest::newRow("B to A") << "MiEpiComB2A" << TFreqInt{5, 3, 2, 0, 3, 2, 1, 4, 2, 0, 4, 2, 1};
    }

    void episodePairCounts()
    {
        QFETCH(QString, item);
        QFETCH(TFreqInt, cells);
        const auto result = Run(Frame6({"K86", "R74"}), item.toLatin1().constData());
        QCOMPARE(result->telRij, cells);
        QVERIFY(result->caption.startsWith(QLatin1String("Comorbidity of episodes")));
    }

    // The population is counted in patients whether or not each patient
    // counts once: five patients, though each is listed for six years.
    void episodePairPopulationInPatients()
    {
        const auto result = Run(Frame6({"K86", "R74"}), "MiEpiComA2B");
        // Cell 0 holds the population in patients, not in patient-years.
        QCOMPARE(result->telRij.value(0), 5);
    }

    // The status selection is forced for the statements only: the session's
    // selection is the one the user had, also when a statement fails.
    void statusSelectionRestored()
    {
        InitSession(QLatin1Char('6'));
        Setting().fIcpcList = {QStringLiteral("K86")};
        Setting().fCodeType = 1;
        // Status 6 is the user's choice, which each run below must leave in the session.
        Setting().fNoxState = 6;
        auto result = Run(TakeSelection(), "MiEpiCrossRfe");
        QVERIFY(result);
        QCOMPARE(Setting().fNoxState, 6);
        // The result keeps the selection its statements ran with.
        QCOMPARE(result->selection.setting.fNoxState, 1);
        Setting().fIcpcList = {QStringLiteral("K86"), QStringLiteral("R74")};
        result = Run(TakeSelection(), "MiEpiComA2B");
        QCOMPARE(Setting().fNoxState, 6);
        QCOMPARE(result->selection.setting.fNoxState, 3);
        TSelection broken = TakeSelection();
        // An unknown registration type makes the run throw; the session's status must still be 6
        // afterwards.
        broken.frame.FRegType = QLatin1Char('z');
        QVERIFY_THROWS_EXCEPTION(ETallionError, Run(broken, "MiEpiComB2A"));
        QCOMPARE(Setting().fNoxState, 6);
        FreeSession();
    }
};

// Runs without a GUI application, since no window is opened.
QTEST_GUILESS_MAIN(TestCrossTab)
#include "tst_crosstab.moc"
