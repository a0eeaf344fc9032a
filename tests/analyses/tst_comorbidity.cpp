// Comorbidity and comedication around the selected codes, counted by hand
// on dataframe "6" of the test registry (tools/TEST-REGISTRY.md).

#include "TestSupport.h"

#include "analyses/uAnalyses.h"
#include "analyses/uComorbidity.h"
#include "state/uSelection.h"

#include <QtTest>

#include <numeric>

namespace {

using TCounts = QMap<QString, int>;

// Builds a selection on dataframe '6' for the selected codes, with the comorbidity window set by
// period and side. Side 0 is both sides, 1 is before and 2 is after, as the windowTexts rows show.
// perPatient defaults to false, so each row counts unless a test asks otherwise.
TSelection Frame6(const QStringList &codes, int period, int side, bool perPatient = false)
{
    // Only the comorbidity fields below are overridden; every other field keeps the dataframe's
    // defaults.
    TSelection selection = DefaultSelection(QLatin1Char('6'));
    selection.setting.fIcpcList = codes;
    // Code type 1 goes with ICPC codes in fIcpcList; medicationIndex switches to 20 together with
    // fMedList for drug codes.
    selection.setting.fCodeType = 1;
    selection.setting.fComorbPeriod = period;
    selection.setting.fComorbVoorNa = side;
    selection.setting.fComorbPerPat = perPatient;
    return selection;
}

}  // namespace

// Each slot runs one analysis on the registry and compares the per-code counts with the hand
// counts of dataframe '6'.
class TestComorbidity : public QObject {
    Q_OBJECT

private slots:
    // Every slot except windowTexts reads the registry, so its presence is required once before
    // any of them runs.
    void initTestCase() { REQUIRE_TEST_REGISTRY(); }

    // Maps period and side to the SQL window clause and the caption text. Period 0 gives an
    // equality on the encounter date, and side picks ±, - or +. For example, period 30 with side 1
    // gives date_sub(...30 day) up to hp.encdatum and " (-30) ".
    void windowTexts_data()
    {
        QTest::addColumn<int>("period");
        QTest::addColumn<int>("side");
        QTest::addColumn<QString>("clause");
        QTest::addColumn<QString>("text");
        QTest::newRow("same day") << 0 << 0 << "hp.encdatum=c.encdatum" << " (\u00b10) ";
        QTest::newRow("both sides")
            << 30 << 0 << "c.encdatum between date_sub(hp.encdatum,interval 30 day) and date_add(hp.encdatum,interval 30 day)"
            << " (\u00b130) ";
        QTest::newRow("before") << 30 << 1
                                << "c.encdatum between date_sub(hp.encdatum,interval 30 day) and hp.encdatum"
                                << " (-30) ";
        QTest::newRow("after") << 91 << 2 << "c.encdatum between hp.encdatum and date_add(hp.encdatum,interval 91 day)"
                               << " (+91) ";
        // Periods 5000 and 9999 lift the window, giving no clause and no text whatever the side
        // (9999 is paired with side 1 here).
        QTest::newRow("whole period") << 5000 << 0 << "" << "";
        QTest::newRow("all codes present") << 9999 << 1 << "" << "";
    }

    // Needs no registry: both functions are fed a bare TSetting.
    void windowTexts()
    {
        QFETCH(int, period);
        QFETCH(int, side);
        QFETCH(QString, clause);
        QFETCH(QString, text);
        // Only period and side are set, so these two fields alone decide the clause and the text
        // in the cases below.
        TSetting setting;
        setting.fComorbPeriod = period;
        setting.fComorbVoorNa = side;
        QCOMPARE(ComorbWindowClause(setting), clause);
        QCOMPARE(ComorbPeriodText(setting), text);
    }

    // Episode titles around K86 (index encounters: patient 1 on 1998-03-01
    // and 1998-04-10, patient 2 on 1999-05-05, patient 10003 on 2002-02-02).
    void episodeTitles_data()
    {
        QTest::addColumn<QStringList>("codes");
        QTest::addColumn<int>("period");
        QTest::addColumn<int>("side");
        QTest::addColumn<bool>("perPatient");
        QTest::addColumn<TCounts>("expected");
        const QStringList k86{QStringLiteral("K86")};
        // On the index day alone only R74 remains; widening to 30 days adds the T90 and U71 rows.
        QTest::newRow("same day") << k86 << 0 << 0 << false << TCounts{{"R74", 2}};
        QTest::newRow("30 days both sides") << k86 << 30 << 0 << false << TCounts{{"T90", 2}, {"R74", 2}, {"U71", 1}};
        QTest::newRow("30 days before and on the day")
            << k86 << 30 << 1 << false << TCounts{{"R74", 2}, {"T90", 1}, {"U71", 1}};
        QTest::newRow("30 days after and on the day") << k86 << 30 << 2 << false << TCounts{{"R74", 2}, {"T90", 1}};
        // T90 drops from 2 to 1 because both T90 rows belong to patient 1; R74 stays 2 because it
        // occurs once for each of two patients.
        QTest::newRow("each patient once")
            << k86 << 30 << 0 << true << TCounts{{"T90", 1}, {"R74", 2}, {"U71", 1}};
        // Without a window, L03 appears and R74 rises to 3 through patient 10003, whose index
        // encounter lies far from the others.
        QTest::newRow("whole period")
            << k86 << 5000 << 0 << false << TCounts{{"R74", 3}, {"T90", 2}, {"L03", 2}, {"U71", 1}};
        const QStringList k86t90{QStringLiteral("K86"), QStringLiteral("T90")};
        // With T90 selected itself it leaves the list, and the R74 rows around both codes add up
        // to 5.
        QTest::newRow("two codes, whole period")
            << k86t90 << 5000 << 0 << false << TCounts{{"R74", 5}, {"L03", 3}, {"U71", 1}};
        // With 9999, U71 drops out and R74 falls back to 3, while L03 keeps 3.
        QTest::newRow("two codes, all present") << k86t90 << 9999 << 0 << false << TCounts{{"R74", 3}, {"L03", 3}};
    }

    void episodeTitles()
    {
        QFETCH(QStringList, codes);
        QFETCH(int, period);
        QFETCH(int, side);
        QFETCH(bool, perPatient);
        QFETCH(TCounts, expected);
        // RunTop and CountsPerCode come from TestSupport; the result maps each comorbid code to
        // its count.
        const auto result = RunTop(Frame6(codes, period, side, perPatient), "MiEpiComEpiTitles");
        QCOMPARE(CountsPerCode(*result), expected);
        // A selected code is never listed as its own comorbidity.
        for (const QString &code : codes)
            QVERIFY(!CountsPerCode(*result).contains(code));
        // Kind 1 marks the episode-title list; the other commands in this file give kind 2 (RFEs),
        // 6 (labs), 7 (comedication) and 8 (doses).
        QCOMPARE(result->kind, 1);
        const TResultTable table = result->Table(result->InitialView());
        // Column 3 of the total row is the sum of the per-code counts, e.g. 2 + 2 + 1 = 5 for 30
        // days on both sides.
        QCOMPARE(table.total.at(3).Value(), double(std::accumulate(expected.begin(), expected.end(), 0)));
    }

    // The period texts from windowTexts reach the captions: " (-30) " and " (+30) " follow
    // "Comedication", and with 9999 no period text appears. Several codes are joined with '+', and
    // the per-patient mode is named in the caption.
    void captions()
    {
        auto result = RunTop(Frame6({QStringLiteral("K86"), QStringLiteral("T90")}, 9999, 0, true), "MiEpiComEpiTitles");
        QVERIFY2(result->caption.startsWith(QLatin1String("comorbid episodetitles (each patient once) of  K86+T90")),
                 qPrintable(result->caption));
        result = RunTop(Frame6({QStringLiteral("K86")}, 30, 1), "MiEpiComed");
        QVERIFY2(result->caption.startsWith(QLatin1String("Comedication (-30) prescribed with episodetitle K86")),
                 qPrintable(result->caption));
        result = RunTop(Frame6({QStringLiteral("K86")}, 30, 2), "MiEpiComedDd");
        QVERIFY2(result->caption.startsWith(
                     QLatin1String("Comedication (+30) with highest DD's prescribed with episodetitle K86")),
                 qPrintable(result->caption));
    }

    // New episodes only: the old U71 line drops out. RFEs keep the selected
    // code.
    void newEpisodesAndRfes()
    {
        const TSelection selection = Frame6({QStringLiteral("K86")}, 30, 0);
        // Compared with the "30 days both sides" row of episodeTitles, only U71 is gone.
        QCOMPARE(CountsPerCode(*RunTop(selection, "MiEpiComNewEpi")), (TCounts{{"T90", 2}, {"R74", 2}}));
        const auto rfes = RunTop(selection, "MiEpiComRfe");
        QCOMPARE(rfes->kind, 2);
        // Unlike the episode lists, the RFE list keeps K86 itself.
        QCOMPARE(CountsPerCode(*rfes), (TCounts{{"R05", 3}, {"T90", 2}, {"K86", 1}, {"U01", 1}}));
    }

    void coLabtests()
    {
        // Lab code "6" is the selected code here, not the dataframe name.
        const auto result = RunTop(Frame6({QStringLiteral("6")}, 30, 0), "MiLabCoLab");
        QCOMPARE(result->kind, 6);
        QCOMPARE(CountsPerCode(*result), (TCounts{{"1", 1}}));
        // A same-day window finds no lab tests, whereas 30 days finds one.
        QVERIFY(CountsPerCode(*RunTop(Frame6({QStringLiteral("6")}, 0, 0), "MiLabCoLab")).isEmpty());
    }

    void comedication()
    {
        auto result = RunTop(Frame6({QStringLiteral("K86")}, 30, 0), "MiEpiComed");
        QCOMPARE(result->kind, 7);
        QCOMPARE(CountsPerCode(*result), (TCounts{{"1001", 2}, {"1003", 2}, {"1002", 1}, {"1004", 1}}));
        // Per patient, each drug counts at most once; 1001 and 1003 fall from 2 to 1.
        result = RunTop(Frame6({QStringLiteral("K86")}, 30, 0, true), "MiEpiComed");
        QCOMPARE(CountsPerCode(*result), (TCounts{{"1001", 1}, {"1003", 1}, {"1002", 1}, {"1004", 1}}));
    }

    // 1001: 1500 + 2500, 1003: 2 x 2000, 1002: 1499 thousandths; the
    // amoxicillin in ml has no weight. Shares of the 9 doses of all rows.
    void comedicationDoses()
    {
        const auto result = RunTop(Frame6({QStringLiteral("K86")}, 30, 0), "MiEpiComedDd");
        QCOMPARE(result->kind, 8);
        // Counts are whole doses: 1500 + 2500 thousandths give 4, 2 x 2000 give 4, and 1499 gives
        // 1, for a total of 9.
        QCOMPARE(CountsPerCode(*result), (TCounts{{"1001", 4}, {"1003", 4}, {"1002", 1}}));
        const TResultTable table = result->Table(result->InitialView());
        QCOMPARE(table.total.at(3).Value(), 9.0);
        for (int r = 0; r < table.RowCount(); ++r)
            QCOMPARE(table.At(5, r).Value(), table.At(3, r).Value() * 100.0 / 9);
    }

    // Patients with K86 of status 1 or 2: 1, 2 and 10003.
    void otherEpisodes()
    {
        const TSelection selection = Frame6({QStringLiteral("K86")}, 0, 0);
        auto result = RunTop(selection, "MiEpiOtherPrev");
        QCOMPARE(CountsPerCode(*result), (TCounts{{"R74", 2}, {"T90", 1}, {"L03", 1}, {"U71", 1}}));
        // The denominator is the three patients with K86, not the number of rows.
        QCOMPARE(result->topAantalTotal, 3);
        QVERIFY(result->caption.startsWith(QLatin1String("Other prevalent episodes for patients with episode K86")));
        const TResultTable table = result->Table(result->InitialView());
        QCOMPARE(table.header.at(4), QStringLiteral("p1000pat"));
        // R74 in 2 of 3 patients gives 2 * 1000 / 3 = 666.67 per thousand patients.
        QCOMPARE(table.At(4, 0).Value(), 2 * 1000.0 / 3);
        result = RunTop(selection, "MiEpiOtherInc");
        // The incidence version drops U71, leaving the other three codes unchanged.
        QCOMPARE(CountsPerCode(*result), (TCounts{{"R74", 2}, {"T90", 1}, {"L03", 1}}));
    }

    // Per five-year band: patient 1 (man of 50) and patient 2 (woman of
    // 40). Around K86 within 30 days: R74 once each, T90 twice for patient 1,
    // U71 once for patient 2.
    void perAgeGroup()
    {
        TSelection selection = Frame6({QStringLiteral("K86")}, 30, 0);
        // Top40 type 1 asks for the age-band breakdown instead of the plain list.
        selection.setting.fTop40Type = 1;
        const auto result = RunTop(selection, "MiEpiComEpiTitles");
        QVERIFY(!result->PlainWindow());
        QMap<QString, QVector<qint32>> rows;
        for (const TFreqAge &entry : result->rijAge)
            rows[entry.Code] = entry.Aantal;
        QCOMPARE(rows.size(), 3);
        // Slot 0 holds the row total, and slot age / 5 + 1 holds the band: the woman of 40 lands
        // in 9 and the man of 50 in 11.
        QVector<qint32> r74(19, 0), t90(19, 0), u71(19, 0);
        r74[0] = 2, r74[9] = 1, r74[11] = 1;
        t90[0] = 2, t90[11] = 2;
        u71[0] = 1, u71[9] = 1;
        QCOMPARE(rows.value(QStringLiteral("R74")), r74);
        QCOMPARE(rows.value(QStringLiteral("T90")), t90);
        QCOMPARE(rows.value(QStringLiteral("U71")), u71);
        QCOMPARE(result->topAantal.value(8), 2);
        QCOMPARE(result->topAantal.value(10), 3);
        // Age bands are a real breakdown here, so no note about falling back to a top list is
        // added.
        QVERIFY(!result->doneText.contains(QLatin1String("shown as a top list")));

        const auto doses = RunTop(selection, "MiEpiComedDd");
        QMap<QString, QVector<qint32>> doseRows;
        for (const TFreqAge &entry : doses->rijAge)
            doseRows[entry.Code] = entry.Aantal;
        // All four units of 1001 belong to patient 1 (band 11); the single unit of 1002 sits in
        // band 9 and in the total slot 0.
        QCOMPARE(doseRows.value(QStringLiteral("1001")).value(11), 4);
        QCOMPARE(doseRows.value(QStringLiteral("1002")).value(9), 1);
        QCOMPARE(doseRows.value(QStringLiteral("1002")).value(0), 1);
    }

    // Practices by standardised rates: every row inside the window is of
    // practice 0 (patients 1 and 2); each patient once, T90 counts once.
    void practiceComparison_data()
    {
        QTest::addColumn<bool>("perPatient");
        QTest::addColumn<TCounts>("crude");
        QTest::newRow("rows") << false << TCounts{{"T90", 2}, {"R74", 2}, {"U71", 1}};
        QTest::newRow("each patient once") << true << TCounts{{"T90", 1}, {"R74", 2}, {"U71", 1}};
    }

    void practiceComparison()
    {
        QFETCH(bool, perPatient);
        QFETCH(TCounts, crude);
        TSelection selection = Frame6({QStringLiteral("K86")}, 30, 0, perPatient);
        // Top40 type 2 asks for the comparison of practices by standardised rates.
        selection.setting.fTop40Type = 2;
        const auto result = RunTop(selection, "MiEpiComEpiTitles");
        QVERIFY(!result->PlainWindow());
        QVERIFY(result->caption.startsWith(QLatin1String("Compare sexage-standardized rates of comorbid episodetitles")));
        TCounts counts;
        for (const TFreqAge &entry : result->rijAge) {
            // After slot 0, Aantal holds two halves, one slot per practice in each. Slots 1 to
            // practices carry the crude counts, and only practice 0 (slot 1) may be non-zero.
            const int practices = (entry.Aantal.size() - 1) / 2;
            counts[entry.Code] = entry.Aantal[1];
            for (int p = 1; p < practices; ++p)
                QCOMPARE(entry.Aantal[p + 1], 0);
            // Slot 0 must be positive for every code listed.
            QVERIFY(entry.Aantal[0] > 0);
        }
        QCOMPARE(counts, crude);
        QVERIFY(!result->doneText.contains(QLatin1String("shown as a top list")));
    }

    // Around the prescriptions of 1001 (patient 1 on 1998-03-01 and
    // 1998-04-10): the list counts 1001 itself (each near its own date) and
    // 1003 twice; the practice comparison leaves the selected drug out.
    void medicationIndex()
    {
        TSelection selection = Frame6({QStringLiteral("1001")}, 30, 0);
        // Code type 20 makes the index events prescriptions of the drugs in fMedList instead of
        // episodes.
        selection.setting.fCodeType = 20;
        selection.setting.fMedList = {QStringLiteral("1001")};
        // 1001 is counted near each of its own two prescription dates; 1003 counts twice.
        QCOMPARE(CountsPerCode(*RunTop(selection, "MiMedComed")), (TCounts{{"1001", 2}, {"1003", 2}}));
        selection.setting.fTop40Type = 2;
        const auto result = RunTop(selection, "MiMedComed");
        // In the practice comparison the selected drug 1001 is left out, so only 1003 remains,
        // with both rows in practice 0.
        QCOMPARE(result->rijAge.size(), 1);
        QCOMPARE(result->rijAge.first().Code, QStringLiteral("1003"));
        QCOMPARE(result->rijAge.first().Aantal[1], 2);
    }

    // "Other episodes" has the top list only.
    void otherEpisodesKeepTheList()
    {
        TSelection selection = Frame6({QStringLiteral("K86")}, 0, 0);
        selection.setting.fTop40Type = 2;
        const auto result = RunTop(selection, "MiEpiOtherPrev");
        // Although type 2 is requested, the plain window is kept and the doneText explains why.
        QVERIFY(result->PlainWindow());
        QVERIFY(result->doneText.contains(QLatin1String("shown as a top list: this command has no practice comparison")));
    }
};

// Runs without a GUI application, since nothing here opens a window.
QTEST_GUILESS_MAIN(TestComorbidity)
#include "tst_comorbidity.moc"
