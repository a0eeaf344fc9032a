/*
 * Builds the ranked top-N window. The constructor builds and connects the toolbar. On the first
 * show after SetResult, FormShow fills the regroup combo and runs the first fill. Every later
 * change (spin edit, All, regroup) goes through Refill with a VulTop call. VulTop asks the shared
 * result for a table built from the current view options, sets the spin edit and All from it, and
 * shows it in the grid. The chart, chapter and ATC buttons work on the table or result as they
 * stand at the time of the click.
 */
#include "fTop40Result.h"

#include "analyses/uChapterTable.h"
#include "analyses/uTopFunctions.h"
#include "windows/fTopChapters.h"
#include "dialogs/fDrugTree.h"
#include "windows/fTop40Chart.h"
#include "windows/uTableView.h"
#include "windows/uTopWindow.h"

#include <QComboBox>
#include <QFrame>
#include <QSpinBox>
#include <QToolButton>

namespace {

// The chart shows at most this many rows of the table.
constexpr int kChartRows = 20;

}  // namespace

TFrmTop40Result::TFrmTop40Result(QWidget *owner) : TFrmStandardGrid(owner)
{
    Toolbar = NewTopToolBar(this);
    RzSpinNum = Named(NewRowSpin(Toolbar), "RzSpinNum");
    BtAll = Named(NewToolButton(Toolbar, QStringLiteral("&All"), QStringLiteral("Show all codes")), "BtAll");
    BtAll->setMinimumWidth(43);
    RzSpacer2 = Named(NewToolSpacer(Toolbar, false), "RzSpacer2");
    CbType = Named(NewToolCombo(Toolbar, 158), "CbType");
    ToolSp1 = Named(NewToolSpacer(Toolbar, true), "ToolSp1");
    BtChart = Named(NewToolButton(Toolbar, QStringLiteral("C&hart"), QStringLiteral("Chart of the first rows")), "BtChart");
    BtChart->setIcon(ChartIcon());
    BtChap = Named(NewToolButton(Toolbar, QStringLiteral("A..Z"), QStringLiteral("Group the codes into the chapters of ICPC")), "BtChap");
    BtBoom = Named(NewToolButton(Toolbar, QStringLiteral("A&TC"), QStringLiteral("View current code in ATC-classification")), "BtBoom");
    for (QWidget *control : {static_cast<QWidget *>(RzSpinNum), static_cast<QWidget *>(BtAll),
                             static_cast<QWidget *>(RzSpacer2), static_cast<QWidget *>(CbType),
                             static_cast<QWidget *>(ToolSp1), static_cast<QWidget *>(BtChart),
                             static_cast<QWidget *>(BtChap), static_cast<QWidget *>(BtBoom)})
        AddToTool(Toolbar, control);
    // Stays hidden until FormShow knows the result kind; only kind 7 shows it.
    BtBoom->hide();
    ClientLayout()->insertWidget(0, Toolbar);

    GrResult->SetColWidths({1, 41, 44, 227, 55, 163, 50});
    // The grid asks CanSort before sorting a column.
    GrResult->SetCanSortHook([this](int col, Qt::SortOrder &order) { return CanSort(col, order); });

    connect(RzSpinNum, &QSpinBox::valueChanged, this, &TFrmTop40Result::RzSpinNumChange);
    connect(BtAll, &QToolButton::clicked, this, &TFrmTop40Result::BtAllClick);
    connect(CbType, &QComboBox::currentIndexChanged, this, &TFrmTop40Result::CbTypeChange);
    connect(BtChart, &QToolButton::clicked, this, &TFrmTop40Result::BtChartClick);
    // The chart button is off while the table is incomplete after a failed refill.
    KeepWithTable(BtChart);
    connect(BtChap, &QToolButton::clicked, this, &TFrmTop40Result::BtChapClick);
    connect(BtBoom, &QToolButton::clicked, this, &TFrmTop40Result::BtBoomClick);
}

TFrmTop40Result::~TFrmTop40Result() = default;

void TFrmTop40Result::SetResult(std::shared_ptr<const TTopResult> result)
{
    fResult = std::move(result);
    setWindowTitle(fResult->caption);
    SetProvenance(fResult->Provenance());
}

void TFrmTop40Result::FormShow()
{
    // fSetUp makes the setup run once, on the first show after SetResult. Later shows only reach
    // the base class.
    if (!fSetUp && fResult) {
        fSetUp = true;
        FillTypes();
        const int kind = fResult->kind;
        BtBoom->setVisible(kind == 7);
        BtChap->setVisible(HasChapterBreakdown(*fResult));
        // Refill empties the grid and turns off printing, copying and charting if VulTop throws.
        Refill([this] { VulTop(20); });
    }
    TFrmStandardGrid::FormShow();
}

void TFrmTop40Result::FillTypes()
{
    // The blocker keeps clear/addItems/setCurrentIndex from firing CbTypeChange and starting a
    // refill while the combo is filled.
    const QSignalBlocker block(CbType);
    CbType->clear();
    const QStringList items = fResult->RegroupChoices();
    CbType->addItems(items);
    FitComboWidth(CbType, 158);
    CbType->setVisible(!items.isEmpty());
    ToolSp1->setVisible(!items.isEmpty());
    // With no regroup choices the combo is hidden and left at -1, which VulTop reads as regroup 0.
    CbType->setCurrentIndex(items.isEmpty() ? -1 : fResult->InitialView().regroup);
}

int TFrmTop40Result::Entries() const
{
    return int(fResult->rij.size());
}

void TFrmTop40Result::VulTop(int n)
{
    const TWaitCursor wait;
    FComboType = CbType->currentIndex() < 0 ? 0 : CbType->currentIndex();
    TViewOptions view;
    // n <= 0 asks for all rows. Otherwise the row count comes from the spin edit, not from n, so
    // callers set the spin first.
    view.rows = n <= 0 ? 0 : RzSpinNum->value();
    view.regroup = FComboType;
    fTable = fResult->Table(view);

    // The spin value and the All button are derived from the entries of the table just built.
    const TRowsToShow show = RowsToShow(n, RzSpinNum->value(), fTable.entries);
    SetSpinValue(RzSpinNum, show.spinValue);
    BtAll->setEnabled(show.allEnabled);

    TGrid &grid = *GrResult;
    ShowTable(grid, fTable);
    // Stretching is off while autosizing, so the last column is measured by its content before it
    // takes the spare width.
    grid.SetStretchLastColumn(false);
    grid.AutoSizeColumns();
    grid.SetStretchLastColumn(true);
    FitTopWindow(*this, Toolbar);
    grid.setFocus();
}

bool TFrmTop40Result::CanSort(int col, Qt::SortOrder &initialOrder) const
{
    // Only the first four columns sort. Column 3 starts ascending and the others start descending.
    if (col < 0 || col > 3)
        return false;
    initialOrder = col == 3 ? Qt::AscendingOrder : Qt::DescendingOrder;
    return true;
}

void TFrmTop40Result::RzSpinNumChange(int value)
{
    const int codes = Entries();
    // The value is brought to a step by SpinStepValue against the code count. All stays enabled
    // while fewer rows than codes are shown.
    const int rows = SpinStepValue(value, codes);
    SetSpinValue(RzSpinNum, rows);
    BtAll->setEnabled(rows < codes);
    Refill([this, rows] { VulTop(rows); });
}

void TFrmTop40Result::BtAllClick()
{
    BtAll->setEnabled(false);
    SetSpinValue(RzSpinNum, Entries());
    Refill([this] { VulTop(0); });
}

void TFrmTop40Result::CbTypeChange(int)
{
    // A new grouping starts again at 20 rows.
    SetSpinValue(RzSpinNum, 20);
    Refill([this] { VulTop(20); });
}

void TFrmTop40Result::BtChartClick()
{
    auto *chart = new TFrmTop40Chart(this);
    chart->SetProvenance(Provenance());
    chart->KeepSeries(1);
    TBarSeries *series = chart->Series(0);
    // Column 4 gives the series title, the axis title and the bar values. Column 1 gives the
    // bottom-axis labels, at x 1..rows.
    const QString rate = fTable.header.value(4);
    series->SetTitle(rate);
    const int rows = std::min(fTable.RowCount(), kChartRows);
    for (int r = 0; r < rows; ++r)
        series->AddXY(r + 1, fTable.At(4, r).Value(), fTable.At(1, r).text);
    chart->AddTitleLine(windowTitle());
    chart->AddTitleLine(ChartRowsLine(rows, fTable.entries));
    chart->SetLeftAxisTitle(rate);
    // One series only, so the layout choice is hidden.
    chart->CbType->hide();
    FitChartWidth(chart, rows, false);
    chart->show();
}

void TFrmTop40Result::BtChapClick()
{
    auto *chapters = new TFrmTopChapters(this);
    chapters->SetResult(std::make_shared<TChapterResult>(ChapterBreakdown(*fResult)));
    chapters->show();
}

void TFrmTop40Result::BtBoomClick()
{
    const int row = GrResult->Row();
    TFrmDrugTree tree(this);
    // Only rows 1..ShownRows pass their column-1 cell as the start. Otherwise the tree opens
    // without one.
    if (row >= 1 && row <= ShownRows())
        tree.SetStart(GrResult->Cells(1, row), FComboType == 0 ? TFrmDrugTree::stGenericProduct : TFrmDrugTree::stAtcCode);
    tree.exec();
}
