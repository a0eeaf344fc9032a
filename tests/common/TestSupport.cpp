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
    CreateSessionState();
    TSetting &s = Setting();
    s.fCodeType = 0;
    s.fNoxState = 7;
    s.fPaneDia = QStringLiteral("NXO");
    s.fVzkState = 3;
    s.fCtDiaState = 3;
    s.fCtEpState = 3;
    s.fBasePopState = false;
    s.fEncState = 31;
    s.fAgeState = kAllAgeBands;
    s.fSexState = 3;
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
