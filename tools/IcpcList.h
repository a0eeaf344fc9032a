#pragma once

// ICPC codes with titles and components. The full ICPC-2 list is read at
// set-up time from the gnumed-server package's SQL data file; a small
// built-in list stands in when that file cannot be had.

#include <QString>
#include <QVector>

struct TIcpcCode {
    QString code;
    QString title;
    int component = 0;
};

// Component from the code number: 01-29 -> 1, 30-49 -> 2, 50-59 -> 3,
// 60-61 -> 4, 62 -> 5, 63-69 -> 6, 70-99 -> 7.
int IcpcComponent(int number);
// "PAIN GENERAL/MULTIPLE SITES" -> "Pain general/multiple sites"; mixed-case
// titles keep their case.
QString ReadableTitle(const QString &title);

// Parses the INSERT tuples of gnumed's v15-ref-icpc2-data.sql; chapter rows
// are skipped. Returns an empty list when the text holds no codes.
QVector<TIcpcCode> ParseGnumedIcpc(const QString &sqlText);

// The built-in ICPC-2 codes: every code the demo model uses, with the process
// codes of its chapters.
QVector<TIcpcCode> FallbackIcpc();

// The process codes without chapter ("*30" .. "*69"), titled after the
// chapter-A code of the same number.
QVector<TIcpcCode> StarCodes(const QVector<TIcpcCode> &icpc2);
