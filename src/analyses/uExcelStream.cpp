/*
 * Writes worksheet records as byte sequences to a QIODevice. Each record is a little-endian 2-byte
 * id and 2-byte payload length, followed by the payload. The functions keep no state, so the
 * caller writes the BOF record, then labels and numbers, then EOF. Each returns false when the
 * device accepts fewer bytes than the record holds.
 */
#include "uExcelStream.h"

#include <QIODevice>
#include <QtEndian>

#include <cstring>

namespace {

constexpr quint16 kBof = 0x0809;
constexpr quint16 kLabel = 0x0204;
constexpr quint16 kNumber = 0x0203;
constexpr quint16 kEof = 0x000A;

void PutWord(QByteArray &out, quint16 value)
{
    char bytes[2];
    qToLittleEndian(value, bytes);
    out.append(bytes, 2);
}

bool WriteAll(QIODevice &stream, const QByteArray &record)
{
    return stream.write(record) == record.size();
}

// Only the 4-byte header is written here; the caller must append exactly length payload bytes.
QByteArray Header(quint16 id, quint16 length)
{
    QByteArray record;
    record.reserve(4 + length);
    PutWord(record, id);
    PutWord(record, length);
    return record;
}

// Windows-1252 bytes 0x80..0x9F; 0 where the code page has no character.
constexpr char16_t kHighControls[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// Code points below 0x80 and from 0xA0 to 0xFF are the same byte in Windows-1252. Others are
// looked up in the table, where a match at index i becomes byte 0x80 + i, and anything unmatched
// becomes '?'.
char Cp1252(char32_t ch)
{
    if (ch < 0x80 || (ch >= 0xA0 && ch <= 0xFF))
        return static_cast<char>(ch);
    for (int i = 0; i < 32; ++i)
        if (kHighControls[i] != 0 && kHighControls[i] == ch)
            return static_cast<char>(0x80 + i);
    return '?';
}

}  // namespace

// Counts whole code points through toUcs4, so a surrogate pair is one character and one byte. The
// result stops at kXlsMaxLabelChars bytes.
QByteArray XlsLabelBytes(const QString &text)
{
    QByteArray bytes;
    bytes.reserve(qMin<qsizetype>(text.size(), kXlsMaxLabelChars));
    for (const char32_t ch : text.toUcs4()) {
        if (bytes.size() == kXlsMaxLabelChars)
            break;
        bytes.append(Cp1252(ch));
    }
    return bytes;
}

bool XlsWriteBof(QIODevice &stream, quint16 buildId)
{
    QByteArray record = Header(kBof, 8);
    PutWord(record, 0x0000);  // version
    PutWord(record, 0x0010);  // worksheet
    PutWord(record, buildId);
    PutWord(record, 0x0000);  // build year
    return WriteAll(stream, record);
}

bool XlsWriteLabel(QIODevice &stream, quint16 column, quint16 row, const QString &text)
{
    const QByteArray bytes = XlsLabelBytes(text);
    const auto n = static_cast<quint16>(bytes.size());
    // The payload is the four words row, column, format and length (8 bytes) plus one byte per
    // character.
    QByteArray record = Header(kLabel, static_cast<quint16>(n + 8));
    PutWord(record, row);
    PutWord(record, column);
    PutWord(record, 0);  // format index
    PutWord(record, n);
    record.append(bytes);
    return WriteAll(stream, record);
}

bool XlsWriteNumber(QIODevice &stream, quint16 column, quint16 row, double value)
{
    // The payload is three words plus the 8-byte double, which makes 14 bytes.
    QByteArray record = Header(kNumber, 14);
    PutWord(record, row);
    PutWord(record, column);
    PutWord(record, 0);  // format index
    quint64 bits = 0;
    // The double's IEEE bits are copied unchanged and then written little-endian.
    std::memcpy(&bits, &value, sizeof bits);
    char bytes[8];
    qToLittleEndian(bits, bytes);
    record.append(bytes, 8);
    return WriteAll(stream, record);
}

bool XlsWriteEof(QIODevice &stream)
{
    return WriteAll(stream, Header(kEof, 0));
}
