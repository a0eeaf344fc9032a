#include "TestSupport.h"

#include "data/Datamod.h"
#include "state/uErrors.h"
#include "state/uSetting.h"

#include <QCoreApplication>
#include <QDir>
#include <QSettings>

void IsolateSettings()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    const QString folder = QDir::tempPath() + QStringLiteral("/tallion-test-settings-%1")
                                                   .arg(QCoreApplication::applicationPid());
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, folder);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, folder);
}

void InitSession(QChar dataframe)
{
    IsolateSettings();
    if (SessionStateExists())
        FreeSessionState();
    // A fresh selection state holds the main window's defaults.
    CreateSessionState();
    SetupDataframe(dataframe);
}

void FreeSession()
{
    if (SessionStateExists())
        FreeSessionState();
}

QString ConnectTestRegistry()
{
    Dm().SetConnectionSettings(ReadConnectionSettings());
    try {
        Dm().Connection();
    } catch (const ETallionError &error) {
        return error.Message();
    }
    return QString();
}
