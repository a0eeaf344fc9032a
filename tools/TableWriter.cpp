/*
 * Streams table rows into tab-separated files and, at the end, writes the SQL scripts that create,
 * load and index them. TRegistryWriter makes one TTableFile per table through create() and keeps
 * the creation order. Callers fill rows with put() or row() and endRow(); these buffer bytes and
 * flush them to disk about once per megabyte. finish() must come last, because it closes every
 * file and writes schema.sql, load.sql and indexes.sql in creation order.
 */
#include "TableWriter.h"

#include <QDir>

#include <stdexcept>

namespace {

// 1 MiB. The buffer reserves 4 KiB more so that a row crossing the limit usually fits without the
// buffer regrowing.
constexpr int kFlushSize = 1 << 20;

void WriteText(const QString &path, const QString &text)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw std::runtime_error("cannot write " + path.toStdString());
    file.write(text.toUtf8());
}

void AppendTwoDigits(QByteArray &buffer, int value)
{
    // Expects 0..99: the month, the day or one half of a four-digit year.
    buffer.append(char('0' + value / 10));
    buffer.append(char('0' + value % 10));
}

}  // namespace

TTableFile::TTableFile(const QString &path, TTableDef def) : fFile(path), fDef(std::move(def))
{
    if (!fFile.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw std::runtime_error("cannot write " + path.toStdString());
    fBuffer.reserve(kFlushSize + 4096);
}

TTableFile::~TTableFile()
{
    close();
}

void TTableFile::separate()
{
    // The first field of a row gets no leading tab, and endRow() resets the flag for the next row.
    if (fRowStarted)
        fBuffer.append('\t');
    fRowStarted = true;
}

void TTableFile::put(qint64 value)
{
    separate();
    fBuffer.append(QByteArray::number(value));
}

void TTableFile::put(char value)
{
    separate();
    fBuffer.append(value);
}

void TTableFile::put(const char *text)
{
    put(QString::fromUtf8(text));
}

void TTableFile::put(const QString &text)
{
    separate();
    const QByteArray utf8 = text.toUtf8();
    // Works on UTF-8 bytes; multi-byte sequences never contain these ASCII values. A tab inside a
    // field becomes a backslash followed by t, and a literal backslash is doubled.
    for (char c : utf8) {
        switch (c) {
        case '\\': fBuffer.append("\\\\"); break;
        case '\t': fBuffer.append("\\t"); break;
        case '\n': fBuffer.append("\\n"); break;
        case '\r': fBuffer.append("\\r"); break;
        default: fBuffer.append(c);
        }
    }
}

void TTableFile::put(QDate date)
{
    separate();
    // The year goes out as two two-digit halves, so 1995 gives 19 then 95, and a whole date comes
    // out as 1995-01-10.
    const int year = date.year();
    AppendTwoDigits(fBuffer, year / 100);
    AppendTwoDigits(fBuffer, year % 100);
    fBuffer.append('-');
    AppendTwoDigits(fBuffer, date.month());
    fBuffer.append('-');
    AppendTwoDigits(fBuffer, date.day());
}

void TTableFile::putNull()
{
    separate();
    // Backslash-N is how LOAD DATA reads NULL, which keeps it distinct from the text "N".
    fBuffer.append("\\N");
}

void TTableFile::endRow()
{
    fBuffer.append('\n');
    fRowStarted = false;
    ++fRows;
    flushIfFull();
}

void TTableFile::flushIfFull()
{
    if (fBuffer.size() >= kFlushSize) {
        fFile.write(fBuffer);
        fBuffer.clear();
    }
}

void TTableFile::close()
{
    // close() can run twice, once from finish() and again from the destructor; the second call
    // returns here.
    if (!fFile.isOpen())
        return;
    fFile.write(fBuffer);
    fBuffer.clear();
    fFile.close();
}

TRegistryWriter::TRegistryWriter(const QString &dir) : fDir(dir)
{
    if (!QDir().mkpath(dir))
        throw std::runtime_error("cannot create " + dir.toStdString());
}

TRegistryWriter::~TRegistryWriter() = default;

TTableFile &TRegistryWriter::create(const TTableDef &def)
{
    // Writing a name a second time throws, rather than truncating the file already written.
    if (fTables.contains(def.name))
        throw std::logic_error("table written twice: " + def.name.toStdString());
    fOrder << def.name;
    // The shared_ptr keeps each TTableFile at one address, so the references returned by create()
    // and table() stay usable.
    auto file = std::make_shared<TTableFile>(fDir + QLatin1Char('/') + def.name + QStringLiteral(".tsv"), def);
    fTables.insert(def.name, file);
    return *file;
}

TTableFile &TRegistryWriter::table(const QString &name)
{
    auto it = fTables.find(name);
    if (it == fTables.end())
        throw std::logic_error("no table " + name.toStdString());
    return **it;
}

bool TRegistryWriter::has(const QString &name) const
{
    return fTables.contains(name);
}

void TRegistryWriter::finish()
{
    QString schema, load, indexes;
    // Walks fOrder, not fTables, whose keys are sorted by name, so the scripts list tables in
    // creation order.
    for (const QString &name : fOrder) {
        TTableFile &file = *fTables.value(name);
        file.close();
        const TTableDef &def = file.def();
        schema += def.createSql();
        load += QStringLiteral("LOAD DATA LOCAL INFILE '%1.tsv' INTO TABLE `%1` CHARACTER SET utf8mb4 (%2);\n")
                    .arg(name, def.columnNames().join(QLatin1Char(',')));
        indexes += def.indexSql();
    }
    WriteText(fDir + QStringLiteral("/schema.sql"), schema);
    WriteText(fDir + QStringLiteral("/load.sql"), load);
    WriteText(fDir + QStringLiteral("/indexes.sql"), indexes);
}

QMap<QString, qint64> TRegistryWriter::rowCounts() const
{
    QMap<QString, qint64> counts;
    // The keys come out sorted by table name, not in creation order.
    for (auto it = fTables.begin(); it != fTables.end(); ++it)
        counts.insert(it.key(), it.value()->rows());
    return counts;
}
