// Selection files between the program and tallion-cli: a result window's
// selection file makes the same table in the tool, cell for cell; options
// written with --save-selection and read with --selection make the same
// table as the options; options beside --selection replace its parts.

#include "CliRun.h"
#include "GridCsvCompare.h"
#include "TestSupport.h"

#include "analyses/uAnalyses.h"
#include "analyses/uCodeLists.h"
#include "cli/uCli.h"
#include "main/uAnalysisCommands.h"
#include "state/uSelection.h"
#include "state/uSelectionText.h"
#include "windows/fFqSexAge.h"
#include "windows/fSexAgeGraph.h"
#include "windows/fStandardGrid.h"
#include "windows/fTop40Chart.h"
#include "windows/fTop40Result.h"
#include "windows/fTop40ResultAge.h"

#include <QTemporaryDir>
#include <QToolButton>
#include <QTextStream>
#include <QtTest>

namespace {

// The session's selection as the dialogs leave it: parts by name=value,
// codes of a kind.
void SelectInSession(QChar dataframe, const QStringList &parts, const QString &kind, const QStringList &codes)
{
    // Starts from a fresh session on the row's dataframe, so nothing chosen in an earlier row
    // carries into this one.
    InitSession(dataframe);
    TSelection selection = TakeSelection();
    for (const QString &part : parts) {
        // The name is the text before the first '='. section(…, 1) with no end takes every later
        // section, so in "ages=0-14,65+" the value is "0-14,65+", and a value that itself holds
        // '=' stays whole.
        const QString name = part.section(QLatin1Char('='), 0, 0);
        // Compares the name with the name of every selection part. A name that matches no part is
        // skipped without an error.
        for (int i = 0; i < kSelectionPartCount; ++i)
            if (SelectionPartName(TSelectionPart(i)) == name)
                SetSelectionPart(selection, TSelectionPart(i), part.section(QLatin1Char('='), 1));
    }
    // Codes are resolved only when the row has some, so rows with an empty kind never pass that
    // empty name to CodeTypeFromName.
    if (!codes.isEmpty())
        ApplyCodeSelection(selection.setting,
                           ResolveCodeSelection(CodeTypeFromName(kind), codes, selection.frame.FIcpcType));
    // Pane texts are worked out again from the changed setting and frame before the setting is
    // stored.
    UpdatePaneTexts(selection.setting, selection.frame);
    // Only the setting is assigned back to the session; the frame is only read here.
    Setting() = selection.setting;
}

}  // namespace

// The slots run one after another on one object. They share the temporary folder and the registry
// connection made in initTestCase.
class TestSelectionFileCli : public QObject {
    Q_OBJECT

    QTemporaryDir fFolder;

    // All files go into one temporary folder that lives as long as the test object. Names repeat,
    // so each row overwrites the file of the same name from the row before.
    QString File(const char *name) const { return fFolder.filePath(QString::fromLatin1(name)); }

private slots:
    void initTestCase()
    {
        // Settings are isolated before the registry is reached. REQUIRE_TEST_REGISTRY fails the
        // test case with the client's message when there is no connection.
        IsolateSettings();
        REQUIRE_TEST_REGISTRY();
    }

    void windowFileTool_data()
    {
        // item is the menu item run both in the program and in the tool.
        QTest::addColumn<QString>("item");
        // dataframe is the one-character dataframe the session starts on.
        QTest::addColumn<QChar>("dataframe");
        // parts are name=value pairs in the form SelectInSession splits.
        QTest::addColumn<QStringList>("parts");
        // kind is a code type name; it is empty only in rows without codes.
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QStringList>("codes");
        QTest::newRow("diagnoses of women and children, per age group")
            << "MiDiaTop" << QChar('1') << QStringList{"sex=female", "ages=0-14,65+", "top=age", "status=NX"} << ""
            << QStringList{};
        QTest::newRow("hypertension by sex and age, yearly blocks, broad groups")
            << "MiEpiNum" << QChar('1') << QStringList{"rates=years", "age-groups=broad", "tranches=1995,1996"}
            << "icpc" << QStringList{"K86"};
        QTest::newRow("drugs for hypertension, office encounters") << "MiEpiMed" << QChar('1')
                                                                    << QStringList{"encounters=O", "from=01-01-1995",
                                                                                   "until=01-01-1997"}
                                                                    << "icpc" << QStringList{"K86", "Z'1"};
        QTest::newRow("ATC groups") << "MiMedTop" << QChar('1') << QStringList{"episode-certainty=both"} << "atc3"
                                    << QStringList{"C07", "C09"};
        // This row runs on dataframe 4 with a top per practice over tranches 1 and 2, not on the
        // yearly dataframe 1.
        QTest::newRow("practices compared") << "MiEpiTop" << QChar('4') << QStringList{"top=practice", "tranches=1,2"}
                                            << "" << QStringList{};
    }

    void windowFileTool()
    {
        QFETCH(QString, item);
        QFETCH(QChar, dataframe);
        QFETCH(QStringList, parts);
        QFETCH(QString, kind);
        QFETCH(QStringList, codes);

        SelectInSession(dataframe, parts, kind, codes);
        // The analysis runs on the selection as SelectInSession left it in the session.
        const std::shared_ptr<const TAnalysisResult> result = RunAnalysis(item, TakeSelection());
        // qobject_cast gives nullptr when the result window is not a TFrmStandardGrid, and the
        // QVERIFY then stops the row.
        std::unique_ptr<TFrmStandardGrid> window(qobject_cast<TFrmStandardGrid *>(NewResultWindow(nullptr, result)));
        QVERIFY(window);
        window->show();
        const QString file = File("window.tsel");
        // The selection file is written from the window itself, not from the session.
        window->SaveSelection(file);
        // Later changes of the session reach neither the window nor its file.
        InitSession(QLatin1Char('1'));

        // The tool gets only the file and the item, with no other options, so its table can come
        // only from the file.
        const TCliRun run = RunCliInProcess({QStringLiteral("--selection"), file, item});
        // On failure the tool's error text is printed with the check.
        QVERIFY2(run.status == ceOk, qPrintable(run.err));
        const QVector<QStringList> csv = ParseCsv(run.out);
        const TGrid &grid = *window->GrResult;
        // More than two rows are required so that two empty or header-only tables cannot pass as
        // equal.
        QVERIFY(grid.RowCount() > 2);
        // GridCsvDifference is empty only when the grid and the CSV agree. Otherwise its text
        // explains the mismatch.
        const QString difference = GridCsvDifference(grid, csv);
        QVERIFY2(difference.isEmpty(), qPrintable(difference));
        // The session is freed so the next row or test starts without it.
        FreeSession();
    }

    // Options -> file -> tool gives the table of the options; options beside
    // the file replace its parts, a new dataframe drops its years.
    void optionsFileTool_data()
    {
        // saved holds the options written to the file with --save-selection.
        QTest::addColumn<QStringList>("saved");
        // beside holds the options given next to --selection.
        QTest::addColumn<QStringList>("beside");
        // same holds the options that, given alone, must make the same table.
        QTest::addColumn<QStringList>("same");
        QTest::addColumn<QString>("item");
        // Both of the first two rows save this list; only the second one replaces a part.
        const QStringList women = {"--sex", "female", "--ages", "0-14,65+", "--status", "N", "--encounters", "O,H",
                                   "--tranches", "1995"};
        QTest::newRow("as saved") << women << QStringList{} << women << "MiDiaTop";
        // Only --sex is given beside the file, so every other part of the expected options is the
        // same as in the saved file.
        QTest::newRow("sex replaced") << women << QStringList{"--sex", "male"}
                                      << QStringList{"--sex", "male", "--ages", "0-14,65+", "--status", "N", "--encounters",
                                                     "O,H", "--tranches", "1995"}
                                      << "MiDiaTop";
        // The file holds atc3 codes C07 and C09 with a top per age. Giving --codes K86 beside it
        // replaces the codes, and the direct run has no --code-type, so the kind goes back to ICPC
        // while top=age stays from the file.
        QTest::newRow("codes replaced, kind back to ICPC")
            << QStringList{"--code-type", "atc3", "--codes", "C07", "--top", "age"} << QStringList{"--codes", "K86"}
            << QStringList{"--codes", "K86", "--top", "age"} << "MiEpiMed";
        // The file holds tranche 1996 and sex female. With -d m beside it, the expected options
        // keep the sex and drop the tranche.
        QTest::newRow("another dataframe") << QStringList{"--tranches", "1996", "--sex", "female"}
                                           << QStringList{"-d", "m"} << QStringList{"-d", "m", "--sex", "female"}
                                           << "MiEpiTop";
    }

    void optionsFileTool()
    {
        QFETCH(QStringList, saved);
        QFETCH(QStringList, beside);
        QFETCH(QStringList, same);
        QFETCH(QString, item);
        const QString file = File("options.tsel");
        // Saving runs with no item, and the check after it requires that it print nothing.
        const TCliRun save = RunCliInProcess(saved + QStringList{QStringLiteral("--save-selection"), file});
        QVERIFY2(save.status == ceOk, qPrintable(save.err));
        QVERIFY(save.out.isEmpty());

        // The file comes first, then the options that replace its parts, then the item.
        const TCliRun fromFile = RunCliInProcess(QStringList{QStringLiteral("--selection"), file} + beside + QStringList{item});
        QVERIFY2(fromFile.status == ceOk, qPrintable(fromFile.err));
        const TCliRun direct = RunCliInProcess(same + QStringList{item});
        QVERIFY2(direct.status == ceOk, qPrintable(direct.err));
        // The two outputs are compared as whole text, so the CSV must match character for
        // character.
        QCOMPARE(fromFile.out, direct.out);
        // At least three rows are required, so two empty outputs cannot pass the comparison.
        QVERIFY(ParseCsv(direct.out).size() > 2);
    }

    // A bad file stops the tool with the file's message and no table.
    // A chart opened from a result window saves the selection of its
    // window, not that of the session.
    void chartsSaveTheirWindowsSelection()
    {
        // Both selections hold sex female and code K86. The second one adds only top=age.
        const QStringList parts = {QStringLiteral("sex=female")};
        const QStringList codes = {QStringLiteral("K86")};
        SelectInSession(QLatin1Char('1'), parts, QStringLiteral("icpc"), codes);
        const TSelection snapshot = TakeSelection();
        SelectInSession(QLatin1Char('1'), parts + QStringList{QStringLiteral("top=age")}, QStringLiteral("icpc"), codes);
        const TSelection perAge = TakeSelection();
        // The top and sex-age windows use the snapshot, and the per-age window uses perAge, so
        // each chart can be checked against a window with its own selection.
        std::unique_ptr<QDialog> top(NewResultWindow(nullptr, RunAnalysis(QStringLiteral("MiDiaTop"), snapshot)));
        std::unique_ptr<QDialog> ages(NewResultWindow(nullptr, RunAnalysis(QStringLiteral("MiDiaTop"), perAge)));
        std::unique_ptr<QDialog> sexAge(NewResultWindow(nullptr, RunAnalysis(QStringLiteral("MiEpiNum"), snapshot)));
        // Each cast gives nullptr when NewResultWindow made another window type, and the QVERIFY
        // below stops the test in that case.
        auto *topWindow = qobject_cast<TFrmTop40Result *>(top.get());
        auto *agesWindow = qobject_cast<TFrmTop40ResultAge *>(ages.get());
        auto *sexAgeWindow = qobject_cast<TFrmFqSexAge *>(sexAge.get());
        QVERIFY(topWindow && agesWindow && sexAgeWindow);
        // The session is reset after the windows are made. What the windows and charts save is
        // therefore checked against a session that no longer holds the female K86 selection.
        InitSession(QLatin1Char('1'));

        // Clicking the chart button makes the chart, which is then found as a child of its window.
        topWindow->BtChart->click();
        agesWindow->BtChart->click();
        // The sex-age window makes three charts through its own methods. Each chart is paired with
        // the window it came from.
        const QList<std::pair<TFrmStandard *, TFrmStandard *>> charts = {
            {topWindow, topWindow->findChild<TFrmTop40Chart *>()},
            {agesWindow, agesWindow->findChild<TFrmTop40Chart *>()},
            {sexAgeWindow, sexAgeWindow->NewNumbersGraph()},
            {sexAgeWindow, sexAgeWindow->NewRatesGraph()},
            {sexAgeWindow, sexAgeWindow->NewTimeChart()}};
        // Every call writes to the same file and reads it back, so one save cannot be mistaken for
        // another. A file that cannot be opened reads as an empty byte array.
        const auto saved = [this](const TFrmStandard &window) {
            const QString file = File("saved.tsel");
            window.SaveSelection(file);
            QFile text(file);
            return text.open(QIODevice::ReadOnly) ? text.readAll() : QByteArray();
        };
        for (const auto &[window, chart] : charts) {
            QVERIFY(chart);
            const QByteArray expected = saved(*window);
            // Finding K86 shows that the window saved its own selection and not the reset
            // session's.
            QVERIFY(expected.contains("K86"));
            // The chart must write the same bytes as its window.
            QCOMPARE(saved(*chart), expected);
        }
        FreeSession();
    }

    void badFileStops()
    {
        const QString file = File("bad.tsel");
        QFile bad(file);
        QVERIFY(bad.open(QIODevice::WriteOnly));
        bad.write("format = 1\ndataframe = 1\ncodes = K86,\"Q,99\"\n");
        bad.close();
        const TCliRun run = RunCliInProcess({QStringLiteral("--selection"), file, QStringLiteral("MiEpiMed")});
        // A bad file gives the input-error status, not ceOk.
        QCOMPARE(run.status, int(ceInput));
        QVERIFY2(run.err.contains(QLatin1String("bad.tsel, line 3 (codes): Q,99 not in the list")), qPrintable(run.err));
        // No CSV is written when the file is refused.
        QVERIFY(run.out.isEmpty());

        // A file that does not exist gives the same input-error status, with a message that it
        // cannot be read.
        const TCliRun missing = RunCliInProcess({QStringLiteral("--selection"), File("none.tsel"), QStringLiteral("MiEpiTop")});
        QCOMPARE(missing.status, int(ceInput));
        QVERIFY2(missing.err.contains(QLatin1String("none.tsel: cannot be read")), qPrintable(missing.err));
    }
};

QTEST_MAIN(TestSelectionFileCli)
#include "tst_selectionfilecli.moc"
