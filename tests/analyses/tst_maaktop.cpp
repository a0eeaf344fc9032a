// The top-N analysis against the test registry's dataframe "1". Its diagnosis
// lines by episode title and status (N new, X first follow-up, O other):
//   K86  N 1, X 5, O 6      R74 N 5        R78 N 1, X 1     U71 N 2
//   H71  N 1, X 1           L03 N 1, X 1   P76 N 1, X 1, O 1
//   K87  N 1, X 1           T90 X 1, O 1   A97, S88, R96 N 1 each
// Prescriptions on K86 lines: GpkNr 1001 three times (1500, 2500 and 15000
// thousandths of a DDD), 1002 twice (1499 and 2998), 1003 once (2000).

#include "TestSupport.h"

#include "analyses/uAnalyses.h"
#include "analyses/uMaakTop.h"
#include "data/Datamod.h"
#include "analyses/uSexAgeNr.h"
#include "query/uMaakSql.h"
#include "state/uErrors.h"
#include "state/uSelection.h"

#include <QtTest>

namespace {

QMap<QString, int> AsMap(const TRijFreq &rij)
{
    QMap<QString, int> counts;
    for (const TFreq &entry : rij)
        counts.insert(entry.Code, entry.Aantal);
    return counts;
}

// A top-list command as the menu runs it.
TTopResult RunCommand(const TSelection &selection, const char *item)
{
    const std::unique_ptr<TAnalysisResult> result = RunAnalysis(QString::fromLatin1(item), selection);
    const auto *top = dynamic_cast<const TTopResult *>(result.get());
    Q_ASSERT(top);
    return *top;
}

void SelectIcpc(TSelection &selection, const QStringList &codes)
{
    selection.setting.fIcpcList = codes;
    selection.setting.fCodeType = 1;
}

}  // namespace

class TestMaakTop : public QObject {
    Q_OBJECT

    TSelection s;

    TTopResult RunCommand(const char *item) { return ::RunCommand(s, item); }

private slots:
    void init()
    {
        s = DefaultSelection(QLatin1Char('1'));
        REQUIRE_TEST_REGISTRY();
    }

    // "Top 20 of episodes" counts new and first follow-up lines only, and
    // keeps the selection its statement ran with.
    void topEpisodesCountsNewAndFollowUp()
    {
        const TTopResult result = RunCommand("MiEpiTop");
        QCOMPARE(result.selection.setting.fNoxState, 3);
        QCOMPARE(result.mode, int(tmNormal));
        QCOMPARE(result.kind, 1);
        const QMap<QString, int> counts = AsMap(result.rij);
        QCOMPARE(counts.value(QStringLiteral("K86")), 6);
        QCOMPARE(counts.value(QStringLiteral("R74")), 5);
        QCOMPARE(counts.value(QStringLiteral("T90")), 1);
        QCOMPARE(counts.value(QStringLiteral("P76")), 2);
        int total = 0;
        for (int count : counts)
            total += count;
        QCOMPARE(total, 27);
        QCOMPARE(result.caption, QStringLiteral("Top 20 of episodes NX"));
        QVERIFY(result.statements.first().contains(QLatin1String("d.Nox<'3'")));
        QVERIFY(result.statements.first().endsWith(QLatin1String(" group by 1")));

        // All statuses for the encounters of episodes.
        const QMap<QString, int> all = AsMap(RunCommand("MiEpiTopEpititles").rij);
        QCOMPARE(all.value(QStringLiteral("K86")), 12);
        QCOMPARE(all.value(QStringLiteral("P76")), 3);
    }

    // The O bit is cleared in the command's own copy of the selection only.
    void statusClearedInTheCommandsSelection()
    {
        s.setting.fNoxState = 5;
        const TCommand *command = FindCommand(QStringLiteral("MiEpiTop"));
        QCOMPARE(CommandSelection(*command, s).setting.fNoxState, 1);
        QCOMPARE(CommandSelection(*FindCommand(QStringLiteral("MiDiaTop")), s).setting.fNoxState, 5);
        QCOMPARE(s.setting.fNoxState, 5);
    }

    void crossTopMedicationForAnEpisode()
    {
        SelectIcpc(s, {QStringLiteral("K86")});
        const TTopResult result = RunCommand("MiEpiMed");
        const QMap<QString, int> counts = AsMap(result.rij);
        QCOMPARE(counts, (QMap<QString, int>{{QStringLiteral("1001"), 3}, {QStringLiteral("1002"), 2},
                                             {QStringLiteral("1003"), 1}}));
        QCOMPARE(result.caption, QStringLiteral("Medication for episode K86 NXO"));
    }

    // Defined daily doses: thousandths summed per drug, then rounded half to
    // even; rows without a positive weight add nothing.
    void dailyDosesRoundHalfToEven_data()
    {
        QTest::addColumn<QDate>("day");
        QTest::addColumn<QString>("drug");
        QTest::addColumn<int>("doses");
        QTest::newRow("1499") << QDate(1995, 4, 10) << "1002" << 1;
        QTest::newRow("1500") << QDate(1995, 1, 10) << "1001" << 2;
        QTest::newRow("2500") << QDate(1995, 7, 10) << "1001" << 2;
        QTest::newRow("2998") << QDate(1996, 5, 15) << "1002" << 3;
    }

    void dailyDosesRoundHalfToEven()
    {
        QFETCH(QDate, day);
        QFETCH(QString, drug);
        QFETCH(int, doses);
        s.setting.fDateFrom = day;
        s.setting.fDateUntil = day.addDays(1);
        const QMap<QString, int> counts = AsMap(RunCommand("MiMedTopDd").rij);
        QCOMPARE(counts, (QMap<QString, int>{{drug, doses}}));
    }

    void dailyDosesPerEpisode()
    {
        SelectIcpc(s, {QStringLiteral("K86")});
        const QMap<QString, int> counts = AsMap(RunCommand("MiEpiDD").rij);
        // 1001: 1500 + 2500 + 15000; 1002: 1499 + 2998; 1003 by its generic
        // number: 2000.
        QCOMPARE(counts, (QMap<QString, int>{{QStringLiteral("1001"), 19}, {QStringLiteral("1002"), 4},
                                             {QStringLiteral("1003"), 2}}));
        // The suspension in millilitres and the line without a product
        // never appear.
        s.setting.fIcpcList.clear();
        s.setting.fCodeType = 0;
        const QMap<QString, int> all = AsMap(RunCommand("MiMedTopDd").rij);
        QVERIFY(!all.contains(QStringLiteral("1004")));
        QVERIFY(!all.contains(QStringLiteral("0")));
    }

    // Per age group: one count per five-year band, element 0 the total, and
    // the index events of each band as the window's denominators.
    void perAgeGroup()
    {
        s.setting.fTop40Type = tmPerAge;
        SelectIcpc(s, {QStringLiteral("K86")});
        const TTopResult result = RunCommand("MiEpiRfe");
        QCOMPARE(result.mode, int(tmPerAge));
        const int k86 = IndexOfCode(QStringLiteral("K86"), result.rijAge);
        QVERIFY(k86 >= 0);
        QCOMPARE(result.rijAge[k86].Aantal.size(), 19);
        // RFE K86 on K86 lines: the man of 45 (band 9) once.
        QCOMPARE(result.rijAge[k86].Aantal[0], 1);
        QCOMPARE(result.rijAge[k86].Aantal[10], 1);
        // K86 episodes: bands 9 (two men of 45 and 46), 12, 14 and 17.
        TFreqInt expected(18, 0);
        expected[9] = 2;
        expected[12] = 1;
        expected[14] = 1;
        expected[17] = 1;
        QCOMPARE(result.topAantal, expected);

        s.setting.fAgeGroups = 7;
        const TTopResult broad = RunCommand("MiEpiRfe");
        QCOMPARE(broad.rijAge.first().Aantal.size(), 8);
        QCOMPARE(broad.topAantal, (TFreqInt{0, 0, 0, 0, 3, 1, 1}));
    }

    // Per practice: crude counts per practice and standardised figures, with
    // the patient of every event.
    void perPractice()
    {
        s = DefaultSelection(QLatin1Char('4'));
        s.setting.fTop40Type = tmPerPractice;
        const TTopResult result = RunCommand("MiEpiTopEpititles");
        QCOMPARE(result.mode, int(tmPerPractice));
        const int r74 = IndexOfCode(QStringLiteral("R74"), result.rijAge);
        QVERIFY(r74 >= 0);
        const QVector<qint32> &r = result.rijAge[r74].Aantal;
        QCOMPARE(r.size(), 13);
        QCOMPARE(r[1], 2);  // practice 0
        QCOMPARE(r[2], 3);  // practice 1
        QCOMPARE(r[3], 0);
        QVERIFY(r[0] > 0);
        QVERIFY(r[7] > 0 && r[8] > 0);
        QVERIFY(result.caption.startsWith(QLatin1String("Compare sexage-standardized rates of Top 20 of episode encounters")));
        QVERIFY(result.statements.first().contains(QLatin1String("p.id as PatId")));
        QCOMPARE(result.selection.frame.DenominatorMode(), int(dmPerPractice));
    }

    void statementShapes()
    {
        const QString sql = QStringLiteral("Select m.GpkNr,m.HpkNr,m.Hoeveel From patient1 p where x");
        QCOMPARE(TopStatement(sql, 8, tmNormal),
                 QStringLiteral("Select m.GpkNr,m.HpkNr,m.Hoeveel,count(*) as Aantal From patient1 p where x group by 1,2,3"));
        QCOMPARE(TopStatement(sql, 8, tmPerAge),
                 QStringLiteral("Select m.GpkNr,m.HpkNr,m.Hoeveel,least(p.age div 5,17) as AgeGroup,count(*) as Aantal "
                                "From patient1 p where x Group by 1,2,3,4"));
        QCOMPARE(TopStatement(QStringLiteral("Select d.Dia from patient1 p"), 1, tmNormal),
                 QStringLiteral("Select d.Dia,count(*) as Aantal from patient1 p group by 1"));
    }

    void captions()
    {
        SelectIcpc(s, {QStringLiteral("A01"), QStringLiteral("K86")});
        QCOMPARE(TopCaption(s, QStringLiteral("Top 20 of RFEs")), QStringLiteral("Top 20 of RFEs NXO"));
        QCOMPARE(TopCaption(s, QStringLiteral("Topical")), QStringLiteral("Topical NXO"));
        QCOMPARE(TopCaption(s, QStringLiteral("RFEs for episodetitle")), QStringLiteral("RFEs for episodetitle A01,K86 NXO"));
        s.setting.fTestAbnormal = true;
        QCOMPARE(CommandTitle(s, *FindCommand(QStringLiteral("MiLabMed"))),
                 QStringLiteral("medication with abnormal testresult"));
        QCOMPARE(CommandTitle(s, *FindCommand(QStringLiteral("MiLabTop"))), QStringLiteral("investigations"));
        s.setting.fIcpcList.clear();
        QCOMPARE(CommandTitle(s, *FindCommand(QStringLiteral("MiIntRef"))), QStringLiteral("Referrals for all interventions"));
    }

    // An empty result gives an empty list, not an error.
    void emptyResult()
    {
        SelectIcpc(s, {QStringLiteral("Z99")});
        QVERIFY(RunCommand("MiEpiDia").rij.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestMaakTop)
#include "tst_maaktop.moc"
