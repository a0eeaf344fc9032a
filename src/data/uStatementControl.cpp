/*
 * Cancel starts a helper thread. It opens a separate connection with the data module's settings
 * and sends KILL QUERY for the id that the controlled thread published, repeating until Done. The
 * mutex guards the done flag and the kill error, and the condition variable wakes the loop early.
 * The destructor marks the control done and waits for the helper.
 */
#include "uStatementControl.h"

#include "data/Datamod.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>

#include <chrono>

namespace {

// Gives each kill connection a distinct name, since QSqlDatabase connection names are shared by
// the whole process.
std::atomic<int> gKillConnections{0};

}  // namespace

TStatementControl::TStatementControl() = default;

TStatementControl::~TStatementControl()
{
    Done();
    if (fKiller)
        fKiller->wait();
}

void TStatementControl::Cancel()
{
    // exchange returns the old value, so only the first call starts a kill thread.
    if (fCancelled.exchange(true))
        return;
    fKiller.reset(QThread::create([this] { KillLoop(); }));
    fKiller->start();
}

void TStatementControl::Done()
{
    {
        const std::lock_guard<std::mutex> lock(fMutex);
        fDone = true;
    }
    fWake.notify_all();
}

QString TStatementControl::KillError() const
{
    const std::lock_guard<std::mutex> lock(fMutex);
    return fKillError;
}

void TStatementControl::KillLoop()
{
    const TConnectionSettings settings = Dm().ConnectionSettings();
    const QString name = QStringLiteral("tallion-kill-%1").arg(++gKillConnections);
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), name);
        db.setHostName(settings.host);
        db.setPort(settings.port);
        db.setUserName(settings.user);
        db.setPassword(settings.password);
        db.setDatabaseName(settings.database);
        db.setConnectOptions(QStringLiteral("MYSQL_OPT_CONNECT_TIMEOUT=10"));
        if (!db.open()) {
            const std::lock_guard<std::mutex> lock(fMutex);
            fKillError = db.lastError().text();
        } else {
            QSqlQuery kill(db);
            std::unique_lock<std::mutex> lock(fMutex);
            while (!fDone) {
                const qint64 id = fConnectionId;
                if (id > 0) {
                    // Unlocked while the server answers, so Done and KillError need not wait for
                    // it.
                    lock.unlock();
                    // An id whose statement already ended answers "Unknown
                    // thread id" or nothing: both are fine.
                    kill.exec(QStringLiteral("KILL QUERY %1").arg(id));
                    lock.lock();
                }
                // Waits 250 ms or until Done, then kills again, which catches a statement that
                // started after the previous kill.
                fWake.wait_for(lock, std::chrono::milliseconds(250), [this] { return fDone; });
            }
            lock.unlock();
            kill.finish();
        }
        db.close();
    }
    // Called after the QSqlDatabase handle has left its scope, so no copy is still in use.
    QSqlDatabase::removeDatabase(name);
}
