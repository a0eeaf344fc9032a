#include "uApplication.h"

#include "data/Datamod.h"
#include "state/uErrors.h"

#include <QMessageBox>

TTallionApplication::TTallionApplication(int &argc, char **argv) : QApplication(argc, argv)
{
    setApplicationName(QStringLiteral("Velmora Tallion"));
    setOrganizationName(QStringLiteral("Velmora"));
    SetErrorMessageHandler([](const QString &caption, const QString &text) {
        QMessageBox::critical(activeWindow(), caption, text);
    });
}

bool TTallionApplication::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const ETallionError &error) {
        QMessageBox::critical(activeWindow(), applicationName(), error.Message());
    } catch (const std::exception &error) {
        QMessageBox::critical(activeWindow(), applicationName(), QString::fromLocal8Bit(error.what()));
    } catch (...) {
        QMessageBox::critical(activeWindow(), applicationName(), QStringLiteral("An unexpected error occurred."));
    }
    return false;
}
