// The tables of the top-N windows, built in the core from a result, the
// selection it was made with and the view options, against figures counted
// by hand on the test registry (tools/TEST-REGISTRY.md).

#include "TestSupport.h"

#include "analyses/uAnalyses.h"
#include "analyses/uCodeLists.h"
#include "analyses/uMaakTop.h"
#include "analyses/uStandard.h"
#include "state/uSelection.h"

#include <QtTest>

namespace {

double Years(int days)
{
    return days / 365.25;
}

// The body row of a code, -1 when the table does not show it.
int RowOf(const TResultTable &table, const QString &code)
{
    for (int r = 0; r < table.RowCount(); ++r)
        if (table.At(1, r).text == code)
            return r;
    return -1;
}

TViewOptions View(int table = 0, int rows = 20)
{
    TViewOptions view;
    view.table = table;
    view.rows = rows;
    return view;
}

}  // namespace

class TestTopTables : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { REQUIRE_TEST_REGISTRY(); }

    // Dataframe "1", N and X lines: K86 6 of 27 events; 3869 listed days,
    // 12 patients.
    void plainTable_data()
    {
        QTest::addColumn<int>("rates");
        QTest::addColumn<QString>("header");
        QTest::addColumn<double>("base");
        QTest::newRow("per 1000 patient-years") << 0 << "p1000py" << Years(3869);
        QTest::newRow("per 1000 patients") << 1 << "p1000pat" << 12.0;
    }

    void plainTable()
    {
        QFETCH(int, rates);
        QFETCH(QString, header);
        QFETCH(double, base);
        TSelection selection = DefaultSelection(QLatin1Char('1'));
        selection.setting.fSexAgeType = rates;
        const auto result = RunTop(selection, "MiEpiTop");
        const TResultTable table = result->Table(result->InitialView());
        QCOMPARE(table.header, (QStringList{QString(), "Code", "Label", "N", header, "%", "Cum. %"}));
        QCOMPARE(table.entries, 12);
        QCOMPARE(table.RowCount(), 12);
        QCOMPARE(table.At(1, 0).text, QStringLiteral("K86"));
        QCOMPARE(table.At(2, 0).text, QStringLiteral("Hypertension uncomplicated"));
        QCOMPARE(table.At(3, 0).Value(), 6.0);
        QCOMPARE(table.At(4, 0).Value(), 6 * 1000.0 / base);
        QCOMPARE(table.At(5, 0).Value(), 6 * 100.0 / 27);
        QCOMPARE(table.At(6, 1).Value(), 11 * 100.0 / 27);  // K86 and R74
        QCOMPARE(table.total.at(2).text, QStringLiteral("Total"));
        QCOMPARE(table.total.at(3).Value(), 27.0);
        QCOMPARE(table.total.at(4).Value(), 27 * 1000.0 / base);
        QVERIFY(table.total.at(1).IsEmpty());
    }

    void rowsShown()
    {
        const auto result = RunTop(DefaultSelection(QLatin1Char('1')), "MiEpiTop");
        QCOMPARE(result->Table(View(0, 0)).RowCount(), 12);
        QCOMPARE(result->Table(View(0, 5)).RowCount(), 5);
        QCOMPARE(result->Table(View(0, 5)).total.at(3).Value(), 27.0);
    }

    // The episode titles of the K86 diagnosis lines of dataframe "1" (all
    // 12 under the title K86), and the investigations at lines with the RFE
    // R05 (one chest X-ray).
    void itemsOfTheSelectedCodes_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("selected");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("label");
        QTest::addColumn<double>("count");
        QTest::newRow("episodes of a diagnosis") << "MiDiaEpi" << "K86" << "K86" << "Hypertension uncomplicated" << 12.0;
        QTest::newRow("investigations with an RFE") << "MiRfHiLab" << "R05" << "103" << "Chest X-ray" << 1.0;
    }

    void itemsOfTheSelectedCodes()
    {
        QFETCH(QString, item);
        QFETCH(QString, selected);
        QFETCH(QString, code);
        QFETCH(QString, label);
        QFETCH(double, count);
        TSelection selection = DefaultSelection(QLatin1Char('1'));
        ApplyCodeSelection(selection.setting, ResolveCodeSelection(1, {selected}, selection.frame.FIcpcType));
        const auto result = RunTop(selection, qPrintable(item));
        QVERIFY(result);
        const TResultTable table = result->Table(result->InitialView());
        QCOMPARE(table.RowCount(), 1);
        QCOMPARE(table.At(1, 0).text, code);
        QCOMPARE(table.At(2, 0).text, label);
        QCOMPARE(table.At(3, 0).Value(), count);
    }

    // Per age group, 18 bands: K86 diagnoses of band 45-49 are the man of 45
    // (lines 1-3) and the man of 46 (lines 22 and 23); the band holds 365 +
    // 366 listed days, the women of the band none.
    void ratesPerAgeGroup()
    {
        TSelection selection = DefaultSelection(QLatin1Char('1'));
        selection.setting.fTop40Type = tmPerAge;
        const auto result = RunTop(selection, "MiDiaTop");
        const int p1000py = int(result->TableChoices().indexOf(QStringLiteral("p1000py")));
        QCOMPARE(p1000py, 2);
        const TResultTable table = result->Table(View(p1000py));
        QCOMPARE(table.ColumnCount(), 18 + 4);
        QCOMPARE(table.header.at(4 + 9), QStringLiteral("45-49"));
        const int k86 = RowOf(table, QStringLiteral("K86"));
        QCOMPARE(table.At(4 + 9, k86).Value(), 5 * 1000.0 / Years(731));
        QCOMPARE(table.At(3, k86).Value(), 12 * 1000.0 / Years(3869));

        const TResultTable numbers = result->Table(View(0));
        QCOMPARE(numbers.At(4 + 9, RowOf(numbers, QStringLiteral("K86"))).Value(), 5.0);
    }

    // The practice comparison of dataframe "4": new and first follow-up
    // episode lines (the O bit cleared), so every figure counts four times.
    // R74: practice 0 the man of 50 (cell 10) and the woman of 30 (cell 24);
    // practice 1 the boy of 5 twice (cell 1) and the woman of 45 (cell 27).
    void practiceComparison()
    {
        TSelection selection = DefaultSelection(QLatin1Char('4'));
        selection.setting.fTop40Type = tmPerPractice;
        const auto result = RunTop(selection, "MiEpiTop");
        QCOMPARE(PracticeMultiplier(result->selection), 4);

        const TSexAge w = ZoekStand(QStringLiteral("N2000"), true);
        auto weight = [&w](int cell, int days) { return double(qRound64(100000.0 * w[cell] / Years(days))); };
        // All practices together: cell 10 1461 days, 24 730, 1 1461, 27 915.
        const double all = weight(10, 1461) + weight(24, 730) + 2 * weight(1, 1461) + weight(27, 915);
        const double practice0 = weight(10, 1461) + weight(24, 730);
        const double practice1 = 2 * weight(1, 1461) + weight(27, 915);

        const TResultTable table = result->Table(View());
        QCOMPARE(table.header.at(4), QStringLiteral("Std."));
        const int r74 = RowOf(table, QStringLiteral("R74"));
        QCOMPARE(table.At(3, r74).Value(), 5.0);
        QCOMPARE(table.At(4, r74).Value(), all * 4 / 100000.0);
        QCOMPARE(table.At(5, r74).Value(), 2.0);
        QCOMPARE(table.At(6, r74).Value(), (practice0 - all) * 4 / 100000.0);
        QCOMPARE(table.At(7, r74).Value(), 3.0);
        QCOMPARE(table.At(8, r74).Value(), (practice1 - all) * 4 / 100000.0);

        // Showing all rows changes no figure.
        const TResultTable everything = result->Table(View(0, 0));
        QCOMPARE(everything.At(4, RowOf(everything, QStringLiteral("R74"))).Value(), all * 4 / 100000.0);
    }

    // "Special": the incidence of 1995 counts the new episodes of the
    // selected population. R78 starts only in 1995 (man of 45, cell 9).
    void specialIncidenceOfTheSelectedYears_data()
    {
        QTest::addColumn<qint64>("tranches");
        QTest::addColumn<QString>("incidence");
        const TSexAge w = ZoekStand(QStringLiteral("N1995"), true);
        QTest::newRow("1995") << qint64(1) << QString::number(w[9] / Years(365) / 10.0, 'f', 1);
        QTest::newRow("1995 and 1996") << qint64(3) << QString::number(w[9] / Years(731) / 10.0, 'f', 1);
    }

    void specialIncidenceOfTheSelectedYears()
    {
        QFETCH(qint64, tranches);
        QFETCH(QString, incidence);
        TSelection selection = DefaultSelection(QLatin1Char('1'));
        selection.setting.fTop40Type = tmPerAge;
        selection.setting.fTranchState = tranches;
        const auto result = RunTop(selection, "MiEpiTopEpititles");
        const TResultTable table = result->Table(View(int(result->TableChoices().indexOf(QStringLiteral("Special")))));
        QCOMPARE(table.header.last(), QStringLiteral("Inc. 1995"));
        const int r78 = RowOf(table, QStringLiteral("R78"));
        QVERIFY(r78 >= 0);
        QCOMPARE(table.At(table.ColumnCount() - 1, r78).text, incidence.startsWith(QLatin1String("0.")) ? incidence.mid(1) : incidence);
    }

    // The table is the selection's: the session may change meanwhile.
    void tablesKeepTheirSelection()
    {
        InitSession(QLatin1Char('1'));
        TSelection selection = TakeSelection();
        selection.setting.fTop40Type = tmPerAge;
        const auto result = RunTop(selection, "MiDiaTop");
        const TResultTable before = result->Table(View(2));
        Setting().fAgeGroups = kBroadGroups;
        Setting().fSexAgeType = 1;
        Setting().fSexState = 1;
        SetupDataframe(QLatin1Char('4'));
        const TResultTable after = result->Table(View(2));
        QCOMPARE(after.header, before.header);
        QCOMPARE(after.rows, before.rows);
        QCOMPARE(after.total, before.total);
        FreeSession();
    }
};

QTEST_GUILESS_MAIN(TestTopTables)
#include "tst_toptables.moc"
