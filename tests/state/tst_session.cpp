// Session state: the dataframe catalogue, the age-group reduction, the
// tranche layout, code lookups and the settings key.

#include "TestSupport.h"

#include "state/uSetting.h"

#include <QSettings>
#include <QtTest>

// Tests of the session helpers. Slots that read Setting(), Practice() or Registry() start with
// InitSession, and cleanup tears the session down after each test function so no dataframe or
// setting carries over into the next one.
class TestSession : public QObject {
    Q_OBJECT

private slots:
    // Runs after each test function, so the next one starts with no session and must call
    // InitSession itself before it touches shared state.
    void cleanup() { FreeSession(); }

    void convertSexAge()
    {
        InitSession();
        // Thirty-six cells, eighteen age bands per sex: men fill 0..17 and women 18..35. That is
        // why women's band 23 matches men's band 5 below. Asking for 18 groups returns the input
        // unchanged.
        TSexAge ones(36, 1.0);
        QCOMPARE(ConvertSexAge(ones, 18), ones);

        // Reducing to 7 groups sums whole bands, so an all-ones input shows each group's width:
        // 1,2,2,4,4,2,3 adds up to 18. Group 0 is band 0, group 1 is bands 1-2, group 3 is bands
        // 5-8, and group 6 is bands 15-17. Women repeat the same layout from index 7.
        const TSexAge broad = ConvertSexAge(ones, 7);
        QCOMPARE(broad, (TSexAge{1, 2, 2, 4, 4, 2, 3, 1, 2, 2, 4, 4, 2, 3}));

        // The 25-44 group of men is bands 5 to 8, of women 23 to 26.
        TSexAge cells(36, 0.0);
        for (int band = 5; band <= 8; ++band)
            cells[band] = band;
        cells[23] = 100;
        // Men's group 3 sums bands 5..8, which is 5+6+7+8 = 26. Women's group 3 sits at index 7+3
        // = 10 and holds only cells[23] = 100, because bands 24..26 are zero.
        const TSexAge reduced = ConvertSexAge(cells, 7);
        QCOMPARE(reduced[3], 5.0 + 6 + 7 + 8);
        QCOMPARE(reduced[7 + 3], 100.0);

        // The row form applies the same reduction to each row and keeps the rows in their order.
        const TRijSexAge rows = ConvertSexAgeRows(TRijSexAge{ones, cells}, 7);
        QCOMPARE(rows.size(), 2);
        QCOMPARE(rows[0], broad);
        QCOMPARE(rows[1], reduced);
    }

    void trancheIndex_data()
    {
        QTest::addColumn<QString>("dataframe");
        QTest::addColumn<qint64>("id");
        QTest::addColumn<int>("unit");
        QTest::addColumn<int>("expected");
        // TrancheIndex divides the id by the unit, and for dataframe '1' it subtracts one more. So
        // 2000001 / 1000000 = 2 gives 1 under '1' and 2 under 't', and 30017 / 10000 = 3. Id
        // 1000000 under '1' gives 1 - 1 = 0.
        QTest::newRow("1: virtual first block") << "1" << qint64(2000001) << 1000000 << 1;
        QTest::newRow("t: plain") << "t" << qint64(2000001) << 1000000 << 2;
        QTest::newRow("4: practice 3") << "4" << qint64(30017) << 10000 << 3;
        QTest::newRow("1: 1995") << "1" << qint64(1000000) << 1000000 << 0;
    }

    void trancheIndex()
    {
        QFETCH(QString, dataframe);
        QFETCH(qint64, id);
        QFETCH(int, unit);
        QFETCH(int, expected);
        // Only the first character of the dataframe text is passed on.
        QCOMPARE(TrancheIndex(id, unit, dataframe.at(0)), expected);
    }

    void indexOfCode()
    {
        // An empty list gives -1.
        QCOMPARE(IndexOfCode(QStringLiteral("A01"), TRijFreq{}), -1);
        const TRijFreq rij{{QStringLiteral("K86"), 3}, {QStringLiteral("a01"), 1}, {QStringLiteral("A01"), 2},
                           {QStringLiteral("A01"), 5}};
        // Matching is case-sensitive and returns the first hit. "a01" at 1 is skipped, and the
        // first "A01" at 2 wins over the duplicate at 3.
        QCOMPARE(IndexOfCode(QStringLiteral("A01"), rij), 2);
        QCOMPARE(IndexOfCode(QStringLiteral("R74"), rij), -1);
        // The same lookup works on rows that carry age vectors; only the code is compared.
        const TRijFreqAge ages{{QStringLiteral("X"), {}}, {QStringLiteral("Y"), {1}}};
        QCOMPARE(IndexOfCode(QStringLiteral("Y"), ages), 1);
    }

    void catalogue_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("icpc");
        QTest::addColumn<bool>("medication");
        QTest::addColumn<bool>("investigations");
        QTest::addColumn<bool>("practices");
        QTest::addColumn<int>("years");
        QTest::addColumn<QDate>("min");
        QTest::addColumn<QDate>("max");
        QTest::addColumn<int>("unit");
        QTest::addColumn<int>("tranches");
        QTest::addColumn<QString>("display");
        // Columns, in order: the dataframe code, the ICPC table type, medication, investigations,
        // comparing practices, number of years, first and last date, tranche unit, tranche count
        // and display code. The row for 't' shows "0" as its display code.
        QTest::newRow("1") << "1" << "1" << true << true << false << 1 << QDate(1995, 1, 1) << QDate(2015, 1, 1)
                           << 1000000 << 20 << "1";
        QTest::newRow("t") << "t" << "t" << false << false << false << 1 << QDate(1985, 1, 1) << QDate(2003, 1, 1)
                           << 1000000 << 9 << "0";
        QTest::newRow("4") << "4" << "1" << true << false << true << 4 << QDate(1997, 1, 1) << QDate(2001, 1, 1)
                           << 10000 << 6 << "4";
        QTest::newRow("6") << "6" << "1" << true << true << true << 6 << QDate(1997, 1, 1) << QDate(2003, 1, 1) << 10000
                           << 6 << "6";
        QTest::newRow("9") << "9" << "1" << true << true << true << 11 << QDate(1995, 1, 1) << QDate(2009, 1, 1)
                           << 20000 << 6 << "10";
        QTest::newRow("m") << "m" << "2" << true << false << false << 1 << QDate(2001, 1, 1) << QDate(2006, 1, 1)
                           << 1000000 << 5 << "M";
        QTest::newRow("n") << "n" << "2" << true << false << true << 5 << QDate(2001, 1, 1) << QDate(2006, 1, 1)
                           << 20000 << 4 << "N";
        QTest::newRow("o") << "o" << "2" << false << false << true << 4 << QDate(2002, 1, 1) << QDate(2006, 1, 1)
                           << 20000 << 4 << "O";
        QTest::newRow("s") << "s" << "2" << false << false << false << 1 << QDate(2004, 1, 1) << QDate(2005, 1, 1)
                           << 1000000 << 0 << "S";
        QTest::newRow("j") << "j" << "1" << false << false << false << 1 << QDate(1996, 1, 1) << QDate(1999, 1, 1)
                           << 100000 << 3 << "J";
        QTest::newRow("p") << "p" << "1" << false << false << false << 1 << QDate(1996, 11, 1) << QDate(2003, 11, 1)
                           << 100000 << 2 << "P";
        // An unknown code 'x' falls back to defaults: ICPC "1", 1985 to 2003, unit 1000000, no
        // tranches. Its display code is the upper-case letter.
        QTest::newRow("unknown") << "x" << "1" << false << false << false << 1 << QDate(1985, 1, 1)
                                 << QDate(2003, 1, 1) << 1000000 << 0 << "X";
    }

    void catalogue()
    {
        QFETCH(QString, code);
        QFETCH(QString, icpc);
        QFETCH(bool, medication);
        QFETCH(bool, investigations);
        QFETCH(bool, practices);
        QFETCH(int, years);
        QFETCH(QDate, min);
        QFETCH(QDate, max);
        QFETCH(int, unit);
        QFETCH(int, tranches);
        QFETCH(QString, display);
        InitSession(QLatin1Char('1'));
        Setting().fDateFrom = QDate(1999, 5, 5);
        SetupDataframe(code.at(0));
        const TPractice &p = Practice();
        QCOMPARE(p.FRegType, code.at(0));
        QCOMPARE(p.FIcpcType, icpc);
        QCOMPARE(p.fMedicatie, medication);
        QCOMPARE(p.fMeetwaarden, investigations);
        QCOMPARE(p.fComparePractices, practices);
        QCOMPARE(p.fNumberOfYear, years);
        QCOMPARE(p.fDateMin, min);
        QCOMPARE(p.fDateMax, max);
        QCOMPARE(p.fTranchUnit, unit);
        QCOMPARE(p.fPrakList.size(), tranches);
        QCOMPARE(Setting().fDateFrom, min);
        QCOMPARE(Setting().fDateUntil, max);
        // The tranche state is a bit mask with one bit set per tranche. For 20 tranches it is (1
        // << 20) - 1 = 1048575, and with no tranches it is 0.
        QCOMPARE(Setting().fTranchState, tranches == 0 ? qint64(0) : (qint64(1) << tranches) - 1);
        QCOMPARE(DataframeDisplayCode(code.at(0)), display);
        // After setup SexAgeNr holds exactly one entry, and that entry is empty.
        QVERIFY(p.SexAgeNr().size() == 1 && p.SexAgeNr().first().isEmpty());
    }

    void practiceLabels()
    {
        // FillPracticeList replaces the list's contents, which is why the stale "old" entry never
        // shows. Frame 't' runs from "1985-1994" to "2002", frames '4' and '9' give the same
        // labels, 'n' gives four, and 's' gives none.
        QStringList list{QStringLiteral("old")};
        FillPracticeList(QLatin1Char('t'), list);
        QCOMPARE(list.first(), QStringLiteral("1985-1994"));
        QCOMPARE(list.last(), QStringLiteral("2002"));
        FillPracticeList(QLatin1Char('4'), list);
        QStringList six = list;
        FillPracticeList(QLatin1Char('9'), list);
        QCOMPARE(list, six);
        FillPracticeList(QLatin1Char('n'), list);
        QCOMPARE(list.size(), 4);
        FillPracticeList(QLatin1Char('s'), list);
        QVERIFY(list.isEmpty());
    }

    // Loading another dataframe keeps the population choices, takes the new
    // period and tranches, and the base-population switch stays on.
    void loadingKeepsTheSelection()
    {
        // Frame 'o' starts with the base-population switch on. The sex and nox choices set next
        // must survive the switch to '1', while the tranche mask takes the 20 tranches of '1'.
        InitSession(QLatin1Char('o'));
        QVERIFY(Setting().fBasePopState);
        Setting().fSexState = 2;
        Setting().fNoxState = 3;
        SetupDataframe(QLatin1Char('1'));
        QVERIFY(Setting().fBasePopState);
        QCOMPARE(Setting().fSexState, 2);
        QCOMPARE(Setting().fNoxState, 3);
        QCOMPARE(Setting().fTranchState, (qint64(1) << 20) - 1);
    }

    void quotedCodes()
    {
        // Each code is wrapped in single quotes and the codes are joined by commas. An embedded
        // quote is doubled, as in O'B becoming 'O''B', and an empty list gives an empty string.
        QCOMPARE(QuotedCodeList({}), QString());
        QCOMPARE(QuotedCodeList({QStringLiteral("A01"), QStringLiteral("K86")}), QStringLiteral("'A01','K86'"));
        QCOMPARE(QuotedCodeList({QStringLiteral("O'B")}), QStringLiteral("'O''B'"));
        // Text that is a plain number after trimming comes back bare. Any other text comes back
        // quoted as a whole.
        QCOMPARE(SqlNumberOrQuoted(QStringLiteral(" 123 ")), QStringLiteral("123"));
        QCOMPARE(SqlNumberOrQuoted(QStringLiteral("1 or 1=1")), QStringLiteral("'1 or 1=1'"));
    }

    // Value names compare without regard to case; values of the wrong type
    // give the default.
    void registryValues()
    {
        InitSession();
        // Clearing first keeps values stored by earlier runs from changing the results.
        Registry().clear();
        Registry().setValue(QStringLiteral("gridrowheight"), QStringLiteral("abc"));
        Registry().setValue(QStringLiteral("FontSize"), 11);
        Registry().setValue(QStringLiteral("SelectionStandardAgeGroups"), QStringLiteral("true"));
        // "gridrowheight" holds "abc", which is not an integer, so the default 22 comes back even
        // though the name matches apart from case.
        QCOMPARE(RegReadInteger(QStringLiteral("GridRowHeight"), 22), 22);
        QCOMPARE(RegReadInteger(QStringLiteral("FONTSIZE"), 8), 11);
        QCOMPARE(RegReadInteger(QStringLiteral("Missing"), 5), 5);
        QVERIFY(RegReadBool(QStringLiteral("selectionstandardagegroups"), false));
        QVERIFY(RegValueExists(QStringLiteral("GRIDROWHEIGHT")));
        // Writing under a different letter case updates the existing value instead of adding a
        // second key, so only one key containing "rowheight" remains.
        RegWrite(QStringLiteral("GridRowHeight"), 25);
        QCOMPARE(Registry().childKeys().filter(QStringLiteral("rowheight"), Qt::CaseInsensitive).size(), 1);
        QCOMPARE(RegReadInteger(QStringLiteral("gridRowHeight"), 0), 25);
    }
};

// Provides main() with a core application and no GUI, then runs every private slot.
QTEST_GUILESS_MAIN(TestSession)
#include "tst_session.moc"
