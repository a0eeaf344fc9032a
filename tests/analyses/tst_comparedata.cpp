// The comparison of the dataframes: the live counts of the test registry
// (counted by hand in tools/TEST-REGISTRY.md), each count guarded on its own,
// the "since" note (never for Malta), the fixed texts and practice rows, and
// the session left as it was.

#include "TestSupport.h"

#include "analyses/uAnalyses.h"
#include "analyses/uCompareData.h"
#include "data/Datamod.h"
#include "state/uErrors.h"
#include "state/uSelection.h"

#include <QtTest>

namespace {

int Column(char code)
{
    return int(CompareDataframeCodes().indexOf(QLatin1Char(code))) + 1;
}

// A count query that answers every statement with the same number.
TCountQuery Constant(qint64 value)
{
    return [value](const QString &) { return value; };
}

QString CellText(const TResultTable &table, int col, int row)
{
    const TTableCell &cell = table.At(col, row);
    return cell.IsNumber() ? QString::number(qint64(cell.number)) : cell.text;
}

// The practice rows of a column, down to the last filled one.
QStringList PracticeColumn(const TResultTable &table, int col)
{
    QStringList rows;
    for (int row = crPractices; row < crRowCount; ++row)
        rows << table.At(col, row).text;
    while (!rows.isEmpty() && rows.last().isEmpty())
        rows.removeLast();
    return rows;
}

}  // namespace

class TestCompareData : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { IsolateSettings(); }

    // The counts of the four dataframes with rows, by hand from the tables:
    // patient-years are the listed days / 365.25, rounded (1: 3869 days,
    // 4: 6940, t: 1460, m: 911). "t" has no prescriptions table and "4",
    // "t" and "m" no measurements table: those cells stay empty, and only
    // "1" gets the note.
    void liveCounts_data()
    {
        QTest::addColumn<QString>("dataframe");
        QTest::addColumn<QStringList>("expected");  // rows Patients .. since
        QTest::newRow("1") << "1" << QStringList{"12", "11", "34", "35", "9", "7", " from 1-1-2001"};
        QTest::newRow("4, without measurements") << "4" << QStringList{"7", "19", "20", "20", "2", "", ""};
        QTest::newRow("t, without medication") << "t" << QStringList{"4", "4", "5", "5", "", "", ""};
        QTest::newRow("m, Malta") << "m" << QStringList{"3", "2", "3", "3", "2", "", ""};
    }

    void liveCounts()
    {
        QFETCH(QString, dataframe);
        QFETCH(QStringList, expected);
        InitSession(QLatin1Char('1'));
        REQUIRE_TEST_REGISTRY();
        const std::unique_ptr<TAnalysisResult> result = RunAnalysis(QStringLiteral("MiFileCompare"), TakeSelection());
        QVERIFY(result);
        const TResultTable table = result->Table(TViewOptions());
        const int col = Column(dataframe.at(0).toLatin1());
        QStringList shown;
        for (int row = crPatients; row <= crSince; ++row)
            shown << CellText(table, col, row);
        QCOMPARE(shown, expected);
        QVERIFY(table.messages.isEmpty());
        FreeSession();
    }

    // A dataframe whose every statement fails leaves its own cells empty;
    // the other columns are filled.
    void failingDataframeLeavesOnlyItsCells()
    {
        InitSession(QLatin1Char('1'));
        const TCountQuery query = [](const QString &sql) -> qint64 {
            if (sql.endsWith(QLatin1Char('4')))
                throw EDatabaseError(QStringLiteral("Table 'x.%1' doesn't exist").arg(sql.section(QLatin1Char(' '), -1)));
            return 1234567;
        };
        const TCompareResult result = CompareDataframes(TakeSelection(), query);
        const TResultTable table = result.Table(TViewOptions());
        for (int row = crPatients; row <= crSince; ++row) {
            QVERIFY(table.At(Column('4'), row).IsEmpty());
            QCOMPARE(table.At(Column('1'), row).IsEmpty(), false);
            QCOMPARE(table.At(Column('p'), row).IsEmpty(), false);
        }
        QCOMPARE(result.Failures().size(), int(ccCountKinds));
        QVERIFY(result.Failures().first().startsWith(QLatin1String("select count(*) from patient4: ")));
        QCOMPARE(result.statements.size(), 11 * int(ccCountKinds));
        FreeSession();
    }

    // Counts are whole numbers of any size; 0 and below leave the cell
    // empty, and the note needs a positive measurement count.
    void countsAsShown_data()
    {
        QTest::addColumn<qint64>("count");
        QTest::addColumn<bool>("shown");
        QTest::newRow("a million and more") << qint64(1234567) << true;
        QTest::newRow("beyond 32 bits") << qint64(5000000000) << true;
        QTest::newRow("one") << qint64(1) << true;
        QTest::newRow("zero") << qint64(0) << false;
        QTest::newRow("negative") << qint64(-3) << false;
    }

    void countsAsShown()
    {
        QFETCH(qint64, count);
        QFETCH(bool, shown);
        InitSession(QLatin1Char('1'));
        const TResultTable table = CompareDataframes(TakeSelection(), Constant(count)).Table(TViewOptions());
        for (int col = 1; col <= 11; ++col) {
            for (int row = crPatients; row <= crMeasurements; ++row) {
                QCOMPARE(table.At(col, row).IsNumber(), shown);
                if (shown)
                    QCOMPARE(table.At(col, row).number, double(count));
            }
            QCOMPARE(table.decimals.at(col), 0);
        }
        const QString cell = shown ? QString::number(count) : QString();
        const QString patients = QStringLiteral("Patients") + QString(QLatin1Char(',') + cell).repeated(11);
        QVERIFY(TableToDelimited(table, QLatin1Char(',')).split(QStringLiteral("\r\n")).contains(patients));
        FreeSession();
    }

    // The note appears under every positive measurement count except in the
    // three Maltese dataframes.
    void sinceNoteNeverForMalta()
    {
        InitSession(QLatin1Char('1'));
        const TResultTable table = CompareDataframes(TakeSelection(), Constant(5)).Table(TViewOptions());
        QString withNote;
        for (int col = 1; col <= 11; ++col)
            if (table.At(col, crSince).text == MeasurementsSinceNote())
                withNote += CompareDataframeCodes().at(col - 1);
            else
                QVERIFY(table.At(col, crSince).IsEmpty());
        QCOMPARE(withNote, QStringLiteral("t1469sjp"));
        FreeSession();
    }

    void fixedTexts()
    {
        InitSession(QLatin1Char('1'));
        const TResultTable table = CompareDataframes(TakeSelection(), Constant(1)).Table(TViewOptions());
        QCOMPARE(table.ColumnCount(), 12);
        QCOMPARE(table.RowCount(), 17);
        QVERIFY(!table.HasTotal());
        QCOMPARE(table.header,
                 (QStringList{"", "Velmora T", "Velmora 1", "Velmora 4", "Velmora 6", "Velmora 11", "Malta 1",
                              "Malta 5", "Malta 4", "Serbia", "Japan", "Poland"}));
        QStringList titles;
        for (int row = 0; row < crRowCount; ++row)
            titles << table.At(0, row).text;
        QCOMPARE(titles, (QStringList{"Timeframe", "ICPC", "Period", "Patients", "Patientyears", "Encounters",
                                      "Diagnoses", "Medication", "Measurements", "     since", "Practices", "", "", "",
                                      "", "", ""}));
        QStringList periods, versions, timeframes;
        for (int col = 1; col <= 11; ++col) {
            timeframes << table.At(col, crTimeframe).text;
            versions << table.At(col, crIcpc).text;
            periods << table.At(col, crPeriod).text;
        }
        QCOMPARE(timeframes, (QStringList{"1-year", "1-year", "4-year", "6-year", "11-year", "1-year", "5-year",
                                          "4-year", "1-year", "1-year", "1-year"}));
        QCOMPARE(versions, (QStringList{"pre-version", "1", "1", "1", "1", "2", "2", "2", "2", "1", "1"}));
        QCOMPARE(periods, (QStringList{"1985,..,2002", "1995,..,2014", "1997-2000", "1997-2002", "1995-2005",
                                       "2001,..,2013", "2001-2005", "2002-2005", "2004", "1996,..,1998",
                                       "1997,..,2003"}));
        FreeSession();
    }

    // The practice rows: the lists of the practice dataframes, the six-year
    // frame without its third practice, fixed labels elsewhere.
    void practiceRows()
    {
        InitSession(QLatin1Char('1'));
        const TResultTable table = CompareDataframes(TakeSelection(), Constant(1)).Table(TViewOptions());
        QStringList dutch, malta;
        FillPracticeList(QLatin1Char('4'), dutch);
        FillPracticeList(QLatin1Char('n'), malta);
        QCOMPARE(dutch.size(), 6);
        QCOMPARE(malta.size(), 4);
        QCOMPARE(PracticeColumn(table, Column('t')), QStringList{QStringLiteral("all Velmora practices")});
        QCOMPARE(PracticeColumn(table, Column('4')), dutch);
        QStringList six = dutch;
        six.removeAt(2);
        QCOMPARE(PracticeColumn(table, Column('6')), six);
        QCOMPARE(PracticeColumn(table, Column('9')), dutch);
        QCOMPARE(PracticeColumn(table, Column('n')), malta);
        QCOMPARE(PracticeColumn(table, Column('o')), malta);
        QCOMPARE(PracticeColumn(table, Column('j')), QStringList{QStringLiteral("5 practices")});
        QVERIFY(PracticeColumn(table, Column('s')).isEmpty());
        QVERIFY(PracticeColumn(table, Column('p')).isEmpty());
        for (const auto &[code, count] : {std::pair<char, int>{'1', 7}, {'m', 4}}) {
            const QStringList labels = PracticeColumn(table, Column(code));
            QCOMPARE(labels.size(), count);
            for (const QString &label : labels)
                QVERIFY(!label.trimmed().isEmpty() && !label.contains(QLatin1Char('(')));
        }
        FreeSession();
    }

    void practiceLabel_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("label");
        QTest::newRow("plain") << "Praktijk Van Aalst" << "Praktijk Van Aalst";
        QTest::newRow("remark dropped") << "Praktijk Van Aalst (closed 2003)" << "Praktijk Van Aalst";
        QTest::newRow("first bracket") << "De Linde (Zwolle) (2)" << "De Linde";
        QTest::newRow("only a remark") << "(no name)" << "";
        QTest::newRow("empty") << "" << "";
    }

    void practiceLabel()
    {
        QFETCH(QString, entry);
        QFETCH(QString, label);
        QCOMPARE(ComparePracticeLabel(entry), label);
    }

    // The comparison reads no session state and changes none: the loaded
    // dataframe, its practice list and the chosen practices stay.
    void sessionLeftAsItWas()
    {
        InitSession(QLatin1Char('4'));
        REQUIRE_TEST_REGISTRY();
        Setting().fTranchState = 0b000101;
        const TPractice before = Practice();
        const TSetting setting = Setting();
        const std::unique_ptr<TAnalysisResult> result = RunAnalysis(QStringLiteral("MiFileCompare"), TakeSelection());
        QVERIFY(result);
        QCOMPARE(Practice().FRegType, before.FRegType);
        QCOMPARE(Practice().fPrakList, before.fPrakList);
        QCOMPARE(Practice().fTranchUnit, before.fTranchUnit);
        QCOMPARE(Setting().fTranchState, setting.fTranchState);
        QCOMPARE(result->selection.frame.fPrakList, before.fPrakList);
        FreeSession();
    }

    // Without any count (the server out of reach) there is no table to show.
    void nothingCountedIsAnError()
    {
        InitSession(QLatin1Char('1'));
        const TCountQuery down = [](const QString &) -> qint64 {
            throw EDatabaseError(QStringLiteral("Can't connect to server"));
        };
        try {
            CompareDataframes(TakeSelection(), down);
            QFAIL("no error");
        } catch (const EDatabaseError &error) {
            QVERIFY2(error.Message().contains(QLatin1String("Can't connect to server")), qPrintable(error.Message()));
        }
        FreeSession();
    }
};

QTEST_GUILESS_MAIN(TestCompareData)
#include "tst_comparedata.moc"
