// Selection files in the main window: a file that tallion-cli wrote from its
// options opens to the panes, side panel and menu checks of that selection,
// and saving it again writes the same file; a bad file changes nothing.

#include "TestSupport.h"

#include "analyses/uSelectionFile.h"
#include "cli/uCli.h"
#include "main/fTopMain.h"
#include "main/uSelectionFileCommands.h"
#include "state/uErrors.h"
#include "state/uSelection.h"

#include <QAction>
#include <QFile>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTextStream>
#include <QtTest>

namespace {

// Uses the same database rule as RunCliInProcess: TALLION_DB_NAME when it is set, else
// "tallion_test".
QString TestDatabase()
{
    return qEnvironmentVariable("TALLION_DB_NAME", QStringLiteral("tallion_test"));
}

// Runs the tool in this process. Its standard output is thrown away, and its error text goes to
// errors when that pointer is not null.
int Cli(const QStringList &arguments, QString *errors = nullptr)
{
    QString out;
    QString err;
    QTextStream outStream(&out);
    QTextStream errStream(&err);
    // --database comes after the caller's arguments on every run.
    const int status = RunCli(arguments + QStringList{QStringLiteral("--database"), TestDatabase()}, outStream, errStream);
    // The error stream is flushed before its string is copied, so the copy holds all of the text
    // written.
    errStream.flush();
    if (errors)
        *errors = err;
    return status;
}

QString ReadText(const QString &fileName)
{
    QFile file(fileName);
    // A file that cannot be opened reads as an empty string.
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// What the window shows of its selection.
QStringList Shown(TFrmTopMain &window)
{
    // The list holds the four pane texts, then each grid row as code=label, then the title, the
    // caption and the names of the checked checkable items. It ends with the side panel's
    // visibility as "1" or "0".
    QStringList shown;
    for (const char *pane : {"StatusPaneDia", "StatusPaneEnc", "StatusPanePat", "StatusPaneTranch"})
        shown << window.PaneText(QString::fromLatin1(pane));
    const QTableWidget *grid = window.GrSelection();
    for (int row = 0; row < grid->rowCount(); ++row)
        shown << grid->item(row, 0)->text() + QLatin1Char('=') + grid->item(row, 1)->text();
    shown << window.windowTitle() << window.SelectionCaption();
    for (const QString &name : window.ItemNames())
        if (QAction *item = window.Item(name); item && item->isCheckable() && item->isChecked())
            shown << name;
    shown << QString::number(window.SizePanelVisible());
    return shown;
}

}  // namespace

class TestSelectionFileWindow : public QObject {
    Q_OBJECT

    QTemporaryDir fFolder;
    // fErrors holds the messages sent to the window's error sink. It is cleared each time a window
    // is opened.
    QStringList fErrors;
    // Both file prompts return fAnswer. An empty answer acts as a cancelled dialog, as
    // cancelAndEnabling checks.
    QString fAnswer;

    std::unique_ptr<TFrmTopMain> OpenWindow()
    {
        auto window = std::make_unique<TFrmTopMain>();
        // The window is headless, and its errors go into fErrors instead of being shown.
        window->SetHeadless(true);
        window->FormShow(false);
        fErrors.clear();
        window->SetErrorSink([this](const QString &message) { fErrors << message; });
        return window;
    }

private slots:
    void initTestCase()
    {
        IsolateSettings();
        REQUIRE_TEST_REGISTRY();
        // The close confirmation always answers yes, so closing never waits for a user.
        TFrmTopMain::SetCloseConfirmation([](QWidget *) { return true; });
        // Both the open and the save prompt return fAnswer, so each test picks the file before
        // running a command.
        SetSelectionFilePrompts({[this](const QString &) { return fAnswer; }, [this](const QString &) { return fAnswer; }});
    }

    void optionsFileWindow_data()
    {
        // options are the tool options written to the file.
        QTest::addColumn<QStringList>("options");
        // codes are the codes the side grid must list, in this order.
        QTest::addColumn<QStringList>("codes");
        QTest::newRow("practices, men of 65+, ICPC codes")
            << QStringList{"-d", "4", "--tranches", "1,3", "--sex", "male", "--ages", "65+", "--status", "NX",
                           "--episode-certainty", "certain", "--encounters", "O,H", "--top", "practice", "--rates",
                           "patients", "--age-groups", "broad", "--codes", "K86,T90"}
            << QStringList{"K86", "T90"};
        QTest::newRow("years, women, drugs by ATC, abnormal results")
            << QStringList{"--tranches", "1995,1997,1998,1999", "--sex", "female", "--code-type", "atc3", "--codes", "C07,N02",
                           "--abnormal", "--diagnosis-certainty", "uncertain", "--from", "01-01-1996", "--until",
                           "01-01-2000", "--rates", "years", "--comorbidity-period", "30"}
            << QStringList{"C07", "N02"};
        // A row without codes, which must leave the side grid empty and the side panel hidden.
        QTest::newRow("base-population frame, no codes") << QStringList{"-d", "o", "--top", "age"} << QStringList{};
    }

    void optionsFileWindow()
    {
        QFETCH(QStringList, options);
        QFETCH(QStringList, codes);
        const QString file = fFolder.filePath(QStringLiteral("options.tsel"));
        QString errors;
        // The file is written by the tool from the options, the way a user would make it.
        QCOMPARE(Cli(options + QStringList{QStringLiteral("--save-selection"), file}, &errors), int(ceOk));
        // The expected selection is built from the same options without any file, so the file's
        // round trip can be compared with it.
        const TSelection expected = SelectionFromOptions(options);

        auto window = OpenWindow();
        fAnswer = file;
        QCOMPARE(window->RunCommand(QStringLiteral("MiFileOpenSelection")).kind, TCommandOutcome::Ran);
        // A command can report Ran while still sending errors, so the error list is checked as
        // well.
        QVERIFY2(fErrors.isEmpty(), qPrintable(fErrors.join(QLatin1Char('\n'))));

        const TSetting &s = Setting();
        const TSetting &e = expected.setting;
        QCOMPARE(window->PaneText(QStringLiteral("StatusPaneDia")), e.fPaneDia);
        QCOMPARE(window->PaneText(QStringLiteral("StatusPaneEnc")), e.fPaneEnc);
        QCOMPARE(window->PaneText(QStringLiteral("StatusPanePat")), e.fPanePat);
        QCOMPARE(window->PaneText(QStringLiteral("StatusPaneTranch")), e.fPaneTranch);
        // The grid must have exactly one row per code, in the order given. Every row must show a
        // label.
        QCOMPARE(window->GrSelection()->rowCount(), codes.size());
        for (int row = 0; row < codes.size(); ++row) {
            QCOMPARE(window->GrSelection()->item(row, 0)->text(), codes.at(row));
            QVERIFY(!window->GrSelection()->item(row, 1)->text().isEmpty());
        }
        // The side panel must be visible exactly when there are codes.
        QCOMPARE(window->SizePanelVisible(), !codes.isEmpty());
        QVERIFY(window->windowTitle().endsWith(QStringLiteral("; ") + DataframeDisplayCode(expected.RegType())));
        // The data menu item is named after the dataframe in upper case. For dataframe m that is
        // MiFileDataM.
        QVERIFY(window->Item(QStringLiteral("MiFileData") + expected.RegType().toUpper())->isChecked());
        // The five-year age groups item must be checked exactly when the setting holds kBands.
        QCOMPARE(window->Item(QStringLiteral("MiSelAgeGroup5"))->isChecked(), e.fAgeGroups == kBands);
        QCOMPARE(window->Item(QStringLiteral("MiSelTestAbnormal"))->isChecked(), e.fTestAbnormal);
        // These arrays are indexed by fTop40Type and fSexAgeType, so their order must follow the
        // order of those values.
        static const char *const tops[] = {"MiSelTopNormal", "MiSelTopPerAge", "MiSelTopPerPrak"};
        static const char *const rates[] = {"MiSelSexagePerPatyear", "MiSelSexagePerPat", "MiSelSexagePerYear"};
        QVERIFY(window->Item(QLatin1String(tops[e.fTop40Type]))->isChecked());
        QVERIFY(window->Item(QLatin1String(rates[e.fSexAgeType]))->isChecked());
        QCOMPARE(s.fMedList, e.fMedList);
        // The whole selection is compared as file text, which also covers parts that no pane or
        // menu shows.
        QCOMPARE(SelectionFileText(TakeSelection()), SelectionFileText(expected));

        // Saved again from the window: the same file.
        const QString again = fFolder.filePath(QStringLiteral("again.tsel"));
        fAnswer = again;
        // Saving writes to a second file, so that the two files can be compared.
        QCOMPARE(window->RunCommand(QStringLiteral("MiFileSaveSelection")).kind, TCommandOutcome::Ran);
        // The file saved from the window must match the tool's file exactly.
        QCOMPARE(ReadText(again), ReadText(file));
        window->CloseWithoutConfirmation();
    }

    // A file that cannot be taken as a whole leaves the selection, the panes,
    // the side panel and the menus as they were.
    void badFilesChangeNothing_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("message");
        QTest::newRow("bad code") << QByteArray("format = 1\ndataframe = 4\nsex = female\ncodes = K86,\"K8'6,T90\"\n")
                                  << "bad.tsel, line 4 (codes): K8'6,T90 not in the list of icpc of dataframe 4";
        QTest::newRow("unknown key") << QByteArray("format = 1\ndataframe = 4\nsex = female\nsexes = both\n")
                                     << "bad.tsel, line 4: unknown key 'sexes'";
        // A format number above the one that can be read is refused as coming from a newer
        // version.
        QTest::newRow("newer format") << QByteArray("format = 7\ndataframe = 4\n") << "written by a newer version";
        QTest::newRow("unknown dataframe") << QByteArray("format = 1\ndataframe = q\n") << "'q' is not one of the dataframes";
        // The file names dataframe m in lower case, while the message shows M in upper case.
        QTest::newRow("code missing from the dataframe")
            << QByteArray("format = 1\ndataframe = m\nages = 0-4\ncodes = S88\n") << "S88 not in the list of icpc of dataframe M";
    }

    void badFilesChangeNothing()
    {
        QFETCH(QByteArray, text);
        QFETCH(QString, message);
        const QString good = fFolder.filePath(QStringLiteral("good.tsel"));
        // A known good file is opened first, so a change made by the bad file would show up
        // against it.
        QCOMPARE(Cli({QStringLiteral("-d"), QStringLiteral("1"), QStringLiteral("--codes"), QStringLiteral("Z'1,R74"),
                      QStringLiteral("--top"), QStringLiteral("age"), QStringLiteral("--tranches"), QStringLiteral("1996"),
                      QStringLiteral("--save-selection"), good}),
                 int(ceOk));
        auto window = OpenWindow();
        fAnswer = good;
        QCOMPARE(window->RunCommand(QStringLiteral("MiFileOpenSelection")).kind, TCommandOutcome::Ran);
        const QStringList before = Shown(*window);
        const QString selection = SelectionFileText(TakeSelection());
        // This row proves that the good file really reached the side grid before the bad one is
        // tried.
        QVERIFY(before.contains(QStringLiteral("Z'1=Quote test")));

        const QString bad = fFolder.filePath(QStringLiteral("bad.tsel"));
        QFile file(bad);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(text);
        file.close();
        fAnswer = bad;
        // Through the command, a bad file gives Failed and exactly one error message.
        const TCommandOutcome outcome = window->RunCommand(QStringLiteral("MiFileOpenSelection"));
        QCOMPARE(outcome.kind, TCommandOutcome::Failed);
        QCOMPARE(fErrors.size(), 1);
        QVERIFY2(fErrors.first().contains(message), qPrintable(fErrors.first()));
        // The panes, grid, title, menu checks and side panel must all be as they were before.
        QCOMPARE(Shown(*window), before);
        QCOMPARE(SelectionFileText(TakeSelection()), selection);

        // Directly, without the command wrapper's restoring.
        QVERIFY_THROWS_EXCEPTION(EInputError, OpenSelectionFile(*window, bad));
        // OpenSelectionFile called directly throws EInputError, and must still leave the window
        // and the selection unchanged.
        QCOMPARE(Shown(*window), before);
        QCOMPARE(SelectionFileText(TakeSelection()), selection);
        window->CloseWithoutConfirmation();
    }

    // A cancelled dialog does nothing; both items are always on.
    void cancelAndEnabling()
    {
        auto window = OpenWindow();
        // An empty answer makes the open prompt act as cancelled.
        fAnswer.clear();
        const QString before = SelectionFileText(TakeSelection());
        // A cancelled open still counts as Ran, not Failed, and changes nothing.
        QCOMPARE(window->RunCommand(QStringLiteral("MiFileOpenSelection")).kind, TCommandOutcome::Ran);
        QCOMPARE(SelectionFileText(TakeSelection()), before);
        QVERIFY(window->IsItemAvailable(QStringLiteral("MiFileOpenSelection")));
        QVERIFY(window->IsItemAvailable(QStringLiteral("MiFileSaveSelection")));
        window->CloseWithoutConfirmation();
    }
};

QTEST_MAIN(TestSelectionFileWindow)
#include "tst_selectionfilewindow.moc"
