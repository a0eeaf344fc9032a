#pragma once

// Table definitions of the registry database: the data tables of every
// dataframe, the shared reference tables and the generator's version table.
// The loader creates the tables with their primary keys, fills them and adds
// the secondary indexes afterwards.

#include <QString>
#include <QStringList>
#include <QVector>

struct TFrame;

struct TColumnDef {
    QString name;
    QString type;
};

struct TTableDef {
    QString name;
    QVector<TColumnDef> columns;
    QString primaryKey;            // column list, empty for none
    QVector<QStringList> indexes;  // secondary indexes, one column list each

    QStringList columnNames() const;
    QString createSql() const;
    QString indexSql() const;      // empty when there are no secondary indexes
};

QVector<TTableDef> DataTableDefs(const TFrame &frame);
QVector<TTableDef> ReferenceTableDefs();
TTableDef GeneratorTableDef();

// Column type of ICPC codes, provider types and ATC codes: short text that
// compares without regard to case.
extern const char *const kCodeType;
