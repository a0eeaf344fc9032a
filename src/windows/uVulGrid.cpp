/*
 * Fills a grid from a statement's result. TFillGuard shows the wait cursor and stops repainting
 * for its lifetime, then puts back the grid's earlier painting state and pops the cursor, also
 * when an exception passes. VulGrid empties the grid before fetching, so a failed statement leaves
 * it empty. It then sizes the grid to the fields and records and writes the header and the cells.
 */
#include "uVulGrid.h"

#include "data/Datamod.h"
#include "windows/uGrid.h"

#include <QApplication>

namespace {

// The wait cursor and a grid that does not repaint, for as long as it lives.
class TFillGuard {
public:
    explicit TFillGuard(TGrid &grid) : fGrid(grid), fUpdates(grid.updatesEnabled())
    {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        fGrid.setUpdatesEnabled(false);
    }
    ~TFillGuard()
    {
        fGrid.setUpdatesEnabled(fUpdates);
        QApplication::restoreOverrideCursor();
    }
    TFillGuard(const TFillGuard &) = delete;
    TFillGuard &operator=(const TFillGuard &) = delete;

private:
    TGrid &fGrid;
    // The painting state from before the guard, so a grid that was not painting stays that way.
    bool fUpdates;
};

}  // namespace

void VulGrid(TGrid &grid, const QString &sql, bool checkBoxes)
{
    TFillGuard guard(grid);
    const int f = grid.FloatingFooter() ? 1 : 0;
    const int c = checkBoxes ? 1 : 0;
    // Emptied before the fetch: when Fetch throws, the grid shows only the header row and footer.
    grid.SetRowCount(1 + f);
    grid.ClearCells();

    const TQueryTable table = Dm().Fetch(sql);
    const int fields = table.fields.size();
    grid.SetColCount(fields + c);
    // E.g. 5 records with a footer and check boxes: 7 rows and fields + 1 columns; the footer
    // stays the last, empty row.
    grid.SetRowCount(1 + f + table.rows.size());
    grid.ClearCells();
    for (int i = 0; i < fields; ++i)
        grid.SetCells(i + c, 0, table.fields.at(i));
    for (int n = 1; n <= table.rows.size(); ++n) {
        const QStringList &record = table.rows.at(n - 1);
        if (c == 1)
            grid.AddCheckBox(0, n, false);
        for (int i = 0; i < fields; ++i)
            grid.SetCells(i + c, n, record.at(i));
    }
}
