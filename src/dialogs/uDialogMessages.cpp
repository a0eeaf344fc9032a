#include "uDialogMessages.h"

#include <QApplication>
#include <QMessageBox>

namespace {

TDialogMessageSink &Sink()
{
    static TDialogMessageSink sink;
    return sink;
}

}  // namespace

void SetDialogMessageSink(TDialogMessageSink sink)
{
    Sink() = std::move(sink);
}

void ShowDialogError(QWidget *parent, const QString &text)
{
    if (Sink()) {
        Sink()(parent, text);
        return;
    }
    // The dialog may have been opened from a command that shows the wait
    // cursor; the box is for reading and clicking.
    QApplication::setOverrideCursor(Qt::ArrowCursor);
    QMessageBox::critical(parent, QApplication::applicationName(), text, QMessageBox::Ok);
    QApplication::restoreOverrideCursor();
}
