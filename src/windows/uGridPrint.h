#pragma once

// Printing a grid: page title top left, date top right, the provenance line
// under the title, page "n/m" bottom right, the header row on every page,
// the footer row after the last row, the table shrunk to the page width
// when it is wider. Margins and spacings are in tenths of a millimetre.

#include <QFont>
#include <QString>

class QPrinter;
class TGrid;

struct TGridPrintSettings {
    TGridPrintSettings();

    QString title;               // empty: no title line
    QString subtitle;            // small line under the title (provenance)
    bool showDate = true;        // "dd/mm/yyyy" at the top right
    bool showPageNumber = true;  // "n/m" at the bottom right
    int leftMargin = 100;
    int rightMargin = 100;
    int headerMargin = 100;
    int footerMargin = 100;
    int titleSpacing = 20;       // between the title block and the table
    int columnSpacing = 0;       // extra room in every column
    bool fitToPageWidth = true;  // shrink (never enlarge) to the page width
    bool repeatHeaderRow = true;
    QFont font;                  // MS Sans Serif 8 pt, or its nearest match
};

// Prints on the printer as it is set up (orientation included). Throws
// ETallionError when the printer cannot be started.
void PrintGrid(const TGrid &grid, QPrinter &printer);
