#pragma once

// TFrmStandardGrid: a result window whose client area is one grid,
// GrResult, with "&Print" (orientation by the table's width), "&Kopiëer"
// (plain text, or an HTML table with Ctrl held), the live sum or count of
// the selected cells in EdSelectie, and "A&fsluiten". A subclass fills the
// grid (columns, headers, rows) and may set a print title.
//
// The grid's context menu offers "Save as CSV...", "Show SQL" (the
// statements of the window's provenance) and "Save selection..." (the
// selection the figures were made with, as a selection file).

#include "windows/fStandard.h"
#include "windows/uGrid.h"

#include <QList>

#include <functional>

class QFrame;
class QLineEdit;
class QPushButton;
class TGridFindBar;
class TGridSearch;

// The text EdSelectie shows for a selected range: one column of numbers
// gives their sum (rounded to 4 decimals, shown with 2) and the row count,
// anything else the number of cells. Blank cells count as 0.
QString SelectionStatusText(const TGrid &grid, int left, int top, int right, int bottom);

class TFrmStandardGrid : public TFrmStandard {
    Q_OBJECT
public:
    explicit TFrmStandardGrid(QWidget *owner = nullptr);
    ~TFrmStandardGrid() override;

    // Writes the table as shown (header, rows in their current order, footer)
    // as UTF-8 CSV, numbers unformatted in full precision as tallion-cli
    // writes them, and the
    // provenance beside it in a text file of the same name (".txt").
    // Throws ETallionError when a file cannot be written.
    void SaveAsCsv(const QString &fileName) const;
    // The name of the provenance file of a CSV file.
    static QString ProvenanceFileName(const QString &csvFileName);
    // Opens the window with the statements behind this result.
    void ShowSql();
    // False after a refill of the grid failed, until one runs through: the
    // grid is then empty and cannot be printed, copied or saved.
    bool TableComplete() const { return fComplete; }

    QLineEdit *EdSelectie;
    QFrame *PnGrid;
    TGrid *GrResult;
    QWidget *PnBottomLeft;
    QPushButton *BtClip;
    QPushButton *BtPrint;
    TGridFindBar *FindBar;

protected:
    void FormShow() override;
    virtual void BtClipClick();
    virtual void BtPrintClick();
    virtual void GrResultSelectionChanged(int left, int top, int right, int bottom);
    // Top of the window halfway the work area's height (0 at least).
    void PlaceVertically();
    // Fills the grid through work, which builds the table and shows it. A
    // failure (the message goes to the program's message handler) leaves no
    // part of a table behind: the grid is emptied and printing, copying and
    // saving are off until a refill runs through. True when it ran through.
    bool Refill(const std::function<void()> &work);
    // A control that works on the shown table (a chart button): it is off
    // while the table is incomplete, as printing is.
    void KeepWithTable(QWidget *control) { fTableControls << control; }

private:
    void AddMenuEntries(QMenu &menu);
    void SaveAsCsvClick();
    void SetTableComplete(bool complete);

    TGridSearch *fSearch;
    bool fComplete = true;
    QList<QWidget *> fTableControls;
};
