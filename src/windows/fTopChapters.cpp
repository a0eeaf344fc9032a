/*
 * Shows a chapter or seasonal breakdown in a grid, sizes the window to fit the table, and charts
 * the table on demand. SetResult stores the result and must be called before the first show.
 * FormShow then, once only, takes the result's initial view, fills CbType with the table choices
 * and fills the grid. A choice in CbType changes only the table index of the view and refills.
 * Fill keeps the table type and the table, which CanSort, the renumbering after a header sort and
 * NewChart all read, so the chart follows the table on screen.
 */
#include "fTopChapters.h"

#include "windows/fTop40Chart.h"
#include "windows/uTableView.h"
#include "windows/uTopWindow.h"

#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>

namespace {

// Lower bound of the width Fill gives the window, even when the columns are narrower.
constexpr int kMinimumWidth = 530;

}  // namespace

TFrmTopChapters::TFrmTopChapters(QWidget *owner) : TFrmStandardGrid(owner)
{
    setWindowTitle(QStringLiteral("Chapter distribution"));
    setWindowFlag(Qt::WindowStaysOnTopHint, true);
    CbType = Named(new QComboBox(this), "CbType");
    CbType->setToolTip(QStringLiteral("How the codes are split into ICPC components"));
    AddToBottomBar(CbType);
    BtChart = Named(NewBarButton(QStringLiteral("C&hart"), 75), "BtChart");
    BtChart->setIcon(ChartIcon());
    // Right-aligned, beside the close button.
    auto *bottom = static_cast<QHBoxLayout *>(PnBottom->layout());
    bottom->insertWidget(bottom->count() - 1, BtChart, 0, Qt::AlignVCenter);
    // Header clicks sort only the columns ChapterColumnSortable accepts for the current table
    // type, starting in the order it gives.
    GrResult->SetCanSortHook([this](int col, Qt::SortOrder &order) { return CanSort(col, order); });

    connect(CbType, &QComboBox::activated, this, &TFrmTopChapters::CbTypeChange);
    connect(BtChart, &QPushButton::clicked, this, &TFrmTopChapters::BtChartClick);
    KeepWithTable(BtChart);
    connect(GrResult, &TGrid::ClickSort, this, &TFrmTopChapters::GrResultClickSort);
}

TFrmTopChapters::~TFrmTopChapters() = default;

void TFrmTopChapters::SetResult(std::shared_ptr<const TChapterResult> result)
{
    // The result is dereferenced here and in every fill, so it must not be null.
    fResult = std::move(result);
    setWindowTitle(fResult->caption);
    SetProvenance(fResult->Provenance());
}

void TFrmTopChapters::FormShow()
{
    if (!fSetUp && fResult) {
        fSetUp = true;
        fView = fResult->InitialView();
        // CbType's signals stay blocked while it is filled and positioned, so the setup does not
        // start a fill of its own.
        const QSignalBlocker block(CbType);
        const QStringList items = fResult->TableChoices();
        CbType->addItems(items);
        // A result with no table choices hides the combo, and the view keeps the table of its
        // initial view.
        CbType->setVisible(!items.isEmpty());
        if (!items.isEmpty())
            CbType->setCurrentIndex(fView.table);
        Refill([this] { Fill(); });
    }
    TFrmStandardGrid::FormShow();
}

void TFrmTopChapters::CbTypeChange(int index)
{
    // A negative index, as from a combo with no current item, falls back to the first table.
    fView.table = index < 0 ? 0 : index;
    Refill([this] { Fill(); });
}

void TFrmTopChapters::Fill()
{
    fType = fResult->TypeOf(fView);
    fTable = fResult->Table(fView);
    TGrid &grid = *GrResult;
    ShowTable(grid, fTable);
    // With no compare hook, header sorts use the grid's automatic number, date or text order.
    grid.SetCompareHook(nullptr);
    // Stretching is off while the columns are fitted, so ColumnsWidth sums the fitted widths and
    // not a last column stretched to the window.
    grid.SetStretchLastColumn(false);
    grid.AutoSizeColumns();
    const int scrollBar = grid.style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, &grid);
    // The width is the largest of the minimum, the bottom bar's own width, and the columns plus
    // scroll bar, both frames and one pixel; e.g. columns 600, scroll bar 17, frame 1 give 600 +
    // 17 + 2 + 1 = 620.
    const int width = std::max({kMinimumWidth, 1 + grid.ColumnsWidth() + scrollBar + 2 * grid.frameWidth(),
                                PnBottom->sizeHint().width()});
    grid.SetStretchLastColumn(true);
    // The available height comes from the window's screen, else the primary screen, else a fixed
    // 1024 pixels.
    const QScreen *screen = this->screen() ? this->screen() : QApplication::primaryScreen();
    const int area = screen ? screen->availableGeometry().height() : 1024;
    // Each row of grid.RowCount(), whose rows include header row 0, counts at the default row
    // height; e.g. 21 rows of 20 px, a bottom bar of 40 and a frame of 1 give 420 + 40 + 4 + 2 =
    // 466, capped at the available height less 34.
    const int height = grid.RowCount() * grid.DefaultRowHeight() + PnBottom->sizeHint().height() + 4 +
                       2 * grid.frameWidth();
    resize(width, std::min(height, area - 34));
}

bool TFrmTopChapters::CanSort(int col, Qt::SortOrder &initialOrder) const
{
    bool descending = true;
    // A column that is not sortable returns false and leaves initialOrder untouched.
    if (!ChapterColumnSortable(fType, col, descending))
        return false;
    initialOrder = descending ? Qt::DescendingOrder : Qt::AscendingOrder;
    return true;
}

void TFrmTopChapters::GrResultClickSort(int)
{
    // After a sort, column 0 is renumbered 1, 2, 3 and so on, so the rank follows the new row
    // order.
    GrResult->AutoNumberColumn(0);
}

TFrmTop40Chart *TFrmTopChapters::NewChart()
{
    auto *chart = new TFrmTop40Chart(this);
    chart->AddTitleLine(windowTitle());
    const QStringList groups = fResult->GroupHeaders(fType);
    const int rows = fTable.RowCount();
    // For seasons each table row becomes a series and each group a bar. The value is read from
    // column 2g+3, the column after the group's count in column 2g+2, so two groups read columns 3
    // and 5.
    if (fType == ctSeasons) {
        // One series per season; one bar per group with the season's share.
        chart->KeepSeries(rows);
        for (int s = 0; s < rows; ++s) {
            TBarSeries *series = chart->Series(s);
            series->SetTitle(fTable.At(1, s).text);
            for (int g = 0; g < groups.size(); ++g)
                series->AddXY(g + 1, fTable.At(2 * g + 3, s).Value(), groups.at(g));
        }
        chart->SetLeftAxisTitle(QStringLiteral("%"));
    } else {
        // One series per group; one bar per chapter with its count.
        const bool ageGroups = fType == ctAgeGroups;
        chart->KeepSeries(int(groups.size()));
        for (int g = 0; g < groups.size(); ++g) {
            TBarSeries *series = chart->Series(g);
            series->SetTitle(groups.at(g));
            // Age-group tables have one count column per group starting at column 2. The other
            // tables have a count and a percentage per group, so group 1 reads column 3 in the
            // first case and column 4 in the second.
            const int col = ageGroups ? g + 2 : 2 * g + 2;
            for (int r = 0; r < rows; ++r)
                series->AddXY(r + 1, fTable.At(col, r).Value(), fTable.At(1, r).text);
        }
        chart->SetLeftAxisTitle(QStringLiteral("N"));
    }
    chart->SetLegendVisible(true);
    chart->CbType->setVisible(true);
    chart->setWindowTitle(windowTitle());
    chart->SetProvenance(Provenance());
    FitChartWidth(chart, fType == ctSeasons ? 2 : rows, true);
    return chart;
}

void TFrmTopChapters::BtChartClick()
{
    NewChart()->show();
}
