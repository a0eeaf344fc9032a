#pragma once

// tallion-cli's table against the grid of the window that shows it, cell for
// cell: numbers to 1e-9, text exactly.

#include "windows/uGrid.h"

#include <QString>
#include <QStringList>
#include <QVector>

#include <cmath>

// The first difference, or an empty text when the two hold the same table.
inline QString GridCsvDifference(const TGrid &grid, const QVector<QStringList> &csv)
{
    if (csv.size() != grid.RowCount())
        return QStringLiteral("%1 rows written, %2 shown").arg(csv.size()).arg(grid.RowCount());
    const QList<int> columns = grid.VisibleColumns();
    for (int row = 0; row < grid.RowCount(); ++row) {
        if (csv[row].size() != columns.size())
            return QStringLiteral("row %1: %2 cells written, %3 shown").arg(row).arg(csv[row].size()).arg(columns.size());
        for (int i = 0; i < columns.size(); ++i) {
            const int col = columns.at(i);
            const QString cell = csv[row].at(i);
            const bool same = row > 0 && grid.IsFloatCell(col, row)
                ? std::abs(cell.toDouble() - grid.Floats(col, row)) <= 1e-9 * std::max(1.0, std::abs(cell.toDouble()))
                : cell == grid.Cells(col, row);
            if (!same)
                return QStringLiteral("row %1 col %2: %3 written, %4 shown").arg(row).arg(col).arg(cell, grid.Cells(col, row));
        }
    }
    return QString();
}
