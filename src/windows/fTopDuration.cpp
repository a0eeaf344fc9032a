/*
 * Shows a distribution from the core as a grid of value bands and charts the percentage of each
 * band. SetResult must be called before the first show. FormShow then fills CbPeriod with the
 * regroupings once and draws the initial view. A choice in CbPeriod, or a call to ChooseGrouping,
 * changes only the view's regroup index and rebuilds the table from the result. NewChart reads the
 * table kept by the last fill.
 */
#include "fTopDuration.h"

#include "windows/fTop40Chart.h"
#include "windows/uTableView.h"
#include "windows/uTopWindow.h"

#include <QComboBox>
#include <QFrame>
#include <QToolButton>

namespace {

// Fill widens the window to at least this width after fitting it to the table.
constexpr int kMinimumWidth = 450;

}  // namespace

TFrmTopDuration::TFrmTopDuration(QWidget *owner) : TFrmStandardGrid(owner)
{
    setWindowTitle(QStringLiteral("Duration of episodes"));
    setWindowFlag(Qt::WindowStaysOnTopHint, true);
    Toolbar = NewTopToolBar(this);
    CbPeriod = Named(NewToolCombo(Toolbar, 158), "CbPeriod");
    RzSpacer1 = Named(NewToolSpacer(Toolbar, true), "RzSpacer1");
    BtChart = Named(NewToolButton(Toolbar, QStringLiteral("&Chart"), QStringLiteral("Chart of the percentages")),
                    "BtChart");
    BtChart->setIcon(ChartIcon());
    for (QWidget *control : {static_cast<QWidget *>(CbPeriod), static_cast<QWidget *>(RzSpacer1),
                             static_cast<QWidget *>(BtChart)})
        AddToTool(Toolbar, control);
    ClientLayout()->insertWidget(0, Toolbar);
    // Every row is part of the table: the bands, "Total" and the mean.
    GrResult->SetFloatingFooter(false);
    // Header clicks do not sort, so the rows keep the order the result gives them.
    GrResult->SetSortOnHeaderClick(false);
    resize(493, 474);

    connect(CbPeriod, &QComboBox::activated, this, &TFrmTopDuration::CbPeriodSelEndOk);
    connect(BtChart, &QToolButton::clicked, this, &TFrmTopDuration::BtChartClick);
    KeepWithTable(BtChart);
}

TFrmTopDuration::~TFrmTopDuration() = default;

void TFrmTopDuration::SetResult(std::shared_ptr<const TValueResult> result)
{
    fResult = std::move(result);
    setWindowTitle(fResult->caption);
    SetProvenance(fResult->Provenance());
}

void TFrmTopDuration::FormShow()
{
    if (!fSetUp && fResult) {
        fSetUp = true;
        // Signals stay blocked while the combo is cleared, filled and set, so the setup runs only
        // one fill.
        const QSignalBlocker block(CbPeriod);
        CbPeriod->clear();
        CbPeriod->addItems(fResult->RegroupChoices());
        FitComboWidth(CbPeriod, 158);
        fView = fResult->InitialView();
        CbPeriod->setCurrentIndex(fView.regroup);
        Refill([this] { Fill(); });
    }
    TFrmStandardGrid::FormShow();
}

void TFrmTopDuration::ChooseGrouping(int item)
{
    // setCurrentIndex does not emit activated, so the slot is called directly; the blocker
    // silences the combo's other signals meanwhile.
    const QSignalBlocker block(CbPeriod);
    CbPeriod->setCurrentIndex(item);
    CbPeriodSelEndOk(item);
}

void TFrmTopDuration::CbPeriodSelEndOk(int index)
{
    // A negative index, as when nothing is current, falls back to the first grouping.
    fView.regroup = index < 0 ? 0 : index;
    Refill([this] { Fill(); });
}

void TFrmTopDuration::Fill()
{
    fTable = fResult->Table(fView);
    TGrid &grid = *GrResult;
    ShowTable(grid, fTable);
    // The columns are fitted with stretching off so that their widths follow the text; afterwards
    // the last column takes the remaining width again.
    grid.SetStretchLastColumn(false);
    grid.AutoSizeColumns();
    // Room for the labels in the bold of the active cell.
    grid.SetColWidth(0, grid.ColWidth(0) + 10);
    grid.SetStretchLastColumn(true);
    FitTopWindow(*this, Toolbar);
    if (width() < kMinimumWidth)
        resize(kMinimumWidth, height());
    grid.setFocus();
}

TFrmTop40Chart *TFrmTopDuration::NewChart()
{
    auto *chart = new TFrmTop40Chart(this);
    chart->KeepSeries(1);
    TBarSeries *series = chart->Series(0);
    series->SetTitle(QStringLiteral("%"));
    // Only the first BandCount rows are charted, so any rows after the bands are left out.
    const int bands = fResult->BandCount(fView);
    for (int r = 0; r < bands; ++r) {
        const TTableCell &label = fTable.At(0, r);
        // The percentage comes from column 2. A numeric label is truncated to a whole-number text,
        // e.g. 7.0 gives "7"; other labels keep their text.
        series->AddXY(r + 1, fTable.At(2, r).Value(),
                      label.IsNumber() ? QString::number(qint64(label.number)) : label.text);
    }
    // The chart title adds the chosen grouping, in lower case, to the window caption.
    chart->AddTitleLine(windowTitle() + QLatin1Char(' ') + CbPeriod->currentText().toLower());
    chart->SetLeftAxisTitle(QStringLiteral("%"));
    chart->CbType->hide();
    chart->setWindowTitle(windowTitle());
    FitChartWidth(chart, bands, false);
    chart->SetProvenance(Provenance());
    return chart;
}

void TFrmTopDuration::BtChartClick()
{
    NewChart()->show();
}
