/*
 * Runs a piece of work on a TCommandWorker's thread while the calling thread waits in a local
 * event loop until that thread finishes. A progress dialog with the elapsed time and a Cancel
 * button appears only after showAfterMs. Cancel, Escape or closing the dialog emit
 * CancelRequested, which asks the worker to cancel and disables the button. onRunning receives the
 * worker while the work runs and nullptr once it has ended.
 */
#include "uCommandProgress.h"

#include "data/uCommandWorker.h"
#include "state/uStrUtils.h"

#include <QApplication>
#include <QCursor>
#include <QEventLoop>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QStyle>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>

TFrmCommandProgress::TFrmCommandProgress(QWidget *owner, const QString &caption) : QDialog(owner)
{
    setObjectName(QStringLiteral("FrmCommandProgress"));
    setWindowTitle(QApplication::applicationName());
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    auto *icon = new QLabel(this);
    icon->setPixmap(style()->standardIcon(QStyle::SP_BrowserReload).pixmap(32, 32));
    icon->setAlignment(Qt::AlignTop);
    fCaption = new QLabel(caption, this);
    fCaption->setObjectName(QStringLiteral("LbCaption"));
    QFont bold = fCaption->font();
    bold.setBold(true);
    fCaption->setFont(bold);
    fCaption->setWordWrap(true);
    fElapsed = new QLabel(this);
    fElapsed->setObjectName(QStringLiteral("LbElapsed"));
    fCancel = new QPushButton(QStringLiteral("Cancel"), this);
    fCancel->setObjectName(QStringLiteral("BtnCancel"));
    fCancel->setDefault(true);

    auto *text = new QVBoxLayout;
    text->addWidget(fCaption);
    text->addWidget(fElapsed);
    auto *top = new QHBoxLayout;
    top->addWidget(icon);
    top->addSpacing(8);
    top->addLayout(text, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(fCancel);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(14, 12, 14, 12);
    layout->addLayout(top);
    layout->addSpacing(6);
    layout->addLayout(buttons);
    setMinimumWidth(340);

    // The ticker refreshes the elapsed time every 250 ms from the moment Restart is called.
    fTicker = new QTimer(this);
    fTicker->setInterval(250);
    connect(fTicker, &QTimer::timeout, this, &TFrmCommandProgress::UpdateElapsed);
    connect(fCancel, &QPushButton::clicked, this, &TFrmCommandProgress::CancelRequested);
    Restart();
}

void TFrmCommandProgress::Restart()
{
    // Restarts the clock and shows the new time at once, instead of waiting for the first tick.
    fClock.start();
    fTicker->start();
    UpdateElapsed();
}

QString TFrmCommandProgress::ElapsedText() const
{
    return fElapsed->text();
}

void TFrmCommandProgress::ShowCancelling()
{
    fCancel->setEnabled(false);
    fCancel->setText(QStringLiteral("Cancelling..."));
}

// Overridden so the dialog does not close itself; RunWithProgress deletes it once the work has
// stopped.
void TFrmCommandProgress::reject()
{
    // Closing the window or Escape cancel the command; the window closes
    // when the command has stopped.
    emit CancelRequested();
}

void TFrmCommandProgress::UpdateElapsed()
{
    // A statement on a national registry may run for hours.
    const qint64 ms = fClock.elapsed();
    // The hours prefix appears only from one hour on; shorter times show minutes and seconds
    // alone.
    const qint64 hours = ms / 3600000;
    fElapsed->setText(QStringLiteral("Time elapsed: ") +
                      (hours > 0 ? QString::number(hours) + QLatin1Char(':') : QString()) + ElapsedMinSec(ms));
}

void RunWithProgress(QWidget *owner, const QString &caption, std::function<void()> work,
                     std::function<void(TCommandWorker *)> onRunning, int showAfterMs)
{
    TCommandWorker worker(std::move(work));
    QEventLoop loop;
    // The worker thread emits finished, so the queued connection delivers quit within this loop's
    // thread.
    QObject::connect(worker.Thread(), &QThread::finished, &loop, &QEventLoop::quit, Qt::QueuedConnection);
    worker.Start();

    // The dialog is parented to owner, so it could be deleted while events run; the QPointer lets
    // the lambdas check for that.
    QPointer<TFrmCommandProgress> progress = new TFrmCommandProgress(owner, caption);
    QObject::connect(progress, &TFrmCommandProgress::CancelRequested, progress, [&worker, &progress] {
        worker.Cancel();
        if (progress)
            progress->ShowCancelling();
    });
    QTimer showTimer;
    showTimer.setSingleShot(true);
    bool busyCursor = false;
    QObject::connect(&showTimer, &QTimer::timeout, progress, [&progress, &busyCursor] {
        if (progress)
            progress->show();
        // The command's wait cursor becomes the busy one: Cancel can be clicked.
        if (QApplication::overrideCursor() && QApplication::overrideCursor()->shape() == Qt::WaitCursor) {
            QApplication::changeOverrideCursor(Qt::BusyCursor);
            busyCursor = true;
        }
    });
    showTimer.start(showAfterMs);
    if (onRunning)
        onRunning(&worker);

    // The loop is skipped when the work has already ended.
    if (!worker.IsDone())
        loop.exec();
    // The application may end every event loop while the command runs.
    if (!worker.IsDone()) {
        worker.Cancel();
        worker.Wait(-1);
    }
    showTimer.stop();
    // Restores the wait cursor only if the timer changed it to the busy cursor.
    if (busyCursor && QApplication::overrideCursor())
        QApplication::changeOverrideCursor(Qt::WaitCursor);
    if (onRunning)
        onRunning(nullptr);
    // Disconnecting first keeps any late signal from reaching the lambdas, which hold references
    // to locals of this function.
    if (progress)
        progress->disconnect();
    delete progress;
    worker.Finish();
}
