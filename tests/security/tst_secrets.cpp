// The database password never shows: not in a message, the log, a window
// title, a status pane or the settings. An option file that other users can
// read or change is warned about, as the MySQL client does.

#include "CliRun.h"
#include "TestSupport.h"

#include "../dialogs/DialogTestSupport.h"

#include "cli/uCli.h"
#include "data/Datamod.h"
#include "data/uDbConfig.h"
#include "main/fTopMain.h"
#include "state/uErrors.h"
#include "state/uSetting.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTextStream>
#include <QtTest>

namespace {

// Everything the program writes through Qt's message handler.
QStringList &Log()
{
    static QStringList log;
    return log;
}

void CollectMessage(QtMsgType, const QMessageLogContext &, const QString &text)
{
    Log() << text;
}

// Every text a user or a log could see: messages, window titles of every
// top-level window, the status panes and the main window's caption.
QStringList VisibleTexts(const TFrmTopMain &window, const QStringList &messages)
{
    QStringList texts = messages + Log();
    for (const QWidget *widget : QApplication::topLevelWidgets())
        texts << widget->windowTitle();
    for (const QLabel *label : window.statusBar()->findChildren<QLabel *>())
        texts << label->text() << label->toolTip();
    return texts;
}

bool AnyContains(const QStringList &texts, const QString &secret)
{
    for (const QString &text : texts)
        if (text.contains(secret))
            return true;
    return false;
}

// The settings file as the closed main window left it.
QString FileText(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// Sets an environment variable for the life of the object.
class TEnvValue {
public:
    TEnvValue(const char *name, const QString &value) : fName(name), fWasSet(qEnvironmentVariableIsSet(name))
    {
        fOld = qgetenv(name);
        qputenv(name, value.toLocal8Bit());
    }
    ~TEnvValue()
    {
        if (fWasSet)
            qputenv(fName, fOld);
        else
            qunsetenv(fName);
    }

private:
    const char *fName;
    bool fWasSet;
    QByteArray fOld;
};

}  // namespace

class TestSecrets : public QObject {
    Q_OBJECT

    QTemporaryDir fDir;

    // A copy of the test registry's option file with the given permissions.
    QString OptionFileCopy(QFile::Permissions permissions)
    {
        const QString source = ReadConnectionSettings().optionFile;
        const QString copy = fDir.filePath(QStringLiteral("client-%1.cnf").arg(int(permissions), 0, 16));
        QFile::remove(copy);
        if (!source.isEmpty())
            QFile::copy(source, copy);
        else {
            QFile file(copy);
            file.open(QIODevice::WriteOnly);
        }
        QFile::setPermissions(copy, permissions);
        return copy;
    }

private slots:
    void initTestCase()
    {
        PrepareDialogTests();
        qInstallMessageHandler(CollectMessage);
    }
    void cleanupTestCase() { qInstallMessageHandler(nullptr); }

    void optionFileWarning_data()
    {
        QTest::addColumn<int>("permissions");
        QTest::addColumn<QString>("verb");
        const int owner = int(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser);
        QTest::newRow("0600") << owner << "";
        QTest::newRow("0400") << int(QFile::ReadOwner | QFile::ReadUser) << "";
        QTest::newRow("0640") << (owner | int(QFile::ReadGroup)) << "read";
        QTest::newRow("0604") << (owner | int(QFile::ReadOther)) << "read";
        QTest::newRow("0644") << (owner | int(QFile::ReadGroup | QFile::ReadOther)) << "read";
        QTest::newRow("0620") << (owner | int(QFile::WriteGroup)) << "change";
        QTest::newRow("0666") << (owner | int(QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther))
                              << "change";
    }
    void optionFileWarning()
    {
        QFETCH(int, permissions);
        QFETCH(QString, verb);
        const QString path = OptionFileCopy(QFile::Permissions(permissions));
        const QString warning = OptionFileWarning(path);
        if (verb.isEmpty()) {
            QCOMPARE(warning, QString());
            return;
        }
        QCOMPARE(warning, QStringLiteral("Warning: other users can %1 the option file %2, which holds the database "
                                         "password; make it private (chmod 600 %2)")
                              .arg(verb, path));
        QCOMPARE(OptionFileWarning(fDir.filePath(QStringLiteral("missing.cnf"))), QString());
    }

    // The warning reaches the user wherever the option file is read: the
    // settings carry it, tallion-cli writes it on standard error and the
    // program in its status bar and log. The connection still works.
    void optionFileWarningIsShown()
    {
        const QString path = OptionFileCopy(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser |
                                            QFile::ReadGroup | QFile::ReadOther);
        const TEnvValue optionFile("TALLION_OPTION_FILE", path);
        const QString warning = OptionFileWarning(path);
        QCOMPARE(ReadConnectionSettings().warning, warning);

        const TCliRun run = RunCliInProcess({QStringLiteral("-d"), QStringLiteral("p"), QStringLiteral("MiEpiTop")});
        QCOMPARE(run.status, 0);
        QVERIFY2(run.err.contains(warning), qPrintable(run.err));

        Log().clear();
        TFrmTopMain window;
        window.FormShow(false);
        QCOMPARE(window.PaneText(QStringLiteral("StatusPaneRest")), warning);
        QVERIFY(Log().contains(warning));
    }

    // With the right password: a command runs, windows open, the window
    // closes and writes its preferences. Nothing shows the password.
    void passwordNeverShows()
    {
        const QString password = ReadConnectionSettings().password;
        if (password.size() < 6)
            QSKIP("the test registry's account has no password to look for");
        Log().clear();
        QStringList errors;
        QString settingsFile;
        {
            auto window = OpenMainWindow(QLatin1Char('p'), &errors);
            settingsFile = Registry().fileName();
            REQUIRE_TEST_REGISTRY();
            QCOMPARE(window->RunCommand(QStringLiteral("MiEpiTop")).kind, TCommandOutcome::Ran);
            QCOMPARE(window->RunCommand(QStringLiteral("MiRfeTop")).kind, TCommandOutcome::Ran);
            QVERIFY2(!AnyContains(VisibleTexts(*window, errors), password), "a visible text holds the password");
            const TCliRun run = RunCliInProcess({QStringLiteral("-d"), QStringLiteral("p"), QStringLiteral("--show-sql"),
                                                 QStringLiteral("MiEpiTop")});
            QCOMPARE(run.status, 0);
            QVERIFY2(!run.out.contains(password) && !run.err.contains(password), "tallion-cli wrote the password");
            window->close();
        }
        QVERIFY(QFile::exists(settingsFile));
        QVERIFY2(!FileText(settingsFile).contains(password), "the settings hold the password");
        QVERIFY2(!AnyContains(Log(), password), "the log holds the password");
    }

    // With a wrong password: the failure is said plainly, without it.
    void wrongPasswordIsNotRepeated()
    {
        const QString wrong = QStringLiteral("Wr0ng-'pass\\word;#");
        Log().clear();
        QStringList errors;
        QString settingsFile;
        {
            auto window = OpenMainWindow(QLatin1Char('p'), &errors);
            settingsFile = Registry().fileName();
            const TEnvValue password("TALLION_DB_PASSWORD", wrong);
            Dm().SetConnectionSettings(ReadConnectionSettings());
            QCOMPARE(Dm().ConnectionSettings().password, wrong);
            const TCommandOutcome outcome = window->RunCommand(QStringLiteral("MiEpiTop"));
            QCOMPARE(outcome.kind, TCommandOutcome::Failed);
            QVERIFY2(outcome.message.contains(QLatin1String("Access denied")), qPrintable(outcome.message));
            QVERIFY(!outcome.message.contains(wrong));
            QVERIFY(!AnyContains(VisibleTexts(*window, errors), wrong));
            QVERIFY(!Dm().ConnectionSettings().Describe().contains(wrong));

            const TCliRun run = RunCliInProcess({QStringLiteral("-d"), QStringLiteral("p"), QStringLiteral("MiEpiTop")});
            QCOMPARE(run.status, 1);
            QVERIFY2(run.err.contains(QLatin1String("Access denied")), qPrintable(run.err));
            QVERIFY(!run.err.contains(wrong) && !run.out.contains(wrong));
            window->close();
        }
        Dm().SetConnectionSettings(ReadConnectionSettings());
        QVERIFY(QFile::exists(settingsFile));
        QVERIFY(!FileText(settingsFile).contains(wrong));
        QVERIFY(!AnyContains(Log(), wrong));
    }
};

QTEST_MAIN(TestSecrets)
#include "tst_secrets.moc"
