#pragma once

// TGrid: the string grid of every result window and list dialog.
//
// Rows and columns are counted as the windows think of them: row 0 is the
// header row (shown in the header bar, always visible), rows 1.. are the
// table, and with the floating footer on the last row is the footer, kept in
// view at the bottom and left alone by sorting and scrolling. Columns count
// from 0; result windows keep column 0 as a narrow spacer or row number.
//
// A cell holds text, or a double shown through the float format of its
// column (the full value is kept for sorting, sums and exports), and may
// carry a check box; check boxes are the only thing the user can change.

#include "windows/uGridPrint.h"

#include <QColor>
#include <QTableWidget>

#include <functional>
#include <optional>

class QMenu;
class QTableView;

// A rectangle of cells in grid coordinates, inclusive on all sides.
struct TGridRect {
    int left = 0;
    int top = 0;
    int right = -1;
    int bottom = -1;
    bool IsEmpty() const { return right < left || bottom < top; }
    int ColCount() const { return IsEmpty() ? 0 : right - left + 1; }
    int RowCount() const { return IsEmpty() ? 0 : bottom - top + 1; }
};

// The row height the user chose ("GridRowHeight"), by default twice the
// font's point size; without a session (tests, tools) always the default.
int DefaultGridRowHeight(const QFont &font);

class TGrid : public QTableWidget {
    Q_OBJECT
public:
    // Format of a float cell, e.g. "%.1n"; an empty text means the grid's default.
    using TFloatFormatHook = std::function<QString(int col, int row)>;
    // Horizontal alignment of a cell.
    using TAlignmentHook = std::function<Qt::Alignment(int col, int row)>;
    // Own ordering of two cell texts of a column (negative, 0, positive as
    // for an ascending sort), or nothing to use the automatic ordering.
    using TCompareHook = std::function<std::optional<int>(int col, const QString &a, const QString &b)>;
    // Whether a header click may sort the column; the hook may change the
    // direction that a newly chosen sort column starts with (descending).
    using TCanSortHook = std::function<bool(int col, Qt::SortOrder &initialOrder)>;
    // Lets the owner add entries to the grid's context menu.
    using TContextMenuHook = std::function<void(QMenu &menu)>;

    explicit TGrid(QWidget *parent = nullptr);
    ~TGrid() override;

    // --- Size
    int ColCount() const { return columnCount(); }
    void SetColCount(int count);
    int RowCount() const { return rowCount() + 1; }
    void SetRowCount(int count);   // at least 1 (the header row)
    void ClearCells();             // all texts, values and check boxes; sizes stay

    // --- Cells
    QString Cells(int col, int row) const;  // the text as shown
    void SetCells(int col, int row, const QString &text);
    // The number in a cell: its value when it is a float cell, else its text
    // read as a number; a blank cell reads as 0. ok tells whether it was one.
    double Floats(int col, int row, bool *ok = nullptr) const;
    void SetFloats(int col, int row, double value);
    bool IsFloatCell(int col, int row) const;
    qint64 Ints(int col, int row, bool *ok = nullptr) const;
    void SetInts(int col, int row, qint64 value);
    void SetRowTextColor(int row, const QColor &color);
    // Numbers the table rows 1, 2, ... in a column (the footer stays as it is).
    void AutoNumberColumn(int col);

    // --- Check boxes
    void AddCheckBox(int col, int row, bool checked = false);
    void RemoveCheckBox(int col, int row);
    bool HasCheckBox(int col, int row) const;
    bool CheckBoxState(int col, int row) const;
    void SetCheckBoxState(int col, int row, bool checked);

    // --- Floating footer
    void SetFloatingFooter(bool on);
    bool FloatingFooter() const { return fFooterOn; }
    // The footer's row, or -1 when there is none shown.
    int FooterRow() const;
    // The last row of the table proper (before the footer).
    int LastDataRow() const;

    // --- Look and formats
    void SetFloatFormat(const QString &format) { fFloatFormat = format; viewport()->update(); }
    const QString &FloatFormat() const { return fFloatFormat; }
    void SetFloatFormatHook(TFloatFormatHook hook);
    void SetAlignmentHook(TAlignmentHook hook);
    QString CellFloatFormat(int col, int row) const;
    Qt::Alignment CellAlignment(int col, int row) const;
    QString FormatCellValue(int col, int row, double value) const;
    int DefaultRowHeight() const;
    void SetDefaultRowHeight(int height);
    QFont HeaderFont() const;

    // --- Columns
    int ColWidth(int col) const { return columnWidth(col); }
    void SetColWidth(int col, int width) { setColumnWidth(col, width); }
    void SetColWidths(const QList<int> &widths);
    // Fits the columns to their texts (header and footer included); an
    // empty column keeps its width.
    void AutoSizeColumns();
    void AutoSizeColumn(int col);
    // The last column takes the room left over (on by default).
    void SetStretchLastColumn(bool on);
    bool StretchLastColumn() const;
    // Sum of the widths of the shown columns.
    int ColumnsWidth() const;
    void HideColumn(int col) { setColumnHidden(col, true); }
    void UnHideColumn(int col) { setColumnHidden(col, false); }
    bool IsHiddenColumn(int col) const { return isColumnHidden(col); }
    QList<int> VisibleColumns() const;

    // --- Selection
    int Col() const;
    int Row() const;
    void SetCurrentCell(int col, int row);
    TGridRect Selection() const;  // the selected range, or the current cell
    void SelectRange(const TGridRect &range);
    void SetRowSelect(bool on);

    // --- Sorting
    void SetSortOnHeaderClick(bool on) { fSortOnClick = on; }
    void SetCompareHook(TCompareHook hook) { fCompareHook = std::move(hook); }
    void SetCanSortHook(TCanSortHook hook) { fCanSortHook = std::move(hook); }
    // Orders the table rows (never the header or the footer) by a column.
    void SortByColumn(int col, Qt::SortOrder order);
    // Marks the sort column and direction without sorting; -1 clears it.
    void SetSortColumn(int col, Qt::SortOrder order);
    int SortColumn() const { return fSortColumn; }
    Qt::SortOrder SortOrder() const { return fSortOrder; }
    void SetShowSortIndicator(bool on);
    bool ShowSortIndicator() const { return fShowSortIndicator; }

    // --- Clipboard
    // The grid (header, table and footer) or the selected cells as
    // tab-separated text and as an HTML table.
    void CopyToClipboard(bool html, bool selectionOnly = false) const;

    // --- Highlighting (the find bar's "Oplichten")
    void SetHighlight(std::function<bool(int col, int row)> match);

    // --- Context menu and printing
    void SetContextMenuHook(TContextMenuHook hook) { fContextMenuHook = std::move(hook); }
    TGridPrintSettings &PrintSettings() { return fPrintSettings; }
    const TGridPrintSettings &PrintSettings() const { return fPrintSettings; }
    void Print(QPrinter &printer) const;

    // --- Used by the painting and the footer; not for windows
    bool IsBanded(int row) const { return row >= 1 && (row - 1) % 3 == 0; }
    bool IsHighlighted(int col, int row) const { return fHighlight && fHighlight(col, row); }
    QTableView *FooterView() const;
    void scrollTo(const QModelIndex &index, ScrollHint hint = EnsureVisible) override;

signals:
    void SelectionChanged(int left, int top, int right, int bottom);
    // After a header click has sorted the grid.
    void ClickSort(int col);
    void CheckBoxClick(int col, int row, bool checked);
    void FindRequested();
    void FindNextRequested();
    void FindBarRequested();

protected:
    void updateGeometries() override;
    void keyPressEvent(QKeyEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    bool viewportEvent(QEvent *event) override;
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;

private:
    class TFooterView;
    QTableWidgetItem *Item(int col, int row) const;
    QTableWidgetItem *EnsureItem(int col, int row);
    bool ValidCell(int col, int row) const;
    void HeaderClicked(int col);
    void UpdateFooterRow();
    void PlaceFooter();
    void EmitSelection();
    void ItemChanged(QTableWidgetItem *item);
    int TextWidth(int col, int row) const;

    QString fFloatFormat = QStringLiteral("%.2n");
    TFloatFormatHook fFloatFormatHook;
    TAlignmentHook fAlignmentHook;
    TCompareHook fCompareHook;
    TCanSortHook fCanSortHook;
    TContextMenuHook fContextMenuHook;
    std::function<bool(int, int)> fHighlight;
    bool fFooterOn = true;
    int fFooterHiddenRow = -1;  // table row hidden in the main view
    bool fSortOnClick = true;
    bool fShowSortIndicator = true;
    int fSortColumn = -1;
    Qt::SortOrder fSortOrder = Qt::DescendingOrder;
    bool fChangingItems = false;
    TFooterView *fFooter = nullptr;
    TGridPrintSettings fPrintSettings;
};
