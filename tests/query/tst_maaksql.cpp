// Statement and condition texts built from the selection state. The exact
// texts matter: analyses search the composed statements for fragments.

#include "TestSupport.h"

#include "data/Datamod.h"
#include "query/uMaakSql.h"
#include "state/uErrors.h"
#include "state/uSelection.h"
#include "state/uSetting.h"

#include <QtTest>

namespace {

// The session's selection, as a command takes it.
TSelection Sel()
{
    // Called anew for every check, so the snapshot already holds any change just made through
    // Setting().
    return TakeSelection();
}

// Sets bit n of the mask for each band n; Bands({0, 1, 2, 17}) gives 1+2+4+(1<<17) = 0x20007. A
// repeated band only sets the same bit again.
qint64 Bands(std::initializer_list<int> bands)
{
    qint64 mask = 0;
    for (int band : bands)
        mask |= qint64(1) << band;
    return mask;
}

// Tranche masks use the same layout as age bands: tranche n is bit n.
qint64 Tranches(std::initializer_list<int> tranches)
{
    return Bands(tranches);
}

}  // namespace

class TestMaakSql : public QObject {
    Q_OBJECT

private slots:
    // Runs after each test function, so every test builds its own session with InitSession and no
    // setting carries over into the next one.
    void cleanup() { FreeSession(); }

    void episodeQueryExample()
    {
        // The dataframe character becomes the table suffix, so '1' yields patient1, contact1,
        // diaregel1 and item1.
        InitSession(QLatin1Char('1'));
        // With the last argument false every join is an inner join, and because the condition
        // names the itr alias the item join with itemtype<=1 is added. The select list passes
        // through unchanged; for sex 1 and age 40 its age group is 18*1+least(8,17) = 26.
        QCOMPARE(EpisodeQuery(Sel(), QStringLiteral("18*p.sex+least(p.age div 5,17) as AgeGroup,count(*) as Aantal"),
                              QStringLiteral("itr.code='A01'"), false),
                 QStringLiteral("Select 18*p.sex+least(p.age div 5,17) as AgeGroup,count(*) as Aantal From patient1 p "
                                "inner join contact1 c on c.patid=p.id inner join diaregel1 d on d.contid=c.id "
                                "inner join item1 itr on itr.diaid=d.id and itr.itemtype<=1 Where itr.code='A01'"));
    }

    void fromComposition()
    {
        // Dataframe 't' puts the suffix t on every table name.
        InitSession(QLatin1Char('t'));
        // An empty condition leaves out the where clause entirely; PatientQuery writes 'where' in
        // lower case while EpisodeQuery writes 'Where', and the comparisons are exact.
        QCOMPARE(PatientQuery(Sel(), QStringLiteral("count(*)"), QString()), QStringLiteral("Select count(*) From patientt p"));
        QCOMPARE(PatientQuery(Sel(), QStringLiteral("count(*)"), QStringLiteral("p.sex=1")),
                 QStringLiteral("Select count(*) From patientt p where p.sex=1"));
        // Passing true turns the contact and diagnosis joins into left joins.
        QCOMPARE(ContactQuery(Sel(), QStringLiteral("p.id"), QStringLiteral("c.EncType='1'"), true),
                 QStringLiteral("Select p.id From patientt p left join contactt c on c.patid=p.id where c.EncType='1'"));
        QCOMPARE(EpisodeQuery(Sel(), QStringLiteral("p.id,count(d.id)"), QString(), true),
                 QStringLiteral("Select p.id,count(d.id) From patientt p left join contactt c on c.patid=p.id "
                                "left join diaregelt d on d.contid=c.id"));
        // Letter 'h' gives the ith alias with itemtype=20, and 'o' gives ito with itemtype<=20;
        // the text starts with a space so it can be appended directly.
        QCOMPARE(ItemJoin(Sel(), QLatin1Char('h')), QStringLiteral(" inner join itemt ith on ith.diaid=d.id and ith.itemtype=20"));
        QCOMPARE(ItemJoin(Sel(), QLatin1Char('o')), QStringLiteral(" inner join itemt ito on ito.diaid=d.id and ito.itemtype<=20"));
    }

    void subjectJoinsFollowAliases_data()
    {
        QTest::addColumn<QString>("selectList");
        QTest::addColumn<QString>("condition");
        QTest::addColumn<QString>("joins");
        QTest::newRow("none") << "d.EpDia" << "" << "";
        // The itr join comes before iti although iti is named first, so the join order follows a
        // fixed sequence, not the order in which the aliases appear.
        QTest::newRow("two items in order r, i") << "iti.code" << "itr.code='A01'"
                                                 << " inner join item1 itr on itr.diaid=d.id and itr.itemtype<=1"
                                                    " inner join item1 iti on iti.diaid=d.id and iti.itemtype>=40";
        // Using every subject alias at once fixes the full sequence: itr, ith, iti, ito, then the
        // lab, medication and referral tables.
        QTest::newRow("all") << "ito.code,ith.code,l.id,m.id,rf.id" << "iti.code='K31' And itr.code='A01'"
                             << " inner join item1 itr on itr.diaid=d.id and itr.itemtype<=1"
                                " inner join item1 ith on ith.diaid=d.id and ith.itemtype=20"
                                " inner join item1 iti on iti.diaid=d.id and iti.itemtype>=40"
                                " inner join item1 ito on ito.diaid=d.id and ito.itemtype<=20"
                                " inner join labtable1 l on l.diaid=d.id"
                                " inner join medicat1 m on m.diaid=d.id"
                                " inner join referral1 rf on rf.diaid=d.id";
        // An upper-case ITR does not match the itr alias, so no join is added.
        QTest::newRow("case-sensitive probe") << "ITR.code" << "" << "";
    }

    void subjectJoinsFollowAliases()
    {
        QFETCH(QString, selectList);
        QFETCH(QString, condition);
        QFETCH(QString, joins);
        InitSession(QLatin1Char('1'));
        const QString base = QStringLiteral("Select ") + selectList +
                             QStringLiteral(" From patient1 p inner join contact1 c on c.patid=p.id "
                                            "inner join diaregel1 d on d.contid=c.id");
        // The joins sit between the base and the Where clause; Where is added only when the
        // condition is not empty.
        QCOMPARE(EpisodeQuery(Sel(), selectList, condition, false),
                 base + joins + (condition.isEmpty() ? QString() : QStringLiteral(" Where ") + condition));
    }

    void defaultSelectionHasNoWhere()
    {
        InitSession(QLatin1Char('1'));
        // A fresh session with nothing selected adds no condition, so the statement ends after the
        // joins.
        const QString statement = EpiQuery(Sel(), QStringLiteral("d.EpDia"), QStringLiteral("d.EpDia"), 1);
        QCOMPARE(statement, QStringLiteral("Select d.EpDia From patient1 p inner join contact1 c on c.patid=p.id "
                                           "inner join diaregel1 d on d.contid=c.id"));
        // Checked without regard to case, so neither 'where' nor 'Where' may appear.
        QVERIFY(!statement.contains(QLatin1String("where"), Qt::CaseInsensitive));
        // Both filters are empty for the default selection.
        QCOMPARE(SubjectFilter(Sel(), QStringLiteral("d.EpDia"), TTermKind::CodeColumn, 1, 1), QString());
        QCOMPARE(PatientFilter(Sel(), 1), QString());
    }

    void populationCondition_data()
    {
        QTest::addColumn<qint64>("ages");
        QTest::addColumn<int>("sex");
        QTest::addColumn<QString>("expected");
        // Band n covers ages 5n to 5n+4, and band 17 is open-ended from 85. Adjacent bands merge,
        // so bands 0 to 2 become ages 0 to 14. Sex 3 adds no sex term.
        QTest::newRow("children and 85+") << Bands({0, 1, 2, 17}) << 3 << "(p.age between 0 and 14 or p.age>=85)";
        // Sex value 1 maps to p.sex=0 and value 2 to p.sex=1, joined after the age bracket with a
        // lower-case and.
        QTest::newRow("65-74 men") << Bands({13, 14}) << 1 << "(p.age between 65 and 74) and p.sex=0";
        QTest::newRow("only 85+") << Bands({17}) << 3 << "(p.age>=85)";
        // Bands 16 and 17 merge into one open range, p.age>=80.
        QTest::newRow("80 and over") << Bands({16, 17}) << 3 << "(p.age>=80)";
        QTest::newRow("apart") << Bands({4, 6}) << 3 << "(p.age between 20 and 24 or p.age between 30 and 34)";
        QTest::newRow("85+ and 5-9") << Bands({1, 17}) << 3 << "(p.age between 5 and 9 or p.age>=85)";
        // With all bands set the age bracket is dropped and only the sex term remains.
        QTest::newRow("all ages, women") << kAllAgeBands << 2 << "p.sex=1";
        // An empty mask gives no age term, the same text as selecting every band.
        QTest::newRow("no band") << qint64(0) << 3 << "";
        QTest::newRow("no band, men") << qint64(0) << 1 << "p.sex=0";
        QTest::newRow("all") << kAllAgeBands << 3 << "";
        // A mask with bits set beyond band 17 also counts as all ages.
        QTest::newRow("all 64-bit bits") << qint64(0x7fffffff) << 3 << "";
    }

    void populationCondition()
    {
        QFETCH(qint64, ages);
        QFETCH(int, sex);
        QFETCH(QString, expected);
        InitSession(QLatin1Char('1'));
        Setting().fAgeState = ages;
        Setting().fSexState = sex;
        QCOMPARE(PopulationCondition(Sel()), expected);
    }

    void trancheCondition_data()
    {
        QTest::addColumn<QString>("dataframe");
        QTest::addColumn<qint64>("tranches");
        QTest::addColumn<QString>("expected");
        // In dataframe 4 tranche n covers p.Id from 10000n up to 10000(n+1); the first tranche is
        // open below and tranche 5 open above. Tranches 0 and 1 merge into p.Id<20000, and
        // separate ranges are bracketed and joined with Or.
        QTest::newRow("4: 0,1,3") << "4" << Tranches({0, 1, 3}) << "((p.Id<20000) Or (p.Id>=30000 And p.Id<40000))";
        QTest::newRow("4: 5") << "4" << Tranches({5}) << "(p.Id>=50000)";
        QTest::newRow("4: 4,5") << "4" << Tranches({4, 5}) << "(p.Id>=40000)";
        QTest::newRow("4: 0") << "4" << Tranches({0}) << "(p.Id<10000)";
        QTest::newRow("4: 2") << "4" << Tranches({2}) << "(p.Id>=20000 And p.Id<30000)";
        // Selecting every tranche, like selecting none, gives no condition.
        QTest::newRow("4: all") << "4" << Tranches({0, 1, 2, 3, 4, 5}) << "";
        QTest::newRow("4: none") << "4" << qint64(0) << "";
        // In dataframe 1 tranche n covers p.Id from (n+1)·1000000 up to (n+2)·1000000, so tranche
        // 2 is 3000000 to 4000000; tranche 0 is open below at 2000000 and tranche 19 open above at
        // 20000000. Each range with a lower bound carries a leading space, and the comparison is
        // exact.
        QTest::newRow("1: 1997") << "1" << Tranches({2}) << " (p.Id>=3000000 And p.Id<4000000)";
        QTest::newRow("1: 2014") << "1" << Tranches({19}) << " (p.Id>=20000000)";
        QTest::newRow("1: 1995") << "1" << Tranches({0}) << "(p.Id<2000000)";
        QTest::newRow("1: 1996,1998") << "1" << Tranches({1, 3})
                                      << "( (p.Id>=2000000 And p.Id<3000000) Or (p.Id>=4000000 And p.Id<5000000))";
        QTest::newRow("1: none") << "1" << qint64(0) << "";
        // Dataframe t has its first tranche open below at 1000000.
        QTest::newRow("t: 1985-1994") << "t" << Tranches({0}) << "(p.Id<1000000)";
        // Dataframe s yields no tranche condition.
        QTest::newRow("s: empty list") << "s" << qint64(0) << "";
    }

    void trancheCondition()
    {
        QFETCH(QString, dataframe);
        QFETCH(qint64, tranches);
        QFETCH(QString, expected);
        InitSession(dataframe.at(0));
        Setting().fTranchState = tranches;
        QCOMPARE(TrancheCondition(Sel()), expected);
    }

    void dataframeSNeverFiltersPractices()
    {
        InitSession(QLatin1Char('s'));
        // A fresh 's' session starts with no tranche bits, and its patient filter is empty.
        QCOMPARE(Setting().fTranchState, qint64(0));
        QCOMPARE(PatientFilter(Sel(), 1), QString());
    }

    void periodCondition_data()
    {
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("until");
        QTest::addColumn<QString>("expected");
        // In dataframe 4 a period from 1997/01/01 up to 2001/01/01 gives no condition.
        QTest::newRow("whole") << QDate(1997, 1, 1) << QDate(2001, 1, 1) << "";
        // The end date is exclusive (<) and the start date inclusive (>=); dates are written in
        // quotes as yyyy/MM/dd.
        QTest::newRow("end moved") << QDate(1997, 1, 1) << QDate(2000, 1, 1) << "c.EncDatum<'2000/01/01'";
        QTest::newRow("start moved") << QDate(1998, 3, 5) << QDate(2001, 1, 1) << "c.EncDatum>='1998/03/05'";
        // When both ends move, the two terms are bracketed and joined with And.
        QTest::newRow("both") << QDate(1998, 1, 1) << QDate(2000, 1, 1)
                              << "(c.EncDatum>='1998/01/01' And c.EncDatum<'2000/01/01')";
    }

    void periodCondition()
    {
        QFETCH(QDate, from);
        QFETCH(QDate, until);
        QFETCH(QString, expected);
        InitSession(QLatin1Char('4'));
        Setting().fDateFrom = from;
        Setting().fDateUntil = until;
        QCOMPARE(PeriodCondition(Sel()), expected);
    }

    void encounterTypeCondition_data()
    {
        QTest::addColumn<QString>("dataframe");
        QTest::addColumn<int>("types");
        QTest::addColumn<QString>("expected");
        // Bit n of the mask selects encounter type n+1: 3 is types 1 and 2, 4 is type 3 alone, and
        // 17 is types 1 and 5. Several types give an In list; one type gives an equality.
        QTest::newRow("1 and 2") << "1" << 3 << "c.EncType In ('1','2')";
        QTest::newRow("3 alone") << "1" << 4 << "c.EncType='3'";
        // 31 sets all five bits, which in dataframe 1 means no restriction.
        QTest::newRow("all") << "1" << 31 << "";
        QTest::newRow("1 and 5") << "1" << 17 << "c.EncType In ('1','5')";
        // Mask 19 is types 1, 2 and 5, which counts as all types in dataframe t, so there is no
        // condition.
        QTest::newRow("t: 1, 2, 5") << "t" << 19 << "";
        // Mask 7 asks for types 1, 2 and 3, but in dataframe t the condition lists only 1 and 2.
        QTest::newRow("t: 1, 2, 3") << "t" << 7 << "c.EncType In ('1','2')";
        QTest::newRow("t: 5") << "t" << 16 << "c.EncType='5'";
        // An empty mask gives no condition.
        QTest::newRow("none") << "1" << 0 << "";
    }

    void encounterTypeCondition()
    {
        QFETCH(QString, dataframe);
        QFETCH(int, types);
        QFETCH(QString, expected);
        InitSession(dataframe.at(0));
        Setting().fEncState = types;
        QCOMPARE(EncounterTypeCondition(Sel()), expected);
    }

    void statusCondition_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("expected");
        // Bits 1, 2 and 4 select N, X and O; all three together give no condition.
        QTest::newRow("NXO") << 7 << "";
        QTest::newRow("N") << 1 << "d.Nox='1'";
        QTest::newRow("X") << 2 << "d.Nox='2'";
        // O alone is any Nox above '2', and the pairs NX and XO each become a single comparison.
        QTest::newRow("O") << 4 << "d.Nox>'2'";
        QTest::newRow("NX") << 3 << "d.Nox<'3'";
        QTest::newRow("XO") << 6 << "d.Nox>'1'";
        // N with O cannot be one comparison, so it becomes an Or of two terms without the d.
        // prefix; an empty mask yields the same text.
        QTest::newRow("NO") << 5 << "(Nox='1' Or Nox>'2')";
        QTest::newRow("none") << 0 << "(Nox='1' Or Nox>'2')";
    }

    void statusCondition()
    {
        QFETCH(int, status);
        QFETCH(QString, expected);
        InitSession(QLatin1Char('1'));
        Setting().fNoxState = status;
        QCOMPARE(StatusCondition(Sel()), expected);
    }

    void codeCondition_data()
    {
        QTest::addColumn<QStringList>("codes");
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("expected");
        // The * becomes the single-character wildcard _, and the term switches from equality to
        // Like.
        QTest::newRow("wildcard") << QStringList{"*31"} << "iti.code" << "iti.code Like '_31'";
        QTest::newRow("one") << QStringList{"K86"} << "d.EpDia" << "d.EpDia='K86'";
        // Several plain codes form an In list.
        QTest::newRow("several") << QStringList{"A01", "K86"} << "d.EpDia" << "d.EpDia In ('A01','K86')";
        // Once any code has a wildcard, the list becomes Or-joined terms in brackets, each code
        // keeping its own = or Like.
        QTest::newRow("several, a wildcard") << QStringList{"K50", "*31"} << "iti.code"
                                              << "(iti.code='K50' Or iti.code Like '_31')";
        // A single quote inside a code is doubled, so the code stays one string literal.
        QTest::newRow("quote stays one string") << QStringList{"Z'1"} << "d.Dia" << "d.Dia='Z''1'";
        // Doubling also applies inside an In list, so the whole entry stays one quoted value.
        QTest::newRow("quote in a list") << QStringList{"A01", "x') or ('1'='1"} << "d.Dia"
                                          << "d.Dia In ('A01','x'') or (''1''=''1')";
        // An empty column or an empty code list gives no condition.
        QTest::newRow("no column") << QStringList{"A01"} << "" << "";
        QTest::newRow("no codes") << QStringList{} << "d.Dia" << "";
    }

    void codeCondition()
    {
        QFETCH(QStringList, codes);
        QFETCH(QString, column);
        QFETCH(QString, expected);
        InitSession(QLatin1Char('1'));
        Setting().fIcpcList = codes;
        QCOMPARE(CodeCondition(Sel(), column), expected);
    }

    void quotedCodeList()
    {
        InitSession(QLatin1Char('1'));
        // A fresh session has an empty code list, which quotes to an empty text.
        QCOMPARE(QuotedCodeList(Setting().fIcpcList), QString());
        Setting().fIcpcList = QStringList{QStringLiteral("A01"), QStringLiteral("K86")};
        QCOMPARE(QuotedCodeList(Setting().fIcpcList), QStringLiteral("'A01','K86'"));
        // SelectedCodesText starts with a space and joins the codes with commas; PlusJoined gives
        // the same codes joined with +.
        QCOMPARE(SelectedCodesText(Sel()), QStringLiteral(" A01,K86"));
        QCOMPARE(PlusJoined(SelectedCodesText(Sel())), QStringLiteral(" A01+K86"));
    }

    void subjectConditions()
    {
        InitSession(QLatin1Char('1'));
        TSetting &s = Setting();
        // With no medication codes there is no condition.
        QCOMPARE(MedicationCondition(Sel()), QString());
        s.fMedList = QStringList{QStringLiteral("12"), QStringLiteral("34")};
        // The code type picks the column: 20 GpkNr, 21 PrkNr, 22 HpkNr. Numeric entries go into
        // the In list unquoted.
        s.fCodeType = 20;
        QCOMPARE(MedicationCondition(Sel()), QStringLiteral("m.GpkNr In (12,34)"));
        s.fCodeType = 21;
        QCOMPARE(MedicationCondition(Sel()), QStringLiteral("m.PrkNr In (12,34)"));
        s.fCodeType = 22;
        QCOMPARE(MedicationCondition(Sel()), QStringLiteral("m.HpkNr In (12,34)"));
        // An entry that is not a plain number is quoted as one string, so its whole text stays
        // inside the literal.
        s.fMedList = QStringList{QStringLiteral("1); drop table x;--")};
        QCOMPARE(MedicationCondition(Sel()), QStringLiteral("m.HpkNr In ('1); drop table x;--')"));

        // The same code list feeds the lab condition on labcodeid and the referral condition on
        // provtyp, both quoted.
        s.fIcpcList = QStringList{QStringLiteral("101"), QStringLiteral("102")};
        QCOMPARE(InvestigationCondition(Sel()), QStringLiteral("l.labcodeid In ('101','102')"));
        QCOMPARE(ReferralCondition(Sel()), QStringLiteral("rf.provtyp In ('101','102')"));
        // With fTestAbnormal set, LabQuery appends l.Afwijkend=1 after the code condition.
        s.fTestAbnormal = true;
        QCOMPARE(LabQuery(Sel(), QStringLiteral("count(*)"), 0),
                 QStringLiteral("Select count(*) From patient1 p inner join contact1 c on c.patid=p.id "
                                "inner join diaregel1 d on d.contid=c.id inner join labtable1 l on l.diaid=d.id "
                                "Where l.labcodeid In ('101','102') And l.Afwijkend=1"));
        // With no codes, the abnormal-result term is the whole Where clause.
        s.fIcpcList.clear();
        QCOMPARE(LabQuery(Sel(), QStringLiteral("count(*)"), 2),
                 QStringLiteral("Select count(*) From patient1 p inner join contact1 c on c.patid=p.id "
                                "inner join diaregel1 d on d.contid=c.id inner join labtable1 l on l.diaid=d.id "
                                "Where l.Afwijkend=1"));
    }

    // Every condition in its place: population, period, encounter types,
    // status, certainty, then the codes.
    void subjectFilterOrder()
    {
        InitSession(QLatin1Char('4'));
        TSetting &s = Setting();
        s.fBasePopState = true;
        s.fTranchState = Tranches({5});
        s.fAgeState = Bands({17});
        s.fSexState = 2;
        s.fDateUntil = QDate(2000, 1, 1);
        s.fEncState = 1;
        s.fNoxState = 3;
        s.fCtDiaState = 1;
        s.fCtEpState = 2;
        s.fIcpcList = QStringList{QStringLiteral("K86")};
        // Sex 2 gives p.sex=1, tranche 5 gives p.Id>=50000, fDateUntil gives an exclusive end
        // date, and fEncState 1 gives type 1.
        const QString common = QStringLiteral(
            "datediff(p.momout,p.momin)>=1460 And (p.Id>=50000) And (p.age>=85) and p.sex=1 And "
            "c.EncDatum<'2000/01/01' And c.EncType='1'");
        // After the shared part come status (3 gives d.Nox<'3'), diagnosis certainty from
        // fCtDiaState, episode certainty from fCtEpState, and finally the code condition on the
        // given column.
        QCOMPARE(SubjectFilter(Sel(), QStringLiteral("d.EpDia"), TTermKind::CodeColumn, 1, 1),
                 common + QStringLiteral(" And d.Nox<'3' And d.Zeker='1' And d.ZekEp='2' And d.EpDia='K86'"));
        // With 0 as the first number the status term is left out and everything else stays.
        QCOMPARE(SubjectFilter(Sel(), QStringLiteral("d.EpDia"), TTermKind::CodeColumn, 0, 1),
                 common + QStringLiteral(" And d.Zeker='1' And d.ZekEp='2' And d.EpDia='K86'"));
        // As a Condition term the text is appended unchanged, and with 2 and 0 the encounter type,
        // status and certainty terms are all left out.
        QCOMPARE(SubjectFilter(Sel(), QStringLiteral("rf.provtyp In ('x')"), TTermKind::Condition, 2, 0),
                 QStringLiteral("datediff(p.momout,p.momin)>=1460 And (p.Id>=50000) And (p.age>=85) and p.sex=1 "
                                "And c.EncDatum<'2000/01/01' And rf.provtyp In ('x')"));
        // PatientFilter with 0 keeps only the base population and tranche terms.
        QCOMPARE(PatientFilter(Sel(), 0), QStringLiteral("datediff(p.momout,p.momin)>=1460 And (p.Id>=50000)"));
    }

    void selectieTekst()
    {
        InitSession(QLatin1Char('1'));
        TSetting &s = Setting();
        // The default status NXO is shown with a leading space when the first number is 1, and
        // nothing is shown at 0.
        QCOMPARE(SelectieTekst(Sel(), 1, true), QStringLiteral(" NXO"));
        QCOMPARE(SelectieTekst(Sel(), 0, true), QString());
        s.fNoxState = 5;
        s.fCtEpState = 1;
        s.fCtDiaState = 2;
        s.fPaneDia = QStringLiteral("NOCu");
        s.fPaneEnc = QStringLiteral("O,H");
        s.fPanePat = QStringLiteral("F0-14,65+ b");
        s.fPaneTranch = QStringLiteral("1996");
        // The pane texts are joined with leading spaces in the order diagnosis, encounter,
        // patients, tranche.
        QCOMPARE(SelectieTekst(Sel(), 1, true), QStringLiteral(" NOCu O,H F0-14,65+ b 1996"));
        // With 2 and false only the patient and tranche panes appear.
        QCOMPARE(SelectieTekst(Sel(), 2, false), QStringLiteral(" F0-14,65+ b 1996"));
        s.fPaneDia.clear();
        // With the diagnosis pane empty, 1 and false also show only the patient and tranche panes.
        QCOMPARE(SelectieTekst(Sel(), 1, false), QStringLiteral(" F0-14,65+ b 1996"));
    }

    void basePopulation()
    {
        InitSession(QLatin1Char('o'));
        // Dataframe 'o' starts with the base population switched on.
        QVERIFY(Setting().fBasePopState);
        // The base population term compares the days between p.momin and p.momout with 1460.
        QCOMPARE(BasePopulationCondition(Sel()), QStringLiteral("datediff(p.momout,p.momin)>=1460"));
        Setting().fBasePopState = false;
        // Switching it off removes the term entirely.
        QCOMPARE(BasePopulationCondition(Sel()), QString());
    }

    // Every subject builder, with a selection that exercises each condition,
    // gives a statement MariaDB accepts on the test registry.
    void statementsRunOnTheTestRegistry()
    {
        InitSession(QLatin1Char('1'));
        REQUIRE_TEST_REGISTRY();
        TSetting &s = Setting();
        // The bands give two ranges, 0 to 14 and 65 and over, so the age condition is an Or of two
        // terms.
        s.fAgeState = Bands({0, 1, 2, 13, 14, 15, 16, 17});
        s.fSexState = 2;
        s.fTranchState = Tranches({0, 1});
        s.fDateFrom = QDate(1995, 2, 1);
        s.fDateUntil = QDate(2014, 6, 1);
        s.fEncState = 1 | 2 | 16;
        s.fNoxState = 5;
        s.fCtDiaState = 1;
        // The list mixes a plain code, a wildcard and a code with a quote, which exercises the Or
        // form with Like and a doubled quote.
        s.fIcpcList = QStringList{QStringLiteral("K86"), QStringLiteral("*31"), QStringLiteral("Z'1")};
        const QString list = QStringLiteral("count(*)");
        // The statements are built as text now, so the later changes to the lists do not alter
        // them.
        QStringList statements = {
            EpiQuery(Sel(), QStringLiteral("d.EpDia"), list, 1), EpiQuery(Sel(), QStringLiteral("d.Dia"), list, 0),
            RfeQuery(Sel(), list, 1), HistQuery(Sel(), list, 1), RfHiQuery(Sel(), list, 0), IntQuery(Sel(), list, 1),
            PatientQuery(Sel(), list, PatientFilter(Sel(), 1)), ContactQuery(Sel(), list, SubjectFilter(Sel(), QString(), TTermKind::Condition, 2, 1), true),
            EpiQuery(Sel(), QStringLiteral("d.EpDia"), QStringLiteral("m.GpkNr,m.HpkNr,l.labcodeid,rf.provtyp,ito.code,count(*)"), 1)
                + QStringLiteral(" group by 1,2,3,4,5")};
        // The referral, medication and lab builders get numeric codes, so the lists are switched
        // before those statements are built.
        s.fIcpcList = QStringList{QStringLiteral("1"), QStringLiteral("2")};
        s.fMedList = QStringList{QStringLiteral("1"), QStringLiteral("2")};
        s.fTestAbnormal = true;
        s.fCodeType = 20;
        statements << RefQuery(Sel(), list, 1) << MedQuery(Sel(), list, 1) << LabQuery(Sel(), list, 1);
        s.fCodeType = 22;
        // Code type 22 with MedQuery's last argument 2 adds one more medication variant.
        statements << MedQuery(Sel(), list, 2);
        for (const QString &statement : statements) {
            try {
                // Running each statement on the server is the check; any ETallionError fails the
                // test with the statement and the server's message.
                Dm().Fetch(statement);
            } catch (const ETallionError &e) {
                QFAIL(qPrintable(statement + QStringLiteral("\n") + e.Message()));
            }
        }
    }
};

// Runs every private slot under a QCoreApplication with no GUI; the moc include is needed because
// the Q_OBJECT class is defined in this file.
QTEST_GUILESS_MAIN(TestMaakSql)
#include "tst_maaksql.moc"
