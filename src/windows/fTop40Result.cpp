#include "fTop40Result.h"

#include "analyses/uSexAgeNr.h"
#include "data/Datamod.h"
#include "windows/fTop40Chart.h"
#include "windows/uTopFunctions.h"
#include "windows/uTopWindow.h"

#include <QComboBox>
#include <QFrame>
#include <QSpinBox>
#include <QToolButton>

namespace {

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
    BtBoom->hide();
    ClientLayout()->insertWidget(0, Toolbar);

    GrResult->SetFloatFormat(QStringLiteral("%.1n"));
    GrResult->SetColWidths({1, 41, 44, 227, 55, 163, 50});
    GrResult->SetFloatFormatHook([this](int col, int row) { return FloatFormat(col, row); });
    GrResult->SetAlignmentHook([this](int col, int row) { return Alignment(col, row); });
    GrResult->SetCanSortHook([this](int col, Qt::SortOrder &order) { return CanSort(col, order); });

    connect(RzSpinNum, &QSpinBox::valueChanged, this, &TFrmTop40Result::RzSpinNumChange);
    connect(BtAll, &QToolButton::clicked, this, &TFrmTop40Result::BtAllClick);
    connect(CbType, &QComboBox::currentIndexChanged, this, &TFrmTop40Result::CbTypeChange);
    connect(BtChart, &QToolButton::clicked, this, &TFrmTop40Result::BtChartClick);
    connect(BtChap, &QToolButton::clicked, this, &TFrmTop40Result::BtChapClick);
    connect(BtBoom, &QToolButton::clicked, this, &TFrmTop40Result::BtBoomClick);
}

TFrmTop40Result::~TFrmTop40Result() = default;

void TFrmTop40Result::FormShow()
{
    if (!fSetUp) {
        fSetUp = true;
        FillTypes();
        fKol = FTopType == 0 ? 6 : 7;
        // The chapters are those of ICPC: no breakdown of referral provider
        // types, laboratory tests or drugs.
        const bool icpcCodes = FTopType != 4 && FTopType != 6 && FTopType != 7 && FTopType != 8;
        BtBoom->setVisible(FTopType == 7);
        BtChap->setVisible(icpcCodes && !windowTitle().startsWith(QLatin1String("Referral")));
        fFreqRij = fTopRij;
        RunGuarded(this, [this] { VulTop(20); });
    }
    TFrmStandardGrid::FormShow();
}

void TFrmTop40Result::FillTypes()
{
    const QSignalBlocker block(CbType);
    CbType->clear();
    const QStringList &items = RegroupItems(FTopType);
    CbType->addItems(items);
    FitComboWidth(CbType, 158);
    CbType->setVisible(!items.isEmpty());
    ToolSp1->setVisible(!items.isEmpty());
    CbType->setCurrentIndex(FTopType == 2 ? 1 : 0);
}

bool TFrmTop40Result::IsOtherWindow() const
{
    return fTitel.startsWith(QLatin1String("Other "));
}

void TFrmTop40Result::WriteHeader()
{
    GrResult->SetCells(1, 0, QStringLiteral("Code"));
    GrResult->SetCells(2, 0, QStringLiteral("Label"));
    GrResult->SetCells(3, 0, QStringLiteral("N"));
    const bool perPatient = IsOtherWindow() || !Setting().perPatientYears();
    GrResult->SetCells(4, 0, perPatient ? QStringLiteral("p1000pat") : QStringLiteral("p1000py"));
    GrResult->SetCells(5, 0, QStringLiteral("%"));
    if (fKol > 6)
        GrResult->SetCells(6, 0, QStringLiteral("Cum. %"));
}

TRijFreq TFrmTop40Result::Regrouped() const
{
    const int item = FComboType;
    if (item == 0 || CbType->isHidden())
        return fTopRij;
    switch (FTopType) {
    case 4:
        return RegroupFreq(fTopRij, [item](const QString &code) {
            return ReferralSettingMatch(code, item) ? code : QString();
        });
    case 6:
        return RegroupFreq(fTopRij, [item](const QString &code) {
            return LabTypeKept(Dm().LabCodeAub(code), item) ? code : QString();
        });
    case 7:
    case 8:
        return RegroupFreq(fTopRij, DrugCodeMap(item));
    default:
        return RegroupFreq(fTopRij, [item](const QString &code) { return IcpcComponentCode(code, item); });
    }
}

double TFrmTop40Result::Population() const
{
    TelPatSexAgeNr();
    const TPractice &p = Practice();
    const TRijSexAge &rows = Setting().perPatientYears() ? p.PatSexAgeNr() : p.SexAgeNr();
    double sum = 0;
    if (!rows.isEmpty())
        for (double cell : rows.first())
            sum += cell;
    return sum;
}

void TFrmTop40Result::VulTop(int n)
{
    const TWaitCursor wait;
    FComboType = CbType->currentIndex() < 0 ? 0 : CbType->currentIndex();
    fTitel = windowTitle();

    fFreqRij = Regrouped();
    ExchangeSort(fFreqRij);
    qint64 total = 0;
    for (const TFreq &entry : fFreqRij)
        total += entry.Aantal;

    const TRowsToShow show = RowsToShow(n, RzSpinNum->value(), int(fFreqRij.size()));
    SetSpinValue(RzSpinNum, show.spinValue);
    BtAll->setEnabled(show.allEnabled);
    fShown = show.rows;

    const bool other = IsOtherWindow();
    const double base = other ? double(fTopAantal) : Population();

    TGrid &grid = *GrResult;
    grid.SetRowCount(1);
    grid.SetColCount(fKol);
    grid.SetRowCount(fShown + 2);
    WriteHeader();

    qint64 running = 0;
    for (int r = 1; r <= fShown; ++r) {
        const TFreq &entry = fFreqRij.at(r - 1);
        grid.SetFloats(0, r, r);
        grid.SetCells(1, r, entry.Code);
        grid.SetCells(2, r, TopCodeLabel(FTopType, FComboType, entry.Code));
        grid.SetFloats(3, r, entry.Aantal);
        if (base > 0)
            grid.SetFloats(4, r, entry.Aantal * 1000.0 / base);
        if (FTopType != 0) {
            running += entry.Aantal;
            if (total > 0) {
                grid.SetFloats(5, r, entry.Aantal * 100.0 / double(total));
                grid.SetFloats(6, r, double(running) * 100.0 / double(total));
            }
        } else if (fTopAantal > 0) {
            grid.SetFloats(5, r, entry.Aantal * 100.0 / fTopAantal);
        }
    }

    const int last = fShown + 1;
    grid.SetCells(2, last, QStringLiteral("Total"));
    grid.SetFloats(3, last, double(total));
    if (base > 0)
        grid.SetFloats(4, last, double(total) * 1000.0 / base);
    if (FTopType != 0) {
        if (total > 0) {
            grid.SetFloats(5, last, 100);
            grid.SetFloats(6, last, 100);
        }
    } else if (fTopAantal > 0) {
        grid.SetFloats(5, last, double(total) * 100.0 / fTopAantal);
    }

    grid.SetStretchLastColumn(false);
    grid.AutoSizeColumns();
    grid.SetStretchLastColumn(true);
    grid.SetSortColumn(3, Qt::DescendingOrder);
    FitTopWindow(*this, Toolbar);
    grid.setFocus();
}

QString TFrmTop40Result::FloatFormat(int col, int) const
{
    return col == 0 || col == 1 || col == 3 ? QStringLiteral("%.0n") : QString();
}

Qt::Alignment TFrmTop40Result::Alignment(int col, int) const
{
    if (col >= 3)
        return Qt::AlignRight;
    const bool numericCodes = FTopType == 4 || ((FTopType == 7 || FTopType == 8) && FComboType == 0);
    return col == 1 && numericCodes ? Qt::AlignRight : Qt::AlignLeft;
}

bool TFrmTop40Result::CanSort(int col, Qt::SortOrder &initialOrder) const
{
    if (col < 0 || col > 3)
        return false;
    initialOrder = col == 3 ? Qt::AscendingOrder : Qt::DescendingOrder;
    return true;
}

void TFrmTop40Result::RzSpinNumChange(int value)
{
    const int codes = int(fTopRij.size());
    const int rows = SpinStepValue(value, codes);
    SetSpinValue(RzSpinNum, rows);
    BtAll->setEnabled(rows < codes);
    RunGuarded(this, [this, rows] { VulTop(rows); });
}

void TFrmTop40Result::BtAllClick()
{
    BtAll->setEnabled(false);
    SetSpinValue(RzSpinNum, int(fTopRij.size()));
    RunGuarded(this, [this] { VulTop(0); });
}

void TFrmTop40Result::CbTypeChange(int)
{
    SetSpinValue(RzSpinNum, 20);
    RunGuarded(this, [this] { VulTop(20); });
}

void TFrmTop40Result::BtChartClick()
{
    auto *chart = new TFrmTop40Chart(this);
    chart->KeepSeries(1);
    TBarSeries *series = chart->Series(0);
    series->SetTitle(GrResult->Cells(4, 0));
    const int rows = std::min(fShown, kChartRows);
    for (int r = 1; r <= rows; ++r)
        series->AddXY(r, GrResult->Floats(4, r), GrResult->Cells(1, r));
    chart->AddTitleLine(windowTitle());
    chart->SetLeftAxisTitle(GrResult->Cells(4, 0));
    chart->CbType->hide();
    FitChartWidth(chart, rows, false);
    chart->show();
}

void TFrmTop40Result::BtChapClick()
{
    const QString caption = windowTitle();
    fChapterType = caption.startsWith(QLatin1String("RFE")) ? 1 : caption.startsWith(QLatin1String("Int")) ? 2 : 0;
    fChapterCounts = ChapterCounters(fTopRij, fChapterType);
}

void TFrmTop40Result::BtBoomClick()
{
    const int row = GrResult->Row();
    fBoomCode = row >= 1 && row <= fShown ? GrResult->Cells(1, row) : QString();
    fBoomGeneric = FComboType == 0;
}
