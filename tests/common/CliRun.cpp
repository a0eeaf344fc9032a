/*
 * Runs tallion-cli's RunCli inside the test process on the test registry's database and collects
 * its exit status and both output streams as strings.
 */
#include "CliRun.h"

#include "cli/uCli.h"

#include <QTextStream>

TCliRun RunCliInProcess(const QStringList &arguments)
{
    TCliRun run;
    QTextStream out(&run.out);
    QTextStream err(&run.err);
    const QString database = qEnvironmentVariable("TALLION_DB_NAME", QStringLiteral("tallion_test"));
    run.status = RunCli(arguments + QStringList{QStringLiteral("--database"), database}, out, err);
    out.flush();
    err.flush();
    return run;
}
