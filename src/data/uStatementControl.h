#pragma once

// Stopping the statements of a command from another thread. The thread that
// runs the command attaches a control to the data module; Cancel marks the
// command cancelled and sends "KILL QUERY <id>" for that thread's
// connection over a connection of its own, again every quarter second until
// the command's thread says it is done (a statement that started just
// before the mark is stopped too).

#include "state/uErrors.h"

#include <QString>

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>

class QThread;

// A command that was cancelled; the message is the status text.
class ECancelled : public ETallionError {
public:
    ECancelled() : ETallionError(QStringLiteral("Cancelled")) {}
};

class TStatementControl {
public:
    TStatementControl();
    ~TStatementControl();
    TStatementControl(const TStatementControl &) = delete;
    TStatementControl &operator=(const TStatementControl &) = delete;

    // From any thread; a second call does nothing.
    void Cancel();
    bool Cancelled() const { return fCancelled; }

    // The server's id of the controlled thread's connection (0 before it
    // opened one).
    void SetConnectionId(qint64 id) { fConnectionId = id; }
    qint64 ConnectionId() const { return fConnectionId; }

    // The controlled thread ran its last statement; stops the kills.
    void Done();

    // Why the kill connection failed, when it did.
    QString KillError() const;

private:
    void KillLoop();

    std::atomic<bool> fCancelled{false};
    std::atomic<qint64> fConnectionId{0};
    mutable std::mutex fMutex;
    std::condition_variable fWake;
    bool fDone = false;
    QString fKillError;
    std::unique_ptr<QThread> fKiller;
};
