/*
 * Loads a tab-separated file whole, splits it into lines and each line into fields, and decodes
 * every field with Unescape; empty lines are skipped, and a file that cannot be opened throws
 * std::runtime_error.
 */
#include "TsvReader.h"

#include <QFile>

#include <stdexcept>

namespace {

QString Unescape(const QByteArray &field)
{
    QByteArray plain;
    plain.reserve(field.size());
    for (int i = 0; i < field.size(); ++i) {
        // A backslash as the last byte has nothing to escape, so it is kept as it is.
        if (field[i] != '\\' || i + 1 == field.size()) {
            plain.append(field[i]);
            continue;
        }
        const char next = field[++i];
        // Any other escaped byte stands for itself, so a doubled backslash gives one backslash.
        plain.append(next == 't' ? '\t' : next == 'n' ? '\n' : next == 'r' ? '\r' : next);
    }
    return QString::fromUtf8(plain);
}

}  // namespace

QVector<QStringList> ReadTsv(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("cannot read " + path.toStdString());
    QVector<QStringList> rows;
    const QByteArray data = file.readAll();
    for (const QByteArray &line : data.split('\n')) {
        if (line.isEmpty())
            continue;
        QStringList fields;
        // Fields are split before unescaping, so an escaped tab inside a field does not split it.
        for (const QByteArray &field : line.split('\t'))
            fields << Unescape(field);
        rows << fields;
    }
    return rows;
}
