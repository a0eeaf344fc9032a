#pragma once

// Writes one whole table of the registry database to a spreadsheet file
// (uExcelStream): the column names in row 0, one row per record below.

#include <QString>

class QFileDevice;
class QSqlQuery;

struct TXlsExport {
    QString table;          // as the server spells it
    QString fileName;
    qint64 tableRows = 0;   // rows the table holds
    qint64 rowsWritten = 0; // data rows in the file
    bool Cut() const { return rowsWritten < tableRows; }
};

// The table of the registry database with this name, as the server spells
// it; a name the server does not list throws EInputError and runs no query
// on it.
QString RegistryTableName(const QString &name);

// Counts the rows of a table checked by RegistryTableName.
qint64 RegistryTableRows(const QString &table);

// Writes the table to fileName (created or overwritten); the table is
// checked by RegistryTableName first. Numeric columns become NUMBER cells (a
// NULL as 0), all others LABEL cells (a NULL as empty text). Rows past the
// 65535th data row are left out (Cut() then holds). A failure before the
// file exists throws what the data layer threw; a failure after it throws
// ETallionError saying that the file is incomplete.
TXlsExport ExportTableToXls(const QString &name, const QString &fileName);

// Writes a query's result (already run, positioned before its first row)
// as a worksheet: BOF, the header row, at most 65535 data rows, EOF. Returns
// the data rows written; throws ETallionError naming the file as incomplete
// when a write or the query fails.
qint64 WriteResultToXls(QSqlQuery &query, QFileDevice &file);
