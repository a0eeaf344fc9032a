#pragma once

// Writes the registry as one tab-separated file per table, in the text format
// that LOAD DATA reads by default (tab between fields, newline after a row,
// backslash escapes), and the SQL scripts that create, load and index the
// tables.

#include "Schema.h"

#include <QByteArray>
#include <QDate>
#include <QFile>
#include <QMap>
#include <QString>

#include <memory>

class TTableFile {
public:
    TTableFile(const QString &path, TTableDef def);
    ~TTableFile();

    const TTableDef &def() const { return fDef; }
    qint64 rows() const { return fRows; }

    void put(qint64 value);
    void put(int value) { put(qint64(value)); }
    void put(uint value) { put(qint64(value)); }
    void put(char value);
    void put(const char *text);
    void put(const QString &text);
    void put(QDate date);
    void putNull();

    template <typename... Args>
    void row(const Args &...fields)
    {
        (put(fields), ...);
        endRow();
    }
    void endRow();
    void close();

private:
    void separate();
    void flushIfFull();

    QFile fFile;
    TTableDef fDef;
    QByteArray fBuffer;
    qint64 fRows = 0;
    bool fRowStarted = false;
};

class TRegistryWriter {
public:
    explicit TRegistryWriter(const QString &dir);
    ~TRegistryWriter();

    TTableFile &create(const TTableDef &def);
    TTableFile &table(const QString &name);
    bool has(const QString &name) const;
    // Closes the data files and writes schema.sql, load.sql and indexes.sql.
    void finish();
    QMap<QString, qint64> rowCounts() const;
    QString dir() const { return fDir; }

private:
    QString fDir;
    QStringList fOrder;
    QMap<QString, std::shared_ptr<TTableFile>> fTables;
};
