/*
 * Builds the Qt application, passes the arguments after the program name to RunCli, flushes both
 * streams and exits with RunCli's status.
 */
#include "cli/uCli.h"

#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Velmora Tallion"));
    QCoreApplication::setOrganizationName(QStringLiteral("Velmora"));
    QTextStream out(stdout);
    QTextStream err(stderr);
    const int status = RunCli(app.arguments().mid(1), out, err);
    out.flush();
    err.flush();
    return status;
}
