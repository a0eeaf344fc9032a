#pragma once

// A long command in the main window: its statements run on a worker thread
// while the window goes on painting; after about a second a small window
// shows the command's caption, the time it has run and a Cancel button.

#include <QDialog>
#include <QElapsedTimer>

#include <functional>

class QLabel;
class QPushButton;
class QTimer;
class TCommandWorker;

class TFrmCommandProgress : public QDialog {
    Q_OBJECT

public:
    TFrmCommandProgress(QWidget *owner, const QString &caption);

    // Counts from now; the elapsed time is shown from the first second.
    void Restart();
    QString ElapsedText() const;
    QPushButton *CancelButton() const { return fCancel; }
    // After Cancel: the button waits for the statement to stop.
    void ShowCancelling();

signals:
    void CancelRequested();

protected:
    void reject() override;

private:
    void UpdateElapsed();

    QLabel *fCaption = nullptr;
    QLabel *fElapsed = nullptr;
    QPushButton *fCancel = nullptr;
    QTimer *fTicker = nullptr;
    QElapsedTimer fClock;
};

// Runs work on a worker thread while the event loop goes on, and returns
// when it is done; rethrows its failure, or ECancelled after Cancel. The
// progress window appears after showAfterMs. onRunning gets the worker
// once it runs (the main window cancels it when it closes) and nullptr when
// it is done.
void RunWithProgress(QWidget *owner, const QString &caption, std::function<void()> work,
                     std::function<void(TCommandWorker *)> onRunning, int showAfterMs = 1000);
