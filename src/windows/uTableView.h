#pragma once

// Shows a result table of the core in a result grid: the header row, the
// body rows and the total row as the grid's footer, every number in its
// column's decimals and alignment. "±" cells sort by their numbers.

#include "analyses/uResultTable.h"

class TGrid;

void ShowTable(TGrid &grid, const TResultTable &table);
