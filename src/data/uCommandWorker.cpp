/*
 * Runs one piece of work on its own QThread, with a statement control attached to the data module
 * for that thread so that Cancel from the starting thread reaches the running statement. Body
 * keeps any exception, closes the thread's connection and marks the control done. Finish waits,
 * then reports a cancel before the kept failure.
 */
#include "uCommandWorker.h"

#include "data/Datamod.h"
#include "data/uStatementControl.h"

#include <QDeadlineTimer>
#include <QThread>

TCommandWorker::TCommandWorker(std::function<void()> work)
    : fWork(std::move(work)), fControl(std::make_shared<TStatementControl>()),
      fThread(QThread::create([this] { Body(); }))
{
    fThread->setObjectName(QStringLiteral("command"));
}

TCommandWorker::~TCommandWorker()
{
    // Cancel before waiting, so the running statement is stopped and the wait can end.
    if (fStarted && !IsDone()) {
        Cancel();
        Wait(-1);
    }
}

void TCommandWorker::Start()
{
    fStarted = true;
    fThread->start();
}

void TCommandWorker::Body()
{
    Dm().AttachControl(fControl);
    try {
        fWork();
    } catch (...) {
        fFailure = std::current_exception();
    }
    // The worker's connection belongs to this thread: it closes here.
    Dm().Disconnect();
    Dm().AttachControl(nullptr);
    fControl->Done();
}

bool TCommandWorker::Wait(int msecs)
{
    if (!fStarted)
        return true;
    return fThread->wait(msecs < 0 ? QDeadlineTimer(QDeadlineTimer::Forever) : QDeadlineTimer(msecs));
}

bool TCommandWorker::IsDone() const
{
    return !fStarted || fThread->isFinished();
}

void TCommandWorker::Cancel()
{
    fControl->Cancel();
}

bool TCommandWorker::Cancelled() const
{
    return fControl->Cancelled();
}

qint64 TCommandWorker::ConnectionId() const
{
    return fControl->ConnectionId();
}

void TCommandWorker::Finish()
{
    Wait(-1);
    // A killed statement fails with an error of its own, so the cancel is checked first and
    // reported as ECancelled.
    if (Cancelled())
        throw ECancelled();
    if (fFailure)
        std::rethrow_exception(fFailure);
}
