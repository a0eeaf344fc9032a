/*
 * Names the application, routes core error messages to a critical message box, and catches
 * exceptions escaping event handlers so that the event loop keeps running.
 */
#include "uApplication.h"

#include "data/Datamod.h"
#include "state/uErrors.h"

#include <QMessageBox>

namespace {

// The count of escaped exceptions read by EscapedExceptions. Only ReportEscaped increments it.
int gEscaped = 0;

void ReportEscaped(QObject *receiver, const QString &message)
{
    ++gEscaped;
    // Logs the receiver's class name, or "none" for a null receiver, before showing the message.
    qCritical("An exception reached the event loop (receiver %s): %s",
              receiver ? receiver->metaObject()->className() : "none", qPrintable(message));
    ShowErrorMessage(QApplication::applicationName(), message);
}

}  // namespace

TTallionApplication::TTallionApplication(int &argc, char **argv) : QApplication(argc, argv)
{
    setApplicationName(QStringLiteral("Velmora Tallion"));
    setOrganizationName(QStringLiteral("Velmora"));
    SetErrorMessageHandler([](const QString &caption, const QString &text) {
        QMessageBox::critical(activeWindow(), caption, text);
    });
}

int TTallionApplication::EscapedExceptions()
{
    return gEscaped;
}

bool TTallionApplication::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const ETallionError &error) {
        ReportEscaped(receiver, error.Message());
    } catch (const std::exception &error) {
        ReportEscaped(receiver, QString::fromLocal8Bit(error.what()));
    } catch (...) {
        ReportEscaped(receiver, QStringLiteral("An unexpected error occurred."));
    }
    // A caught exception leaves the event unhandled, so notify reports false.
    return false;
}
