// The walks per episode: interventions per episode and prescriptions per
// episode, counted by hand on dataframe "6" of the test registry
// (tools/TEST-REGISTRY.md).

#include "TestSupport.h"

#include "analyses/uAnalyses.h"
#include "analyses/uEpisodeWalks.h"
#include "state/uSelection.h"

#include <QtTest>

#include <numeric>

namespace {

using TCounts = QMap<QString, int>;

// Builds a selection on dataframe "6" for one code, with code type 1 and the given episode state.
// The data rows use 7 for new and old episodes, 1 for new and 2 for old, so the default takes
// both.
TSelection Frame6(const QString &code, int noxState = 7)
{
    TSelection selection = DefaultSelection(QLatin1Char('6'));
    selection.setting.fIcpcList = {code};
    selection.setting.fCodeType = 1;
    selection.setting.fNoxState = noxState;
    return selection;
}

}  // namespace

// Each slot builds its selection through Frame6, runs one analysis and compares the result with
// counts taken by hand from the registry.
class TestEpisodeWalks : public QObject {
    Q_OBJECT

private slots:
    // Every slot reads the test registry, so the check runs once, before the first of them.
    void initTestCase() { REQUIRE_TEST_REGISTRY(); }

    // The process number is read from the two characters after the first, whatever that first
    // character is: "K31" gives 31 and "*50" gives 50. Letters there ("KAB") or a code shorter
    // than three characters ("K3") give -1.
    void processNumbers_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<int>("number");
        QTest::newRow("chapter") << "K31" << 31;
        QTest::newRow("any chapter") << "*50" << 50;
        QTest::newRow("letters") << "KAB" << -1;
        QTest::newRow("short") << "K3" << -1;
    }

    void processNumbers()
    {
        QFETCH(QString, code);
        QFETCH(int, number);
        QCOMPARE(ProcessNumber(code), number);
    }

    // K86: episode 601 has K31 at two encounters, episode 605 K50 and the
    // faulty KAB. R74: episode 610 has R31 twice and A50; episode 602, 606
    // and 609 have no intervention.
    void interventionsPerEpisode_data()
    {
        // The expected counts are keyed by "*" and the process number, so R31 and K31 both fall
        // under "*31". The counts are of episodes, not interventions: R31 twice in episode 610
        // still counts 1.
        QTest::addColumn<QString>("code");
        QTest::addColumn<int>("noxState");
        QTest::addColumn<TCounts>("expected");
        QTest::addColumn<int>("episodes");
        QTest::addColumn<bool>("fault");
        QTest::newRow("K86, new and old") << "K86" << 7 << TCounts{{"*31", 1}, {"*50", 1}} << 2 << true;
        QTest::newRow("K86, new") << "K86" << 1 << TCounts{{"*31", 1}, {"*50", 1}} << 2 << true;
        // With only old episodes there is no episode to count, yet the skip message for KAB is
        // still expected.
        QTest::newRow("K86, old") << "K86" << 2 << TCounts{} << 0 << true;
        QTest::newRow("R74") << "R74" << 3 << TCounts{{"*31", 1}, {"*50", 1}} << 1 << false;
    }

    void interventionsPerEpisode()
    {
        QFETCH(QString, code);
        QFETCH(int, noxState);
        QFETCH(TCounts, expected);
        QFETCH(int, episodes);
        QFETCH(bool, fault);
        const auto result = RunTop(Frame6(code, noxState), "MiEpiIntEpi");
        QCOMPARE(CountsPerCode(*result), expected);
        QCOMPARE(result->topAantalTotal, episodes);
        QCOMPARE(result->kind, 0);
        QCOMPARE(result->doneText.contains(QLatin1String("1 intervention code(s) without a process number skipped")),
                 fault);
        QVERIFY(result->caption.startsWith(QStringLiteral("Percentage of episode ") + code));
        QVERIFY(result->caption.endsWith(QLatin1String(" with intervention")));
        // Without episodes there is no table to check, and the division below would be by zero.
        // Otherwise the checked cell is 100 / episodes; for the two K86 episodes, each with one
        // intervention, that is 50.
        if (episodes > 0) {
            const TResultTable table = result->Table(result->InitialView());
            QCOMPARE(table.At(5, 0).Value(), 100.0 / episodes);
        }
    }

    // Per age group (five-year bands): episode 601 of the man of 50 in band
    // 50-54, episode 605 of the woman of 40 in band 40-44.
    void interventionsPerAgeGroup()
    {
        TSelection selection = Frame6(QStringLiteral("K86"));
        // Type 1 splits the counts by age group: 18 five-year bands, where 10 is 50-54 and 8 is
        // 40-44.
        selection.setting.fTop40Type = 1;
        const auto result = RunTop(selection, "MiEpiIntEpi");
        QVERIFY(!result->PlainWindow());
        QCOMPARE(result->rijAge.size(), 2);
        QCOMPARE(result->topAantal.size(), 18);
        QCOMPARE(result->topAantal[10], 1);
        QCOMPARE(result->topAantal[8], 1);
        QCOMPARE(std::accumulate(result->topAantal.begin(), result->topAantal.end(), 0), 2);
        // In each entry, index 0 holds the total and band b sits at index b + 1, one place up.
        for (const TFreqAge &entry : result->rijAge) {
            // "*31" comes only from episode 601 of the man of 50 (band 10); "*50" comes from
            // episode 605 of the woman of 40 (band 8).
            const int band = entry.Code == QLatin1String("*31") ? 10 : 8;
            QCOMPARE(entry.Aantal[0], 1);
            QCOMPARE(entry.Aantal[band + 1], 1);
        }
        const TResultTable table = result->Table(result->InitialView());
        QCOMPARE(table.RowCount(), 2);
    }

    // Both K86 episodes with an intervention are of practice 0 (patients 1
    // and 2): crude counts there, none in the other practices.
    void interventionsPerPractice()
    {
        TSelection selection = Frame6(QStringLiteral("K86"));
        // Type 2 splits by practice. Each Aantal starts with one total, then two blocks of one
        // value per practice, so the practice count is (size - 1) / 2; three practices give a size
        // of 7.
        selection.setting.fTop40Type = 2;
        const auto result = RunTop(selection, "MiEpiIntEpi");
        QVERIFY(!result->PlainWindow());
        QCOMPARE(result->rijAge.size(), 2);
        const int practices = (result->rijAge.first().Aantal.size() - 1) / 2;
        QVERIFY(practices >= 2);
        QCOMPARE(result->topAantal.value(0), 2);
        for (const TFreqAge &entry : result->rijAge) {
            // Practice 0 is at index 1 in the first block and at practices + 1 in the second.
            // Every other practice must be zero in both blocks.
            QCOMPARE(entry.Aantal[1], 1);
            for (int p = 1; p < practices; ++p) {
                QCOMPARE(entry.Aantal[p + 1], 0);
                QCOMPARE(entry.Aantal[practices + p + 1], 0);
            }
            QVERIFY(entry.Aantal[0] > 0);
            QVERIFY(entry.Aantal[practices + 1] > 0);
        }
        QVERIFY(!result->caption.contains(QLatin1String(" X ")));
        QCOMPARE(result->Table(result->InitialView()).RowCount(), 2);
    }

    // K86: episode 601 two prescriptions of 1001 (1500 and 2500
    // thousandths), episode 605 one of 1002 (1499).
    void prescriptionsPerEpisode_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("second");
        // Kind 9 counts prescriptions, kind 10 adds up the doses in thousandths: 1500 + 2500 gives
        // the 4000 of episode 601.
        QTest::newRow("count") << "MiEpiGenericEpi" << 9 << 2 << 1;
        QTest::newRow("doses") << "MiEpiDdEpi" << 10 << 4000 << 1499;
    }

    void prescriptionsPerEpisode()
    {
        QFETCH(QString, item);
        QFETCH(int, kind);
        QFETCH(int, first);
        QFETCH(int, second);
        const auto result = RunTop(Frame6(QStringLiteral("K86")), item.toLatin1().constData());
        QCOMPARE(result->kind, kind);
        QCOMPARE(result->gpk.size(), 2);
        // EpId numbers the episodes of the result 1 and 2; these are not their registry ids 601
        // and 605.
        QCOMPARE(result->gpk[0].EpId, 1);
        QCOMPARE(result->gpk[0].GpkNr, QStringLiteral("1001"));
        QCOMPARE(result->gpk[0].Aantal, first);
        QCOMPARE(result->gpk[1].EpId, 2);
        QCOMPARE(result->gpk[1].GpkNr, QStringLiteral("1002"));
        QCOMPARE(result->gpk[1].Aantal, second);
        QVERIFY(result->caption.endsWith(QLatin1String(" (n=2)")));
        QVERIFY(!result->Table(result->InitialView()).rows.isEmpty());
    }

    // Patient 1 has K86, R74 and T90; patient 2 K86 and R74 but no T90;
    // patient 10001 R74 and T90. Five-year bands: patient 1 is a man of 50
    // (cell 10), patient 2 a woman of 40 (cell 18 + 8).
    void patientsWithAllEpisodes_data()
    {
        QTest::addColumn<QStringList>("codes");
        QTest::addColumn<QVector<int>>("cells");
        // Men take cells 0-17 and women 18-35. Only patient 1 has all three titles; patient 10001
        // lacks K86, and patient 2 (cell 26) lacks T90.
        QTest::newRow("three titles") << QStringList{"K86", "R74", "T90"} << QVector<int>{10};
        QTest::newRow("two titles") << QStringList{"K86", "R74"} << QVector<int>{10, 26};
    }

    void patientsWithAllEpisodes()
    {
        QFETCH(QStringList, codes);
        QFETCH(QVector<int>, cells);
        // The selection is built without a code, then the list is replaced by several codes, all
        // of which a patient must have.
        TSelection selection = Frame6(QString());
        selection.setting.fIcpcList = codes;
        const TPatientsWithAll result = CountPatientsWithAll(selection, false);
        QCOMPARE(result.cells.size(), 36);
        // Each cell must be exactly 1 for a listed cell and 0 everywhere else.
        for (int cell = 0; cell < 36; ++cell)
            QCOMPARE(result.cells[cell], cells.contains(cell) ? 1.0 : 0.0);
        QVERIFY(result.caption.startsWith(QStringLiteral("Distribution patients with all episodes ") +
                                          codes.join(QLatin1Char('+'))));
    }

    // Patient 1 has 1001 and 1003; with ATC prefixes C07 and C03 too; with
    // C07 and C09 patient 1 has only the first.
    void patientsWithAllMedication_data()
    {
        QTest::addColumn<int>("codeType");
        QTest::addColumn<QStringList>("codes");
        QTest::addColumn<double>("man50");
        // Code type 20 takes generic products, 23 ATC prefixes and 27 ATC codes of three
        // characters. With C07 and C09, patient 1 has 1001 but not 1002, so he drops out.
        QTest::newRow("generic products") << 20 << QStringList{"1001", "1003"} << 1.0;
        QTest::newRow("ATC prefixes") << 23 << QStringList{"C07", "C03"} << 1.0;
        QTest::newRow("ATC prefixes, one missing") << 23 << QStringList{"C07", "C09"} << 0.0;
        QTest::newRow("ATC level 3") << 27 << QStringList{"C07", "C03"} << 1.0;
    }

    void patientsWithAllMedication()
    {
        QFETCH(int, codeType);
        QFETCH(QStringList, codes);
        QFETCH(double, man50);
        TSelection selection = Frame6(QString());
        selection.setting.fCodeType = codeType;
        selection.setting.fIcpcList = codes;
        // The products the selection filters on: those of the ATC codes.
        selection.setting.fMedList = codeType == 20 ? codes : QStringList{"1001", "1002", "1003"};
        const TPatientsWithAll result = CountPatientsWithAll(selection, true);
        QCOMPARE(result.cells.size(), 36);
        QCOMPARE(result.cells[10], man50);
        // The sum equals the man's cell, so no other patient may count.
        QCOMPARE(std::accumulate(result.cells.begin(), result.cells.end(), 0.0), man50);
    }
};

QTEST_GUILESS_MAIN(TestEpisodeWalks)
#include "tst_episodewalks.moc"
