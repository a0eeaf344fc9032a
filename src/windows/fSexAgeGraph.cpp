/*
 * Draws a population pyramid of two series by sex and age group into an image that the window
 * shows, copies to the clipboard and prints. SetGraphRij and SetGroupNumber store the data and
 * redraw; Redraw renders an image at the surface's size and device pixel ratio, and the inner
 * TImage paints that image and asks for a new one on each resize. DrawGraph puts men to the left
 * and women to the right of a central column of age labels, with gridlines spaced by
 * PyramidGridStep and PyramidGridValues. Printing renders the same drawing at four times the size
 * onto the page.
 */
#include "fSexAgeGraph.h"

#include "state/uStrUtils.h"
#include "windows/uGlyphs.h"
#include "windows/uPrinting.h"

#include <QApplication>
#include <QClipboard>
#include <QFrame>
#include <QPainter>
#include <QPrinter>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

const QColor kInner(0xE0, 0x3A, 0x3A);  // first series, red
const QColor kOuter(0x35, 0x6C, 0xD4);  // second series, blue

int R(double value)
{
    return int(RoundHalfEven(value));
}

int Decimals(double step)
{
    return step >= 1 ? 0 : std::max(0, int(std::ceil(-std::log10(step) - 1e-9)));
}

// A box between two x positions, as wide as the value it stands for.
void DrawBox(QPainter &painter, double fromX, double toX, int top, int bottom, const QColor &color)
{
    const int a = R(fromX);
    const int b = R(toX);
    // A box of no width or no height draws nothing; the ends are sorted, so fromX may lie right of
    // toX, as for the men's boxes that run leftward.
    if (a == b || bottom <= top)
        return;
    // QPoint corners are inclusive, hence the -1s: the box covers pixels a..b-1 and top..bottom-1.
    const QRect box(QPoint(std::min(a, b), top), QPoint(std::max(a, b) - 1, bottom - 1));
    painter.fillRect(box, color);
    painter.setPen(QPen(color.darker(150), 0));
    painter.setBrush(Qt::NoBrush);
    // Shrunk by one so that the outline stays within the filled area.
    painter.drawRect(box.adjusted(0, 0, -1, -1));
}

}  // namespace

// Picks the gridline spacing: the power of ten at or below maxValue, doubled when maxValue exceeds
// 8 times it and halved when it is under 3 times. For example 450 gives 100 (ratio 4.5), 900 gives
// 200 (ratio 9) and 25 gives 5 (ratio 2.5); zero, negative, NaN or infinite input gives 0.
double PyramidGridStep(double maxValue)
{
    if (!(maxValue > 0) || !std::isfinite(maxValue))
        return 0;
    // A ratio of exactly 3 or 8 must not turn into 2.9999... by rounding.
    constexpr double kTolerance = 1e-9;
    // The tolerance on the logarithm also keeps an exact power such as 1000 from landing on 100
    // when log10 comes out just under 3.
    double step = std::pow(10.0, std::floor(std::log10(maxValue) + kTolerance));
    const double ratio = maxValue / step;
    if (ratio > 8 * (1 + kTolerance))
        step *= 2;
    else if (ratio < 3 * (1 - kTolerance))
        step /= 2;
    return step;
}

QVector<double> PyramidGridValues(double maxValue)
{
    QVector<double> values;
    const double step = PyramidGridStep(maxValue);
    if (step <= 0)
        return values;
    // One line per whole step up to maxValue: 450 with step 100 gives 100, 200, 300 and 400; steps
    // of 1 or more are rounded to whole numbers, smaller steps keep their fractions.
    const int lines = int(std::floor(maxValue / step + 1e-9));
    for (int k = 1; k <= lines; ++k)
        values << (step >= 1 ? double(RoundHalfEven(k * step)) : k * step);
    return values;
}

// A title containing "Episodes" (case-sensitive) gets N and X as legend texts, any other title New
// and Old.
QPair<QString, QString> PyramidLegendTexts(const QString &caption)
{
    if (caption.contains(QLatin1String("Episodes")))
        return {QStringLiteral("N"), QStringLiteral("X")};
    return {QStringLiteral("New"), QStringLiteral("Old")};
}

// ---------------------------------------------------------------------------

// The drawing surface: shows the picture and has it drawn anew when resized.
class TFrmSexAgeGraph::TImage : public QWidget {
public:
    explicit TImage(TFrmSexAgeGraph *owner) : QWidget(owner), fOwner(owner)
    {
        setAttribute(Qt::WA_OpaquePaintEvent);
        setMinimumSize(240, 160);
    }

protected:
    // Each resize renders a new image at the new size; paintEvent only copies the last image,
    // which is rendered at the widget's own size.
    void resizeEvent(QResizeEvent *) override { fOwner->Redraw(); }
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.drawImage(0, 0, fOwner->fImage);
    }

private:
    TFrmSexAgeGraph *fOwner;
};

TFrmSexAgeGraph::TFrmSexAgeGraph(QWidget *owner) : TFrmStandard(owner)
{
    setWindowTitle(QStringLiteral("Sexage graph"));
    SexAgeIm = new TImage(this);
    ClientLayout()->addWidget(SexAgeIm, 1);
    BtClip = NewBarButton(QStringLiteral("&Clipboard"), 72);
    BtClip->setToolTip(QStringLiteral("Copy the graph to the clipboard as a picture"));
    BtClip->setIcon(PictureGlyph());
    BtPrint = NewBarButton(QStringLiteral("&Print"), 67);
    BtPrint->setToolTip(QStringLiteral("Afdrukken"));
    BtPrint->setIcon(PrintGlyph());
    AddToBottomBar(BtClip);
    AddToBottomBar(BtPrint);
    connect(BtClip, &QPushButton::clicked, this, &TFrmSexAgeGraph::BtClipClick);
    connect(BtPrint, &QPushButton::clicked, this, &TFrmSexAgeGraph::BtPrintClick);
    // A new title redraws, since the legend texts are chosen from it.
    connect(this, &QWidget::windowTitleChanged, this, &TFrmSexAgeGraph::Redraw);
    resize(625, 311 + PnBottom->height());
}

TFrmSexAgeGraph::~TFrmSexAgeGraph() = default;

void TFrmSexAgeGraph::SetGraphRij(const TRijSexAge &rij)
{
    FGraphRij = rij;
    Redraw();
}

void TFrmSexAgeGraph::SetGroupNumber(int groups)
{
    // Any group count other than kBroadGroups becomes kBands, so DrawGraph sees only these two.
    FGroupNumber = groups == kBroadGroups ? kBroadGroups : kBands;
    Redraw();
}

void TFrmSexAgeGraph::FormShow()
{
    CenterOnOwner();
    TFrmStandard::FormShow();
}

double TFrmSexAgeGraph::Value(int series, int cell) const
{
    // Series or cells past the end and non-finite values count as 0, so short or empty data draws
    // empty rows.
    if (series >= FGraphRij.size() || cell >= FGraphRij.at(series).size())
        return 0;
    const double value = FGraphRij.at(series).at(cell);
    return std::isfinite(value) ? value : 0;
}

// The picture's own font: 8 points at screen size, so that the scale texts
// fit under the axis.
QFont TFrmSexAgeGraph::GraphFont() const
{
    QFont graph = font();
    graph.setFamilies({QStringLiteral("Tahoma"), QStringLiteral("DejaVu Sans"), QStringLiteral("Liberation Sans")});
    graph.setPixelSize(11);
    graph.setBold(false);
    return graph;
}

void TFrmSexAgeGraph::Redraw()
{
    // Guards calls made before the drawing surface exists.
    if (!SexAgeIm)
        return;
    // The image has the surface's physical pixel count and carries the ratio, so on high-density
    // screens it is sharp and still painted at logical size.
    const qreal ratio = SexAgeIm->devicePixelRatioF();
    fImage = RenderImage(SexAgeIm->size(), ratio);
    fImage.setDevicePixelRatio(ratio);
    SexAgeIm->update();
}

QImage TFrmSexAgeGraph::RenderImage(const QSize &size, qreal scale)
{
    // An empty size falls back to 625 x 311, the graph size the constructor gives the window.
    const QSize logical = size.isEmpty() ? QSize(625, 311) : size;
    QImage image((QSizeF(logical) * scale).toSize(), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::TextAntialiasing);
    // Drawing happens in logical units; the scale maps them onto the image's pixels.
    painter.scale(scale, scale);
    DrawGraph(painter, logical.width(), logical.height());
    return image;
}

void TFrmSexAgeGraph::DrawGraph(QPainter &painter, int W, int H)
{
    const int n = FGroupNumber;
    const QStringList labels = AgeGroupLabels(n);
    const QFont graphFont = GraphFont();
    const QFontMetrics fm(graphFont);
    painter.setFont(graphFont);
    painter.fillRect(QRect(0, 0, W, H), Qt::white);

    int widest = 0;
    for (const QString &label : labels)
        widest = std::max(widest, fm.horizontalAdvance(label));
    // fTussen is the central gap that holds the age labels: the widest label plus 3 pixels.
    fTussen = widest + 3;

    fMax = 0;
    fMax2 = 0;
    // fMax is the longest bar, both series stacked, over all 2n cells of men and women; fMax2 is
    // the largest second-series value, which decides whether a legend is drawn.
    for (int cell = 0; cell < 2 * n; ++cell) {
        fMax = std::max(fMax, Value(0, cell) + Value(1, cell));
        fMax2 = std::max(fMax2, Value(1, cell));
    }
    // The longest bar spans half the width less the gap: W 625, gap 43 and fMax 200 give (312.5 -
    // 43) / 200, about 1.35 pixels per unit.
    fSchaalX = fMax > 0 ? (W / 2.0 - fTussen) / fMax : 0;
    const double xL = (W - fTussen) / 2.0;
    const double xR = (W + fTussen) / 2.0;

    painter.setPen(QPen(Qt::black, 0, Qt::SolidLine));
    // Each axis runs along the bottom from the outer edge to the gap and then up to y 20, framing
    // one half.
    painter.drawPolyline(QPolygon({QPoint(0, H - 15), QPoint(R(xL), H - 15), QPoint(R(xL), 20)}));
    painter.drawPolyline(QPolygon({QPoint(W, H - 15), QPoint(R(xR), H - 15), QPoint(R(xR), 20)}));
    painter.drawText(QRect(0, 0, W / 2, fm.height()), Qt::AlignLeft | Qt::AlignTop, QStringLiteral("Men"));
    painter.drawText(QRect(W / 2, 0, W - W / 2, fm.height()), Qt::AlignRight | Qt::AlignTop, QStringLiteral("Women"));

    const double step = PyramidGridStep(fMax);
    const int decimals = Decimals(step);
    // Each gridline value is drawn twice, at the same distance left of xL and right of xR, with
    // its number centred under the axis.
    for (double v : PyramidGridValues(fMax)) {
        const QString text = decimals == 0 ? QString::number(qint64(v)) : QLocale().toString(v, 'f', decimals);
        const int tw = fm.horizontalAdvance(text);
        for (const int x : {R(xR + v * fSchaalX), R(xL - v * fSchaalX)}) {
            painter.setPen(QPen(QColor(0x70, 0x70, 0x70), 0, Qt::DotLine));
            painter.drawLine(x, 20, x, H - 15);
            painter.setPen(Qt::black);
            painter.drawText(QPoint(x - tw / 2, H - 13 + fm.ascent()), text);
        }
    }

    // With no second-series values the legend is left out.
    if (fMax2 > 0) {
        const QPair<QString, QString> legend = PyramidLegendTexts(windowTitle());
        DrawBox(painter, xR, xR + 18, 2, 18, kInner);
        DrawBox(painter, xR + 80, xR + 98, 2, 18, kOuter);
        painter.setPen(Qt::black);
        painter.drawText(QPoint(R(xR + 20), 3 + fm.ascent()), legend.first);
        painter.drawText(QPoint(R(xR + 100), 3 + fm.ascent()), legend.second);
    }

    for (int i = 0; i < n; ++i) {
        // Rows stack from the bottom, group 0 lowest and group n-1 at the top; with H 311 and n 4
        // each slot is 276 / 4 = 69 pixels and the offsets 22 and 18 leave a box of 65.
        const int top = R(double(n - i - 1) / n * (H - 35)) + 22;
        const int bottom = R(double(n - i) / n * (H - 35)) + 18;
        // The first series is drawn next to the gap and the second stacked outward from its end,
        // leftward from xL for men and rightward from xR for women.
        const double menRed = Value(0, i) * fSchaalX;
        const double womenRed = Value(0, n + i) * fSchaalX;
        DrawBox(painter, xL, xL - menRed, top, bottom, kInner);
        DrawBox(painter, xR, xR + womenRed, top, bottom, kInner);
        DrawBox(painter, xL - menRed, xL - menRed - Value(1, i) * fSchaalX, top, bottom, kOuter);
        DrawBox(painter, xR + womenRed, xR + womenRed + Value(1, n + i) * fSchaalX, top, bottom, kOuter);

        const QString label = labels.value(i);
        const int lw = fm.horizontalAdvance(label);
        // The label is centred horizontally on the window and vertically in its row, drawn over a
        // white patch.
        const QRect labelRect((W - lw) / 2 + 1, (top + bottom - fm.height()) / 2, lw, fm.height());
        painter.fillRect(labelRect, Qt::white);
        painter.setPen(Qt::black);
        painter.drawText(labelRect, Qt::AlignLeft | Qt::AlignVCenter, label);
    }
}

void TFrmSexAgeGraph::BtClipClick()
{
    // The clipboard gets the image as last rendered for the screen, at the screen's pixel ratio.
    QApplication::clipboard()->setImage(fImage);
}

void TFrmSexAgeGraph::BtPrintClick()
{
    if (!ExecPrintDialog(this))
        return;
    QPrinter &printer = SharedPrinter();
    // Full-page mode puts the origin at the corner of the paper, so the placement below is
    // measured on the whole sheet.
    printer.setFullPage(true);
    QPainter painter;
    if (!painter.begin(&printer))
        return;
    const QRectF page = printer.pageLayout().fullRectPixels(printer.resolution());
    const QSize size = SexAgeIm->size().isEmpty() ? QSize(625, 311) : SexAgeIm->size();
    // The graph takes 70% of the page width with 15% on its left, its height keeping the aspect of
    // the on-screen image, and is centred vertically.
    const int width = int(page.width() * 0.7);
    const int left = int(page.width() * 0.15);
    const int height = int(double(width) * size.height() / size.width());
    const int top = (int(page.height()) - height) / 2;

    // Title and provenance summary start at the top margin, the summary 1.2 title heights below
    // the title.
    const double margin = PrintUnitsToPixels(100, printer);
    QFont title = font();
    title.setBold(true);
    title.setPointSize(10);
    painter.setFont(title);
    const double titleHeight = QFontMetricsF(title, &printer).height();
    painter.drawText(QRectF(left, margin, width, titleHeight), Qt::AlignLeft | Qt::AlignVCenter, windowTitle());
    DrawPrintSubtitle(painter, QRectF(left, margin + titleHeight * 1.2, width, titleHeight), Provenance().SummaryLine());

    // The drawing is rendered at four times its logical size before being stretched onto the
    // printer's page.
    DrawBitmapStretched(painter, QRect(left, top, width, height), RenderImage(size, 4));
    painter.end();
}
