// tallion-cli on the distributions, time series, seasonal patterns and
// chapter breakdowns: the tables the windows show, with the windows'
// choices as options.

#include "CliRun.h"
#include "TestSupport.h"

#include "cli/uCli.h"

#include <QTextStream>
#include <QtTest>

namespace {

// A run with its output split in lines.
struct TRun : TCliRun {
    // The CSV output split into lines; the CRLF line ends are dropped.
    QStringList lines;
};

TRun Cli(const QStringList &arguments)
{
    TRun run;
    // Assigns the run's base part, leaving lines to be filled from out below.
    static_cast<TCliRun &>(run) = RunCliInProcess(arguments);
    // SkipEmptyParts keeps the final CRLF from adding an empty last line.
    run.lines = run.out.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    return run;
}

}  // namespace

class TestCliValues : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { IsolateSettings(); }

    // Each row gives the arguments and the whole expected output, line by line. Percentages carry
    // full double precision, for example 66.66666666666667 and 33.333333333333336.
    void tables_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QStringList>("lines");
        // Regrouping "0, 7" on three R74 episodes puts 2 of them in 0-6 (2/3 = 66.67%) and 1 in
        // 180-364; the cumulative column reaches 100 there, and the later bands stay listed with
        // 0.
        QTest::newRow("durations in fixed bands")
            << QStringList{"-d", "s", "--codes", "R74", "--regroup", "0, 7", "MiEpiDuration"}
            << QStringList{",N,%,Cum %", "0-6,2,66.66666666666667,66.66666666666667", "7-14,0,0,66.66666666666667",
                           "15-29,0,0,66.66666666666667", "30-59,0,0,66.66666666666667",
                           "60-89,0,0,66.66666666666667", "90-179,0,0,66.66666666666667", "180-364,1,33.333333333333336,100",
                           "365-729,0,0,100", "730-1094,0,0,100", "1095-,0,0,100", "Total,3,100,100", "Mean: 62.3,,,"};
        // In groups of 5, all 4 listed patients fall in "0-"; their 10 encounters give the mean 10
        // / 4 = 2.5.
        QTest::newRow("encounters per listed patient in groups of 5")
            << QStringList{"-d", "s", "--regroup", "In groups of 5", "MiEncPat"}
            << QStringList{",N,%,Cum %", "0-,4,100,100", "Total,4,100,100", "Mean: 2.5,Total: 10,,"};
        // The season counts 5 + 2 + 1 + 2 make the total of 10, so Winter's 5 is 50%.
        QTest::newRow("seasons of encounters")
            << QStringList{"-d", "s", "MiEncSeason"}
            << QStringList{",Season,Total,Col%", "1,Winter,5,50", "2,Spring,2,20", "3,Summer,1,10", "4,Autumn,2,20",
                           ",Total,10,100"};
    }

    void tables()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QStringList, lines);
        // On a mismatch, QCOMPARE on the two lists reports the first line that differs.
        const TRun run = Cli(arguments);
        QVERIFY2(run.status == ceOk, qPrintable(run.err));
        QCOMPARE(run.lines, lines);
    }

    // The time series in days writes one row per day from 1 January.
    void timeSeriesInDays()
    {
        const TRun run = Cli({"-d", "s", "--regroup", "In days", "MiEncTime"});
        QVERIFY2(run.status == ceOk, qPrintable(run.err));
        // One header line, 357 day lines and one Total line.
        QCOMPARE(run.lines.size(), 1 + 357 + 1);
        QCOMPARE(run.lines.at(1), QStringLiteral("01-01-2004,0,0,0"));
        // Day 5 holds 2 of the 10 encounters (20%); its cumulative 20 shows that days 1 to 4 held
        // none.
        QCOMPARE(run.lines.at(5), QStringLiteral("05-01-2004,2,20,20"));
        QCOMPARE(run.lines.last(), QStringLiteral("Total,10,100,100"));
    }

    // --chapters writes the chapter table of a top list; --table chooses
    // the split into components.
    void chapters()
    {
        // The --table text chooses a split into three components, and each component gets its own
        // N and Col% columns.
        const TRun run = Cli({"--chapters", "--table", "Comp.1, Comp.2-6, Comp.7", "MiEpiTop"});
        QVERIFY2(run.status == ceOk, qPrintable(run.err));
        QCOMPARE(run.lines.first(), QStringLiteral(",Chapter,Comp.1,Col%,Comp.2-6,Col%,Comp.7,Col%,Total,Col%"));
        QCOMPARE(run.lines.size(), 1 + 17 + 1);
        // Chapter K has 8 of Comp.7's 25 (32%) and 8 of the total 27 (29.63%); the total is 2 + 0
        // + 25.
        QCOMPARE(run.lines.at(6), QStringLiteral("6,K,0,0,0,0,8,32,8,29.62962962962963"));
        QCOMPARE(run.lines.last(), QStringLiteral(",Total,2,100,0,100,25,100,27,100"));
    }

    // A distribution without any value: the empty table, and a note why
    // the program shows no window.
    void emptyDistribution()
    {
        // No encounters in ages 0-4 on dataframe "s": the status is still ceOk, the Total is 0,
        // its percentage cells are left empty, and stderr says why.
        const TRun run = Cli({"-d", "s", "--ages", "0-4", "MiEncTime"});
        QCOMPARE(run.status, int(ceOk));
        QCOMPARE(run.lines, (QStringList{",N,%,Cum %", "Total,0,,"}));
        QVERIFY2(run.err.contains(QLatin1String("MiEncTime counted nothing")), qPrintable(run.err));
    }

    // Each row must be refused as bad input (ceInput), with the given text on stderr.
    void refusals_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("message");
        QTest::newRow("chapters of drugs") << QStringList{"--codes", "K86", "--chapters", "MiEpiMed"}
                                           << "--chapters: MiEpiMed has no chapter breakdown";
        QTest::newRow("chapters of a duration") << QStringList{"--codes", "K86", "--chapters", "MiEpiDuration"}
                                                << "--chapters: MiEpiDuration has no chapter breakdown";
        // "In years" is not among the groupings offered for MiEncTime, and the message starts
        // listing the ones that are.
        QTest::newRow("grouping not offered") << QStringList{"-d", "s", "--regroup", "In years", "MiEncTime"}
                                              << "--regroup: 'In years' is not one of";
    }

    void refusals()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, message);
        const TRun run = Cli(arguments);
        QCOMPARE(run.status, int(ceInput));
        QVERIFY2(run.err.contains(message), qPrintable(run.err));
    }
};

QTEST_GUILESS_MAIN(TestCliValues)
#include "tst_clivalues.moc"
