#pragma once

// Where the connection to the registry comes from. In increasing precedence:
// built-in defaults, the settings under the program's key, a MySQL option file
// and the environment. The password only ever comes from the option file or
// the environment (or, for the local server switch, from its own setting).

#include <QMap>
#include <QString>

struct TConnectionSettings {
    QString host = QStringLiteral("127.0.0.1");
    int port = 3366;
    QString user = QStringLiteral("test");
    QString password;
    QString database = QStringLiteral("tallion");
    QString optionFile;  // the option file that was read, empty when none
    QString warning;     // about the option file's permissions, empty when private

    // "user@host:port/database", never the password.
    QString Describe() const;
};

// Sections of a MySQL option file: section name -> (key -> value). Keys are
// lower case with '-' turned into '_', values unquoted.
using TOptionFile = QMap<QString, QMap<QString, QString>>;
TOptionFile ReadOptionFile(const QString &path);

// The option file to read: env TALLION_OPTION_FILE, the "DatabaseOptionFile"
// setting, ~/.config/tallion/client.cnf, then the private demo server's file.
QString DefaultOptionFile();

// A warning when users other than the owner may read or change the option
// file, which holds the password (as the MySQL client warns); empty when the
// file is private or missing.
QString OptionFileWarning(const QString &path);

// The settings for the registry connection, as described above.
TConnectionSettings ReadConnectionSettings();

// The local server of the "DatabaseLocal" switch: localhost:3306 as root, its
// password from the "DatabaseLocalPassword" setting.
TConnectionSettings LocalServerSettings();
