// Reading the reference code lists (gnumed-server's ICPC-2 SQL and ATC CSV)
// and the derived tables: codes without chapter, standard populations.

#include "AtcList.h"
#include "IcpcList.h"
#include "ReferenceData.h"
#include "StandardPopulations.h"

#include <QTemporaryDir>
#include <QtTest>

namespace {

// Shaped like v15-ref-icpc2-data.sql: a chapter row, a row spanning lines
// with literal "\n" in its texts, doubled quotes, NULLs, process rows.
const char *const kIcpcSql = R"SQL(
\set ON_ERROR_STOP 1
INSERT INTO staging.icpc (COMPONENT, DESCRIPTION, SHORT, ICD_10, CRIT, INCL, EXCL, CONS, NOTE, icpc, CODE) VALUES (NULL,'GENERAL/UNSPECIFIED',NULL,NULL,NULL,NULL,NULL,NULL,'In this classification, ''general'' or ''multiple'' refers to three',1,'A');
INSERT INTO staging.icpc (COMPONENT, DESCRIPTION, SHORT, ICD_10, CRIT, INCL, EXCL, CONS, NOTE, icpc, CODE) VALUES (1,'PAIN GENERAL/MULTIPLE SITES','PAIN GENERAL/MULTIPLE SITES','R52',NULL,'chronic general pain, multiple aches','unspecified pain A29',NULL,NULL,1,'A01');
INSERT INTO staging.icpc (COMPONENT, DESCRIPTION, SHORT, ICD_10, CRIT, INCL, EXCL, CONS, NOTE, icpc, CODE) VALUES (2,'Medical examination/health evaluation partial','Medical examin/health eval partial',NULL,NULL,NULL,NULL,NULL,NULL,1,'A31');
INSERT INTO staging.icpc (COMPONENT, DESCRIPTION, SHORT, ICD_10, CRIT, INCL, EXCL, CONS, NOTE, icpc, CODE) VALUES (3,'Incision/drainage/flushing/aspiration/removal body fluid (excl. catheterisation - 53)\n
 (excl. catheterisation - 53)','I&D/flush/aspiration (excl cath -53)',NULL,NULL,NULL,NULL,NULL,NULL,1,'A51');
INSERT INTO staging.icpc (COMPONENT, DESCRIPTION, SHORT, ICD_10, CRIT, INCL, EXCL, CONS, NOTE, icpc, CODE) VALUES (7,'HYPERTENSION UNCOMPLICATED','HYPERTENSION UNCOMPLICATED','I10','criteria: 1:\n
2:If secondary hypertension, code also the underlying cause','high blood pressure',NULL,NULL,NULL,1,'K86');
INSERT INTO staging.icpc (COMPONENT, DESCRIPTION, SHORT, ICD_10, CRIT, INCL, EXCL, CONS, NOTE, icpc, CODE) VALUES (1,'PATIENT''S CONCERN','PATIENT''S CONCERN',NULL,NULL,NULL,NULL,NULL,NULL,1,'A27');
)SQL";

}  // namespace

// Checks the reference-data parsers on small inline samples and the built-in fallback data, then
// the standard population tables.
class TestReferenceData : public QObject {
    Q_OBJECT

private slots:
    void componentFromCodeNumber_data()
    {
        QTest::addColumn<int>("number");
        QTest::addColumn<int>("component");
        // Each pair maps a code number to its component, giving the ranges 1-29 → 1, 30-49 → 2,
        // 50-59 → 3, 60-61 → 4, 62 → 5, 63-69 → 6 and 70-99 → 7. Both ends of each range are
        // included, and rows are named by the two-digit number.
        const int table[][2] = {{1, 1},  {29, 1}, {30, 2}, {49, 2}, {50, 3}, {59, 3},
                                {60, 4}, {61, 4}, {62, 5}, {63, 6}, {69, 6}, {70, 7}, {99, 7}};
        for (const auto &row : table)
            QTest::addRow("%02d", row[0]) << row[0] << row[1];
    }
    void componentFromCodeNumber()
    {
        QFETCH(int, number);
        QFETCH(int, component);
        QCOMPARE(IcpcComponent(number), component);
    }

    void parsesGnumedIcpcTuples()
    {
        // The chapter row with CODE 'A' produces no code; the other five keep file order.
        // All-capital descriptions become sentence case, and mixed-case text is kept as written. A
        // literal \n together with its line break turns into a single space, and a doubled quote
        // '' becomes one.
        const QVector<TIcpcCode> codes = ParseGnumedIcpc(QString::fromUtf8(kIcpcSql));
        QStringList seen;
        for (const TIcpcCode &code : codes)
            seen << code.code;
        QCOMPARE(seen, QStringList({"A01", "A31", "A51", "K86", "A27"}));
        QCOMPARE(codes[0].title, QStringLiteral("Pain general/multiple sites"));
        QCOMPARE(codes[0].component, 1);
        QCOMPARE(codes[1].title, QStringLiteral("Medical examination/health evaluation partial"));
        QCOMPARE(codes[2].title,
                 QStringLiteral("Incision/drainage/flushing/aspiration/removal body fluid (excl. catheterisation - 53) "
                                "(excl. catheterisation - 53)"));
        QCOMPARE(codes[2].component, 3);
        QCOMPARE(codes[3].title, QStringLiteral("Hypertension uncomplicated"));
        QCOMPARE(codes[3].component, 7);
        QCOMPARE(codes[4].title, QStringLiteral("Patient's concern"));
        // Text without INSERT statements gives an empty result.
        QVERIFY(ParseGnumedIcpc(QStringLiteral("no inserts here")).isEmpty());
    }

    void codesWithoutChapterTakeChapterATitles()
    {
        // Of the five parsed codes, only A31 and A51 (chapter A, components 2 and 3) give star
        // codes. Each star code keeps its number with '*' in place of the letter and takes the
        // title and component of its chapter-A code.
        const QVector<TIcpcCode> star = StarCodes(ParseGnumedIcpc(QString::fromUtf8(kIcpcSql)));
        QCOMPARE(star.size(), 2);
        QCOMPARE(star[0].code, QStringLiteral("*31"));
        QCOMPARE(star[0].title, QStringLiteral("Medical examination/health evaluation partial"));
        QCOMPARE(star[0].component, 2);
        QCOMPARE(star[1].code, QStringLiteral("*51"));
    }

    void parsesAtcCsvAndHierarchy()
    {
        // The first CSV column is the code and the second its English label; the later columns do
        // not reach the hash. Labels become sentence case with punctuation kept, so the three
        // lines give three entries.
        const QHash<QString, QString> atc = ParseAtcCsv(QStringLiteral(
            "\"C\",\"CARDIOVASCULAR SYSTEM\",\"SYSTEME CARDIO-VASCULAIRE\",\"KARDIOVASKULAERES SYSTEM\"\n"
            "\"C07AB02\",\"METOPROLOL\",\"METOPROLOL\",\"METOPROLOL\"\n"
            "\"C07AB\",\"BETA BLOCKING AGENTS, SELECTIVE\",\"x\",\"y\"\n"));
        QCOMPARE(atc.size(), 3);
        QCOMPARE(atc.value(QStringLiteral("C07AB")), QStringLiteral("Beta blocking agents, selective"));
        // The parents are the code's prefixes of length 1, 3, 4, 5 and 7, listed from shortest to
        // longest.
        QCOMPARE(AtcWithParents(QStringLiteral("C07AB02")), QStringList({"C", "C07", "C07A", "C07AB", "C07AB02"}));
        // AtcLabel first uses the label from the list, ahead of the given name "x". Without a list
        // entry it tries a built-in label, then the given name, and failing both it gives "Group "
        // plus the code.
        QCOMPARE(AtcLabel(atc, QStringLiteral("C07AB02"), QStringLiteral("x")), QStringLiteral("Metoprolol"));
        // Codes missing from the list get built-in labels.
        QCOMPARE(AtcLabel(atc, QStringLiteral("N"), QString()), QStringLiteral("Nervous system"));
        QCOMPARE(AtcLabel(atc, QStringLiteral("N02BE01"), QStringLiteral("Paracetamol")), QStringLiteral("Paracetamol"));
        QCOMPARE(AtcLabel(atc, QStringLiteral("N02B"), QString()), QStringLiteral("Group N02B"));
    }

    void fallsBackWithoutPackageFiles()
    {
        QTemporaryDir empty;
        // An empty directory makes Load fall back to built-in data, reported as "built-in". That
        // data still knows K86 and A31, and its icpc1 list includes the star code *31.
        const TReferenceData data = TReferenceData::Load(empty.path());
        QCOMPARE(data.source(), QStringLiteral("built-in"));
        QVERIFY(data.hasCode(QStringLiteral("K86")));
        QVERIFY(data.hasCode(QStringLiteral("A31")));
        bool star31 = false;
        for (const TIcpcCode &code : data.icpc1())
            star31 = star31 || code.code == QLatin1String("*31");
        QVERIFY(star31);
        // Every entry of icpct is in component 1 or 7, or else is a star code.
        for (const TIcpcCode &code : data.icpct())
            QVERIFY2(code.component == 1 || code.component == 7 || code.code.startsWith(QLatin1Char('*')),
                     qPrintable(code.code));
    }

    void standardPopulations()
    {
        // Thirteen national tables from N1990 to N2050 in steps of five years, plus five named
        // ones, give 18 in total.
        QStringList codes;
        for (const TStandardPopulation &population : StandardPopulations())
            codes << population.code;
        for (int year = 1990; year <= 2050; year += 5)
            QVERIFY2(codes.contains(QStringLiteral("N%1").arg(year)), qPrintable(QString::number(year)));
        for (const char *code : {"U2000", "ESP2013", "ESP1976", "M2002", "E2005"})
            QVERIFY2(codes.contains(QLatin1String(code)), code);
        QCOMPARE(codes.size(), 13 + 5);

        const TStandardPopulation n1990 = StandardPopulation(QStringLiteral("N1990"));
        // Each table holds 18 bands per sex. U2000 carries identical bands for men and women.
        QCOMPARE(n1990.men[0], qint64(478500));
        QCOMPARE(n1990.women[17], qint64(130027));
        const TStandardPopulation us = StandardPopulation(QStringLiteral("U2000"));
        QCOMPARE(us.men, us.women);

        // Sums one sex's 18 bands.
        auto sum = [](const std::array<qint64, 18> &bands) {
            qint64 total = 0;
            for (qint64 value : bands)
                total += value;
            return total;
        };
        // M2002's totals may differ by up to 9 from 196836 and 200460, and its band 10 (ages
        // 50-54) holds 7% of the men's total.
        const TStandardPopulation malta = StandardPopulations().at(codes.indexOf(QStringLiteral("M2002")));
        QVERIFY(qAbs(sum(malta.men) - 196836) <= 9);
        QVERIFY(qAbs(sum(malta.women) - 200460) <= 9);
        // ESP2013's shape: its 50-54 band is 7000 of 100000.
        QVERIFY(qAbs(double(malta.men[10]) / 196836 - 0.07) < 1e-4);
        // E2005's two sexes together come within 18 of 459500000, and women outnumber men.
        const TStandardPopulation eu = StandardPopulations().at(codes.indexOf(QStringLiteral("E2005")));
        QVERIFY(qAbs(sum(eu.men) + sum(eu.women) - qint64(459500000)) <= 18);
        QVERIFY(sum(eu.women) > sum(eu.men));
    }
};

// Provides main() with a core application and runs the slots above.
QTEST_GUILESS_MAIN(TestReferenceData)
#include "tst_referencedata.moc"
