/*
 * Builds table cells and tables, and writes them out as text. The cell factories set a cell's
 * kind, and SetSize sizes every row and per-column vector to the header count. At reaches the
 * total row through the index just past the body, while SortRows ranks the body rows only.
 * TableToDelimited turns a table into CSV or TSV, writing numbers through RawNumberText and texts
 * as stored.
 */
#include "uResultTable.h"

#include "state/uStrUtils.h"

#include <algorithm>

TTableCell TTableCell::Num(double value)
{
    TTableCell cell;
    cell.kind = Number;
    cell.number = value;
    return cell;
}

TTableCell TTableCell::Txt(const QString &text)
{
    TTableCell cell;
    cell.kind = Text;
    cell.text = text;
    return cell;
}

TTableCell TTableCell::Figure(const QString &text, double figure)
{
    TTableCell cell = Txt(text);
    cell.number = figure;
    cell.hasFigure = true;
    return cell;
}

bool TTableCell::operator==(const TTableCell &other) const
{
    return kind == other.kind && number == other.number && hasFigure == other.hasFigure && text == other.text;
}

void TResultTable::SetSize(const QStringList &headers, int bodyRows, bool withTotal)
{
    header = headers;
    const int columns = int(headers.size());
    rows = QVector<QVector<TTableCell>>(bodyRows, QVector<TTableCell>(columns));
    total = withTotal ? QVector<TTableCell>(columns) : QVector<TTableCell>();
    decimals = QVector<int>(columns, 0);
    rightAligned = QVector<bool>(columns, true);
}

TTableCell &TResultTable::At(int col, int row)
{
    // Row RowCount() is only valid when SetSize was called with withTotal.
    return row == RowCount() ? total[col] : rows[row][col];
}

const TTableCell &TResultTable::At(int col, int row) const
{
    return row == RowCount() ? total.at(col) : rows.at(row).at(col);
}

void TResultTable::SortRows(int col, bool descending, bool numbered)
{
    std::stable_sort(rows.begin(), rows.end(), [col, descending](const auto &a, const auto &b) {
        const TTableCell &x = a.at(col);
        const TTableCell &y = b.at(col);
        // A valueless cell sorts after every valued one in either direction. Two valueless cells
        // compare equal, so stable_sort keeps their order.
        if (!x.HasValue() || !y.HasValue())
            return x.HasValue() && !y.HasValue();
        return descending ? x.Value() > y.Value() : x.Value() < y.Value();
    });
    // Writes 1, 2, 3 … over column 0 in the new order; the total row is never moved or numbered.
    if (numbered)
        for (int r = 0; r < rows.size(); ++r)
            rows[r][0] = TTableCell::Num(r + 1);
    sortColumn = col;
    sortDescending = descending;
}

namespace {

QString Flattened(QString text)
{
    // CRLF is replaced first, so a Windows line break becomes one blank, not two.
    text.replace(QLatin1String("\r\n"), QLatin1String(" "));
    for (const QChar c : {QLatin1Char('\t'), QLatin1Char('\n'), QLatin1Char('\r')})
        text.replace(c, QLatin1Char(' '));
    return text;
}

// Quotes only when needed and doubles inner quotes, so a"b becomes "a""b".
QString CsvField(const QString &text, QChar separator)
{
    if (!text.contains(separator) && !text.contains(QLatin1Char('"')) && !text.contains(QLatin1Char('\n')) &&
        !text.contains(QLatin1Char('\r')))
        return text;
    QString quoted = text;
    quoted.replace(QLatin1String("\""), QLatin1String("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

// A text cell with a figure is written as its text, not its figure; an empty cell gives an empty
// field.
QString CellText(const TTableCell &cell)
{
    switch (cell.kind) {
    case TTableCell::Number:
        return RawNumberText(cell.number);
    case TTableCell::Text:
        return cell.text;
    default:
        return QString();
    }
}

}  // namespace

QString TableToDelimited(const TResultTable &table, QChar separator)
{
    // Any separator other than tab gets CSV quoting and CRLF line ends, so ';' works as well.
    const bool csv = separator != QLatin1Char('\t');
    const QString lineEnd = csv ? QStringLiteral("\r\n") : QStringLiteral("\n");
    auto line = [&](const QStringList &cells) -> QString {
        QStringList fields;
        for (const QString &cell : cells)
            fields << (csv ? CsvField(cell, separator) : Flattened(cell));
        return fields.join(separator) + lineEnd;
    };
    QString text = line(table.header);
    auto row = [&](const QVector<TTableCell> &cells) -> QString {
        QStringList texts;
        for (const TTableCell &cell : cells)
            texts << CellText(cell);
        return line(texts);
    };
    for (const QVector<TTableCell> &cells : table.rows)
        text += row(cells);
    if (table.HasTotal())
        text += row(table.total);
    return text;
}
