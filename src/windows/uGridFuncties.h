#pragma once

// Grid helpers of the result windows.

class TGrid;

// The width of the table in characters, which chooses the paper
// orientation: per shown column the longest text among rows 0 .. rows - 1
// and the last row (the footer), plus one; summed. rows 0 or less, or more
// than the row count, means all rows.
int GridTextWidth(const TGrid &grid, int rows);
