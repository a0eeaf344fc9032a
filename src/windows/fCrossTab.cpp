/*
 * Shows a cross-tabulation result from the core in the standard grid window, built once when first
 * shown. SetResult stores the shared result and sets the caption and provenance; FormShow then
 * runs Fill through Refill a single time, guarded by fFilled. Fill renders the table and sizes the
 * window to it within the screen's available area.
 */
#include "fCrossTab.h"

#include "windows/uTableView.h"
#include "windows/uTopWindow.h"

#include <QApplication>
#include <QScreen>
#include <QStyle>

#include <algorithm>

TFrmCrossTab::TFrmCrossTab(QWidget *owner) : TFrmStandardGrid(owner)
{
    setWindowFlag(Qt::WindowStaysOnTopHint, true);
    // The blocks stand in a fixed order: no sorting by header click.
    GrResult->SetCanSortHook([](int, Qt::SortOrder &) { return false; });
    // The tables carry their own total rows.
    GrResult->SetFloatingFooter(false);
}

TFrmCrossTab::~TFrmCrossTab() = default;

void TFrmCrossTab::SetResult(std::shared_ptr<const TCrossTabResult> result)
{
    fResult = std::move(result);
    setWindowTitle(fResult->caption);
    SetProvenance(fResult->Provenance());
}

void TFrmCrossTab::FormShow()
{
    // Without a result nothing is filled and fFilled stays false, so a later show after SetResult
    // can still fill the grid.
    if (!fFilled && fResult) {
        fFilled = true;
        Refill([this] { Fill(); });
    }
    TFrmStandardGrid::FormShow();
}

void TFrmCrossTab::Fill()
{
    fTable = fResult->Table(TViewOptions());
    TGrid &grid = *GrResult;
    ShowTable(grid, fTable);
    // Columns are sized to their content with stretching off, so the last column gets its natural
    // width; stretching is then restored so that column takes up any extra room.
    grid.SetStretchLastColumn(false);
    grid.AutoSizeColumns();
    grid.SetStretchLastColumn(true);

    const QScreen *screen = this->screen() ? this->screen() : QApplication::primaryScreen();
    const QRect area = screen ? screen->availableGeometry() : QRect(0, 0, 1280, 1024);
    const int frame = 2 * grid.frameWidth();
    const int scrollBar = grid.style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, &grid);
    // Room for the columns, a vertical scroll bar and the frame, at least the bottom panel's width
    // and at most the screen's.
    const int width = std::min(std::max(1 + grid.ColumnsWidth() + scrollBar + frame, PnBottom->sizeHint().width()),
                               area.width());
    const int height = std::min(grid.RowCount() * grid.DefaultRowHeight() + PnBottom->sizeHint().height() + 4 + frame,
                                area.height() - 34);
    resize(width, height);
}
