// The Help and Info commands and the table export as the main window runs
// them: every item has its command, the help opens on its page, and the
// export checks the table name before it asks for a file.

#include "TestSupport.h"

#include "main/fTopMain.h"
#include "main/uHelpCommands.h"
#include "viewer/fHelpViewer.h"

#include <QApplication>
#include <QAction>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

// Runs one main window, made in initTestCase, through every test. The export prompts are replaced
// by lambdas that record what the command asked and answer from fields. Each export test sets
// fTableAnswer and fFileAnswer and clears the recorded lists before it runs the command.
class TestHelpCommands : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void everyHelpAndInfoItemHasItsCommand();
    void helpOpensOnItsPage();
    void helpContextOfWhatTheUserIsIn();
    void exportRejectsATableOutsideTheRegistry();
    void exportWritesTheTable();

private:
    // Kept across all tests, so a help window opened by one test is closed by that test.
    std::unique_ptr<TFrmTopMain> fWindow;
    QStringList fErrors;
    // Every default file name the export proposed, in order.
    QStringList fAskedFiles;
    QStringList fInformed;
    QString fTableAnswer;
    QString fFileAnswer;
    QTemporaryDir fDir;
};

// Settings are isolated before the window is made, so the test reads no stored state.
void TestHelpCommands::initTestCase()
{
    IsolateSettings();
    REQUIRE_TEST_REGISTRY();
    TFrmTopMain::SetCloseConfirmation([](QWidget *) { return true; });
    fWindow = std::make_unique<TFrmTopMain>();
    fWindow->FormShow(false);
    fWindow->SetErrorSink([this](const QString &message) { fErrors << message; });
    TExportPrompts prompts;
    // Answers only when the proposed default is "diaregel1" and returns an empty string otherwise,
    // so any other default behaves like a cancelled prompt.
    prompts.askTable = [this](const QString &defaultName) {
        return defaultName == QLatin1String("diaregel1") ? fTableAnswer : QString();
    };
    // Records the proposed default file and returns the path the test chose.
    prompts.askFile = [this](const QString &defaultFile) {
        fAskedFiles << defaultFile;
        return fFileAnswer;
    };
    prompts.inform = [this](const QString &text) { fInformed << text; };
    SetExportPrompts(prompts);
}

void TestHelpCommands::everyHelpAndInfoItemHasItsCommand()
{
    // Each Help, Info and export item must have a command handler bound to its name.
    for (const char *item : {"MiHelpContents", "MiHelpSearch", "MiHelpNew", "MiHelpIcpc", "MiInfoICPC",
                             "MiInfoGlossary", "MiInfoReferences", "MiInfoGPs", "MiFileExportXls"})
        QVERIFY2(fWindow->HasHandler(QLatin1String(item)), item);
}

void TestHelpCommands::helpOpensOnItsPage()
{
    QCOMPARE(fWindow->RunCommand(QStringLiteral("MiHelpNew")).kind, TCommandOutcome::Ran);
    TFrmHelp *help = TFrmHelp::Instance(fWindow.get());
    QVERIFY(help->isVisible());
    QCOMPARE(help->CurrentPage(), QStringLiteral("whatsnew.html"));
    QCOMPARE(fWindow->RunCommand(QStringLiteral("MiHelpContents")).kind, TCommandOutcome::Ran);
    // The same window, now on the contents.
    QCOMPARE(TFrmHelp::Instance(fWindow.get()), help);
    QCOMPARE(help->CurrentPage(), QStringLiteral("index.html"));
    // No busy cursor may be left behind once the help is open.
    QVERIFY(QApplication::overrideCursor() == nullptr);
    help->close();
}

void TestHelpCommands::helpContextOfWhatTheUserIsIn()
{
    QMenu *selection = fWindow->findChild<QMenu *>(QStringLiteral("MiSel"));
    QVERIFY(selection);
    selection->setActiveAction(fWindow->Item(QStringLiteral("MiSelICPC")));
    // For the selection menu, its active action decides the context number. The other menus give
    // one number each, and a status label gives its own. With neither a menu nor a widget, the
    // number falls back to 1.
    QCOMPARE(HelpContextOf(selection, nullptr, *fWindow), 21);
    selection->setActiveAction(fWindow->Item(QStringLiteral("MiSelMed")));
    QCOMPARE(HelpContextOf(selection, nullptr, *fWindow), 22);
    selection->setActiveAction(fWindow->Item(QStringLiteral("MiSelNox")));
    QCOMPARE(HelpContextOf(selection, nullptr, *fWindow), 20);
    QCOMPARE(HelpContextOf(fWindow->findChild<QMenu *>(QStringLiteral("MiEpi")), nullptr, *fWindow), 40);
    QCOMPARE(HelpContextOf(fWindow->findChild<QMenu *>(QStringLiteral("MiMed")), nullptr, *fWindow), 90);
    QCOMPARE(HelpContextOf(nullptr, fWindow->findChild<QLabel *>(QStringLiteral("StatusPaneDia")), *fWindow), 900);
    QCOMPARE(HelpContextOf(nullptr, nullptr, *fWindow), 1);
}

void TestHelpCommands::exportRejectsATableOutsideTheRegistry()
{
    fErrors.clear();
    fAskedFiles.clear();
    // A name absent from the registry database fails the command with an error naming it. The file
    // prompt is never reached, because the table is checked first.
    fTableAnswer = QStringLiteral("diaregel1; drop table x");
    const TCommandOutcome outcome = fWindow->RunCommand(QStringLiteral("MiFileExportXls"));
    QCOMPARE(outcome.kind, TCommandOutcome::Failed);
    QCOMPARE(fErrors, QStringList{QStringLiteral("There is no table \"diaregel1; drop table x\" in the registry database.")});
    QVERIFY(fAskedFiles.isEmpty());
}

void TestHelpCommands::exportWritesTheTable()
{
    fErrors.clear();
    fAskedFiles.clear();
    fInformed.clear();
    fTableAnswer = QStringLiteral("stam_referral_provtyp");
    // The file goes to a temporary directory that is removed with the test object.
    fFileAnswer = fDir.filePath(QStringLiteral("out.xls"));
    QCOMPARE(fWindow->RunCommand(QStringLiteral("MiFileExportXls")).kind, TCommandOutcome::Ran);
    QVERIFY(fErrors.isEmpty());
    QCOMPARE(fAskedFiles.size(), 1);
    // The proposed file name is the table name with an .xls extension.
    QVERIFY(fAskedFiles.first().endsWith(QStringLiteral("/stam_referral_provtyp.xls")));
    QFile file(fFileAnswer);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The written file must end with the expected fixed closing bytes.
    QVERIFY(file.readAll().endsWith(QByteArray::fromHex("0a000000")));
    // A successful export reports its duration in the status pane and shows no information prompt.
    QVERIFY(fWindow->PaneText(QStringLiteral("StatusPaneRest")).startsWith(QStringLiteral("It lasted: ")));
    QVERIFY(fInformed.isEmpty());
}

QTEST_MAIN(TestHelpCommands)
#include "tst_helpcommands.moc"
