#pragma once

// A result window's table as the core builds it: the headers, the body rows,
// the total row and, per column, how its numbers are shown. A window renders
// it; tallion-cli and "Save as CSV" write it. Cells hold numbers or texts; a
// text that stands for a number ("30±11" is a rate of 30) carries that
// number too, and charts read it.

#include <QString>
#include <QStringList>
#include <QVector>

struct TTableCell {
    enum TKind { Empty, Number, Text };
    TKind kind = Empty;
    double number = 0;       // a number cell's value, or the figure of a text cell
    bool hasFigure = false;  // a text cell that stands for a number
    QString text;

    static TTableCell Num(double value);
    static TTableCell Txt(const QString &text);
    // A text shown in place of a number (the figure): "30±11" for 30.
    static TTableCell Figure(const QString &text, double figure);

    bool IsEmpty() const { return kind == Empty; }
    bool IsNumber() const { return kind == Number; }
    bool HasValue() const { return kind == Number || hasFigure; }
    // The number of a number cell or the figure of a text cell, else 0.
    double Value() const { return HasValue() ? number : 0; }
    bool operator==(const TTableCell &other) const;
};

struct TResultTable {
    QStringList header;
    QVector<QVector<TTableCell>> rows;
    QVector<TTableCell> total;  // the total row; empty when the table has none
    QVector<int> decimals;      // per column: the decimals a number is shown with
    QVector<bool> rightAligned; // per column
    int sortColumn = -1;        // the column the rows are ranked by, -1 none
    bool sortDescending = true;
    QStringList messages;       // what the user must be told about the table
    int entries = 0;            // the entries the shown rows were chosen from
    int tableItem = 0;          // the table choice in effect (0 after a fall-back)

    int ColumnCount() const { return int(header.size()); }
    int RowCount() const { return int(rows.size()); }
    bool HasTotal() const { return !total.isEmpty(); }

    // Sizes the table: columns with their headers, body rows, and a total row
    // when asked for; every cell empty, numbers whole and right-aligned.
    void SetSize(const QStringList &headers, int bodyRows, bool withTotal);
    // A body cell (row from 0), or with row == RowCount() the total row.
    TTableCell &At(int col, int row);
    const TTableCell &At(int col, int row) const;
    // Sorts the body rows by a column's values (empty cells last, stable)
    // and numbers them again in column 0 when numbered is set.
    void SortRows(int col, bool descending, bool numbered);
};

// The table as CSV (separator ',', quoted as RFC 4180 prescribes, CRLF line
// ends) or TSV ('\t', tabs and line breaks in a cell become blanks): the
// header row, the body rows and the total row; numbers unformatted in full
// precision with "." as decimal point, texts as they are.
QString TableToDelimited(const TResultTable &table, QChar separator);
