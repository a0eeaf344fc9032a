/*
 * Shows a sex-and-age distribution result from the core as a table, with a toolbar to pick a table
 * choice and to open charts. SetResult stores the result; on first show FormShow sets the toolbar
 * up from the result's figures and then fills the grid through VulTable. A change of CbStand
 * refills the grid with the table of the new choice. The chart buttons build new chart windows
 * from the same result, hand them the window's provenance and show them.
 */
#include "fFqSexAge.h"

#include "state/uErrors.h"
#include "windows/fSexAgeGraph.h"
#include "windows/fTop40Chart.h"
#include "windows/uTableView.h"
#include "windows/uTopWindow.h"

#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QToolButton>

#include <algorithm>

namespace {

constexpr int kMinimumWidth = 450;

// Shared by the chart over time and the expected-numbers chart, so both are widened by their
// number of point labels in the same way.
TFrmTop40Chart *NewSeriesChart(QWidget *owner, const TAgeSeriesChart &data, const QString &caption)
{
    TFrmTop40Chart *chart = NewAgeSeriesChart(owner, data, caption);
    // Room for the labels below.
    FitChartWidth(chart, int(data.pointLabels.size()), true);
    return chart;
}

}  // namespace

TFrmFqSexAge::TFrmFqSexAge(QWidget *owner) : TFrmStandardGrid(owner)
{
    setWindowFlag(Qt::WindowStaysOnTopHint, true);
    setWindowTitle(QStringLiteral("Sexage distribution"));

    Toolbar = NewTopToolBar(this);
    Toolbar->setFixedHeight(29);
    LbStand = Named(new QLabel(QStringLiteral("Standardization"), Toolbar), "LbStand");
    CbStand = Named(NewToolCombo(Toolbar, 75), "CbStand");
    CbStand->setMaxVisibleItems(20);
    RzSpacer1 = Named(NewToolSpacer(Toolbar, true), "RzSpacer1");
    BtStandGraph = Named(NewToolButton(Toolbar, QStringLiteral("S&tand.chart"),
                                       QStringLiteral("Expected numbers in the Dutch population over time")),
                         "BtStandGraph");
    RzSpacer2 = Named(NewToolSpacer(Toolbar, false), "RzSpacer2");
    BtChart = Named(NewToolButton(Toolbar, QStringLiteral("&Chart"), QStringLiteral("Chart of the numbers")),
                    "BtChart");
    BtChart->setIcon(ChartIcon());
    BtChartPrev = Named(NewToolButton(Toolbar, QStringLiteral("Chart per &1000"), QStringLiteral("Chart of the rates")),
                        "BtChartPrev");
    BtChartPrev->setIcon(ChartIcon());
    for (QWidget *control : {static_cast<QWidget *>(LbStand), static_cast<QWidget *>(CbStand),
                             static_cast<QWidget *>(RzSpacer1), static_cast<QWidget *>(BtStandGraph),
                             static_cast<QWidget *>(RzSpacer2), static_cast<QWidget *>(BtChart),
                             static_cast<QWidget *>(BtChartPrev)})
        AddToTool(Toolbar, control);
    // Hidden until SetUpControls shows it, once a result is known.
    BtChartPrev->hide();
    ClientLayout()->insertWidget(0, Toolbar);

    // The rows are age groups in blocks: their order is the table.
    GrResult->SetCanSortHook([](int, Qt::SortOrder &) { return false; });

    // Changes of CbStand made during setup and in VulTable run under a QSignalBlocker, so only the
    // user's choices reach CbStandChange.
    connect(CbStand, &QComboBox::currentIndexChanged, this, &TFrmFqSexAge::CbStandChange);
    connect(BtChart, &QToolButton::clicked, this, &TFrmFqSexAge::BtChartClick);
    KeepWithTable(BtChart);
    connect(BtChartPrev, &QToolButton::clicked, this, &TFrmFqSexAge::BtChartPrevClick);
    KeepWithTable(BtChartPrev);
    connect(BtStandGraph, &QToolButton::clicked, this, &TFrmFqSexAge::BtStandGraphClick);
    KeepWithTable(BtStandGraph);
}

TFrmFqSexAge::~TFrmFqSexAge() = default;

void TFrmFqSexAge::SetResult(std::shared_ptr<const TSexAgeResult> result)
{
    fResult = std::move(result);
    setWindowTitle(fResult->caption);
    SetProvenance(fResult->Provenance());
}

void TFrmFqSexAge::FormShow()
{
    // fSetUp keeps setup and the first fill to a single time; SetUpControls must come first, since
    // VulTable reads the visibility and index of CbStand.
    if (!fSetUp && fResult) {
        fSetUp = true;
        SetUpControls();
        Refill([this] { VulTable(); });
    }
    TFrmStandardGrid::FormShow();
}

void TFrmFqSexAge::SetUpControls()
{
    const TSexAgeFigures &f = fResult->figures;
    {
        const QSignalBlocker block(CbStand);
        CbStand->clear();
        const QStringList items = fResult->TableChoices();
        CbStand->addItems(items);
        // With no choices the list stays empty, with no current item, and the combo is hidden.
        CbStand->setCurrentIndex(items.isEmpty() ? -1 : 0);
        FitComboWidth(CbStand, 75);
        CbStand->setVisible(!items.isEmpty());
    }
    // The label shows only with the combo and only when the figures are not per year, where the
    // combo picks an age group rather than a standard.
    LbStand->setVisible(!CbStand->isHidden() && !f.perYear);
    CbStand->setToolTip(f.perYear ? QStringLiteral("The age group that the chart over time shows")
                                  : QStringLiteral("Direct standardisation on a standard population"));
    BtStandGraph->setVisible(fResult->Standardisable());
    RzSpacer1->setVisible(!CbStand->isHidden());
    // For skPopulation the button keeps its text from the constructor; otherwise the rate header
    // of the figures names it.
    if (f.kind != skPopulation)
        BtChartPrev->setText(QStringLiteral("C&hart ") + SexAgeRateHeader(f));
    BtChartPrev->setVisible(true);
    // With more than one set of numbers the numbers button gets a longer text and a minimum width
    // to hold it.
    if (f.numbers.size() > 1) {
        BtChart->setText(QStringLiteral("&Chart numbers"));
        BtChart->setMinimumWidth(85);
    }
}

void TFrmFqSexAge::VulTable()
{
    const TWaitCursor wait;
    TViewOptions view;
    // A hidden combo asks for table 0, and so does a combo without a current item (index -1).
    view.table = CbStand->isHidden() ? 0 : std::max(0, CbStand->currentIndex());
    fTable = fResult->Table(view);
    // The core may return another table than the one asked for; the combo is set to it with
    // signals blocked, so this does not start another refill.
    if (!CbStand->isHidden() && fTable.tableItem != view.table) {
        const QSignalBlocker block(CbStand);
        CbStand->setCurrentIndex(fTable.tableItem);
    }
    // Each message of the table is shown in its own error box before the grid is filled.
    for (const QString &message : fTable.messages)
        ShowErrorMessage(windowTitle(), message);

    TGrid &grid = *GrResult;
    ShowTable(grid, fTable);
    grid.SetStretchLastColumn(false);
    grid.AutoSizeColumns();
    grid.SetStretchLastColumn(true);
    // After FitTopWindow, a width below kMinimumWidth (450) is raised to it with the height kept.
    FitTopWindow(*this, Toolbar);
    if (width() < kMinimumWidth)
        resize(kMinimumWidth, height());
    grid.setFocus();
}

void TFrmFqSexAge::CbStandChange(int)
{
    Refill([this] { VulTable(); });
}

TFrmSexAgeGraph *TFrmFqSexAge::NewNumbersGraph()
{
    auto *graph = new TFrmSexAgeGraph(this);
    graph->SetGraphRij(fResult->NumbersGraph());
    graph->SetGroupNumber(fResult->figures.groups);
    graph->setWindowTitle(fResult->NumbersGraphCaption());
    graph->SetProvenance(Provenance());
    return graph;
}

TFrmSexAgeGraph *TFrmFqSexAge::NewRatesGraph()
{
    auto *graph = new TFrmSexAgeGraph(this);
    graph->SetGraphRij(fResult->RatesGraph());
    graph->SetGroupNumber(fResult->figures.groups);
    graph->setWindowTitle(fResult->RatesGraphCaption());
    graph->SetProvenance(Provenance());
    return graph;
}

TFrmTop40Chart *TFrmFqSexAge::NewTimeChart()
{
    // The same index rule as VulTable, so the chart follows the choice of the table in view.
    const int item = CbStand->isHidden() ? 0 : std::max(0, CbStand->currentIndex());
    TFrmTop40Chart *chart = NewSeriesChart(this, fResult->TimeChart(item), windowTitle());
    chart->SetProvenance(Provenance());
    chart->AddTitleLine(windowTitle());
    return chart;
}

TFrmTop40Chart *TFrmFqSexAge::NewStandardChart()
{
    TFrmTop40Chart *chart = NewSeriesChart(this, fResult->ExpectedOverTime(), windowTitle());
    chart->SetProvenance(Provenance());
    // The age groups stacked: each bar is the expected number of a year.
    chart->CbType->setCurrentIndex(0);
    chart->CbTypeSelEndOk();
    return chart;
}

void TFrmFqSexAge::BtChartClick()
{
    // Per-year figures draw the numbers over time as a chart; otherwise the numbers go to the
    // pyramid graph.
    if (fResult->figures.perYear)
        NewTimeChart()->show();
    else
        NewNumbersGraph()->show();
}

void TFrmFqSexAge::BtChartPrevClick()
{
    NewRatesGraph()->show();
}

void TFrmFqSexAge::BtStandGraphClick()
{
    RunGuarded(this, [this] { NewStandardChart()->show(); });
}
