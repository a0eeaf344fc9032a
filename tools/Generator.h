#pragma once

// Entry point of tallion-gen: writes the demo or the test registry as table
// files plus schema.sql, load.sql and indexes.sql into a folder.

#include <QMap>
#include <QString>

// Changes whenever the generated registry changes; the set-up scripts rebuild
// the loaded registry when it differs from the one recorded in the database.
extern const char *const kGeneratorVersion;

struct TGeneratorOptions {
    QString outDir;
    quint64 seed = 20240611;
    double scale = 1.0;
    QString referenceDir;   // unpacked gnumed-server files, optional
    bool test = false;      // the test registry instead of the demo
};

struct TGeneratorResult {
    QString name;           // "demo" or "test"
    QString referenceSource;
    QMap<QString, qint64> rowCounts;
};

TGeneratorResult GenerateRegistry(const TGeneratorOptions &options);
