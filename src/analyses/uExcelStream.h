#pragma once

// A minimal writer of the old binary spreadsheet format: one worksheet made
// of BOF, LABEL, NUMBER and EOF records. Every record is a 16-bit identifier,
// a 16-bit data length and the data, little-endian. Text is written one byte
// per character in the Windows-1252 code page; a character outside it becomes
// "?".

#include <QByteArray>
#include <QString>

class QIODevice;

constexpr int kXlsMaxLabelChars = 65527;  // the record length field's limit, less the 8 fixed bytes
constexpr int kXlsMaxRow = 65535;         // the highest row number a record can address

// Each appends one record to an open, writable device and returns false when
// the device did not take all of it.
bool XlsWriteBof(QIODevice &stream, quint16 buildId);
bool XlsWriteLabel(QIODevice &stream, quint16 column, quint16 row, const QString &text);
bool XlsWriteNumber(QIODevice &stream, quint16 column, quint16 row, double value);
bool XlsWriteEof(QIODevice &stream);

// The text as Windows-1252 bytes, "?" for what the code page lacks; cut to
// kXlsMaxLabelChars characters.
QByteArray XlsLabelBytes(const QString &text);
