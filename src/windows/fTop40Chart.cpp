/*
 * Builds a bar chart window out of TBarSeries objects. Each series holds points (x, value, label)
 * and emits Changed on every edit. The window links that signal to a zero-interval single-shot
 * timer, so a burst of edits leads to one RebuildChart. RebuildChart replaces the Qt bar series
 * with one of the chosen layout and turns the distinct x values of all series into bottom-axis
 * slots. It sums each series into those slots and sizes the value axis with NiceAxisScale from the
 * bar or stack extremes. The label angle and legend height are refitted after each rebuild, and
 * the label angle again on resize.
 */
#include "fTop40Chart.h"

#include "analyses/uStandard.h"
#include "windows/uGlyphs.h"
#include "windows/uPrinting.h"

#include <QApplication>
#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QClipboard>
#include <QComboBox>
#include <QFontMetrics>
#include <QGraphicsLayout>
#include <QLegend>
#include <QPainter>
#include <QPercentBarSeries>
#include <QPrinter>
#include <QPushButton>
#include <QScreen>
#include <QStackedBarSeries>
#include <QTimer>
#include <QValueAxis>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

// The constructor creates this many series. KeepSeries can only lower the count, since no code
// here adds a series later.
constexpr int kSeriesCount = 18;

// Series1 and Series14 silver, Series17 red, Series18 green; the others
// take the palette in order.
QColor SeriesColor(int index)
{
    static const QColor palette[] = {
        QColor(0x4E, 0x79, 0xA7), QColor(0xF2, 0x8E, 0x2B), QColor(0xE1, 0x57, 0x59), QColor(0x76, 0xB7, 0xB2),
        QColor(0x59, 0xA1, 0x4F), QColor(0xED, 0xC9, 0x48), QColor(0xB0, 0x7A, 0xA1), QColor(0xFF, 0x9D, 0xA7),
        QColor(0x9C, 0x75, 0x5F), QColor(0x3B, 0x5B, 0x92), QColor(0xD3, 0x72, 0x95), QColor(0x86, 0xBC, 0xB6),
        QColor(0x8C, 0xD1, 0x7D), QColor(0xB6, 0x99, 0x2D), QColor(0x49, 0x98, 0x94), QColor(0xFA, 0xBF, 0xD2)};
    const QColor silver(0xC0, 0xC0, 0xC0);
    switch (index) {
    case 0:
    case 13:
        return silver;
    case 16:
        return QColor(0xE0, 0x2A, 0x2A);
    case 17:
        return QColor(0x2A, 0x9A, 0x3C);
    default:
        // Indexes other than 0, 13, 16 and 17 take the palette at (index - 1) modulo its 16
        // entries. Index 1 gets the first entry and index 15 the fifteenth.
        return palette[(index - 1) % int(std::size(palette))];
    }
}

// Bottom-axis text for an x position when no point at that x has a label. It uses up to 10
// significant digits, so 3.0 shows as 3.
QString AxisNumber(double x)
{
    return QString::number(x, 'g', 10);
}

// Pixels added to the font height of each legend row when FitLegend estimates the height the
// legend needs.
constexpr int kLegendRowPadding = 6;

}  // namespace

int TAxisScale::TickCount() const
{
    // Counts both ends. The rounding absorbs floating error: minimum 0, maximum 25 and step 2.5
    // give 10 steps and 11 ticks.
    return int(std::lround((maximum - minimum) / step)) + 1;
}

TAxisScale NiceAxisScale(double low, double high)
{
    TAxisScale scale;
    // Both ends are widened to include 0, so the value range always contains the zero line the
    // bars grow from.
    low = std::min(low, 0.0);
    high = std::max(high, 0.0);
    // When high does not exceed low (for example, all values 0), a fixed 0..1 scale in steps of
    // 0.2 keeps the axis from collapsing to a point.
    if (!(high > low)) {
        scale.minimum = 0;
        scale.maximum = 1;
        scale.step = 0.2;
        scale.decimals = 1;
        return scale;
    }
    // The smallest nice step that needs at most ten steps.
    const double raw = (high - low) / 10.0;
    // power is the largest power of ten not above raw. For low 0 and high 37, raw is 3.7 and power
    // is 1. Factors 1, 2 and 2.5 are too small, so the step is 5 and the axis runs 0..40 with 9
    // ticks.
    const double power = std::pow(10.0, std::floor(std::log10(raw)));
    double step = 10 * power;
    for (double factor : {1.0, 2.0, 2.5, 5.0, 10.0})
        if (factor * power >= raw * (1 - 1e-9)) {
            step = factor * power;
            break;
        }
    scale.step = step;
    // The offsets keep an end that already lies on a step from moving out by one whole step: high
    // 40 with step 5 stays 40.
    scale.minimum = std::floor(low / step + 1e-9) * step;
    scale.maximum = std::ceil(high / step - 1e-9) * step;
    // Decimals: as many as the step has.
    int decimals = 0;
    // Adds decimals until step times 10^decimals is whole within 1e-6, with at most 6. Step 2.5
    // gives 1 decimal, 0.25 gives 2 and 5 gives 0.
    while (decimals < 6 && std::abs(step * std::pow(10.0, decimals) - std::round(step * std::pow(10.0, decimals))) > 1e-6)
        ++decimals;
    scale.decimals = decimals;
    return scale;
}

// ---------------------------------------------------------------------------

TBarSeries::TBarSeries(const QString &name, const QColor &color, QObject *parent)
    : QObject(parent), fTitle(name), fColor(color)
{
    // The object name stays SeriesN even after SetTitle changes the title shown in the legend.
    setObjectName(name);
}

void TBarSeries::SetTitle(const QString &title)
{
    fTitle = title;
    // Every setter emits Changed. The chart window connects it to ScheduleRebuild, so edits are
    // not drawn until the event loop runs the timer.
    emit Changed();
}

void TBarSeries::SetColor(const QColor &color)
{
    fColor = color;
    emit Changed();
}

void TBarSeries::AddXY(double x, double y, const QString &label)
{
    // Points are not merged here. Several points at the same x end up summed into one bar by
    // RebuildChart.
    fPoints.push_back({x, y, label});
    emit Changed();
}

void TBarSeries::Clear()
{
    fPoints.clear();
    emit Changed();
}

// ---------------------------------------------------------------------------

TFrmTop40Chart::TFrmTop40Chart(QWidget *owner) : TFrmStandard(owner)
{
    setWindowTitle(QStringLiteral("Chart"));
    // Each ScheduleRebuild restarts this timer, so any number of series changes within one pass of
    // the event loop cause a single RebuildChart.
    fRebuildTimer = new QTimer(this);
    fRebuildTimer->setSingleShot(true);
    fRebuildTimer->setInterval(0);
    connect(fRebuildTimer, &QTimer::timeout, this, &TFrmTop40Chart::RebuildChart);
    auto *chart = new QChart;
    chart->setAnimationOptions(QChart::NoAnimation);
    chart->setBackgroundRoundness(0);
    chart->setBackgroundBrush(Qt::white);
    chart->setPlotAreaBackgroundBrush(Qt::white);
    chart->setPlotAreaBackgroundVisible(true);
    chart->setMargins(QMargins(4, 4, 8, 4));
    chart->layout()->setContentsMargins(0, 0, 0, 0);
    // Hidden until SetLegendVisible. RebuildChart applies fLegendVisible again on each build.
    chart->legend()->setVisible(false);
    chart->legend()->setAlignment(Qt::AlignRight);
    // Markers are listed in reverse series order, so the last series stands at the top of the
    // legend.
    chart->legend()->setReverseMarkers(true);
    chart->setFont(font());
    QFont titleFont = font();
    titleFont.setBold(true);
    titleFont.setPointSizeF(font().pointSizeF() + 1);
    chart->setTitleFont(titleFont);
    fAxisX = new QBarCategoryAxis(this);
    fAxisX->setGridLineVisible(false);
    fAxisX->setLabelsFont(font());
    chart->addAxis(fAxisX, Qt::AlignBottom);
    fAxisY = new QValueAxis(this);
    fAxisY->setLineVisible(false);
    fAxisY->setMinorTickCount(0);
    fAxisY->setLabelsFont(font());
    fAxisY->setGridLinePen(QPen(QColor(0xDD, 0xDD, 0xDD), 1));
    // Only a placeholder: each RebuildChart sets a fixed-decimals format from the scale.
    fAxisY->setLabelFormat(QStringLiteral("%g"));
    QFont axisTitleFont = font();
    axisTitleFont.setBold(true);
    fAxisY->setTitleFont(axisTitleFont);
    chart->addAxis(fAxisY, Qt::AlignLeft);
    ChartTop = new QChartView(chart, this);
    ChartTop->setRenderHint(QPainter::Antialiasing);
    ChartTop->setFrameShape(QFrame::NoFrame);
    ClientLayout()->addWidget(ChartTop, 1);

    // All 18 series exist from the start as Series1..Series18. Openers trim them with KeepSeries
    // and fill the rest.
    for (int i = 0; i < kSeriesCount; ++i) {
        auto *series = new TBarSeries(QStringLiteral("Series%1").arg(i + 1), SeriesColor(i), this);
        connect(series, &TBarSeries::Changed, this, &TFrmTop40Chart::ScheduleRebuild);
        fSeries << series;
    }
    Series1 = fSeries.at(0);
    Series2 = fSeries.at(1);

    BtPrint = NewBarButton(QStringLiteral("&Print"), 67);
    BtPrint->setToolTip(QStringLiteral("Afdrukken"));
    BtPrint->setIcon(PrintGlyph());
    BtClip = NewBarButton(QStringLiteral("&Clipboard"), 72);
    BtClip->setToolTip(QStringLiteral("Copy the chart to the clipboard as a picture"));
    BtClip->setIcon(PictureGlyph());
    CbType = new QComboBox(this);
    CbType->addItems({QStringLiteral("Stacked"), QStringLiteral("Stacked 100%"), QStringLiteral("Side by side")});
    // fLayout starts as SideBySide. The combo and fLayout are only brought together by
    // CbTypeSelEndOk.
    CbType->setCurrentIndex(2);  // as the bars are drawn at first
    CbType->setFocusPolicy(Qt::StrongFocus);
    AddToBottomBar(BtPrint);
    AddToBottomBar(BtClip);
    AddToBottomBar(CbType);

    connect(BtPrint, &QPushButton::clicked, this, &TFrmTop40Chart::BtPrintClick);
    connect(BtClip, &QPushButton::clicked, this, &TFrmTop40Chart::BtClipClick);
    // activated fires only on a user choice, not on setCurrentIndex. An opener that sets the item
    // in code must call CbTypeSelEndOk itself.
    connect(CbType, &QComboBox::activated, this, &TFrmTop40Chart::CbTypeSelEndOk);

    resize(632, 446);
    // A first build, so fBars exists and the axes are attached before any point is added.
    RebuildChart();
}

TFrmTop40Chart::~TFrmTop40Chart() = default;

void TFrmTop40Chart::UpdateLabelAngle()
{
    // Labels stand upright when they do not fit side by side under the bars.
    const QStringList labels = fAxisX->categories();
    if (labels.isEmpty())
        return;
    const QFontMetrics metrics(fAxisX->labelsFont());
    int widest = 0;
    for (const QString &label : labels)
        widest = std::max(widest, metrics.horizontalAdvance(label));
    // The plot width is the view width minus room for the legend (200) or the axis (90), and at
    // least 100. Example: a 632-pixel view without a legend and 20 labels gives about 27 pixels
    // per slot, so a 20-pixel label plus 8 turns upright.
    const double plotWidth = std::max(100.0, ChartTop->width() - (fLegendVisible ? 200.0 : 90.0));
    fAxisX->setLabelsAngle(widest + 8 > plotWidth / labels.size() ? -90 : 0);
}

void TFrmTop40Chart::resizeEvent(QResizeEvent *event)
{
    TFrmStandard::resizeEvent(event);
    // Each resize checks again whether the labels fit flat.
    UpdateLabelAngle();
}

QChart *TFrmTop40Chart::Chart() const
{
    return ChartTop->chart();
}

void TFrmTop40Chart::KeepSeries(int count)
{
    count = std::max(0, count);
    // Deleting a series also drops its Changed connection. value() yields a null pointer past the
    // end, so Series1 or Series2 become null when fewer series remain.
    while (fSeries.size() > count)
        delete fSeries.takeLast();
    Series1 = fSeries.value(0);
    Series2 = fSeries.value(1);
    ScheduleRebuild();
}

void TFrmTop40Chart::AddTitleLine(const QString &line)
{
    // Empty lines are ignored here. RebuildChart also skips lines that hold only whitespace.
    if (line.isEmpty())
        return;
    fTitleLines << line;
    ScheduleRebuild();
}

void TFrmTop40Chart::SetLegendVisible(bool visible)
{
    fLegendVisible = visible;
    Chart()->legend()->setVisible(visible);
    ScheduleRebuild();
}

// Every legend entry stays inside the chart: the chart grows to the height
// the entries need, and where the screen is too low for that their font
// shrinks.
void TFrmTop40Chart::FitLegend()
{
    QLegend *legend = Chart()->legend();
    int entries = 0;
    for (const TBarSeries *series : fSeries)
        entries += series->Points().isEmpty() ? 0 : 1;
    if (!fLegendVisible || entries == 0) {
        ChartTop->setMinimumHeight(0);
        return;
    }
    const QScreen *screen = this->screen() ? this->screen() : QApplication::primaryScreen();
    // Falls back to the primary screen, and to 900 pixels when no screen is known. 120 pixels of
    // the work area are kept free.
    const int available = screen ? screen->availableGeometry().height() - 120 : 900;
    QFont legendFont = font();
    // Estimate: one row per non-empty series, two title lines when a title exists, plus 40. Twelve
    // entries with a 16-pixel font and no title need 12 * 22 + 40 = 304.
    auto needed = [&](const QFont &f) {
        const int title = Chart()->title().isEmpty() ? 0 : 2 * QFontMetrics(Chart()->titleFont()).height() + 8;
        return entries * (QFontMetrics(f).height() + kLegendRowPadding) + title + 40;
    };
    // The font shrinks in half-point steps, never below 6 points. The minimum height is the
    // estimate, capped at the available height or 200, whichever is larger.
    while (needed(legendFont) > available && legendFont.pointSizeF() > 6)
        legendFont.setPointSizeF(legendFont.pointSizeF() - 0.5);
    legend->setFont(legendFont);
    ChartTop->setMinimumHeight(std::min(needed(legendFont), std::max(available, 200)));
}

void TFrmTop40Chart::SetLeftAxisTitle(const QString &title)
{
    fAxisTitle = title;
    // Stacked 100% shows percentages, so the title is kept in fAxisTitle but not shown until
    // another layout is chosen.
    fShownAxisTitle = fLayout == TBarLayout::Stacked100 ? QString() : title;
    ScheduleRebuild();
}

void TFrmTop40Chart::FormShow()
{
    CenterOnOwner();
    // Built at once rather than through the timer, so the first paint already shows the finished
    // chart.
    RebuildChart();
    TFrmStandard::FormShow();
}

// The title a window shows is remembered per window: two chart windows
// open at once each keep their own.
void TFrmTop40Chart::CbTypeSelEndOk()
{
    // Index 1 is Stacked 100% and 2 is Side by side. Anything else, including 0 or -1 when nothing
    // is selected, is Stacked.
    switch (CbType->currentIndex()) {
    case 1:
        fLayout = TBarLayout::Stacked100;
        fShownAxisTitle.clear();
        break;
    case 2:
        fLayout = TBarLayout::SideBySide;
        fShownAxisTitle = fAxisTitle;
        break;
    default:
        fLayout = TBarLayout::Stacked;
        fShownAxisTitle = fAxisTitle;
        break;
    }
    RebuildChart();
}

void TFrmTop40Chart::ScheduleRebuild()
{
    // Restarting a running timer delays it again. The rebuild happens only once, after the calls
    // stop.
    fRebuildTimer->start();
}

QVector<double> TFrmTop40Chart::Categories() const
{
    QVector<double> xs;
    for (const TBarSeries *series : fSeries)
        for (const TBarSeries::TPoint &point : series->Points())
            xs << point.x;
    // Distinct x positions of all series, ascending. Only exact duplicates collapse, so 1.0 and
    // 1.0000001 are two slots.
    std::sort(xs.begin(), xs.end());
    xs.erase(std::unique(xs.begin(), xs.end()), xs.end());
    return xs;
}

QStringList TFrmTop40Chart::CategoryLabels() const
{
    QStringList labels;
    // Each slot takes the first non-empty label found, searching series in order and then their
    // points in order. Without one, the x itself is shown.
    for (double x : Categories()) {
        QString label;
        for (const TBarSeries *series : fSeries) {
            for (const TBarSeries::TPoint &point : series->Points())
                if (point.x == x && !point.label.isEmpty()) {
                    label = point.label;
                    break;
                }
            if (!label.isEmpty())
                break;
        }
        labels << (label.isEmpty() ? AxisNumber(x) : label);
    }
    return labels;
}

void TFrmTop40Chart::RebuildChart()
{
    // Stops a pending timer so that a direct call does not leave a second, redundant rebuild
    // queued.
    fRebuildTimer->stop();
    QChart *chart = Chart();
    QStringList title;
    for (const QString &line : fTitleLines)
        if (!line.trimmed().isEmpty())
            title << line.toHtmlEscaped();
    chart->setTitle(title.join(QStringLiteral("<br>")));

    if (fBars) {
        // The layout is the class of the Qt series, so each build removes and deletes the old
        // series and makes a new one.
        chart->removeSeries(fBars);
        delete fBars;
    }
    switch (fLayout) {
    case TBarLayout::Stacked100:
        fBars = new QPercentBarSeries(this);
        break;
    case TBarLayout::SideBySide:
        fBars = new QBarSeries(this);
        break;
    default:
        fBars = new QStackedBarSeries(this);
        break;
    }
    fBars->setBarWidth(0.9);
    const QVector<double> xs = Categories();
    double top = 0;
    double bottom = 0;
    QVector<double> positive(xs.size(), 0.0);
    QVector<double> negative(xs.size(), 0.0);
    for (const TBarSeries *series : fSeries) {
        if (series->Points().isEmpty())
            continue;
        auto *set = new QBarSet(series->Title());
        set->setColor(series->Color());
        set->setBorderColor(series->Color().darker(135));
        QVector<double> values(xs.size(), 0.0);
        for (const TBarSeries::TPoint &point : series->Points())
            values[int(std::lower_bound(xs.begin(), xs.end(), point.x) - xs.begin())] += point.y;
        for (int i = 0; i < values.size(); ++i) {
            set->append(values.at(i));
            (values.at(i) >= 0 ? positive : negative)[i] += values.at(i);
            top = std::max(top, fLayout == TBarLayout::SideBySide ? values.at(i) : positive.at(i));
            bottom = std::min(bottom, fLayout == TBarLayout::SideBySide ? values.at(i) : negative.at(i));
        }
        fBars->append(set);
    }
    chart->addSeries(fBars);

    fAxisX->clear();
    fAxisX->append(CategoryLabels());
    fAxisX->setTruncateLabels(false);
    UpdateLabelAngle();
    fBars->attachAxis(fAxisX);

    fAxisY->setTitleText(fShownAxisTitle);
    // Stacked 100% always gets NiceAxisScale(0, 100): step 10, range 0..100, 11 ticks, no
    // decimals.
    const TAxisScale scale = fLayout == TBarLayout::Stacked100 ? NiceAxisScale(0, 100) : NiceAxisScale(bottom, top);
    fAxisY->setRange(scale.minimum, scale.maximum);
    fAxisY->setTickCount(scale.TickCount());
    // The format is built from the scale, for example "%.1f" for step 2.5, so all tick labels show
    // the same decimals.
    fAxisY->setLabelFormat(QStringLiteral("%.%1f").arg(scale.decimals));
    fBars->attachAxis(fAxisY);
    // The legend lays out the markers of the new series only when asked;
    // left alone it keeps them hidden.
    chart->legend()->setVisible(fLegendVisible);
    FitLegend();
    // Forces the legend to lay out again after FitLegend may have changed its font.
    chart->legend()->layout()->invalidate();
}

void TFrmTop40Chart::BtPrintClick()
{
    if (!ExecPrintDialog(this))
        return;
    // Rebuilds first, so changes still waiting on the timer are printed.
    RebuildChart();
    QPrinter &printer = SharedPrinter();
    printer.setPageOrientation(QPageLayout::Landscape);
    printer.setFullPage(true);
    QPainter painter;
    if (!painter.begin(&printer))
        return;
    const QRectF page = printer.pageLayout().fullRectPixels(printer.resolution());
    const double margin = PrintUnitsToPixels(100, printer);
    // The shared printer is set to landscape and full page, and 100 print units are kept free on
    // each side.
    QRectF area = page.adjusted(margin, margin, -margin, -margin);
    const QString summary = Provenance().SummaryLine();
    if (!summary.isEmpty()) {
        const double h = QFontMetricsF(painter.font(), &printer).height();
        DrawPrintSubtitle(painter, QRectF(area.left(), area.top(), area.width(), h), summary);
        // The summary line sits above the chart, and the chart starts 1.5 line heights below its
        // top.
        area.setTop(area.top() + 1.5 * h);
    }
    // The view is scaled into the remaining area without distortion.
    ChartTop->render(&painter, area, QRect(), Qt::KeepAspectRatio);
    painter.end();
}

void TFrmTop40Chart::BtClipClick()
{
    // The image is the widget as it is on screen, at its current size.
    QApplication::clipboard()->setImage(ChartTop->grab().toImage());
}

TFrmTop40Chart *NewAgeSeriesChart(QWidget *owner, const TAgeSeriesChart &data, const QString &caption)
{
    auto *chart = new TFrmTop40Chart(owner);
    // Points go at x 0, 1, 2… with the point labels as bottom-axis text. Each series reads its row
    // of data.values with value(x).
    chart->KeepSeries(int(data.seriesTitles.size()));
    for (int s = 0; s < data.seriesTitles.size(); ++s) {
        TBarSeries *series = chart->Series(s);
        series->SetTitle(data.seriesTitles.at(s));
        for (int x = 0; x < data.pointLabels.size(); ++x)
            series->AddXY(x, data.values.at(s).value(x), data.pointLabels.at(x));
    }
    chart->AddTitleLine(data.title);
    chart->SetLegendVisible(true);
    if (!data.leftAxisTitle.isEmpty())
        chart->SetLeftAxisTitle(data.leftAxisTitle);
    chart->setWindowTitle(caption);
    chart->resize(780, 600);
    return chart;
}
