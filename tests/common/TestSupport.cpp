/*
 * Shared test set-up. Settings are moved once per process into a temporary folder, sessions are
 * rebuilt on a dataframe, and the registry connection is checked. CSV output and top-N results are
 * turned into plain values that tests can compare. InitSession calls IsolateSettings itself, so
 * any test that starts with InitSession has isolated settings.
 */
#include "TestSupport.h"

#include "analyses/uAnalyses.h"
#include "analyses/uMaakTop.h"
#include "data/Datamod.h"
#include "state/uErrors.h"
#include "state/uSetting.h"

#include <QCoreApplication>
#include <QDir>
#include <QSettings>

void IsolateSettings()
{
    // The static flag makes the redirection happen once per process. Later calls return at once.
    static bool done = false;
    if (done)
        return;
    done = true;
    // The process id in the folder name keeps test runs apart. With pid 4242 the folder is the
    // temp path followed by "/tallion-test-settings-4242".
    const QString folder = QDir::tempPath() + QStringLiteral("/tallion-test-settings-%1")
                                                   .arg(QCoreApplication::applicationPid());
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, folder);
    // Both the native and the INI user-scope paths point to the same folder.
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, folder);
}

void InitSession(QChar dataframe)
{
    IsolateSettings();
    // Any existing state is freed first, so the state created below is always new.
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
        // A failed connection becomes its message text. An empty string means the connection
        // works.
        return error.Message();
    }
    return QString();
}

QVector<QStringList> ParseCsv(const QString &text)
{
    QVector<QStringList> rows;
    QStringList row;
    QString cell;
    bool quoted = false;
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (quoted) {
            // Inside quotes, two quote marks in a row give one quote in the cell. Both marks are
            // used up by the ++i.
            if (c == QLatin1Char('"') && i + 1 < text.size() && text.at(i + 1) == QLatin1Char('"')) {
                cell += c;
                ++i;
            } else if (c == QLatin1Char('"')) {
                quoted = false;
            } else {
                cell += c;
            }
        } else if (c == QLatin1Char('"')) {
            // Outside quotes, commas and newlines split cells and rows, and '\r' is dropped. For
            // example a,"b,""c""" followed by a newline gives the row [a, b,"c"].
            quoted = true;
        } else if (c == QLatin1Char(',')) {
            row << cell;
            cell.clear();
        } else if (c == QLatin1Char('\n')) {
            row << cell;
            rows << row;
            row.clear();
            cell.clear();
        } else if (c != QLatin1Char('\r')) {
            cell += c;
        }
    }
    // A last row with no newline after it is still added, but a final newline does not add an
    // empty row.
    if (!cell.isEmpty() || !row.isEmpty())
        rows << (row << cell);
    return rows;
}

std::shared_ptr<TTopResult> RunTop(const TSelection &selection, const char *item)
{
    const std::shared_ptr<TAnalysisResult> result = RunAnalysis(QString::fromLatin1(item), selection);
    // dynamic_pointer_cast gives nullptr when the analysis returns another kind of result.
    return std::dynamic_pointer_cast<TTopResult>(result);
}

QMap<QString, int> CountsPerCode(const TTopResult &result)
{
    QMap<QString, int> counts;
    for (const TFreq &entry : result.rij)
        counts[entry.Code] += entry.Aantal;
    return counts;
}
