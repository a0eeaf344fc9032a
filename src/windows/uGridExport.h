#pragma once

// The grid as text: the clipboard's tab-separated text and HTML table, and
// the CSV or TSV file of "Save as CSV" and the command-line tool. Every
// form holds the table as it is shown: the header row, every row in its
// current order and the footer row, the shown columns only.

#include "windows/uGrid.h"

#include <QString>

// Tab-separated text of the cells in range (the whole grid when it is empty).
QString GridToText(const TGrid &grid, const TGridRect &range = TGridRect());
// An HTML table of the same cells; the header row becomes table headings.
QString GridToHtml(const TGrid &grid, const TGridRect &range = TGridRect());

struct TGridExportOptions {
    // ',' gives CSV quoted as RFC 4180 prescribes (CRLF line ends); '\t'
    // gives TSV, where tabs and line breaks inside a cell become blanks.
    QChar separator = QLatin1Char(',');
    // true: numbers as shown; false: float cells in full precision, no
    // thousands separators, "." as decimal point.
    bool formatted = true;
};

QString GridToDelimited(const TGrid &grid, const TGridExportOptions &options);

// Writes a text file as UTF-8, whole or not at all. Throws ETallionError
// when it cannot be written.
void SaveTextFile(const QString &fileName, const QString &text, bool byteOrderMark = false);

// Writes GridToDelimited as UTF-8; with byteOrderMark the file starts with
// one, so that spreadsheet programs take it for UTF-8. Throws ETallionError
// when the file cannot be written.
void SaveGridToFile(const TGrid &grid, const QString &fileName, const TGridExportOptions &options,
                    bool byteOrderMark = false);
