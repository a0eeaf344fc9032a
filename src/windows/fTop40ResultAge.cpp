#include "fTop40ResultAge.h"

#include "analyses/uSexAgeNr.h"
#include "analyses/uStandard.h"
#include "windows/fTop40Chart.h"
#include "windows/uTopFunctions.h"
#include "windows/uTopWindow.h"

#include <QComboBox>
#include <QFrame>
#include <QScreen>
#include <QSpinBox>
#include <QToolButton>

#include <algorithm>

namespace {

constexpr int kChartRows = 10;
constexpr int kIncidenceYear = 1995;
const QString kStandardize = QStringLiteral("Standardize to ");
const QString kPer1000 = QStringLiteral("Per 1000 ");

// The regrouping choices of the plain window, without the laboratory test
// types; the episode classes regroup their drugs.
const QStringList &TypeItems(int kind)
{
    static const QStringList none;
    return kind == 6 ? none : RegroupItems(kind > 6 ? 7 : kind);
}

const QStringList &ClassHeaders(int kind)
{
    static const QStringList counts = {QStringLiteral("1"),     QStringLiteral("2"),     QStringLiteral("3-4"),
                                       QStringLiteral("5-9"),   QStringLiteral("10-14"), QStringLiteral("15-19"),
                                       QStringLiteral("20+"),   QStringLiteral("N")};
    static const QStringList doses = {QStringLiteral("0-7"),      QStringLiteral("7-15"),    QStringLiteral("15-30"),
                                      QStringLiteral("30-60"),    QStringLiteral("60-90"),   QStringLiteral("90-180"),
                                      QStringLiteral("180-365"),  QStringLiteral("365-730"), QStringLiteral("730-1095"),
                                      QStringLiteral("1095-"),    QStringLiteral("N")};
    return kind == 10 ? doses : counts;
}

// The per 1000 index-event item of a caption, empty when it has none.
QString IndexEventItem(const QString &caption)
{
    static const QPair<const char *, const char *> items[] = {
        {" for RFE", "Per 1000 RFEs"},
        {" for intervention", "Per 1000 interventions"},
        {" for episode", "Per 1000 episodes"},
        {" for diagnose", "Per 1000 diagnoses"},
        {" for history", "Per 1000 RFE-histories"},
    };
    for (const auto &[part, item] : items)
        if (caption.contains(QLatin1String(part)))
            return QLatin1String(item);
    return QString();
}

qint64 Element(const TFreqAge &entry, int j)
{
    return entry.Aantal.value(j, 0);
}

}  // namespace

TFrmTop40ResultAge::TFrmTop40ResultAge(QWidget *owner) : TFrmStandardGrid(owner)
{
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
    BtBoom->hide();
    CbType->hide();
    BtChartPM->hide();
    ClientLayout()->insertWidget(0, ToolBar);

    GrResult->SetFloatFormatHook([this](int col, int row) { return FloatFormat(col, row); });
    GrResult->SetAlignmentHook([this](int col, int row) { return Alignment(col, row); });
    GrResult->SetCompareHook([this](int col, const QString &a, const QString &b) { return CompareCells(col, a, b); });
    GrResult->SetCanSortHook([this](int col, Qt::SortOrder &order) { return CanSort(col, order); });

    connect(RzSpinNum, &QSpinBox::valueChanged, this, &TFrmTop40ResultAge::RzSpinNumChange);
    connect(BtAll, &QToolButton::clicked, this, &TFrmTop40ResultAge::BtAllClick);
    connect(CbType, &QComboBox::currentIndexChanged, this, &TFrmTop40ResultAge::CbTypeChange);
    connect(CbStandard, &QComboBox::currentIndexChanged, this, &TFrmTop40ResultAge::CbStandardChange);
    connect(BtChart, &QToolButton::clicked, this, &TFrmTop40ResultAge::BtChartClick);
    connect(BtChartPM, &QToolButton::clicked, this, &TFrmTop40ResultAge::BtChartPMClick);
    connect(BtChap, &QToolButton::clicked, this, &TFrmTop40ResultAge::BtChapClick);
    connect(BtBoom, &QToolButton::clicked, this, &TFrmTop40ResultAge::BtBoomClick);

    resize(833, 344);
}

TFrmTop40ResultAge::~TFrmTop40ResultAge() = default;

// ---------------------------------------------------------------------------
// Showing

void TFrmTop40ResultAge::FormShow()
{
    if (!fSetUp) {
        fSetUp = true;
        fTitel = windowTitle();
        fGroups = Setting().fAgeGroups;
        if (fTopType == 9 || fTopType == 10)
            fLayout = TLayout::Classes;
        else if (fTopType == 12)
            fLayout = TLayout::Kind12;
        else
            fLayout = FTopAgeSel ? TLayout::AgeGroups : TLayout::Practices;
        if ((fLayout == TLayout::AgeGroups && fGroups == kBands) || fLayout == TLayout::Practices)
            resize(960, height());

        FillStandardItems();
        FillTypeItems();
        BtBoom->setVisible(fTopType > 6);
        BtChap->setVisible(fTopType < 4 && fLayout == TLayout::AgeGroups);
        BtChartPM->setVisible(fLayout == TLayout::Practices);
        RunGuarded(this, [this] { VulTopAge(RzSpinNum->value()); });
    }
    TFrmStandardGrid::FormShow();
    if (const QScreen *screen = this->screen()) {
        const QRect area = screen->availableGeometry();
        move(area.left() + std::max(0, (area.width() - frameGeometry().width()) / 2), y());
    }
}

void TFrmTop40ResultAge::FillStandardItems()
{
    const QSignalBlocker block(CbStandard);
    CbStandard->clear();
    CbStandard->addItem(QStringLiteral("Numbers"));
    if (fLayout == TLayout::Classes) {
        CbStandard->addItem(QStringLiteral("Row percentages"));
    } else if (fLayout == TLayout::AgeGroups) {
        CbStandard->addItem(QStringLiteral("Promillages"));
        CbStandard->addItem(Setting().perPatientYears() ? QStringLiteral("p1000py") : QStringLiteral("p1000pat"));
        for (int year = 1990; year <= 2050; year += 5)
            CbStandard->addItem(kStandardize + QString::number(year) + (year >= 2005 ? QStringLiteral(" exp.") : QString()));
        CbStandard->addItem(QStringLiteral("Special"));
        const QString indexItem = IndexEventItem(fTitel);
        if (!indexItem.isEmpty())
            CbStandard->addItem(indexItem);
    }
    CbStandard->setCurrentIndex(0);
    FitComboWidth(CbStandard, 146);
    const bool shown = fTopType != 0 && CbStandard->count() > 1;
    CbStandard->setVisible(shown);
    RzSpacer3->setVisible(shown);
}

void TFrmTop40ResultAge::FillTypeItems()
{
    const QSignalBlocker block(CbType);
    CbType->clear();
    const QStringList &items = TypeItems(fTopType);
    CbType->addItems(items);
    FitComboWidth(CbType, 158);
    CbType->setCurrentIndex(0);
    CbType->setVisible(!items.isEmpty());
}

// ---------------------------------------------------------------------------
// Filling

TRijFreqAge TFrmTop40ResultAge::BuildList() const
{
    const int item = fComboType;
    if (fLayout == TLayout::Classes)
        return EpisodeClasses(FTopGpk, fTopType, DrugCodeMap(item));
    if (item == 0 || CbType->isHidden())
        return fTopRij;
    if (fTopType > 6)
        return RegroupFreqAge(fTopRij, DrugCodeMap(item));
    if (fTopType == 4)
        return RegroupFreqAge(fTopRij, [item](const QString &code) {
            return ReferralSettingMatch(code, item) ? code : QString();
        });
    return RegroupFreqAge(fTopRij, [item](const QString &code) { return IcpcComponentCode(code, item); });
}

void TFrmTop40ResultAge::ChooseTableType()
{
    fTabType = ttNumbers;
    if (fLayout == TLayout::Classes) {
        fTabType = CbStandard->currentIndex() == 1 ? ttPromillages : ttNumbers;
        return;
    }
    if (fLayout != TLayout::AgeGroups || CbStandard->isHidden())
        return;
    const QString item = CbStandard->currentText();
    QString standard;
    if (item == QLatin1String("Promillages")) {
        fTabType = ttPromillages;
    } else if (item == QLatin1String("p1000py") || item == QLatin1String("p1000pat")) {
        fTabType = ttPer1000;
    } else if (item.startsWith(kStandardize)) {
        fTabType = ttStandardised;
        standard = QLatin1Char('N') + item.mid(kStandardize.size(), 4);
    } else if (item == QLatin1String("Special")) {
        fTabType = ttSpecial;
        standard = QStringLiteral("N2000");
    } else if (item.startsWith(kPer1000)) {
        fTabType = ttIndexEvents;
    }
    if (standard.isEmpty())
        return;
    const TSexAge cells = ZoekStand(standard, true);
    if (cells.isEmpty()) {
        fTabType = ttNumbers;
        const QSignalBlocker block(CbStandard);
        CbStandard->setCurrentIndex(0);
        return;
    }
    fStandard = {standard.mid(1).toDouble()};
    fStandard += ConvertSexAge(cells);
}

int TFrmTop40ResultAge::Elements() const
{
    if (!fFreqRijAge.isEmpty())
        return int(fFreqRijAge.first().Aantal.size());
    switch (fLayout) {
    case TLayout::Practices:
        return 2 * int(Practice().fPrakList.size()) + 1;
    case TLayout::Kind12:
        return 2 * int(Setting().fIcpcList.size()) + 1;
    case TLayout::Classes:
        return EpisodeClassCount(fTopType) + 1;
    default:
        return fGroups + 1;
    }
}

int TFrmTop40ResultAge::ColumnCount() const
{
    switch (fLayout) {
    case TLayout::Classes:
        return fTopType == 10 ? 15 : 12;
    case TLayout::Kind12:
        return Elements() + 3;
    case TLayout::Practices:
        return Elements() + 4;
    default:
        return fGroups + (fTabType == ttSpecial ? 5 : 4);
    }
}

int TFrmTop40ResultAge::PracticeCount() const
{
    return std::max(0, (Elements() - 1) / 2);
}

// Per-practice figures of new and old episodes in register "4" count four
// times as much.
int TFrmTop40ResultAge::Multiplier() const
{
    return Setting().fNoxState == 3 && Practice().FRegType == QLatin1Char('4') ? 4 : 1;
}

bool TFrmTop40ResultAge::ComorbidWindow() const
{
    return fTitel.startsWith(QLatin1String("Patients with comorbid"))
        || fTitel.startsWith(QLatin1String("Patients with new comorbid"));
}

void TFrmTop40ResultAge::WriteHeader()
{
    TGrid &grid = *GrResult;
    grid.SetCells(1, 0, QStringLiteral("Code"));
    grid.SetCells(2, 0, QStringLiteral("Label"));
    grid.SetCells(3, 0, QStringLiteral("Total"));
    switch (fLayout) {
    case TLayout::AgeGroups: {
        const QStringList labels = AgeGroupLabels(fGroups);
        for (int g = 0; g < fGroups; ++g)
            grid.SetCells(g + 4, 0, labels.value(g));
        if (fTabType == ttSpecial)
            grid.SetCells(fGroups + 4, 0, QStringLiteral("Inc. %1").arg(kIncidenceYear));
        break;
    }
    case TLayout::Practices: {
        const QStringList &names = Practice().fPrakList;
        grid.SetCells(4, 0, QStringLiteral("Std."));
        for (int p = 0; p < PracticeCount(); ++p) {
            grid.SetCells(2 * p + 5, 0, names.value(p, QString::number(p + 1)));
            grid.SetCells(2 * p + 6, 0, QStringLiteral("+/-"));
        }
        break;
    }
    case TLayout::Classes: {
        grid.SetCells(3, 0, QStringLiteral("Total ep."));
        const QStringList &headers = ClassHeaders(fTopType);
        for (int c = 0; c < headers.size(); ++c)
            grid.SetCells(c + 4, 0, headers.at(c));
        break;
    }
    case TLayout::Kind12: {
        const QStringList &codes = Setting().fIcpcList;
        for (int j = 1; j < Elements(); ++j) {
            const int i = (j - 1) / 2;
            const QString name = codes.value(i, QString(QChar(QLatin1Char('A').unicode() + i % 26)));
            grid.SetCells(j + 3, 0, name + QLatin1Char(' ') + QString::number((j - 1) % 2 + 1));
        }
        break;
    }
    }
}

void TFrmTop40ResultAge::VulTopAge(int n)
{
    const TWaitCursor wait;
    fComboType = CbType->isHidden() || CbType->currentIndex() < 0 ? 0 : CbType->currentIndex();
    fTitel = windowTitle();

    fFreqRijAge = BuildList();
    ChooseTableType();
    if (fTabType == ttStandardised || fTabType == ttPer1000)
        fPatSexAge = CurrentPopulation();
    ExchangeSort(fFreqRijAge);

    const int elements = Elements();
    QVector<qint64> sums(elements, 0);
    for (const TFreqAge &entry : fFreqRijAge)
        for (int j = 0; j < elements; ++j)
            sums[j] += Element(entry, j);

    const TRowsToShow show = RowsToShow(n, RzSpinNum->value(), int(fFreqRijAge.size()));
    SetSpinValue(RzSpinNum, show.spinValue);
    BtAll->setEnabled(show.allEnabled);
    fShown = show.rows;

    fKol = ColumnCount();
    TGrid &grid = *GrResult;
    grid.SetSortColumn(-1, Qt::DescendingOrder);
    grid.SetRowCount(1);
    grid.SetColCount(fKol);
    grid.SetRowCount(fShown + 2);
    WriteHeader();

    for (int r = 1; r <= fShown; ++r) {
        const TFreqAge &entry = fFreqRijAge.at(r - 1);
        grid.SetFloats(0, r, r);
        grid.SetCells(1, r, entry.Code);
        grid.SetCells(2, r, TopCodeLabel(fTopType, fComboType, entry.Code));
        QVector<qint64> values(elements, 0);
        for (int j = 0; j < elements; ++j)
            values[j] = Element(entry, j);
        switch (fLayout) {
        case TLayout::AgeGroups:
            FillAgeRow(r, entry, sums);
            break;
        case TLayout::Practices:
            FillPracticeRow(r, values);
            break;
        case TLayout::Classes:
            FillClassRow(r, values);
            break;
        case TLayout::Kind12:
            for (int j = 0; j < elements; ++j)
                grid.SetFloats(j + 3, r, double(values[j]));
            break;
        }
    }

    const int last = fShown + 1;
    grid.SetCells(2, last, QStringLiteral("Total"));
    switch (fLayout) {
    case TLayout::AgeGroups:
        FillAgeTotal(last, sums);
        break;
    case TLayout::Practices:
        FillPracticeRow(last, sums);
        break;
    case TLayout::Classes:
        FillClassRow(last, sums);
        break;
    case TLayout::Kind12:
        for (int j = 0; j < elements; ++j)
            grid.SetFloats(j + 3, last, double(sums[j]));
        break;
    }

    grid.SetStretchLastColumn(false);
    grid.AutoSizeColumns();
    grid.SetStretchLastColumn(true);
    const bool wide = fTabType == ttStandardised && fGroups == kBands;
    grid.setHorizontalScrollBarPolicy(wide ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAsNeeded);
    grid.setVerticalScrollBarPolicy(wide ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAsNeeded);
    if (fTabType == ttStandardised)
        grid.SortByColumn(3, Qt::DescendingOrder);
    FitTopWindow(*this, ToolBar);
    grid.setFocus();
}

void TFrmTop40ResultAge::SetPercentage(int col, int row, qint64 value, qint64 total)
{
    if (total > 0)
        GrResult->SetFloats(col, row, double(value) * 100.0 / double(total));
    else
        GrResult->SetCells(col, row, QStringLiteral("-"));
}

double TFrmTop40ResultAge::Population(int group) const
{
    return fPatSexAge.value(group, 0) + fPatSexAge.value(fGroups + group, 0);
}

// The standard population of an age group per person-year of the group.
double TFrmTop40ResultAge::Weight(int group) const
{
    const double population = Population(group);
    if (population <= 0)
        return 0;
    return (fStandard.value(1 + group, 0) + fStandard.value(1 + fGroups + group, 0)) / population;
}

qint64 TFrmTop40ResultAge::IndexTotal(int group) const
{
    return FTopAantal.value(group, 0);
}

double TFrmTop40ResultAge::Incidence(const QString &code)
{
    if (fTopType < 1 || fTopType > 3)
        return qQNaN();
    const auto it = fIncidence.constFind(code);
    if (it != fIncidence.constEnd())
        return it.value();
    if (fIncidenceState == 0)
        fIncidenceState = ZoekStand(QStringLiteral("N%1").arg(kIncidenceYear), true).isEmpty() ? -1 : 1;
    const double value = fIncidenceState > 0 ? CalcIncGew(code, kIncidenceYear) : qQNaN();
    fIncidence.insert(code, value);
    return value;
}

void TFrmTop40ResultAge::FillAgeRow(int r, const TFreqAge &entry, const QVector<qint64> &sums)
{
    TGrid &grid = *GrResult;
    const int groups = fGroups;
    switch (fTabType) {
    case ttPromillages:
        if (ComorbidWindow()) {
            qint64 all = 0;
            for (int g = 0; g < groups; ++g)
                all += IndexTotal(g);
            grid.SetCells(3, r, PromilleText(Element(entry, 0), all));
            for (int g = 0; g < groups; ++g)
                grid.SetCells(g + 4, r, PromilleText(Element(entry, g + 1), IndexTotal(g)));
        } else {
            for (int j = 0; j <= groups; ++j)
                grid.SetCells(j + 3, r, PromilleText(Element(entry, j), sums.value(j)));
        }
        break;
    case ttStandardised: {
        double standardised = 0;
        for (int g = 0; g < groups; ++g) {
            standardised += double(Element(entry, g + 1)) * Weight(g);
            if (Population(g) > 0)
                grid.SetFloats(g + 4, r, double(Element(entry, g + 1)) * 1000.0 / Population(g));
        }
        grid.SetFloats(3, r, standardised);
        break;
    }
    case ttPer1000: {
        double all = 0;
        for (int g = 0; g < groups; ++g) {
            all += Population(g);
            if (Population(g) > 0)
                grid.SetFloats(g + 4, r, double(Element(entry, g + 1)) * 1000.0 / Population(g));
        }
        if (all > 0)
            grid.SetFloats(3, r, double(Element(entry, 0)) * 1000.0 / all);
        break;
    }
    case ttSpecial: {
        for (int j = 0; j <= groups; ++j)
            grid.SetCells(j + 3, r, SpecialText(Element(entry, j), sums.value(j)));
        const double incidence = Incidence(entry.Code);
        if (!qIsNaN(incidence))
            grid.SetCells(groups + 4, r, OneDecimal(incidence / 10.0));
        break;
    }
    case ttIndexEvents: {
        qint64 all = 0;
        for (int g = 0; g < groups; ++g) {
            all += IndexTotal(g);
            grid.SetCells(g + 4, r, IndexRateText(Element(entry, g + 1), double(IndexTotal(g))));
        }
        grid.SetCells(3, r, IndexRateText(Element(entry, 0), double(all)));
        break;
    }
    default:
        if (fTopType == 0) {
            qint64 all = 0;
            for (int g = 0; g < groups; ++g) {
                all += IndexTotal(g);
                SetPercentage(g + 4, r, Element(entry, g + 1), IndexTotal(g));
            }
            if (all > 0)
                grid.SetFloats(3, r, double(Element(entry, 0)) * 100.0 / double(all));
        } else {
            qint64 total = 0;
            for (int g = 0; g < groups; ++g) {
                total += Element(entry, g + 1);
                grid.SetFloats(g + 4, r, double(Element(entry, g + 1)));
            }
            grid.SetFloats(3, r, double(total));
        }
        break;
    }
}

// The total row: counts under the count and share tables, the rate of the
// totals under the rate tables.
void TFrmTop40ResultAge::FillAgeTotal(int r, const QVector<qint64> &sums)
{
    switch (fTabType) {
    case ttStandardised:
    case ttPer1000:
    case ttIndexEvents:
    case ttNumbers: {
        if (fTabType == ttNumbers && fTopType != 0) {
            for (int j = 0; j <= fGroups; ++j)
                GrResult->SetFloats(j + 3, r, double(sums.value(j)));
            return;
        }
        TFreqAge total;
        total.Aantal = QVector<qint32>(sums.size());
        for (int j = 0; j < sums.size(); ++j)
            total.Aantal[j] = qint32(std::clamp<qint64>(sums[j], INT32_MIN, INT32_MAX));
        FillAgeRow(r, total, sums);
        return;
    }
    default:
        for (int j = 0; j <= fGroups; ++j)
            GrResult->SetFloats(j + 3, r, double(sums.value(j)));
        return;
    }
}

// One practice row, or the total row from the column sums: the crude counts
// and their sum, the standardised total and each practice's difference from
// it.
void TFrmTop40ResultAge::FillPracticeRow(int r, const QVector<qint64> &values)
{
    TGrid &grid = *GrResult;
    const int practices = PracticeCount();
    const double m = Multiplier();
    const double standardTotal = double(values.value(0));
    qint64 crude = 0;
    for (int p = 0; p < practices; ++p) {
        crude += values.value(p + 1);
        grid.SetFloats(2 * p + 5, r, double(values.value(p + 1)));
        grid.SetFloats(2 * p + 6, r, (double(values.value(practices + p + 1)) - standardTotal) * m / 100000.0);
    }
    grid.SetFloats(3, r, double(crude));
    grid.SetFloats(4, r, standardTotal * m / 100000.0);
}

void TFrmTop40ResultAge::FillClassRow(int r, const QVector<qint64> &values)
{
    TGrid &grid = *GrResult;
    const int classes = EpisodeClassCount(fTopType);
    qint64 episodes = 0;
    for (int c = 1; c <= classes; ++c)
        episodes += values.value(c);
    for (int c = 1; c <= classes; ++c) {
        if (fTabType == ttPromillages) {
            if (episodes > 0)
                grid.SetFloats(c + 3, r, double(values.value(c)) * 100.0 / double(episodes));
        } else {
            grid.SetFloats(c + 3, r, double(values.value(c)));
        }
    }
    grid.SetFloats(3, r, double(episodes));
    grid.SetFloats(classes + 4, r, double(values.value(0)));
}

// ---------------------------------------------------------------------------
// Grid events

QString TFrmTop40ResultAge::FloatFormat(int col, int) const
{
    if (col <= 1)
        return QStringLiteral("%.0n");
    if (col < 3)
        return QString();
    // The per-mille and percentage cells are texts; their total row counts.
    if (fLayout == TLayout::AgeGroups && (fTabType == ttPromillages || fTabType == ttSpecial))
        return QStringLiteral("%.0n");
    if (fTabType != ttNumbers)
        return QString();
    if (fLayout == TLayout::AgeGroups && fTopType == 0)
        return QStringLiteral("%.1n");
    if (fLayout == TLayout::Practices && (col == 4 || (col >= 6 && col % 2 == 0)))
        return QStringLiteral("%.1n");
    return QStringLiteral("%.0n");
}

Qt::Alignment TFrmTop40ResultAge::Alignment(int col, int) const
{
    if (col >= 3)
        return Qt::AlignRight;
    const bool numericCodes = fTopType == 4 || (fTopType > 6 && fComboType == 0);
    return col == 1 && numericCodes ? Qt::AlignRight : Qt::AlignLeft;
}

std::optional<int> TFrmTop40ResultAge::CompareCells(int col, const QString &a, const QString &b) const
{
    if (col < 3 || (fTabType != ttPromillages && fTabType != ttSpecial && fTabType != ttIndexEvents))
        return std::nullopt;
    return CompareTopCells(a, b);
}

bool TFrmTop40ResultAge::CanSort(int col, Qt::SortOrder &initialOrder) const
{
    initialOrder = col <= 2 ? Qt::DescendingOrder : Qt::AscendingOrder;
    return true;
}

double TFrmTop40ResultAge::CellValue(int col, int row) const
{
    if (GrResult->IsFloatCell(col, row))
        return GrResult->Floats(col, row);
    return CellNumber(GrResult->Cells(col, row));
}

// ---------------------------------------------------------------------------
// Tool buttons

void TFrmTop40ResultAge::RzSpinNumChange(int value)
{
    const int codes = std::max(int(fTopRij.size()), int(fFreqRijAge.size()));
    const int rows = SpinStepValue(value, codes);
    SetSpinValue(RzSpinNum, rows);
    BtAll->setEnabled(rows < codes);
    RunGuarded(this, [this, rows] { VulTopAge(rows); });
}

void TFrmTop40ResultAge::BtAllClick()
{
    BtAll->setEnabled(false);
    SetSpinValue(RzSpinNum, std::max(int(fTopRij.size()), int(fFreqRijAge.size())));
    RunGuarded(this, [this] { VulTopAge(0); });
}

void TFrmTop40ResultAge::CbTypeChange(int)
{
    SetSpinValue(RzSpinNum, 20);
    RunGuarded(this, [this] { VulTopAge(20); });
}

void TFrmTop40ResultAge::CbStandardChange(int)
{
    RunGuarded(this, [this] { VulTopAge(RzSpinNum->value()); });
}

void TFrmTop40ResultAge::BtChartClick()
{
    QList<int> columns;
    switch (fLayout) {
    case TLayout::Practices:
        for (int p = 0; p < PracticeCount(); ++p)
            columns << 2 * p + 5;
        break;
    case TLayout::Classes:
        for (int c = 1; c <= EpisodeClassCount(fTopType); ++c)
            columns << c + 3;
        break;
    case TLayout::Kind12:
        for (int col = 4; col < fKol; ++col)
            columns << col;
        break;
    default:
        for (int g = 0; g < fGroups; ++g)
            columns << g + 4;
        break;
    }
    auto *chart = new TFrmTop40Chart(this);
    const int series = std::min(int(columns.size()), chart->SeriesCount());
    chart->KeepSeries(series);
    const int rows = std::min(fShown, kChartRows);
    for (int s = 0; s < series; ++s) {
        TBarSeries *bars = chart->Series(s);
        bars->SetTitle(GrResult->Cells(columns.at(s), 0));
        for (int r = 1; r <= rows; ++r)
            bars->AddXY(r, CellValue(columns.at(s), r), GrResult->Cells(1, r));
    }
    chart->AddTitleLine(windowTitle());
    chart->SetLegendVisible(true);
    FitChartWidth(chart, rows, true);
    chart->show();
}

void TFrmTop40ResultAge::BtChartPMClick()
{
    auto *chart = new TFrmTop40Chart(this);
    chart->CbType->setCurrentIndex(2);
    chart->CbTypeSelEndOk();
    chart->CbType->hide();
    const int series = std::min(PracticeCount(), chart->SeriesCount());
    chart->KeepSeries(series);
    const int rows = std::min(fShown, kChartRows);
    const QStringList &names = Practice().fPrakList;
    for (int p = 0; p < series; ++p) {
        TBarSeries *bars = chart->Series(p);
        bars->SetTitle(names.value(p, QString::number(p + 1)));
        for (int r = 1; r <= rows; ++r)
            bars->AddXY(r, CellValue(2 * p + 6, r), GrResult->Cells(1, r));
    }
    chart->AddTitleLine(windowTitle());
    chart->SetLegendVisible(true);
    FitChartWidth(chart, rows, true);
    chart->show();
}

void TFrmTop40ResultAge::BtChapClick()
{
    fChapterCounts = ChapterCountersAge(fTopRij, fGroups);
}

void TFrmTop40ResultAge::BtBoomClick()
{
    const int row = GrResult->Row();
    fBoomCode = row >= 1 && row <= fShown ? GrResult->Cells(1, row) : QString();
    fBoomGeneric = fComboType == 0;
}
