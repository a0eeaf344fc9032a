#pragma once

// A command's statements on a worker thread. The thread has a connection of
// its own (the data module's settings, read only), opened for the command
// and closed when it ends; the starting thread keeps its event loop or its
// terminal, and Cancel stops the statement that runs.
//
//   TCommandWorker worker([&] { result = RunAnalysis(item, snapshot); });
//   worker.Start();
//   while (!worker.Wait(100)) { if (stop) worker.Cancel(); }
//   worker.Finish();  // rethrows the command's failure, ECancelled after Cancel

#include <QtGlobal>

#include <exception>
#include <functional>
#include <memory>

class QThread;
class TStatementControl;

class TCommandWorker {
public:
    explicit TCommandWorker(std::function<void()> work);
    // Cancels a command that still runs and waits for its thread.
    ~TCommandWorker();
    TCommandWorker(const TCommandWorker &) = delete;
    TCommandWorker &operator=(const TCommandWorker &) = delete;

    void Start();
    // True once the work is done (or was never started); waits at most
    // msecs, or until done when msecs is negative.
    bool Wait(int msecs);
    bool IsDone() const;
    // From the starting thread, while the work runs or after.
    void Cancel();
    bool Cancelled() const;
    // The server's id of the worker's connection (0 before it has one).
    qint64 ConnectionId() const;
    // After the work is done: rethrows its failure; a cancelled command
    // throws ECancelled whether or not its last statement still ended.
    void Finish();

    // Emits finished() in the worker thread when the work is done; exists
    // from construction, so it can be connected before Start.
    QThread *Thread() const { return fThread.get(); }

private:
    void Body();

    std::function<void()> fWork;
    std::shared_ptr<TStatementControl> fControl;
    std::unique_ptr<QThread> fThread;
    std::exception_ptr fFailure;
    bool fStarted = false;
};
