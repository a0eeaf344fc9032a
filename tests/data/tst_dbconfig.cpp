// Where the connection comes from: option files, settings and environment.

#include "TestSupport.h"

#include "data/uDbConfig.h"
#include "state/uSetting.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Returns the path even when the file could not be opened, since the write result is not checked;
// a later ReadOptionFile on that path then finds no file.
QString WriteFile(const QTemporaryDir &dir, const QString &name, const QByteArray &text)
{
    const QString path = dir.filePath(name);
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(text);
    return path;
}

// The environment variables that ReadConnectionSettings is expected to read, as precedence shows.
// init unsets each of them before every test, so values from the shell running the tests cannot
// change the expected results.
const char *const kEnvNames[] = {"TALLION_OPTION_FILE", "TALLION_DB_HOST", "TALLION_DB_PORT",
                                 "TALLION_DB_USER",     "TALLION_DB_NAME", "TALLION_DB_PASSWORD"};

}  // namespace

class TestDbConfig : public QObject {
    Q_OBJECT

private:
    // Values of the kEnvNames variables that were set before the run, keyed by name. A variable
    // that was unset is not stored, so cleanupTestCase leaves it unset.
    QHash<QByteArray, QByteArray> fSavedEnv;

private slots:
    // Runs once, before the first init has unset anything, so it captures the caller's own values.
    void initTestCase()
    {
        for (const char *name : kEnvNames)
            if (qEnvironmentVariableIsSet(name))
                fSavedEnv.insert(name, qgetenv(name));
    }

    // Runs before each test. The session is started before Registry is cleared, so each test reads
    // settings with no stored values and no variables set.
    void init()
    {
        for (const char *name : kEnvNames)
            qunsetenv(name);
        InitSession();
        Registry().clear();
    }

    // Puts back the variables saved in initTestCase, then ends the session.
    void cleanupTestCase()
    {
        for (auto it = fSavedEnv.constBegin(); it != fSavedEnv.constEnd(); ++it)
            qputenv(it.key().constData(), it.value());
        FreeSession();
    }

    // The text covers both comment marks, spaces around "=" and a quoted password whose "#" and
    // "=" stay part of the value. It also has the section "[Tallion]", which is read back as
    // "tallion", and the bare key "skip-ssl", which is read back as "skip_ssl".
    void readsOptionFiles()
    {
        QTemporaryDir dir;
        const QString path = WriteFile(dir, QStringLiteral("my.cnf"),
                                       "# comment\n[client]\nhost = db.example.org\nport=3307\n"
                                       "user=reader\npassword=\"p#ss w=rd\"\n; other comment\n"
                                       "[Tallion]\ndatabase=registry\nskip-ssl\n");
        const TOptionFile options = ReadOptionFile(path);
        QCOMPARE(options.value(QStringLiteral("client")).value(QStringLiteral("host")), QStringLiteral("db.example.org"));
        QCOMPARE(options.value(QStringLiteral("client")).value(QStringLiteral("password")), QStringLiteral("p#ss w=rd"));
        QCOMPARE(options.value(QStringLiteral("tallion")).value(QStringLiteral("database")), QStringLiteral("registry"));
        QVERIFY(options.value(QStringLiteral("tallion")).contains(QStringLiteral("skip_ssl")));
        // A file that does not exist yields an empty result rather than an error.
        QVERIFY(ReadOptionFile(dir.filePath(QStringLiteral("missing.cnf"))).isEmpty());
    }

    // Later sources win: defaults, settings, option file, environment. The
    // password never comes from the settings.
    void precedence()
    {
        // With no settings, file or variables, only the built-in defaults apply.
        TConnectionSettings defaults = ReadConnectionSettings();
        QCOMPARE(defaults.port, 3366);
        QCOMPARE(defaults.user, QStringLiteral("test"));
        QCOMPARE(defaults.database, QStringLiteral("tallion"));

        QTemporaryDir dir;
        const QString path = WriteFile(dir, QStringLiteral("client.cnf"),
                                       "[client]\nport=4000\npassword=secret\n[tallion]\ndatabase=fromfile\n");
        // The settings give host 3999-port and user values, but the option file named by
        // DatabaseOptionFile overrides the port to 4000. The "Password" setting is ignored, so the
        // password comes from the file, and the database comes from the file's [tallion] section.
        RegWrite(QStringLiteral("DatabaseServer"), QStringLiteral("settings-host"));
        RegWrite(QStringLiteral("DatabasePort"), QStringLiteral("3999"));
        RegWrite(QStringLiteral("DatabaseUser"), QStringLiteral("settings-user"));
        RegWrite(QStringLiteral("Password"), QStringLiteral("not-this"));
        RegWrite(QStringLiteral("DatabaseOptionFile"), path);
        TConnectionSettings settings = ReadConnectionSettings();
        QCOMPARE(settings.host, QStringLiteral("settings-host"));
        QCOMPARE(settings.user, QStringLiteral("settings-user"));
        QCOMPARE(settings.port, 4000);
        QCOMPARE(settings.password, QStringLiteral("secret"));
        QCOMPARE(settings.database, QStringLiteral("fromfile"));
        QCOMPARE(settings.optionFile, path);
        // Describe must not reveal the password.
        QVERIFY(!settings.Describe().contains(QLatin1String("secret")));

        // The environment overrides the file for the database name and the password. "not a port"
        // does not parse, so the port from the file (4000) is kept.
        qputenv("TALLION_DB_NAME", "tallion_test");
        qputenv("TALLION_DB_PORT", "not a port");
        qputenv("TALLION_DB_PASSWORD", "from-env");
        settings = ReadConnectionSettings();
        QCOMPARE(settings.database, QStringLiteral("tallion_test"));
        QCOMPARE(settings.port, 4000);
        QCOMPARE(settings.password, QStringLiteral("from-env"));
    }

    // Without a stored value the local server uses a built-in password; a DatabaseLocalPassword
    // setting replaces it. The port and user have no such setting here.
    void localServerPasswordIsASetting()
    {
        QCOMPARE(LocalServerSettings().password, QStringLiteral("Plomvd_82"));
        QCOMPARE(LocalServerSettings().port, 3306);
        QCOMPARE(LocalServerSettings().user, QStringLiteral("root"));
        RegWrite(QStringLiteral("DatabaseLocalPassword"), QStringLiteral("changed"));
        QCOMPARE(LocalServerSettings().password, QStringLiteral("changed"));
    }
};

QTEST_GUILESS_MAIN(TestDbConfig)
#include "tst_dbconfig.moc"
