#include "fCompareData.h"

#include "state/uErrors.h"
#include "windows/uPrinting.h"
#include "windows/uTableView.h"
#include "windows/uTopWindow.h"

#include <QApplication>
#include <QFontMetrics>
#include <QHeaderView>
#include <QMessageBox>
#include <QPrinter>
#include <QScreen>
#include <QStyle>

#include <algorithm>

namespace {

constexpr int kPrintColumnSpacing = 30;
constexpr int kPrintTitleSpacing = 20;
constexpr int kPrintMargin = 100;

}  // namespace

TFrmCompareData::TFrmCompareData(QWidget *owner) : TFrmStandardGrid(owner)
{
    setObjectName(QStringLiteral("FrmCompareData"));
    setWindowTitle(QStringLiteral("Compare datafiles"));
    resize(732, 342);
    GrResult->SetFloatingFooter(false);
    // The rows are fixed categories: reordering them would only scramble
    // the table.
    GrResult->SetSortOnHeaderClick(false);
    GrResult->SetShowSortIndicator(false);
    // The dataframe names in the program's font, as the cells.
    QFont header = GrResult->font();
    header.setBold(true);
    GrResult->horizontalHeader()->setFont(header);
    GrResult->horizontalHeader()->setFixedHeight(
        std::max(GrResult->DefaultRowHeight(), QFontMetrics(header).height() + 6));
}

TFrmCompareData::~TFrmCompareData() = default;

void TFrmCompareData::SetResult(std::shared_ptr<const TCompareResult> result)
{
    fResult = std::move(result);
    setWindowTitle(fResult->caption);
    // The counts cover every dataframe whatever is selected; what the
    // provenance adds to the statements is which of them failed.
    TProvenance provenance;
    provenance.dataframe = QStringLiteral("All dataframes");
    const QStringList failures = fResult->Failures();
    if (!failures.isEmpty())
        provenance.selection = QStringLiteral("left empty: ") + failures.join(QStringLiteral("; "));
    provenance.statements = fResult->statements;
    SetProvenance(provenance);
}

void TFrmCompareData::FormShow()
{
    if (!fSetUp && fResult) {
        fSetUp = true;
        Refill([this] { VulTable(); });
    }
    TFrmStandardGrid::FormShow();
}

void TFrmCompareData::VulTable()
{
    const TWaitCursor wait;
    fTable = fResult->Table(TViewOptions());
    TGrid &grid = *GrResult;
    ShowTable(grid, fTable);
    // The counts and the note under them are right-aligned, the texts
    // left-aligned.
    grid.SetAlignmentHook([](int col, int row) {
        return CompareCellRightAligned(col, row - 1) ? Qt::AlignRight : Qt::AlignLeft;
    });
    FitToTable();
}

void TFrmCompareData::FitToTable()
{
    TGrid &grid = *GrResult;
    grid.SetStretchLastColumn(false);
    grid.AutoSizeColumns();
    // The names are drawn in the header's own font, which may be wider
    // than the grid's header font that the sizing measures.
    const QFontMetrics header(grid.horizontalHeader()->font());
    for (int col = 0; col < grid.ColCount(); ++col)
        grid.SetColWidth(col, std::max(grid.ColWidth(col), header.horizontalAdvance(grid.Cells(col, 0)) + 16));
    const int frame = 2 * grid.frameWidth();
    const int width = std::max(5 + grid.ColumnsWidth() + frame, PnBottom->sizeHint().width());
    grid.SetStretchLastColumn(true);
    int height = grid.horizontalHeader()->height() + (grid.RowCount() - 1) * grid.DefaultRowHeight() + frame +
                 PnBottom->height() + 4;

    // A table wider than the screen scrolls sideways: room for that bar too.
    const QScreen *screen = this->screen() ? this->screen() : QApplication::primaryScreen();
    const QRect area = screen ? screen->availableGeometry() : QRect(0, 0, 1280, 1024);
    if (width > area.width())
        height += grid.style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, &grid);
    resize(std::min(width, area.width()), std::min(height, area.height() - 34));
}

void TFrmCompareData::BtPrintClick()
{
    if (!ExecPrintDialog(this))
        return;
    TGridPrintSettings &settings = GrResult->PrintSettings();
    settings.title = windowTitle();
    // The counts do not depend on the selection: no selection line.
    settings.subtitle.clear();
    settings.showDate = true;
    settings.showPageNumber = true;
    settings.titleSpacing = kPrintTitleSpacing;
    settings.leftMargin = kPrintMargin;
    settings.rightMargin = kPrintMargin;
    settings.headerMargin = kPrintMargin;
    settings.footerMargin = kPrintMargin;
    settings.fitToPageWidth = true;
    settings.columnSpacing = kPrintColumnSpacing;
    settings.repeatHeaderRow = true;
    try {
        GrResult->Print(SharedPrinter());
    } catch (const ETallionError &error) {
        QMessageBox::warning(this, windowTitle(), error.Message());
    }
}
