#pragma once

// tallion-cli run in the test's own process against the test registry.

#include <QString>
#include <QStringList>

struct TCliRun {
    int status = -1;
    QString out;
    QString err;
};

// Runs tallion-cli with the arguments, on the test registry's database
// ("tallion_test", or TALLION_DB_NAME).
TCliRun RunCliInProcess(const QStringList &arguments);
