#pragma once

// A generated registry read back from its table files, for the tests of the
// generator: rows by table name, plus lookups the checks share.

#include "TsvReader.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVector>

class TRegistryFiles {
public:
    explicit TRegistryFiles(const QString &dir = QString()) : fDir(dir) {}

    bool has(const QString &table) const { return QFile::exists(path(table)); }

    const QVector<QStringList> &rows(const QString &table)
    {
        auto it = fCache.find(table);
        if (it == fCache.end())
            it = fCache.insert(table, has(table) ? ReadTsv(path(table)) : QVector<QStringList>());
        return *it;
    }

    // Values of one column (by position) as a set.
    QSet<QString> column(const QString &table, int index)
    {
        QSet<QString> values;
        for (const QStringList &row : rows(table))
            values.insert(row.value(index));
        return values;
    }

    QStringList tableNames() const
    {
        QStringList names;
        for (const QString &file : QDir(fDir).entryList({QStringLiteral("*.tsv")}, QDir::Files, QDir::Name))
            names << file.chopped(4);
        return names;
    }

private:
    QString path(const QString &table) const { return fDir + QLatin1Char('/') + table + QStringLiteral(".tsv"); }

    QString fDir;
    QHash<QString, QVector<QStringList>> fCache;
};
