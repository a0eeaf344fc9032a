// Denominators against the hand-checked patients of the test registry's
// four-year dataframe (1997-2000, practice k has ids from k * 10000):
//   1      man 50     1997-01-01 .. 2001-01-01   practice 0, cell 10
//   2      woman 30   1997-01-01 .. 1999-01-01   practice 0, cell 24
//   3      woman 70   1997-01-01 .. 1997-07-01   practice 0, cell 32
//   10001  man 5      1997-01-01 .. 2001-01-01   practice 1, cell 1
//   10002  woman 45   1998-07-01 .. 2001-01-01   practice 1, cell 27
//   20001  woman 80   1997-01-01 .. 2001-01-01   practice 2, cell 34
//   20002  man 62     1999-01-01 .. 2001-01-01   practice 2, cell 12

#include "TestSupport.h"

#include "analyses/uSexAgeNr.h"
#include "analyses/uStandard.h"
#include "data/Datamod.h"
#include "state/uErrors.h"
#include "state/uSelection.h"

#include <QtTest>

namespace {

double Years(int days)
{
    return days / 365.25;
}

double Sum(const TSexAge &cells)
{
    double sum = 0;
    for (double cell : cells)
        sum += cell;
    return sum;
}

}  // namespace

class TestDenominators : public QObject {
    Q_OBJECT

    TSelection s;

private slots:
    void init()
    {
        s = DefaultSelection(QLatin1Char('4'));
        REQUIRE_TEST_REGISTRY();
    }

    // The whole registration spans, whatever the selected period.
    void wholePeriod()
    {
        s.setting.fDateFrom = QDate(1998, 1, 1);
        MaakSexAgeNr(s, dmWholePeriod);
        const TPractice &p = s.frame;
        QCOMPARE(p.SexAgeNr().size(), 1);
        const TSexAge &patients = p.SexAgeNr().first();
        const TSexAge &years = p.PatSexAgeNr().first();
        QCOMPARE(patients.size(), 36);
        QCOMPARE(Sum(patients), 7.0);
        QCOMPARE(patients[10], 1.0);
        QCOMPARE(patients[24], 1.0);
        QCOMPARE(years[10], Years(1461));
        QCOMPARE(years[24], Years(730));
        QCOMPARE(years[32], Years(181));
        QCOMPARE(p.DenominatorMode(), int(dmWholePeriod));
    }

    // Exposure clipped to each calendar year; a patient counts in a year
    // when the registration overlaps it.
    void perYear()
    {
        MaakSexAgeNr(s, dmPerYear);
        const TRijSexAge &patients = s.frame.SexAgeNr();
        const TRijSexAge &years = s.frame.PatSexAgeNr();
        QCOMPARE(years.size(), 4);
        // Patient 2: two whole calendar years.
        QCOMPARE(patients[0][24], 1.0);
        QCOMPARE(patients[1][24], 1.0);
        QCOMPARE(years[0][24], Years(365));
        QCOMPARE(years[1][24], Years(365));
        // Gone before 1999: nothing there.
        QCOMPARE(patients[2][24], 0.0);
        QCOMPARE(years[2][24], 0.0);
        // Patient 3 left in July 1997.
        QCOMPARE(years[0][32], Years(181));
        QCOMPARE(patients[1][32], 0.0);
        // Patient 10002 joined in July 1998.
        QCOMPARE(patients[0][27], 0.0);
        QCOMPARE(years[1][27], Years(184));
        QCOMPARE(years[3][27], Years(366));
        QCOMPARE(Sum(patients[3]), 5.0);

        // A narrower period gives fewer years.
        s.setting.fDateFrom = QDate(1999, 1, 1);
        s.setting.fDateUntil = QDate(2000, 1, 1);
        MaakSexAgeNr(s, dmPerYear);
        QCOMPARE(s.frame.PatSexAgeNr().size(), 1);
        QCOMPARE(Sum(s.frame.SexAgeNr().first()), 5.0);
    }

    // Slots follow the tranche layout of the ids; exposure inside the period.
    void perPractice()
    {
        s.setting.fDateFrom = QDate(1998, 1, 1);
        MaakSexAgeNr(s, dmPerPractice);
        const TRijSexAge &patients = s.frame.SexAgeNr();
        const TRijSexAge &years = s.frame.PatSexAgeNr();
        QCOMPARE(patients.size(), 6);
        QCOMPARE(Sum(patients[0]), 2.0);  // patient 3 left before the period
        QCOMPARE(Sum(patients[1]), 2.0);
        QCOMPARE(Sum(patients[2]), 2.0);
        QCOMPARE(Sum(patients[3]), 0.0);
        QCOMPARE(years[0][10], Years(1096));
        QCOMPARE(years[0][24], Years(365));
        QCOMPARE(years[2][12], Years(731));
    }

    void perPracticeInDataframe1StartsOneBlockUp()
    {
        s = DefaultSelection(QLatin1Char('1'));
        MaakSexAgeNr(s, dmPerPractice);
        const TRijSexAge &patients = s.frame.SexAgeNr();
        QCOMPARE(patients.size(), 20);
        QCOMPARE(Sum(patients[0]), 6.0);   // 1995
        QCOMPARE(Sum(patients[1]), 5.0);   // 1996
        QCOMPARE(Sum(patients[19]), 1.0);  // 2014
    }

    // The cache follows the choice of "comparing years" and never stands in
    // for another mode.
    void recomputeRule()
    {
        TelPatSexAgeNr(s);
        QCOMPARE(s.frame.DenominatorMode(), int(dmWholePeriod));
        const int before = Dm().StatementCount();
        TelPatSexAgeNr(s);
        QCOMPARE(Dm().StatementCount(), before);

        s.setting.fSexAgeType = 2;
        TelPatSexAgeNr(s);
        QCOMPARE(s.frame.PatSexAgeNr().size(), 4);
        MaakSexAgeNr(s, dmPerPractice);
        TelPatSexAgeNr(s);
        QCOMPARE(s.frame.DenominatorMode(), int(dmPerYear));
        s.setting.fSexAgeType = 0;
        TelPatSexAgeNr(s);
        QCOMPARE(s.frame.PatSexAgeNr().size(), 1);

        s.frame.EmptyDenominators();
        TelPatSexAgeNr(s);
        QCOMPARE(Sum(s.frame.SexAgeNr().first()), 7.0);
    }

    void sevenGroupsSumTheBands()
    {
        s.setting.fAgeGroups = 7;
        MaakSexAgeNr(s, dmWholePeriod);
        const TSexAge broad = s.Convert(s.frame.SexAgeNr().first());
        QCOMPARE(broad.size(), 14);
        QCOMPARE(broad[4], 2.0);       // men 45-64: 50 and 62
        QCOMPARE(broad[1], 1.0);       // boy of 5
        QCOMPARE(broad[7 + 6], 1.0);   // woman of 80
        QCOMPARE(broad[7 + 3], 1.0);   // woman of 30
        QCOMPARE(broad[7 + 4], 1.0);   // woman of 45
        QCOMPARE(broad[7 + 5], 1.0);   // woman of 70
        QCOMPARE(Sum(broad), 7.0);
    }

    void populationSelection()
    {
        s.setting.fSexState = 2;
        s.setting.fTranchState = 1;  // practice 0 only
        MaakSexAgeNr(s, dmWholePeriod);
        QCOMPARE(Sum(s.frame.SexAgeNr().first()), 2.0);
        s.setting.fBasePopState = true;
        MaakSexAgeNr(s, dmWholePeriod);
        QCOMPARE(Sum(s.frame.SexAgeNr().first()), 0.0);  // nobody of them listed four years
        QCOMPARE(s.frame.PatSexAgeNr().first().size(), 36);
    }

    void standards()
    {
        const TSexAge scaled = ZoekStand(QStringLiteral("N2000"), true);
        QCOMPARE(scaled.size(), 36);
        QVERIFY(qAbs(Sum(scaled) - 1000.0) < 1e-6);
        const TSexAge persons = ZoekStand(QStringLiteral("N2000"), false);
        QVERIFY(Sum(persons) > 1.0e7);  // the Dutch population
        QVERIFY(qAbs(persons[0] / Sum(persons) * 1000.0 - scaled[0]) < 1e-9);

        // A missing standard is no standard: nothing to compute with, and a
        // computation that needs it stops with the message.
        QVERIFY(ZoekStand(QStringLiteral("N1900"), true).isEmpty());
        try {
            RequireStand(QStringLiteral("N1900"), true);
            QFAIL("no error for a missing standard");
        } catch (const ETallionError &error) {
            QCOMPARE(error.Message(), QStringLiteral("Standardization error\r\nYear N1900 not found!"));
        }
    }

    // The standardised incidence equals the crude rate per 1000 patient-years
    // when all events fall in one cell: rate(cell) * standard share of it.
    void standardisedIncidence()
    {
        s = DefaultSelection(QLatin1Char('1'));
        const TSexAge standard = ZoekStand(QStringLiteral("N1995"), true);
        // New episodes of L03: one, for the man of 30 (cell 6, 184 days).
        QCOMPARE(CalcIncGew(s, QStringLiteral("L03"), 1995), 1.0 * standard[6] / Years(184));
        QCOMPARE(CalcIncGew(s, QStringLiteral("Z99"), 1995), 0.0);
        QCOMPARE(CalcIncGewAll(s, 1995).value(QStringLiteral("L03")), 1.0 * standard[6] / Years(184));
    }

    // The new episodes are counted in the population whose patient-years
    // divide them. R78 starts once, for the man of 45 listed in 1995 (cell
    // 9); in 1996 cell 9 holds the man of 46, who starts no R78.
    void incidenceCountsTheSelectedPopulation()
    {
        s = DefaultSelection(QLatin1Char('1'));
        const TSexAge standard = ZoekStand(QStringLiteral("N1995"), true);
        s.setting.fTranchState = 1 << 1;  // 1996
        QCOMPARE(CalcIncGew(s, QStringLiteral("R78"), 1995), 0.0);
        QVERIFY(!CalcIncGewAll(s, 1995).contains(QStringLiteral("R78")));
        s.setting.fTranchState = 1 << 0;  // 1995
        QCOMPARE(CalcIncGew(s, QStringLiteral("R78"), 1995), 1.0 * standard[9] / Years(365));
    }
};

QTEST_GUILESS_MAIN(TestDenominators)
#include "tst_denominators.moc"
