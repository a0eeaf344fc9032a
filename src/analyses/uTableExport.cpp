/*
 * Copies one table of the registry database into a spreadsheet file. The name is first resolved
 * against the server's table list and its rows counted, and only then is a select of every column
 * streamed through WriteResultToXls, which writes BOF, a header of field names, data rows and EOF.
 * Query-open and write failures are raised through TIncompleteFile, and a cancelled export deletes
 * the file.
 */
#include "uTableExport.h"

#include "analyses/uExcelStream.h"
#include "data/Datamod.h"
#include "state/uErrors.h"

#include <QFile>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>

namespace {

QString QuotedIdentifier(const QString &name)
{
    QString quoted = name;
    // Doubles each backtick inside the name, so a`b becomes `a``b`.
    quoted.replace(QLatin1Char('`'), QStringLiteral("``"));
    return QLatin1Char('`') + quoted + QLatin1Char('`');
}

bool IsNumericType(int typeId)
{
    switch (typeId) {
    // Bool counts as numeric and so becomes a NUMBER cell.
    case QMetaType::Bool:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Float:
    case QMetaType::Double:
        return true;
    default:
        return false;
    }
}

class TIncompleteFile {
public:
    explicit TIncompleteFile(QString fileName) : fFileName(std::move(fileName)) {}
    [[noreturn]] void Fail(const QString &reason) const
    {
        throw ETallionError(QStringLiteral("The file %1 is incomplete: %2").arg(fFileName, reason));
    }

private:
    QString fFileName;
};

}  // namespace

QString RegistryTableName(const QString &name)
{
    const QString wanted = name.trimmed();
    const TQueryTable tables = Dm().Fetch(QStringLiteral("show tables"));
    QString caseless;
    // An exact match returns at once; otherwise the first case-insensitive match in the listing is
    // used, so the server's spelling always comes back.
    for (const QStringList &row : tables.rows) {
        if (row.isEmpty())
            continue;
        if (row.first() == wanted)
            return row.first();
        if (caseless.isEmpty() && row.first().compare(wanted, Qt::CaseInsensitive) == 0)
            caseless = row.first();
    }
    if (!caseless.isEmpty())
        return caseless;
    throw EInputError(QStringLiteral("There is no table \"%1\" in the registry database.").arg(wanted));
}

qint64 RegistryTableRows(const QString &table)
{
    return Dm().SqN(QStringLiteral("select count(*) from ") + QuotedIdentifier(table));
}

TXlsExport ExportTableToXls(const QString &name, const QString &fileName)
{
    TXlsExport result;
    result.table = RegistryTableName(name);
    result.fileName = fileName;
    result.tableRows = RegistryTableRows(result.table);
    // An empty table returns before the file is created or opened, with both counts 0, so Cut() is
    // false.
    if (result.tableRows <= 0)
        return result;

    QFile file(fileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw ETallionError(QStringLiteral("Cannot write the file %1: %2").arg(fileName, file.errorString()));
    try {
        TTopQuery query;
        query.SetSql(QStringLiteral("select * from ") + QuotedIdentifier(result.table));
        try {
            query.Open();
        } catch (const EDatabaseError &error) {
            // Fail never returns, so query.Rows() is reached only with an open query.
            TIncompleteFile(fileName).Fail(error.Message());
        }
        result.rowsWritten = WriteResultToXls(query.Rows(), file);
    } catch (const ETallionError &) {
        // A cancelled export leaves no half-written file behind.
        if (Dm().Cancelled())
            file.remove();
        // Any other failure leaves the file in place and rethrows the same exception.
        throw;
    }
    return result;
}

qint64 WriteResultToXls(QSqlQuery &query, QFileDevice &file)
{
    const TIncompleteFile incomplete(file.fileName());
    const auto check = [&](bool written) {
        if (!written)
            incomplete.Fail(file.errorString());
    };
    check(XlsWriteBof(file, 0));
    const QSqlRecord record = query.record();
    // Column types are taken once from the record, so every cell of a column gets the same cell
    // kind.
    QVector<bool> numeric(record.count());
    for (int i = 0; i < record.count(); ++i) {
        numeric[i] = IsNumericType(record.field(i).metaType().id());
        check(XlsWriteLabel(file, static_cast<quint16>(i), 0, record.fieldName(i)));
    }
    qint64 rows = 0;
    while (rows < kXlsMaxRow && query.next()) {
        // Data rows start at 1 because row 0 holds the header; the loop stops after kXlsMaxRow
        // rows even when more remain.
        const auto row = static_cast<quint16>(rows + 1);
        for (int i = 0; i < record.count(); ++i) {
            const QVariant value = query.value(i);
            if (numeric[i])
                check(XlsWriteNumber(file, static_cast<quint16>(i), row, value.isNull() ? 0.0 : value.toDouble()));
            else
                check(XlsWriteLabel(file, static_cast<quint16>(i), row, value.isNull() ? QString() : value.toString()));
        }
        ++rows;
    }
    // A failed fetch also ends the loop; checking lastError reports it as an incomplete file
    // rather than a shorter result.
    if (query.lastError().isValid())
        incomplete.Fail(query.lastError().text());
    check(XlsWriteEof(file));
    if (!file.flush())
        incomplete.Fail(file.errorString());
    return rows;
}
