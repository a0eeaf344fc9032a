#pragma once

// ATC codes with English labels: read at set-up time from the gnumed-server
// package's atc_only-utf8.csv, with built-in labels as the fallback.

#include <QHash>
#include <QString>
#include <QStringList>

// Parses lines "code","EN","FR","DE"; labels in readable case.
QHash<QString, QString> ParseAtcCsv(const QString &csvText);

// The code and its parents at the ATC levels of 1, 3, 4 and 5 characters.
QStringList AtcWithParents(const QString &code);

// The label of a code from the parsed list, else the built-in one: the
// anatomical main groups by name, other groups as "Group C07AB".
QString AtcLabel(const QHash<QString, QString> &parsed, const QString &code, const QString &drugName);
