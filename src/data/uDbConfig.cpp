/*
 * Builds the connection settings in layers, each one overriding only the fields it supplies:
 * stored settings, then the option file's client section (plus the database from the program's own
 * section), then the environment. ReadOptionFile parses a file into maps of lower-case sections
 * and keys. DefaultOptionFile picks that file through its own chain of fallbacks, and
 * OptionFileWarning turns its permissions into a warning text. LocalServerSettings gives fixed
 * settings for a local server.
 */
#include "uDbConfig.h"

#include "state/uSetting.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTextStream>

namespace {

// After trimming, removes one pair of matching outer quotes, single or double: "'x'" gives x,
// while "'x\"" or a lone quote stays as it is.
QString Unquote(QString value)
{
    value = value.trimmed();
    if (value.size() >= 2 && (value.startsWith(QLatin1Char('"')) || value.startsWith(QLatin1Char('\''))) &&
        value.endsWith(value.front()))
        value = value.mid(1, value.size() - 2);
    return value;
}

QString EnvValue(const char *name)
{
    return qEnvironmentVariable(name);
}

// Settings are read only when the session state exists (the program and its
// tests); the generator and small tools have none.
QString SettingText(const QString &name)
{
    // Without session state every setting reads as empty, so Apply leaves the earlier values in
    // place.
    return SessionStateExists() ? RegReadString(name, QString()) : QString();
}

// An empty string leaves its field unchanged, so each layer overrides only what it sets. The port
// must parse as an integer from 1 to 65535: "0", "70000" or "abc" keep the previous port.
void Apply(TConnectionSettings &settings, const QString &host, const QString &port, const QString &user,
           const QString &database)
{
    if (!host.isEmpty())
        settings.host = host;
    bool ok = false;
    const int portNumber = port.toInt(&ok);
    if (ok && portNumber > 0 && portNumber < 65536)
        settings.port = portNumber;
    if (!user.isEmpty())
        settings.user = user;
    if (!database.isEmpty())
        settings.database = database;
}

}  // namespace

QString TConnectionSettings::Describe() const
{
    // arg(user, host) fills %1 and %2, then %3 and %4 follow in turn, e.g.
    // "root@localhost:3306/db".
    return QStringLiteral("%1@%2:%3/%4").arg(user, host).arg(port).arg(database);
}

TOptionFile ReadOptionFile(const QString &path)
{
    TOptionFile sections;
    QFile file(path);
    // A missing or unreadable file gives an empty map, not an error.
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return sections;
    QTextStream in(&file);
    // Starts empty, so keys before the first [section] line are stored under the empty section
    // name.
    QString section;
    while (!in.atEnd()) {
        const QString line = in.readLine().trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')) || line.startsWith(QLatin1Char(';')))
            continue;
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            section = line.mid(1, line.size() - 2).trimmed().toLower();
            continue;
        }
        const int eq = line.indexOf(QLatin1Char('='));
        // A line without '=' is a bare flag and is stored with an empty value. "Skip-Ssl" becomes
        // "skip_ssl", and a repeated key keeps its last value.
        QString key = (eq < 0 ? line : line.left(eq)).trimmed().toLower();
        key.replace(QLatin1Char('-'), QLatin1Char('_'));
        sections[section][key] = eq < 0 ? QString() : Unquote(line.mid(eq + 1));
    }
    return sections;
}

QString DefaultOptionFile()
{
    const QString fromEnv = EnvValue("TALLION_OPTION_FILE");
    if (!fromEnv.isEmpty())
        return fromEnv;
    const QString fromSetting = SettingText(QStringLiteral("DatabaseOptionFile"));
    if (!fromSetting.isEmpty())
        return fromSetting;
    const QString userFile =
        QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/tallion/client.cnf");
    if (QFileInfo::exists(userFile))
        return userFile;
    QString dataDir = EnvValue("TALLION_DATA_DIR");
    if (dataDir.isEmpty())
        dataDir = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/tallion");
    const QString demoFile = dataDir + QStringLiteral("/client.cnf");
    return QFileInfo::exists(demoFile) ? demoFile : userFile;
}

QString OptionFileWarning(const QString &path)
{
    const QFileInfo info(path);
    if (!info.exists())
        return QString();
    // Any group or other bit triggers the warning. Write bits decide the wording, so a file others
    // can both read and write is reported as "change".
    const QFile::Permissions others = QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther;
    if (!(info.permissions() & others))
        return QString();
    const bool writable = info.permissions() & (QFile::WriteGroup | QFile::WriteOther);
    return QStringLiteral("Warning: other users can %1 the option file %2, which holds the database password; "
                          "make it private (chmod 600 %2)")
        .arg(writable ? QStringLiteral("change") : QStringLiteral("read"), path);
}

TConnectionSettings ReadConnectionSettings()
{
    TConnectionSettings settings;
    Apply(settings, SettingText(QStringLiteral("DatabaseServer")), SettingText(QStringLiteral("DatabasePort")),
          SettingText(QStringLiteral("DatabaseUser")), SettingText(QStringLiteral("DatabaseName")));

    const QString optionFile = DefaultOptionFile();
    // With no file, optionFile and warning stay empty.
    if (QFileInfo::exists(optionFile)) {
        const TOptionFile options = ReadOptionFile(optionFile);
        const QMap<QString, QString> client = options.value(QStringLiteral("client"));
        Apply(settings, client.value(QStringLiteral("host")), client.value(QStringLiteral("port")),
              client.value(QStringLiteral("user")),
              options.value(QStringLiteral("tallion")).value(QStringLiteral("database")));
        // contains rather than a non-empty check, so a "password=" line, or a bare "password",
        // sets an empty password on purpose.
        if (client.contains(QStringLiteral("password")))
            settings.password = client.value(QStringLiteral("password"));
        settings.optionFile = optionFile;
        settings.warning = OptionFileWarning(optionFile);
    }

    Apply(settings, EnvValue("TALLION_DB_HOST"), EnvValue("TALLION_DB_PORT"), EnvValue("TALLION_DB_USER"),
          EnvValue("TALLION_DB_NAME"));
    // IsSet rather than non-empty, so a variable set to an empty value also overrides the
    // password.
    if (qEnvironmentVariableIsSet("TALLION_DB_PASSWORD"))
        settings.password = EnvValue("TALLION_DB_PASSWORD");
    return settings;
}

TConnectionSettings LocalServerSettings()
{
    TConnectionSettings settings;
    settings.host = QStringLiteral("localhost");
    settings.user = QStringLiteral("root");
    settings.port = 3306;
    settings.password = SettingText(QStringLiteral("DatabaseLocalPassword"));
    // The stored setting counts only when session state exists and the value is present in it,
    // even if empty; otherwise the fixed value on the next line is used.
    if (!SessionStateExists() || !RegValueExists(QStringLiteral("DatabaseLocalPassword")))
        settings.password = QStringLiteral("Plomvd_82");
    return settings;
}
