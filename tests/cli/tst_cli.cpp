// tallion-cli: its table agrees cell for cell with the window the same
// command fills, and its exit statuses tell bad input from database errors.

#include "CliRun.h"
#include "GridCsvCompare.h"
#include "TestSupport.h"

#include "analyses/uAnalyses.h"
#include "cli/uCli.h"
#include "main/uAnalysisCommands.h"
#include "state/uSelection.h"
#include "windows/fStandardGrid.h"

#include <QComboBox>
#include <QProcess>
#include <QTextStream>
#include <QtTest>

namespace {

// Reads the database name from TALLION_DB_NAME and falls back to "tallion_test" when the variable
// is not set, so that the spawned tool queries the same database as the rest of the suite.
QString TestDatabase()
{
    return qEnvironmentVariable("TALLION_DB_NAME", QStringLiteral("tallion_test"));
}

// The window of a command, filled in the test without the tool.
TFrmStandardGrid *OpenWindow(const char *item)
{
    // Runs the command named by item on what TakeSelection returns, which is the same path the
    // program takes for a menu item, but without the tool.
    const std::shared_ptr<const TAnalysisResult> result = RunAnalysis(QString::fromLatin1(item), TakeSelection());
    // The window is created without a parent and handed back to the caller, who owns it;
    // tableAgreesWithTheWindow deletes it through a unique_ptr.
    auto *window = qobject_cast<TFrmStandardGrid *>(NewResultWindow(nullptr, result));
    window->show();
    return window;
}

// Picks an entry of the named combo box by its visible text, the way a user would.
void Choose(QWidget &window, const char *combo, const QString &text)
{
    auto *box = window.findChild<QComboBox *>(QString::fromLatin1(combo));
    // A failed QVERIFY returns only from this helper, but the calling test is still marked as
    // failed.
    QVERIFY(box);
    // findText matches exactly and case-sensitively by default, and gives -1 when no entry has
    // this text.
    const int index = box->findText(text);
    QVERIFY(index >= 0);
    box->setCurrentIndex(index);
    // setCurrentIndex does not emit activated, because Qt emits that signal only on user
    // interaction; emitting it here is what lets handlers connected to activated recompute the
    // table.
    emit box->activated(index);
}

}  // namespace

// QTEST_MAIN runs these private slots in the order they are declared; each slot ending in _data
// feeds rows to the test of the same name.
class TestCli : public QObject {
    Q_OBJECT

private slots:
    // Runs once, before any test function, so that every test starts after IsolateSettings has
    // been called.
    void initTestCase() { IsolateSettings(); }

    // Each row gives a command name (item) and the tool options for it, along with the same
    // choices as the window needs them: codes for the code list, top for fTop40Type, and table for
    // the text of the standardisation combo. An empty codes or table leaves that setting alone.
    void tableAgreesWithTheWindow_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("codes");
        QTest::addColumn<int>("top");
        QTest::addColumn<QString>("table");
        QTest::newRow("top episodes") << "MiEpiTop" << QStringList{} << "" << 0 << "";
        // The tool takes the code in lower case, "k86", while the window is given "K86"; the CSV
        // must still match the window cell for cell.
        QTest::newRow("medication for an episode")
            << "MiEpiMed" << QStringList{QStringLiteral("--codes"), QStringLiteral("k86")} << "K86" << 0 << "";
        // "--top age" on the tool pairs with top 1 in the window, and "--table Promillages" pairs
        // with choosing "Promillages" in the combo.
        QTest::newRow("diagnoses per age group, per mille")
            << "MiDiaTop" << QStringList{QStringLiteral("--top"), QStringLiteral("age"), QStringLiteral("--table"),
                                         QStringLiteral("Promillages")}
            << "" << 1 << "Promillages";
        QTest::newRow("referrals per age group") << "MiRefTop"
                                                 << QStringList{QStringLiteral("--top"), QStringLiteral("age")} << ""
                                                 << 1 << "";
        QTest::newRow("dataframes compared") << "MiFileCompare" << QStringList{} << "" << 0 << "";
        QTest::newRow("sex-age distribution of episodes") << "MiEpiNum" << QStringList{} << "" << 0 << "";
        // Here "--table 2000" selects the "2000" entry of the combo, so the standardised figures
        // must agree as well.
        QTest::newRow("sex-age standardised on 2000")
            << "MiEpiNumEnc"
            << QStringList{QStringLiteral("--codes"), QStringLiteral("k86"), QStringLiteral("--table"), QStringLiteral("2000")}
            << "K86" << 0 << "2000";
        QTest::newRow("new against old episodes") << "MiEpiSexage" << QStringList{} << "" << 0 << "";
    }

    void tableAgreesWithTheWindow()
    {
        QFETCH(QString, item);
        QFETCH(QStringList, arguments);
        QFETCH(QString, codes);
        QFETCH(int, top);
        QFETCH(QString, table);

        // The command name goes after the options. arguments is this test's own copy from QFETCH,
        // so appending to it changes no other row.
        const TCliRun run = RunCliInProcess(arguments << item);
        QVERIFY2(run.status == ceOk, qPrintable(run.err));
        const QVector<QStringList> csv = ParseCsv(run.out);

        // The window is opened in a session of its own, started after the tool's run and freed
        // once the comparison is done.
        InitSession(QLatin1Char('1'));
        REQUIRE_TEST_REGISTRY();
        // Given only when the row has codes, mirroring --codes; fCodeType is set together with the
        // list.
        if (!codes.isEmpty()) {
            Setting().fIcpcList = {codes};
            Setting().fCodeType = 1;
        }
        // Set on every row, including to 0, so that a value left by an earlier row cannot change
        // this row's window.
        Setting().fTop40Type = top;
        // Held in a unique_ptr so the window is deleted when the function returns, including the
        // early return of a failed check.
        std::unique_ptr<TFrmStandardGrid> window(OpenWindow(item.toLatin1().constData()));
        if (!table.isEmpty())
            Choose(*window, window->findChild<QComboBox *>(QStringLiteral("CbStand")) ? "CbStand" : "CbStandard", table);
        const TGrid &grid = *window->GrResult;

        // An empty result means every row and every visible column agree; otherwise the message
        // names the first cell that differs.
        const QString difference = GridCsvDifference(grid, csv);
        QVERIFY2(difference.isEmpty(), qPrintable(difference));
        FreeSession();
    }

    // The practice comparison's standardised figure is the same whatever
    // the number of rows shown.
    void rowsChangeNoFigure()
    {
        // Runs MiEpiTop on dataframe "4" with --top practice plus the extra options, and returns
        // column 4 of the row whose column 1 is "R74". It returns an empty text when there is no
        // such row. value() yields an empty text for a short row instead of failing.
        auto stdOf = [](const QStringList &extra) {
            const TCliRun run = RunCliInProcess(QStringList{QStringLiteral("-d"), QStringLiteral("4"), QStringLiteral("--top"),
                                                         QStringLiteral("practice"), QStringLiteral("MiEpiTop")} + extra);
            for (const QStringList &row : ParseCsv(run.out))
                if (row.value(1) == QLatin1String("R74"))
                    return row.value(4);
            return QString();
        };
        // The default run must find R74; otherwise the comparison below would pass on two empty
        // texts.
        const QString twenty = stdOf({});
        QVERIFY(!twenty.isEmpty());
        // The comparison is an exact text match: showing every row must not change the figure even
        // in its last digit.
        QCOMPARE(stdOf({QStringLiteral("--rows"), QStringLiteral("all")}), twenty);
    }

    void listsTheCommands()
    {
        // --list writes one line per command: name, group and caption, separated by tabs and
        // ending in a newline.
        const TCliRun run = RunCliInProcess({QStringLiteral("--list")});
        QCOMPARE(run.status, int(ceOk));
        QVERIFY(run.out.contains(QStringLiteral("MiEpiTop\tEpisodes\tTop 20 episodes\n")));
        QVERIFY(run.out.contains(QStringLiteral("MiLabTop\tInvestigations\tTop 20\n")));
        // MiSelICPC opens a dialog, so it must not be listed; exitStatuses also refuses it as "not
        // a command".
        QVERIFY(!run.out.contains(QLatin1String("MiSelICPC")));
    }

    // The real program: exit 0, 1 for a database error, 2 for bad input.
    void exitStatuses_data()
    {
        // Each row gives the arguments, the expected exit code, and a text that stderr must
        // contain, ignoring case; an empty text puts no demand on stderr.
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("message");
        QTest::newRow("runs") << QStringList{QStringLiteral("MiRfeTop"), QStringLiteral("--format"), QStringLiteral("tsv")}
                              << 0 << "";
        QTest::newRow("unknown command") << QStringList{QStringLiteral("MiNothing")} << 2 << "not a command";
        QTest::newRow("a dialog is no command") << QStringList{QStringLiteral("MiSelICPC")} << 2 << "not a command";
        QTest::newRow("unknown option") << QStringList{QStringLiteral("--colour"), QStringLiteral("MiEpiTop")} << 2
                                        << "Unknown option";
        // K86 is valid and Q99 is not; the message must name the code that was rejected.
        QTest::newRow("unknown code") << QStringList{QStringLiteral("--codes"), QStringLiteral("K86,Q99"),
                                                     QStringLiteral("MiEpiMed")}
                                      << 2 << "Q99";
        // S88 is refused on dataframe "m" for MiEpiDia, with status 2 and a message naming the
        // code.
        QTest::newRow("code of another dataframe")
            << QStringList{QStringLiteral("-d"), QStringLiteral("m"), QStringLiteral("--codes"), QStringLiteral("S88"),
                           QStringLiteral("MiEpiDia")}
            << 2 << "S88";
        QTest::newRow("bad value") << QStringList{QStringLiteral("--sex"), QStringLiteral("other"), QStringLiteral("MiEpiTop")}
                                   << 2 << "--sex";
        QTest::newRow("bad age band") << QStringList{QStringLiteral("--ages"), QStringLiteral("3-7"), QStringLiteral("MiEpiTop")}
                                      << 2 << "--ages";
        QTest::newRow("period outside the dataframe")
            << QStringList{QStringLiteral("--from"), QStringLiteral("01-01-1990"), QStringLiteral("MiEpiTop")} << 2
            << "--from";
        // MiEpiMed with no --codes is refused as "not available", not as an unknown command.
        QTest::newRow("disabled by the selection") << QStringList{QStringLiteral("MiEpiMed")} << 2 << "not available";
        QTest::newRow("disabled by the dataframe") << QStringList{QStringLiteral("-d"), QStringLiteral("9"),
                                                                  QStringLiteral("MiRfeTop")}
                                                   << 2 << "not available";
        // With the port set to 1, no server is reached, so this is a database error (status 1)
        // rather than bad input.
        QTest::newRow("server out of reach") << QStringList{QStringLiteral("--port"), QStringLiteral("1"),
                                                            QStringLiteral("MiEpiTop")}
                                             << 1 << "connect";
    }

    void exitStatuses()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, status);
        QFETCH(QString, message);
        QProcess process;
        // Starts the built executable rather than RunCli, so the exit code the operating system
        // sees is what gets checked; --database follows the command name.
        process.start(QStringLiteral(TALLION_CLI_PATH),
                      arguments + QStringList{QStringLiteral("--database"), TestDatabase()});
        // Allows the tool up to 60 seconds; a run that takes longer fails here before the exit
        // code is read.
        QVERIFY(process.waitForFinished(60000));
        const QString err = QString::fromUtf8(process.readAllStandardError());
        QVERIFY2(process.exitCode() == status, qPrintable(err));
        QVERIFY2(err.contains(message, Qt::CaseInsensitive), qPrintable(err));
        // Only a successful run is checked on stdout: with --format tsv, the header begins with an
        // empty cell followed by Code, Label and N, and a Total row follows.
        if (status == 0) {
            const QString out = QString::fromUtf8(process.readAllStandardOutput());
            QVERIFY(out.startsWith(QLatin1String("\tCode\tLabel\tN\t")));
            QVERIFY(out.contains(QLatin1String("\tTotal\t")));
        }
    }

    void selectionOptionsReachTheStatement()
    {
        // --show-sql writes the caption and the statement to stderr, so each selection option can
        // be traced into the SQL.
        const TCliRun run = RunCliInProcess({QStringLiteral("--sex"), QStringLiteral("female"), QStringLiteral("--ages"),
                                          QStringLiteral("0-14,65+"), QStringLiteral("--status"), QStringLiteral("N"),
                                          QStringLiteral("--encounters"), QStringLiteral("O,H"), QStringLiteral("--tranches"),
                                          QStringLiteral("1995"), QStringLiteral("--show-sql"), QStringLiteral("MiDiaTop")});
        QVERIFY2(run.status == ceOk, qPrintable(run.err));
        QVERIFY(run.err.contains(QLatin1String("Caption: Top 20 of diagnoses N O,H F0-14,65+")));
        // "--sex female" must become p.sex=1 and "--ages 0-14,65+" an or of the two bands, as this
        // line expects.
        QVERIFY(run.err.contains(QLatin1String("(p.age between 0 and 14 or p.age>=65) and p.sex=1")));
        // "--encounters O,H" must become EncType In ('1','2'), "--status N" must become d.Nox='1',
        // and "--tranches 1995" must become p.Id<2000000.
        QVERIFY(run.err.contains(QLatin1String("c.EncType In ('1','2')")));
        QVERIFY(run.err.contains(QLatin1String("d.Nox='1'")));
        QVERIFY(run.err.contains(QLatin1String("(p.Id<2000000)")));
        // Women aged 0-14 or 65+ of 1995, new episodes at office encounters
        // and house calls: K86 and U01 (72), R74 (88); the administrative
        // encounter's A97 stays out.
        const QVector<QStringList> csv = ParseCsv(run.out);
        // Five lines: the header, the three diagnoses K86, U01 and R74, and the Total row.
        QCOMPARE(csv.size(), 5);
        // Column 3 of the Total row is the N, and it is "3".
        QCOMPARE(csv.last().at(3), QStringLiteral("3"));
    }

    // ATC codes count the prescriptions of their generic products, once
    // where groups overlap; a code without products is said to count
    // nothing, and alone it leaves the medication menu off.
    void atcCodesCountTheirGenericProducts()
    {
        // C07, c and N02 are given together as ATC codes; N02 alone has no generic products, and
        // only a note on stderr reports it.
        const TCliRun run = RunCliInProcess({QStringLiteral("--code-type"), QStringLiteral("atc"), QStringLiteral("--codes"),
                                          QStringLiteral("C07,c,N02"), QStringLiteral("MiMedTop")});
        QVERIFY2(run.status == ceOk, qPrintable(run.err));
        QVERIFY(run.err.contains(QLatin1String("ATC code N02 has no generic products")));
        // Maps column 1 (the code) to column 3 (the N) for each row with more than three cells; a
        // later row with the same code overwrites an earlier one.
        QMap<QString, QString> counts;
        for (const QStringList &row : ParseCsv(run.out))
            if (row.size() > 3)
                counts.insert(row.at(1), row.at(3));
        QCOMPARE(counts.value(QStringLiteral("1001")), QStringLiteral("4"));
        QCOMPARE(counts.value(QStringLiteral("1002")), QStringLiteral("2"));
        QCOMPARE(counts.value(QStringLiteral("1003")), QStringLiteral("1"));
        // 1004 must not appear among the rows at all.
        QVERIFY(!counts.contains(QStringLiteral("1004")));

        // N02 alone, as an atc3 code, leaves MiMedTop unavailable, which is bad input with status
        // 2.
        const TCliRun none = RunCliInProcess({QStringLiteral("--code-type"), QStringLiteral("atc3"), QStringLiteral("--codes"),
                                           QStringLiteral("N02"), QStringLiteral("MiMedTop")});
        QCOMPARE(none.status, 2);
        QVERIFY(none.err.contains(QLatin1String("not available")));
    }
};

QTEST_MAIN(TestCli)
#include "tst_cli.moc"
