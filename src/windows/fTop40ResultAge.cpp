/*
 * Builds the top-N window whose table spreads each code over columns: age groups, practices,
 * episode classes or the kind-12 columns. CbStandard chooses among the result's tables. As in the
 * plain top window, FormShow sets up once after SetResult. Every control change runs VulTopAge
 * through Refill, which builds the table from the spin value, the regroup choice and the table
 * choice. The layout taken from the result in SetResult decides the window width, the visible
 * buttons and which columns the charts use.
 */
#include "fTop40ResultAge.h"

#include "analyses/uChapterTable.h"
#include "analyses/uTopFunctions.h"
#include "state/uErrors.h"
#include "dialogs/fDrugTree.h"
#include "windows/fTop40Chart.h"
#include "windows/fTopChapters.h"
#include "windows/uTableView.h"
#include "windows/uTopWindow.h"

#include <QComboBox>
#include <QFrame>
#include <QScreen>
#include <QSpinBox>
#include <QToolButton>

#include <algorithm>

namespace {

// The charts take at most this many rows.
constexpr int kChartRows = 10;

}  // namespace

TFrmTop40ResultAge::TFrmTop40ResultAge(QWidget *owner) : TFrmStandardGrid(owner)
{
    // The window stays above other windows.
    setWindowFlag(Qt::WindowStaysOnTopHint, true);

    ToolBar = NewTopToolBar(this);
    RzSpinNum = Named(NewRowSpin(ToolBar), "RzSpinNum");
    BtAll = Named(NewToolButton(ToolBar, QStringLiteral("&All"), QStringLiteral("Show all codes")), "BtAll");
    BtAll->setMinimumWidth(43);
    RzSpacer3 = Named(NewToolSpacer(ToolBar, true), "RzSpacer3");
    CbStandard = Named(NewToolCombo(ToolBar, 146), "CbStandard");
    CbStandard->setMaxVisibleItems(20);
    RzSpacer1 = Named(NewToolSpacer(ToolBar, true), "RzSpacer1");
    BtChap = Named(NewToolButton(ToolBar, QStringLiteral("A..Z"), QStringLiteral("Group the codes into the chapters of ICPC")), "BtChap");
    BtBoom = Named(NewToolButton(ToolBar, QStringLiteral("ATC &tree"), QStringLiteral("View current code in ATC-classification")), "BtBoom");
    CbType = Named(NewToolCombo(ToolBar, 158), "CbType");
    BtChart = Named(NewToolButton(ToolBar, QStringLiteral("&Chart"), QStringLiteral("Chart of the first rows")), "BtChart");
    BtChart->setIcon(ChartIcon());
    BtChartPM = Named(NewToolButton(ToolBar, QStringLiteral("C&hart +/-"), QStringLiteral("Chart of the differences between the practices")), "BtChartPM");
    BtChartPM->setIcon(ChartIcon());
    for (QWidget *control : {static_cast<QWidget *>(RzSpinNum), static_cast<QWidget *>(BtAll),
                             static_cast<QWidget *>(RzSpacer3), static_cast<QWidget *>(CbStandard),
                             static_cast<QWidget *>(RzSpacer1), static_cast<QWidget *>(BtChap),
                             static_cast<QWidget *>(BtBoom), static_cast<QWidget *>(CbType),
                             static_cast<QWidget *>(BtChart), static_cast<QWidget *>(BtChartPM)})
        AddToTool(ToolBar, control);
    // These three stay hidden until FormShow knows the kind and the layout.
    BtBoom->hide();
    CbType->hide();
    BtChartPM->hide();
    ClientLayout()->insertWidget(0, ToolBar);

    GrResult->SetCanSortHook([this](int col, Qt::SortOrder &order) { return CanSort(col, order); });

    connect(RzSpinNum, &QSpinBox::valueChanged, this, &TFrmTop40ResultAge::RzSpinNumChange);
    connect(BtAll, &QToolButton::clicked, this, &TFrmTop40ResultAge::BtAllClick);
    connect(CbType, &QComboBox::currentIndexChanged, this, &TFrmTop40ResultAge::CbTypeChange);
    connect(CbStandard, &QComboBox::currentIndexChanged, this, &TFrmTop40ResultAge::CbStandardChange);
    connect(BtChart, &QToolButton::clicked, this, &TFrmTop40ResultAge::BtChartClick);
    KeepWithTable(BtChart);
    connect(BtChartPM, &QToolButton::clicked, this, &TFrmTop40ResultAge::BtChartPMClick);
    KeepWithTable(BtChartPM);
    connect(BtChap, &QToolButton::clicked, this, &TFrmTop40ResultAge::BtChapClick);
    connect(BtBoom, &QToolButton::clicked, this, &TFrmTop40ResultAge::BtBoomClick);

    resize(833, 344);
}

TFrmTop40ResultAge::~TFrmTop40ResultAge() = default;

void TFrmTop40ResultAge::SetResult(std::shared_ptr<const TTopResult> result)
{
    fResult = std::move(result);
    // Kept so FormShow and the chart buttons need not ask the result again.
    fLayout = fResult->Layout();
    setWindowTitle(fResult->caption);
    SetProvenance(fResult->Provenance());
}

// ---------------------------------------------------------------------------
// Showing

void TFrmTop40ResultAge::FormShow()
{
    if (!fSetUp && fResult) {
        fSetUp = true;
        const int kind = fResult->kind;
        // Bands of age groups or practice columns get a 960-pixel width. The height is kept.
        if ((fLayout == TTopLayout::AgeGroups && fResult->selection.AgeGroups() == kBands) ||
            fLayout == TTopLayout::Practices)
            resize(960, height());

        FillStandardItems();
        FillTypeItems();
        // The ATC tree is shown for kinds above 6, and chapters only for kinds below 4 in the age
        // group layout.
        BtBoom->setVisible(kind > 6);
        BtChap->setVisible(kind < 4 && fLayout == TTopLayout::AgeGroups);
        BtChartPM->setVisible(fLayout == TTopLayout::Practices);
        Refill([this] { VulTopAge(RzSpinNum->value()); });
    }
    TFrmStandardGrid::FormShow();
    if (const QScreen *screen = this->screen()) {
        const QRect area = screen->availableGeometry();
        // Centred across the work area after the base FormShow, keeping its top. The left edge
        // never goes left of the work area.
        move(area.left() + std::max(0, (area.width() - frameGeometry().width()) / 2), y());
    }
}

void TFrmTop40ResultAge::FillStandardItems()
{
    const QSignalBlocker block(CbStandard);
    CbStandard->clear();
    const QStringList items = fResult->TableChoices();
    // With no table choices the combo still gets one item, "Numbers", so index 0 is always valid.
    // It is only shown with two or more items.
    CbStandard->addItems(items.isEmpty() ? QStringList{QStringLiteral("Numbers")} : items);
    CbStandard->setCurrentIndex(0);
    FitComboWidth(CbStandard, 146);
    const bool shown = items.size() > 1;
    CbStandard->setVisible(shown);
    RzSpacer3->setVisible(shown);
}

void TFrmTop40ResultAge::FillTypeItems()
{
    // The blockers in both Fill methods keep the combo changes from starting refills during setup.
    const QSignalBlocker block(CbType);
    CbType->clear();
    const QStringList items = fResult->RegroupChoices();
    CbType->addItems(items);
    FitComboWidth(CbType, 158);
    CbType->setCurrentIndex(items.isEmpty() ? -1 : 0);
    CbType->setVisible(!items.isEmpty());
}

// ---------------------------------------------------------------------------
// Filling

int TFrmTop40ResultAge::Entries() const
{
    // The larger of the result's row count and the entries of the current table, so a regrouped
    // table can allow more rows.
    return std::max(int(fResult->rijAge.size()), fTable.entries);
}

int TFrmTop40ResultAge::PracticeCount() const
{
    // Columns after the first four come in pairs, one pair per practice. Ten columns give 3
    // practices, and fewer than 6 give 0.
    return std::max(0, (fTable.ColumnCount() - 4) / 2);
}

void TFrmTop40ResultAge::VulTopAge(int n)
{
    const TWaitCursor wait;
    // A hidden combo or one with no selection counts as regroup 0.
    fComboType = CbType->isHidden() || CbType->currentIndex() < 0 ? 0 : CbType->currentIndex();
    TViewOptions view;
    view.rows = n <= 0 ? 0 : RzSpinNum->value();
    view.regroup = fComboType;
    view.table = CbStandard->isHidden() ? 0 : std::max(0, CbStandard->currentIndex());
    fTable = fResult->Table(view);
    fTabType = fResult->TableType(fTable.tableItem);
    // The result may build another table than the one asked for. The combo is moved to it without
    // firing CbStandardChange.
    if (fTable.tableItem != view.table) {
        const QSignalBlocker block(CbStandard);
        CbStandard->setCurrentIndex(fTable.tableItem);
    }
    // Each message of the table is shown on its own, with the window title as caption.
    for (const QString &message : fTable.messages)
        ShowErrorMessage(windowTitle(), message);

    const TRowsToShow show = RowsToShow(n, RzSpinNum->value(), fTable.entries);
    SetSpinValue(RzSpinNum, show.spinValue);
    BtAll->setEnabled(show.allEnabled);

    TGrid &grid = *GrResult;
    ShowTable(grid, fTable);
    grid.SetStretchLastColumn(false);
    grid.AutoSizeColumns();
    grid.SetStretchLastColumn(true);
    // Standardised tables over bands always show both scroll bars.
    const bool wide = fTabType == ttStandardised && fResult->selection.AgeGroups() == kBands;
    grid.setHorizontalScrollBarPolicy(wide ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAsNeeded);
    grid.setVerticalScrollBarPolicy(wide ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAsNeeded);
    FitTopWindow(*this, ToolBar);
    grid.setFocus();
}

bool TFrmTop40ResultAge::CanSort(int col, Qt::SortOrder &initialOrder) const
{
    // Every column sorts. The first three start descending and the rest ascending.
    initialOrder = col <= 2 ? Qt::DescendingOrder : Qt::AscendingOrder;
    return true;
}

// ---------------------------------------------------------------------------
// Tool buttons

void TFrmTop40ResultAge::RzSpinNumChange(int value)
{
    const int codes = Entries();
    const int rows = SpinStepValue(value, codes);
    SetSpinValue(RzSpinNum, rows);
    BtAll->setEnabled(rows < codes);
    Refill([this, rows] { VulTopAge(rows); });
}

void TFrmTop40ResultAge::BtAllClick()
{
    BtAll->setEnabled(false);
    SetSpinValue(RzSpinNum, Entries());
    Refill([this] { VulTopAge(0); });
}

void TFrmTop40ResultAge::CbTypeChange(int)
{
    SetSpinValue(RzSpinNum, 20);
    Refill([this] { VulTopAge(20); });
}

void TFrmTop40ResultAge::CbStandardChange(int)
{
    // Changing the table keeps the current row count.
    Refill([this] { VulTopAge(RzSpinNum->value()); });
}

void TFrmTop40ResultAge::BtChartClick()
{
    QList<int> columns;
    switch (fLayout) {
    case TTopLayout::Practices:
        for (int p = 0; p < PracticeCount(); ++p)
            columns << 2 * p + 5;
        break;
    case TTopLayout::Classes:
        for (int c = 1; c <= EpisodeClassCount(fResult->kind); ++c)
            columns << c + 3;
        break;
    case TTopLayout::Kind12:
        for (int col = 4; col < fTable.ColumnCount(); ++col)
            columns << col;
        break;
    default:
        for (int g = 0; g < fResult->selection.AgeGroups(); ++g)
            columns << g + 4;
        break;
    }
    auto *chart = new TFrmTop40Chart(this);
    chart->SetProvenance(Provenance());
    // The chart has 18 series at most, so later columns are left out.
    const int series = std::min(int(columns.size()), chart->SeriesCount());
    chart->KeepSeries(series);
    const int rows = std::min(fTable.RowCount(), kChartRows);
    for (int s = 0; s < series; ++s) {
        TBarSeries *bars = chart->Series(s);
        bars->SetTitle(fTable.header.value(columns.at(s)));
        for (int r = 0; r < rows; ++r)
            bars->AddXY(r + 1, fTable.At(columns.at(s), r).Value(), fTable.At(1, r).text);
    }
    chart->AddTitleLine(windowTitle());
    chart->AddTitleLine(ChartRowsLine(rows, fTable.entries));
    chart->SetLegendVisible(true);
    FitChartWidth(chart, rows, true);
    chart->show();
}

void TFrmTop40ResultAge::BtChartPMClick()
{
    auto *chart = new TFrmTop40Chart(this);
    chart->SetProvenance(Provenance());
    // Forces Side by side. CbTypeSelEndOk must be called because setCurrentIndex does not emit
    // activated.
    chart->CbType->setCurrentIndex(2);
    chart->CbTypeSelEndOk();
    chart->CbType->hide();
    const int series = std::min(PracticeCount(), chart->SeriesCount());
    chart->KeepSeries(series);
    const int rows = std::min(fTable.RowCount(), kChartRows);
    const QStringList &names = fResult->selection.frame.fPrakList;
    for (int p = 0; p < series; ++p) {
        TBarSeries *bars = chart->Series(p);
        // The title is the practice name from the selection, or its number p+1 when the list is
        // shorter.
        bars->SetTitle(names.value(p, QString::number(p + 1)));
        for (int r = 0; r < rows; ++r)
            bars->AddXY(r + 1, fTable.At(2 * p + 6, r).Value(), fTable.At(1, r).text);
    }
    chart->AddTitleLine(windowTitle());
    chart->AddTitleLine(ChartRowsLine(rows, fTable.entries));
    chart->SetLegendVisible(true);
    FitChartWidth(chart, rows, true);
    chart->show();
}

void TFrmTop40ResultAge::BtChapClick()
{
    auto *chapters = new TFrmTopChapters(this);
    chapters->SetResult(std::make_shared<TChapterResult>(ChapterBreakdown(*fResult)));
    // Unlike the plain top window, the chapter window blocks the rest of the program while open.
    chapters->setWindowModality(Qt::ApplicationModal);
    chapters->show();
}

void TFrmTop40ResultAge::BtBoomClick()
{
    const int row = GrResult->Row();
    TFrmDrugTree tree(this);
    // Only rows 1..ShownRows pass their column-1 cell as start. Regroup 0 opens at the generic
    // product, and any other regroup at the ATC code.
    if (row >= 1 && row <= ShownRows())
        tree.SetStart(GrResult->Cells(1, row), fComboType == 0 ? TFrmDrugTree::stGenericProduct : TFrmDrugTree::stAtcCode);
    tree.exec();
}
