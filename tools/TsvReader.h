#pragma once

// Reads a table file written by the generator back into rows of fields,
// undoing the LOAD DATA escapes.

#include <QString>
#include <QStringList>
#include <QVector>

QVector<QStringList> ReadTsv(const QString &path);
