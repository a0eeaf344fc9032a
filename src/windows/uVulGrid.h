#pragma once

// Filling a grid from a statement, as the list dialogs and result windows
// do: the field names in the header row, one row per record, and, when
// asked, an unticked check box in column 0 before the fields.

#include <QString>

class TGrid;

// Replaces the grid's contents with the result of the statement. The field
// values go in columns 0.. (1.. with check boxes); a visible floating footer
// stays as an empty last row. Shows the wait cursor while it works and
// restores the cursor and the grid's painting also when the statement fails
// (the EDatabaseError then goes on to the caller).
void VulGrid(TGrid &grid, const QString &sql, bool checkBoxes);
