// The sex-age distributions and their tables against the figures of the test
// registry's dataframe "j" (one-year frames 1996-1998), counted by hand
// (tools/TEST-REGISTRY.md). Listed days per cell: 1 (boy of 8) 366, 8 (men
// of 40 and 41) 913, 26 (woman of 42) 730, 31 (woman of 67; 7 groups: 12)
// 1096; per year 1996 cells 1, 8, 31: 366, 548, 366; 1997 cells 8, 26, 31:
// 365 each; 1998 cells 26, 31: 365 each.

#include "TestSupport.h"

#include "analyses/uAnalyses.h"
#include "analyses/uCodeLists.h"
#include "analyses/uStandard.h"
#include "analyses/uToonSexAge.h"
#include "state/uSelection.h"
#include "state/uSelectionText.h"

#include <QtTest>

namespace {

double Years(int days)
{
    return days / 365.25;
}

std::shared_ptr<TSexAgeResult> Run(const TSelection &selection, const char *item)
{
    std::shared_ptr<TAnalysisResult> result = RunAnalysis(QString::fromLatin1(item), selection);
    return std::dynamic_pointer_cast<TSexAgeResult>(result);
}

TResultTable Table(const TSexAgeResult &result, int item = 0)
{
    TViewOptions view;
    view.table = item;
    return result.Table(view);
}

TSelection Japan()
{
    TSelection selection = DefaultSelection(QLatin1Char('j'));
    UpdatePaneTexts(selection.setting, selection.frame);
    return selection;
}

void SelectCodes(TSelection &selection, const QStringList &codes)
{
    ApplyCodeSelection(selection.setting, ResolveCodeSelection(1, codes, selection.frame.FIcpcType));
    UpdatePaneTexts(selection.setting, selection.frame);
}

double Value(const TResultTable &table, int col, int row)
{
    return table.At(col, row).Value();
}

}  // namespace

class TestSexAge : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { REQUIRE_TEST_REGISTRY(); }

    // Episode lines without O lines: woman 67 lines 1-4 (line 11 is O), men
    // 40 lines 5-7, women 42 lines 8-9, boy 8 line 10; the rates per
    // patient-year of the whole registrations.
    void episodes()
    {
        const auto result = Run(Japan(), "MiEpiNum");
        QVERIFY(result);
        QCOMPARE(result->figures.kind, int(skEvents));
        const TResultTable t = Table(*result);
        QCOMPARE(t.header, (QStringList{"Age", "Men N", "Men Col%", "Men ppy", "Women N", "Women Col%", "Women ppy",
                                        "Total N", "Total Col%", "Total ppy"}));
        QCOMPARE(t.RowCount(), 18);
        QCOMPARE(t.At(0, 8).text, QStringLiteral("40-44"));
        QCOMPARE(Value(t, 1, 8), 3.0);
        QCOMPARE(Value(t, 4, 8), 2.0);
        QCOMPARE(Value(t, 7, 8), 5.0);
        QCOMPARE(Value(t, 2, 8), 75.0);
        QCOMPARE(Value(t, 5, 8), 200.0 / 6);
        QCOMPARE(Value(t, 8, 8), 50.0);
        QCOMPARE(Value(t, 3, 8), 3 / Years(913));
        QCOMPARE(Value(t, 6, 8), 2 / Years(730));
        QCOMPARE(Value(t, 9, 8), 5 / Years(913 + 730));
        QCOMPARE(Value(t, 4, 13), 4.0);
        QCOMPARE(Value(t, 1, 1), 1.0);
        QVERIFY(t.At(3, 0).IsEmpty());  // no population: no rate
        QCOMPARE(t.total.at(0).text, QStringLiteral("Total"));
        QCOMPARE(t.total.at(1).Value(), 4.0);
        QCOMPARE(t.total.at(4).Value(), 6.0);
        QCOMPARE(t.total.at(7).Value(), 10.0);
        QCOMPARE(t.total.at(2).Value(), 100.0);
        QCOMPARE(t.total.at(3).Value(), 4 / Years(366 + 913));
        QCOMPARE(t.total.at(6).Value(), 6 / Years(730 + 1096));
        QCOMPARE(t.total.at(9).Value(), 10 / Years(3105));
        QCOMPARE(result->caption, QStringLiteral("Sexage distribution episodetitles NX"));
    }

    // A patient counts once per cell: the men of 40 (ids 2 and 100002) have
    // three lines, two of them at one encounter.
    void patientsOncePerCell()
    {
        const auto result = Run(Japan(), "MiEpiNumPat");
        const TResultTable t = Table(*result);
        QCOMPARE(Value(t, 1, 8), 2.0);
        QCOMPARE(Value(t, 4, 13), 3.0);
        QCOMPARE(t.total.at(7).Value(), 8.0);
        QCOMPARE(result->caption, QStringLiteral("Sexage distribution patient with episode"));
    }

    // With 7 age groups the woman of 67 is in cell 7 + 5.
    void broadGroups()
    {
        TSelection selection = Japan();
        selection.setting.fAgeGroups = kBroadGroups;
        const auto result = Run(selection, "MiEpiNum");
        QCOMPARE(result->figures.numbers.first().size(), 14);
        QCOMPARE(result->figures.numbers.first().at(12), 4.0);
        const TResultTable t = Table(*result);
        QCOMPARE(t.RowCount(), 7);
        QCOMPARE(t.At(0, 5).text, QStringLiteral("65-74"));
        QCOMPARE(Value(t, 4, 5), 4.0);
        QCOMPARE(Value(t, 1, 3), 3.0);  // 25-44: the men of 40
        QCOMPARE(Value(t, 4, 3), 2.0);  // and the women of 42
        QCOMPARE(Value(t, 3, 3), 3 / Years(913));
    }

    // The rate header follows the rate choice and the code selection; rates
    // per 1000 once a code is selected.
    void rateHeader_data()
    {
        QTest::addColumn<int>("rates");
        QTest::addColumn<bool>("code");
        QTest::addColumn<QString>("header");
        QTest::addColumn<double>("menRate");
        QTest::newRow("unfiltered") << 0 << false << "ppy" << 3 / Years(366 + 913);
        QTest::newRow("one code") << 0 << true << "p1000py" << 3000 / Years(366 + 913);
        QTest::newRow("per patient") << 1 << false << "ppat" << 3 / 4.0;
        QTest::newRow("per 1000 patients") << 1 << true << "p1000pat" << 3000 / 4.0;
    }

    void rateHeader()
    {
        QFETCH(int, rates);
        QFETCH(bool, code);
        QFETCH(QString, header);
        QFETCH(double, menRate);
        TSelection selection = Japan();
        selection.setting.fSexAgeType = rates;
        if (code)
            SelectCodes(selection, {"K86"});
        // Encounters: men 3, women 7, whatever the code; 4 men listed.
        const auto result = Run(selection, "MiEncNum");
        const TResultTable t = Table(*result);
        QCOMPARE(t.header.at(3), QStringLiteral("Men ") + header);
        QCOMPARE(t.total.at(1).Value(), 3.0);
        QCOMPARE(t.total.at(4).Value(), 7.0);
        QCOMPARE(t.total.at(3).Value(), menRate);
        if (!code)
            QCOMPARE(result->caption, QStringLiteral("Sexage distribution encounters"));
    }

    // "Patients" with a capital P is no "patient": the caption gets the code
    // list and the status letters.
    void captionWithCodes()
    {
        TSelection selection = Japan();
        SelectCodes(selection, {"R05"});
        const auto result = Run(selection, "MiRfeNumPat");
        QCOMPARE(result->caption, QStringLiteral("Sexage distribution Patients with RFEs R05 NXO"));
        const TResultTable t = Table(*result);
        QCOMPARE(t.total.at(7).Value(), 3.0);
        QCOMPARE(Value(t, 4, 13), 1.0);
        QCOMPARE(Value(t, 6, 13), 1000 / Years(1096));
    }

    // 1500 thousandths of a defined daily dose: the first prescription of
    // dataframe "1", the only one before 11 January 1995 (man of 45).
    void prescribedDoses()
    {
        TSelection selection = DefaultSelection(QLatin1Char('1'));
        selection.setting.fDateUntil = QDate(1995, 1, 11);
        UpdatePaneTexts(selection.setting, selection.frame);
        const auto result = Run(selection, "MiMedNumDd");
        const TResultTable t = Table(*result);
        QCOMPARE(Value(t, 1, 9), 1.5);
        QCOMPARE(t.total.at(7).Value(), 1.5);
        QCOMPARE(t.decimals.at(1), 1);
    }

    // Without a code selected, a subject's distribution counts its own rows,
    // not the diagnosis lines (dataframe "1": 4 referrals, 9 prescriptions,
    // 7 investigations, 19 RFE and history items; 9 of the 12 patients and
    // 15 of the 34 encounters have an RFE or history item).
    void subjectRows_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<double>("men");
        QTest::addColumn<double>("women");
        QTest::newRow("referrals") << "MiRefNum" << 2.0 << 2.0;
        QTest::newRow("prescriptions") << "MiMedNum" << 6.0 << 3.0;
        QTest::newRow("investigations") << "MiLabNum" << 3.0 << 4.0;
        QTest::newRow("RFE/history items") << "MiRfHiNum" << 11.0 << 8.0;
        QTest::newRow("patients with RFE/history") << "MiRfHiNumPat" << 4.0 << 5.0;
        QTest::newRow("encounters with RFE/history") << "MiRfHiNumEnc" << 8.0 << 7.0;
    }

    void subjectRows()
    {
        QFETCH(QString, item);
        QFETCH(double, men);
        QFETCH(double, women);
        const auto result = Run(DefaultSelection(QLatin1Char('1')), qPrintable(item));
        const TResultTable t = Table(*result);
        QCOMPARE(t.total.at(1).Value(), men);
        QCOMPARE(t.total.at(4).Value(), women);
    }

    // "Distribution of patients with all episodes" in the sex-age window:
    // of dataframe "1" only the women 1000004 (85+) and 20000001 (60-64)
    // have both K86 and R74; nobody has both K86 and T90.
    void patientsWithAll()
    {
        TSelection selection = DefaultSelection(QLatin1Char('1'));
        SelectCodes(selection, {QStringLiteral("K86"), QStringLiteral("R74")});
        const auto result = Run(selection, "MiEpiPatAll");
        QVERIFY(result);
        const TResultTable t = Table(*result);
        QCOMPARE(t.total.at(1).Value(), 0.0);
        QCOMPARE(t.total.at(4).Value(), 2.0);
        QCOMPARE(Value(t, 4, 17), 1.0);
        QCOMPARE(Value(t, 4, 12), 1.0);
        QCOMPARE(Value(t, 6, 17), 1 / Years(365) * 1000);
        QVERIFY(result->caption.endsWith(QStringLiteral("(n=2)")));

        SelectCodes(selection, {QStringLiteral("K86"), QStringLiteral("T90")});
        QCOMPARE(Table(*Run(selection, "MiEpiPatAll")).total.at(7).Value(), 0.0);
    }

    // Kind 0: the population with its row percentages, which add up to 100.
    void population_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<double>("men");
        QTest::addColumn<double>("women");
        QTest::newRow("listed") << "MiPatNum" << "Distribution patients" << 3.0 << 2.0;
        QTest::newRow("patient-years") << "MiPatYears" << "Distribution patientyears" << Years(913) << Years(730);
        QTest::newRow("active") << "MiPatAct" << "Sexage distribution active patients" << 2.0 << 2.0;
    }

    void population()
    {
        QFETCH(QString, item);
        QFETCH(QString, caption);
        QFETCH(double, men);
        QFETCH(double, women);
        const auto result = Run(Japan(), qPrintable(item));
        QCOMPARE(result->figures.kind, int(skPopulation));
        QCOMPARE(result->caption, caption);
        QVERIFY(result->TableChoices().isEmpty());
        const TResultTable t = Table(*result);
        QCOMPARE(t.ColumnCount(), 9);
        QCOMPARE(t.header.at(3), QStringLiteral("Men Row%"));
        QCOMPARE(Value(t, 1, 8), men);
        QCOMPARE(Value(t, 4, 8), women);
        QCOMPARE(Value(t, 3, 8), men * 100 / (men + women));
        for (int r = 0; r < t.RowCount(); ++r)
            if (Value(t, 7, r) > 0)
                QCOMPARE(Value(t, 3, r) + Value(t, 6, r), 100.0);
        QCOMPARE(t.total.at(3).Value() + t.total.at(6).Value(), 100.0);
    }

    // New against old episode lines: N women 67 2, men 40 2, women 42 1,
    // boy 1; X women 67 2, men 40 1, women 42 1. Rates per 1000 of the
    // whole period.
    void newAndOld()
    {
        TSelection selection = Japan();
        const auto plain = Run(selection, "MiEpiSexage");
        QCOMPARE(plain->figures.kind, int(skNewOld));
        const TResultTable t = Table(*plain);
        QCOMPARE(t.header.at(3), QStringLiteral("Men p1000py"));
        QCOMPARE(t.RowCount(), 3 * 20 - 1);
        QCOMPARE(t.At(0, 0).text, QStringLiteral("N"));
        QCOMPARE(t.At(0, 20).text, QStringLiteral("X"));
        QCOMPARE(t.At(0, 40).text, QStringLiteral("Total"));
        QCOMPARE(Value(t, 4, 14), 2.0);
        QCOMPARE(Value(t, 6, 14), 2000 / Years(1096));
        QCOMPARE(Value(t, 1, 9), 2.0);
        QCOMPARE(t.At(0, 19).text, QStringLiteral("Total"));
        QCOMPARE(Value(t, 7, 19), 6.0);
        QCOMPARE(Value(t, 4, 34), 2.0);
        QCOMPARE(Value(t, 1, 29), 1.0);
        QCOMPARE(Value(t, 7, 39), 4.0);
        QCOMPARE(Value(t, 4, 54), 4.0);
        QCOMPARE(t.total.at(1).Value(), 4.0);
        QCOMPARE(t.total.at(4).Value(), 6.0);
        QCOMPARE(t.total.at(9).Value(), 10000 / Years(3105));

        SelectCodes(selection, {"K86"});
        const auto k86 = Run(selection, "MiEpiSexage");
        QCOMPARE(k86->caption, QStringLiteral("Episodes incident (N) and restprevalent (X) K86 NX (n=7)"));
        QCOMPARE(k86->figures.numbers.at(0).at(31), 1.0);
        QCOMPARE(k86->figures.numbers.at(1).at(31), 2.0);
    }

    // Yearly blocks: each year's counts against that year's patient-years
    // (the man of 41 adds 182 days to 1996).
    void perYear()
    {
        TSelection selection = Japan();
        selection.setting.fSexAgeType = 2;
        const auto result = Run(selection, "MiEncNum");
        QVERIFY(result->figures.perYear);
        const TResultTable t = Table(*result);
        QCOMPARE(t.RowCount(), 3 * 20);
        QCOMPARE(t.At(0, 0).text, QStringLiteral("1996"));
        QCOMPARE(t.At(0, 20).text, QStringLiteral("1997"));
        QCOMPARE(t.At(0, 40).text, QStringLiteral("1998"));
        QCOMPARE(t.At(0, 19).text, QStringLiteral(" Total year"));
        QCOMPARE(Value(t, 4, 14), 2.0);
        QCOMPARE(Value(t, 6, 14), 2 / Years(366));
        QCOMPARE(Value(t, 3, 9), 1 / Years(366 + 182));
        QCOMPARE(Value(t, 3, 29), 1 / Years(365));
        QCOMPARE(Value(t, 6, 29), 1 / Years(365));
        QCOMPARE(Value(t, 6, 54), 1 / Years(365));
        QVERIFY(t.At(3, 49).IsEmpty());  // no man listed in 1998
        QCOMPARE(Value(t, 7, 19), 4.0);
        QCOMPARE(t.total.at(1).Value(), 3.0);
        QCOMPARE(t.total.at(3).Value(), 3 / Years(914 + 365));
        QCOMPARE(t.total.at(6).Value(), 7 / Years(1826));
        QCOMPARE(result->TableChoices().first(), QStringLiteral("All ages"));
    }

    // A period narrower than the dataframe: the blocks are its own years,
    // each against the patient-years of that year.
    void perYearNarrowPeriod()
    {
        TSelection selection = Japan();
        selection.setting.fSexAgeType = 2;
        selection.setting.fDateFrom = QDate(1997, 1, 1);
        UpdatePaneTexts(selection.setting, selection.frame);
        const auto result = Run(selection, "MiEncNum");
        const TResultTable t = Table(*result);
        QCOMPARE(t.RowCount(), 2 * 20);
        QCOMPARE(t.At(0, 0).text, QStringLiteral("1997"));
        QCOMPARE(Value(t, 4, 14), 2.0);
        QCOMPARE(Value(t, 6, 14), 2 / Years(365));
        QCOMPARE(t.total.at(7).Value(), 6.0);
    }

    // A patient seen on two dates of one year counts once in that year
    // (1996: lines 1 and 2; 1997: lines 3 and 11).
    void perYearPatients()
    {
        TSelection selection = Japan();
        selection.setting.fSexAgeType = 2;
        const auto result = Run(selection, "MiEpiNumPat");
        const TResultTable t = Table(*result);
        QCOMPARE(Value(t, 4, 14), 1.0);
        QCOMPARE(Value(t, 4, 34), 1.0);
    }

    // Direct standardisation on a standard of the registry: the expected
    // numbers of the standard's 1000 persons.
    void standardised()
    {
        const auto result = Run(Japan(), "MiEpiNum");
        const QStringList items = result->TableChoices();
        QCOMPARE(items.size(), 17);
        QCOMPARE(items.at(4), QStringLiteral("2005"));
        QCOMPARE(items.at(5), QStringLiteral("2010 exp."));
        QCOMPARE(result->StandardCode(3), QStringLiteral("N2000"));
        QCOMPARE(result->StandardCode(14), QStringLiteral("U2000"));
        QCOMPARE(result->StandardCode(16), QStringLiteral("E2005"));
        const TSexAge s = ZoekStand(QStringLiteral("N2000"), true);
        const TResultTable t = Table(*result, 3);
        QCOMPARE(t.tableItem, 3);
        QCOMPARE(t.header.at(1), QStringLiteral("Men paty"));
        QCOMPARE(Value(t, 1, 8), s.at(8));
        QCOMPARE(Value(t, 3, 8), 3000 / Years(913));
        const double expectedMen = s.at(1) * 1 / Years(366) + s.at(8) * 3 / Years(913);
        double standardMen = 0;
        for (int c = 0; c < 18; ++c)
            standardMen += s.at(c);
        QCOMPARE(t.total.at(1).Value(), standardMen);
        QCOMPARE(t.total.at(3).Value(), expectedMen * 1000 / standardMen);
        QCOMPARE(Value(t, 2, 8), s.at(8) * 3 / Years(913) * 100 / expectedMen);
        // "None" gives the plain table back.
        QCOMPARE(Table(*result, 0).header.at(1), QStringLiteral("Men N"));
    }

    // A population with the standard's age structure: the standardised
    // total is the crude rate.
    void standardisedEqualsCrude()
    {
        TSexAgeFigures f;
        f.groups = kBroadGroups;
        const TSexAge standard = {100, 120, 150, 200, 250, 90, 40, 95, 115, 140, 190, 240, 100, 60};
        TSexAge population(14);
        for (int c = 0; c < 14; ++c)
            population[c] = 3.5 * standard[c];
        f.population = {population};
        f.numbers = {TSexAge{1, 4, 0, 9, 30, 12, 7, 2, 3, 5, 11, 25, 20, 14}};
        const TResultTable t = StandardisedSexAgeTable(f, standard);
        QCOMPARE(t.total.at(3).Value(), 1000.0 * 63 / (3.5 * 950));
        QCOMPARE(t.total.at(6).Value(), 1000.0 * 80 / (3.5 * 940));
        QCOMPARE(t.total.at(9).Value(), 1000.0 * 143 / (3.5 * 1890));
    }

    // The pyramid of rates: per 1000 overall for a population, rates per
    // cell for events.
    void rateGraphs()
    {
        const auto events = Run(Japan(), "MiEpiNum");
        const TRijSexAge rates = events->RatesGraph();
        QCOMPARE(rates.size(), 2);
        QCOMPARE(rates.at(0).at(8), 3 / Years(913));
        QCOMPARE(rates.at(1).at(8), 0.0);
        QCOMPARE(events->RatesGraphCaption(), events->caption + QStringLiteral(" ppy"));
        const auto listed = Run(Japan(), "MiPatNum");
        QCOMPARE(listed->RatesGraph().at(0).at(8), 3 * 1000.0 / 9);
        QCOMPARE(listed->RatesGraphCaption(), QStringLiteral("Distribution patients, per 1000 overall"));
    }
};

QTEST_GUILESS_MAIN(TestSexAge)
#include "tst_sexage.moc"
