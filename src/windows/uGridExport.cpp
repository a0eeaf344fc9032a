/*
 * Turns a grid's cells into text: tab-separated clipboard text and an HTML table for a cell range,
 * and CSV or TSV of the whole grid for files. GridToText and GridToHtml fall back to the whole
 * grid when the range is empty and keep only the visible columns inside it. GridToDelimited always
 * writes every row and every visible column, optionally with raw float text. SaveGridToFile passes
 * that text to SaveTextFile, which writes through QSaveFile so the target is replaced only when
 * the commit succeeds.
 */
#include "uGridExport.h"

#include "state/uErrors.h"
#include "windows/uGridFormat.h"

#include <QSaveFile>

namespace {

TGridRect WholeGrid(const TGrid &grid)
{
    // Corners are inclusive: a grid of 5 columns and 3 rows gives (0,0)-(4,2).
    return {0, 0, grid.ColCount() - 1, grid.RowCount() - 1};
}

QList<int> ColumnsIn(const TGrid &grid, const TGridRect &range)
{
    // Keeps the grid's visible-column order and drops columns outside left..right, so hidden
    // columns inside the range never appear.
    QList<int> columns;
    for (int c : grid.VisibleColumns())
        if (c >= range.left && c <= range.right)
            columns << c;
    return columns;
}

QString Flattened(QString text)
{
    text.replace(QLatin1Char('\t'), QLatin1Char(' '));
    // CRLF is replaced before lone CR and LF, so a Windows line break becomes one blank rather
    // than two.
    text.replace(QLatin1String("\r\n"), QLatin1String(" "));
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    text.replace(QLatin1Char('\r'), QLatin1Char(' '));
    return text;
}

QString CsvField(const QString &text, QChar separator)
{
    // Quotes only when needed, for a field holding the separator, a double quote, CR or LF; with
    // ',' the text a"b becomes "a""b".
    if (!text.contains(separator) && !text.contains(QLatin1Char('"')) && !text.contains(QLatin1Char('\n'))
        && !text.contains(QLatin1Char('\r')))
        return text;
    QString quoted = text;
    quoted.replace(QLatin1String("\""), QLatin1String("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

const char *HtmlAlign(Qt::Alignment alignment)
{
    if (alignment & Qt::AlignRight)
        return " align=\"right\"";
    if (alignment & Qt::AlignHCenter)
        return " align=\"center\"";
    return "";
}

}  // namespace

QString GridToText(const TGrid &grid, const TGridRect &range)
{
    const TGridRect r = range.IsEmpty() ? WholeGrid(grid) : range;
    const QList<int> columns = ColumnsIn(grid, r);
    QString text;
    for (int row = r.top; row <= r.bottom; ++row) {
        QStringList cells;
        for (int c : columns)
            cells << Flattened(grid.Cells(c, row));
        text += cells.join(QLatin1Char('\t')) + QLatin1Char('\n');
    }
    return text;
}

QString GridToHtml(const TGrid &grid, const TGridRect &range)
{
    const TGridRect r = range.IsEmpty() ? WholeGrid(grid) : range;
    const QList<int> columns = ColumnsIn(grid, r);
    QString html = QStringLiteral(
        "<html><head><meta charset=\"utf-8\"></head><body>\n"
        "<table border=\"1\" cellspacing=\"0\" cellpadding=\"3\" style=\"border-collapse:collapse\">\n");
    for (int row = r.top; row <= r.bottom; ++row) {
        // Row 0 is rendered as th cells in a tinted row; the footer row's non-empty cells are
        // bolded after escaping, so the b tags stay markup.
        const bool heading = row == 0;
        const bool footer = row == grid.FooterRow();
        html += heading ? QStringLiteral("<tr style=\"background-color:#dfe7c0\">") : QStringLiteral("<tr>");
        for (int c : columns) {
            QString cell = grid.Cells(c, row).toHtmlEscaped();
            if (footer && !cell.isEmpty())
                cell = QStringLiteral("<b>") + cell + QStringLiteral("</b>");
            html += QLatin1String(heading ? "<th" : "<td") + QLatin1String(HtmlAlign(grid.CellAlignment(c, row)))
                + QLatin1Char('>') + cell + QLatin1String(heading ? "</th>" : "</td>");
        }
        html += QStringLiteral("</tr>\n");
    }
    html += QStringLiteral("</table>\n</body></html>\n");
    return html;
}

QString GridToDelimited(const TGrid &grid, const TGridExportOptions &options)
{
    // Any separator other than tab counts as CSV, so ';' also gets quoting and CRLF line ends.
    const bool csv = options.separator != QLatin1Char('\t');
    const QString lineEnd = csv ? QStringLiteral("\r\n") : QStringLiteral("\n");
    const QList<int> columns = grid.VisibleColumns();
    QString text;
    for (int row = 0; row < grid.RowCount(); ++row) {
        QStringList fields;
        for (int c : columns) {
            // With formatted false, float cells use RawNumberText of the stored value instead of
            // the displayed text; other cells always use the displayed text.
            const QString cell = !options.formatted && grid.IsFloatCell(c, row)
                ? RawNumberText(grid.Floats(c, row))
                : grid.Cells(c, row);
            fields << (csv ? CsvField(cell, options.separator) : Flattened(cell));
        }
        text += fields.join(options.separator) + lineEnd;
    }
    return text;
}

void SaveTextFile(const QString &fileName, const QString &text, bool byteOrderMark)
{
    QSaveFile file(fileName);
    // Open and commit failures both raise ETallionError carrying QSaveFile's error string.
    if (!file.open(QIODevice::WriteOnly))
        throw ETallionError(QStringLiteral("Could not write %1: %2").arg(fileName, file.errorString()));
    QByteArray bytes;
    if (byteOrderMark)
        bytes = QByteArray("\xEF\xBB\xBF");
    bytes += text.toUtf8();
    // A short write counts as failure; until commit succeeds the existing file is left as it was.
    if (file.write(bytes) != bytes.size() || !file.commit())
        throw ETallionError(QStringLiteral("Could not write %1: %2").arg(fileName, file.errorString()));
}

void SaveGridToFile(const TGrid &grid, const QString &fileName, const TGridExportOptions &options, bool byteOrderMark)
{
    SaveTextFile(fileName, GridToDelimited(grid, options), byteOrderMark);
}
