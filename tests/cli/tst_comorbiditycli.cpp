// tallion-cli runs the comorbidity, cross-table and episode commands with
// the window's choices as options, and writes the window's table (the
// cross table with its statistics rows). Figures of dataframe "6"
// (tools/TEST-REGISTRY.md).

#include "CliRun.h"
#include "TestSupport.h"

#include "cli/uCli.h"

#include <QTextStream>
#include <QtTest>

namespace {

// On dataframe "6".
TCliRun RunInProcess(const QStringList &arguments)
{
    // Puts -d 6 in front, so every test of this file runs on dataframe "6" and its options follow.
    return RunCliInProcess(QStringList{QStringLiteral("-d"), QStringLiteral("6")} + arguments);
}

// Splits at CRLF, then at each comma. Empty cells are kept, so a value stays at its column
// position even when cells before it are empty.
QVector<QStringList> Lines(const QString &csv)
{
    QVector<QStringList> lines;
    for (const QString &line : csv.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts))
        lines << line.split(QLatin1Char(','));
    return lines;
}

// code -> N of a top list.
QMap<QString, QString> Counts(const QString &csv)
{
    // Skips the header line and any line whose column 1 is empty, then maps column 1 to column 3;
    // value() gives an empty text for short lines.
    QMap<QString, QString> counts;
    for (const QStringList &line : Lines(csv).mid(1))
        if (!line.value(1).isEmpty())
            counts[line.value(1)] = line.value(3);
    return counts;
}

}  // namespace

class TestComorbidityCli : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { IsolateSettings(); }

    void crossTable()
    {
        const TCliRun run = RunInProcess({QStringLiteral("--codes"), QStringLiteral("K86"), QStringLiteral("MiEpiCrossRfe")});
        QVERIFY2(run.status == ceOk, qPrintable(run.err));
        const QVector<QStringList> lines = Lines(run.out);
        // Seven lines: two header lines, the table rows, and the statistics rows below them.
        QCOMPARE(lines.size(), 7);
        QCOMPARE(lines[0], (QStringList{"", "", "Row %", "", "Row %", ""}));
        QCOMPARE(lines[1], (QStringList{"", "Episode K86", "", "Other epi", "", "Total"}));
        // RFE K86 occurs with 1 K86 episode and 1 other episode, so each makes up 50% of that
        // row's 2.
        QCOMPARE(lines[2], (QStringList{"with RFE K86", "1", "50", "1", "50", "2"}));
        QCOMPARE(lines[3].mid(0, 2), (QStringList{"with other RFE", "1"}));
        QCOMPARE(lines[5].value(0), QStringLiteral("Sens: 0.50"));
        QCOMPARE(lines[6].value(5), QStringLiteral("Posttest: 1.00"));
    }

    // t90 and r74 are the N expected for T90 and R74 as comorbidity of K86; an empty text means
    // the code must not be listed, since QMap::value returns an empty text for a missing key.
    void comorbidityOptions_data()
    {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QString>("t90");
        QTest::addColumn<QString>("r74");
        QTest::newRow("30 days both sides") << QStringList{"--comorbidity-period", "30", "--comorbidity-side", "both"}
                                            << "2" << "2";
        // Counting each patient once lowers T90 from 2 to 1, while R74 stays at 2.
        QTest::newRow("each patient once")
            << QStringList{"--comorbidity-period", "30", "--comorbidity-side", "both", "--per-patient"} << "1" << "2";
        QTest::newRow("30 days after") << QStringList{"--comorbidity-period", "30", "--comorbidity-side", "after"}
                                       << "1" << "2";
        // With a period of 0, only the same day counts, so T90 drops out and R74 keeps 2.
        QTest::newRow("same day") << QStringList{"--comorbidity-period", "0"} << "" << "2";
    }

    void comorbidityOptions()
    {
        QFETCH(QStringList, options);
        QFETCH(QString, t90);
        QFETCH(QString, r74);
        // The options come first, followed by the codes and the command name.
        const TCliRun run = RunInProcess(options << QStringLiteral("--codes") << QStringLiteral("K86")
                                                 << QStringLiteral("MiEpiComEpiTitles"));
        QVERIFY2(run.status == ceOk, qPrintable(run.err));
        const auto counts = Counts(run.out);
        QCOMPARE(counts.value(QStringLiteral("T90")), t90);
        QCOMPARE(counts.value(QStringLiteral("R74")), r74);
        // The episode asked about is never listed among its own comorbidities.
        QVERIFY(!counts.contains(QStringLiteral("K86")));
    }

    // The faulty intervention code is skipped and reported.
    void interventionsReportSkippedCodes()
    {
        const TCliRun run = RunInProcess({QStringLiteral("--codes"), QStringLiteral("K86"), QStringLiteral("MiEpiIntEpi")});
        QVERIFY2(run.status == ceOk, qPrintable(run.err));
        // The intervention *31 is counted once, while the code with no process number only shows
        // up in the note on stderr.
        QCOMPARE(Counts(run.out).value(QStringLiteral("*31")), QStringLiteral("1"));
        QVERIFY(run.err.contains(QLatin1String("1 intervention code(s) without a process number skipped")));
    }
};

QTEST_GUILESS_MAIN(TestComorbidityCli)
#include "tst_comorbiditycli.moc"
