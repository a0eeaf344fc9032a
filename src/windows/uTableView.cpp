/*
 * Puts a result table into a grid. Hooks that capture copies of the table's per-column decimals
 * and alignment are installed first. The grid is then sized, and the header, body rows and
 * optional total row are written as grid rows 0, 1 .. n and n + 1. The table's sort column, if
 * any, is applied last.
 */
#include "uTableView.h"

#include "analyses/uTopFunctions.h"
#include "windows/uGrid.h"

namespace {

void SetCell(TGrid &grid, int col, int row, const TTableCell &cell)
{
    switch (cell.kind) {
    case TTableCell::Number:
        grid.SetFloats(col, row, cell.number);
        break;
    case TTableCell::Text:
        grid.SetCells(col, row, cell.text);
        break;
    // Cells of other kinds leave the grid cell unchanged.
    default:
        break;
    }
}

}  // namespace

void ShowTable(TGrid &grid, const TResultTable &table)
{
    const QVector<int> decimals = table.decimals;
    const QVector<bool> right = table.rightAligned;
    grid.SetFloatFormatHook([decimals](int col, int) {
        // Columns without an entry get 2 decimals, giving a format such as "%.2n".
        return QStringLiteral("%.%1n").arg(decimals.value(col, 2));
    });
    // Columns without an entry are right-aligned.
    grid.SetAlignmentHook([right](int col, int) { return right.value(col, true) ? Qt::AlignRight : Qt::AlignLeft; });
    grid.SetCompareHook([](int, const QString &a, const QString &b) { return CompareTopCells(a, b); });

    grid.SetSortColumn(-1, Qt::DescendingOrder);
    grid.SetRowCount(1);
    grid.SetColCount(table.ColumnCount());
    // Header, body and total: 10 rows with a total give 12 grid rows, without one 11.
    grid.SetRowCount(table.RowCount() + (table.HasTotal() ? 2 : 1));
    for (int col = 0; col < table.ColumnCount(); ++col)
        grid.SetCells(col, 0, table.header.at(col));
    for (int r = 0; r < table.RowCount(); ++r)
        for (int col = 0; col < table.ColumnCount(); ++col)
            SetCell(grid, col, r + 1, table.rows.at(r).at(col));
    if (table.HasTotal())
        for (int col = 0; col < table.ColumnCount(); ++col)
            SetCell(grid, col, table.RowCount() + 1, table.total.at(col));
    if (table.sortColumn >= 0)
        grid.SetSortColumn(table.sortColumn, table.sortDescending ? Qt::DescendingOrder : Qt::AscendingOrder);
}
