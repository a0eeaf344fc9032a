/*
 * Gives a table's width in characters: for each visible column, the longest cell text among the
 * first rows and the last row, plus one, summed.
 */
#include "uGridFuncties.h"

#include "windows/uGrid.h"

#include <algorithm>

int GridTextWidth(const TGrid &grid, int rows)
{
    if (rows <= 0 || rows > grid.RowCount())
        rows = grid.RowCount() - 1;
    const int last = grid.RowCount() - 1;
    int width = 0;
    for (int c : grid.VisibleColumns()) {
        int longest = int(grid.Cells(c, last).size());
        for (int r = 0; r < rows; ++r)
            longest = std::max(longest, int(grid.Cells(c, r).size()));
        width += longest + 1;
    }
    return width;
}
