// The chart windows: the pyramid's scale and drawing (also without any
// value), the bar chart's layouts with the left axis title, and printing
// and copying both.

#include "state/uSetting.h"
#include "windows/fSexAgeGraph.h"
#include "windows/fTop40Chart.h"
#include "windows/uPrinting.h"

#include <QApplication>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QClipboard>
#include <QComboBox>
#include <QPdfDocument>
#include <QPercentBarSeries>
#include <QPrinter>
#include <QPushButton>
#include <QStackedBarSeries>
#include <QTemporaryDir>
#include <QValueAxis>
#include <QLegend>
#include <QtTest>

namespace {

// Strong red with weak green and blue, which separates the first series' colour from black axes,
// white background and grey text.
bool IsReddish(QRgb c)
{
    return qRed(c) > 180 && qGreen(c) < 100 && qBlue(c) < 100;
}

// Green is not checked, so any strong blue with little red counts.
bool IsBluish(QRgb c)
{
    return qBlue(c) > 160 && qRed(c) < 100;
}

// maxY limits the scan to the top rows: 20 covers the strip where the legend boxes are drawn. Any
// negative value, such as the default -1, scans the whole image.
int CountPixels(const QImage &image, bool (*test)(QRgb), int maxY = -1)
{
    int count = 0;
    const int rows = maxY < 0 ? image.height() : std::min(maxY, image.height());
    for (int y = 0; y < rows; ++y)
        for (int x = 0; x < image.width(); ++x)
            count += test(image.pixel(x, y)) ? 1 : 0;
    return count;
}

// Seven groups; men's group 3 holds the largest band (30 + 70).
TRijSexAge SevenGroups()
{
    // Two rows of 14 values for seven groups. Index 3 is the only place where the two rows add up
    // to 100 (30 + 70), which is the Max the tests expect. The 70 is the largest value of the
    // second row, which is the Max2 they expect.
    TRijSexAge rij(2, TSexAge(14, 0.0));
    const double red[] = {5, 10, 20, 30, 25, 12, 6, 6, 11, 22, 28, 20, 14, 8};
    const double blue[] = {2, 4, 8, 70, 9, 5, 3, 3, 5, 9, 12, 8, 6, 4};
    for (int i = 0; i < 14; ++i) {
        rij[0][i] = red[i];
        rij[1][i] = blue[i];
    }
    return rij;
}

// Prints into a PDF file instead of asking.
class TPdfPrinting {
public:
    // The path is built from fDir, which is constructed before this body runs. The lambda captures
    // the path by value and returns true, so printing proceeds into that file without a dialog.
    TPdfPrinting()
    {
        const QString file = fDir.filePath(QStringLiteral("chart.pdf"));
        fFile = file;
        fPrevious = SetPrintDialogHook([file](QPrinter &printer, QWidget *) {
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(file);
            return true;
        });
    }
    // Restores whatever hook was installed before, so one test's PDF redirection does not leak
    // into the next.
    ~TPdfPrinting() { SetPrintDialogHook(fPrevious); }
    const QString &File() const { return fFile; }

private:
    // QTemporaryDir removes its directory on destruction, so a test must read the PDF while this
    // object is alive.
    QTemporaryDir fDir;
    QString fFile;
    TPrintDialogHook fPrevious;
};

}  // namespace

class TestCharts : public QObject {
    Q_OBJECT

private slots:
    void pyramidGridStep_data();
    void pyramidGridStep();
    void pyramidBarsFollowTheScale();
    void pyramidWithoutValues();
    void pyramidWithoutSecondSeries();
    void pyramidRedrawsAtNewSize();
    void pyramidPrintsAndCopies();
    void chartLayoutsAndAxisTitle();
    void chartWindowsKeepTheirOwnTitle();
    void chartPointsShareSlots();
    void chartPrintsLandscapeAndCopies();
    void chartDrawsTheLayoutItShows_data();
    void chartDrawsTheLayoutItShows();
    void chartLegendOfEighteenGroupsFits();
    void axisEndsAtRoundNumbers_data();
    void axisEndsAtRoundNumbers();
};

void TestCharts::pyramidGridStep_data()
{
    QTest::addColumn<double>("max");
    QTest::addColumn<double>("step");
    QTest::addColumn<QVector<double>>("lines");
    // Rows pair a maximum with the expected step and the grid values. The values are the multiples
    // of the step up to the maximum. 250 takes 50, half of 100; 900 takes 200, double 100. A
    // maximum of 0 gives step 0 and no lines.
    QTest::newRow("250: halved from 100") << 250.0 << 50.0 << QVector<double>{50, 100, 150, 200, 250};
    QTest::newRow("900: doubled from 100") << 900.0 << 200.0 << QVector<double>{200, 400, 600, 800};
    QTest::newRow("1000") << 1000.0 << 500.0 << QVector<double>{500, 1000};
    QTest::newRow("5") << 5.0 << 1.0 << QVector<double>{1, 2, 3, 4, 5};
    QTest::newRow("rates below 1") << 0.3 << 0.1 << QVector<double>{0.1, 0.2, 0.3};
    QTest::newRow("2.5: half steps keep their fraction") << 2.5 << 0.5 << QVector<double>{0.5, 1.0, 1.5, 2.0, 2.5};
    QTest::newRow("nothing") << 0.0 << 0.0 << QVector<double>{};
}

void TestCharts::pyramidGridStep()
{
    QFETCH(double, max);
    QFETCH(double, step);
    QFETCH(QVector<double>, lines);
    QCOMPARE(PyramidGridStep(max), step);
    const QVector<double> values = PyramidGridValues(max);
    QCOMPARE(values.size(), lines.size());
    for (int i = 0; i < lines.size(); ++i)
        QVERIFY(qFuzzyCompare(values.at(i), lines.at(i)));
}

void TestCharts::pyramidBarsFollowTheScale()
{
    TFrmSexAgeGraph graph;
    // The window lives on the stack, so it must not delete itself when it closes.
    graph.setAttribute(Qt::WA_DeleteOnClose, false);
    graph.SetGroupNumber(7);
    graph.SetGraphRij(SevenGroups());
    graph.setWindowTitle(QStringLiteral("Episodes of diabetes"));
    graph.show();
    QVERIFY(QTest::qWaitForWindowExposed(&graph));
    const QImage image = graph.Image();
    const int W = image.width();
    const int H = image.height();
    QCOMPARE(image.size(), graph.SexAgeIm->size());
    QCOMPARE(graph.Max(), 100.0);
    QCOMPARE(graph.Max2(), 70.0);
    // Pixels per unit: half the width, less the gap Tussen, spread over Max 100.
    QCOMPARE(graph.SchaalX(), (W / 2.0 - graph.Tussen()) / 100.0);

    // Group 3 of 7: its band, and the men's bar ends fTussen/2 from the left.
    const int n = 7;
    const int i = 3;
    // Expected band of group i out of n. With a height of 435, group 3 of 7 gives top
    // round(3/7*400)+22 = 193 and bottom round(4/7*400)+18 = 247, so y = 220.
    const int top = qRound(double(n - i - 1) / n * (H - 35)) + 22;
    const int bottom = qRound(double(n - i) / n * (H - 35)) + 18;
    const int y = (top + bottom) / 2;
    const double xL = (W - graph.Tussen()) / 2.0;
    // The men's bar runs left from xL for 100 units. xL - (W/2 - Tussen) works out to Tussen/2,
    // which is the end the comment above names.
    const int end = qRound(xL - 100 * graph.SchaalX());
    // Three pixels inside the end is blue and three outside is white background. A point 15 units
    // from xL is red, so the inner 30 units are red and the outer 70 are blue.
    QVERIFY(IsBluish(image.pixel(end + 3, y)));
    QCOMPARE(image.pixel(end - 3, y), qRgb(255, 255, 255));
    QVERIFY(IsReddish(image.pixel(qRound(xL - 15 * graph.SchaalX()), y)));
    // The legend is drawn (a red and a blue box in the top strip).
    QVERIFY(CountPixels(image, IsReddish, 20) > 100);
    QVERIFY(CountPixels(image, IsBluish, 20) > 100);
}

void TestCharts::pyramidWithoutValues()
{
    TFrmSexAgeGraph graph;
    graph.setAttribute(Qt::WA_DeleteOnClose, false);
    graph.SetGroupNumber(18);
    // Eighteen groups with every value zero. Max and SchaalX must both stay 0 instead of dividing
    // by a zero maximum.
    graph.SetGraphRij(TRijSexAge(2, TSexAge(36, 0.0)));
    graph.show();
    QVERIFY(QTest::qWaitForWindowExposed(&graph));
    graph.resize(700, 400);
    // Lets the resize be handled before the image is inspected.
    QCoreApplication::processEvents();
    QCOMPARE(graph.Max(), 0.0);
    QCOMPARE(graph.SchaalX(), 0.0);
    const QImage image = graph.Image();
    QCOMPARE(CountPixels(image, IsReddish), 0);
    QCOMPARE(CountPixels(image, IsBluish), 0);
    // The axes and the labels are there.
    const int axisY = image.height() - 15;
    QCOMPARE(image.pixel(10, axisY), qRgb(0, 0, 0));
    QCOMPARE(image.pixel(image.width() - 10, axisY), qRgb(0, 0, 0));

    // Too few values (an opener with one series) read as zeros.
    graph.SetGraphRij(TRijSexAge{TSexAge(36, 1.0)});
    QCOMPARE(graph.Max(), 1.0);
    QCOMPARE(graph.Max2(), 0.0);
}

void TestCharts::pyramidWithoutSecondSeries()
{
    TFrmSexAgeGraph graph;
    graph.setAttribute(Qt::WA_DeleteOnClose, false);
    graph.SetGroupNumber(7);
    TRijSexAge rij = SevenGroups();
    // An all-zero second series leaves no blue anywhere and no legend in the top strip, while the
    // red bars still appear.
    rij[1].fill(0.0);
    graph.SetGraphRij(rij);
    graph.show();
    QVERIFY(QTest::qWaitForWindowExposed(&graph));
    const QImage image = graph.Image();
    QVERIFY(CountPixels(image, IsReddish) > 500);
    QCOMPARE(CountPixels(image, IsBluish), 0);
    QCOMPARE(CountPixels(image, IsReddish, 20), 0);  // no legend
}

void TestCharts::pyramidRedrawsAtNewSize()
{
    TFrmSexAgeGraph graph;
    graph.setAttribute(Qt::WA_DeleteOnClose, false);
    graph.SetGroupNumber(7);
    graph.SetGraphRij(SevenGroups());
    graph.show();
    QVERIFY(QTest::qWaitForWindowExposed(&graph));
    // Max stays 100, so a wider window must give more pixels per unit.
    const double scale = graph.SchaalX();
    graph.resize(graph.width() + 300, graph.height() + 100);
    QCoreApplication::processEvents();
    QCOMPARE(graph.Image().size(), graph.SexAgeIm->size());
    QCOMPARE(graph.Max(), 100.0);
    QVERIFY(graph.SchaalX() > scale);
}

void TestCharts::pyramidPrintsAndCopies()
{
    // Declared before the window, so the hook is in place for the print click and is restored only
    // after the window is gone.
    TPdfPrinting printing;
    TFrmSexAgeGraph graph;
    graph.setAttribute(Qt::WA_DeleteOnClose, false);
    graph.SetGroupNumber(7);
    graph.SetGraphRij(SevenGroups());
    graph.setWindowTitle(QStringLiteral("Sex-age distribution"));
    graph.show();
    QVERIFY(QTest::qWaitForWindowExposed(&graph));
    QTest::mouseClick(graph.BtPrint, Qt::LeftButton);
    QPdfDocument pdf;
    QCOMPARE(pdf.load(printing.File()), QPdfDocument::Error::None);
    QCOMPARE(pdf.pageCount(), 1);
    // The window title is expected in the printed page's text.
    QVERIFY(pdf.getAllText(0).text().contains(QStringLiteral("Sex-age distribution")));
    QTest::mouseClick(graph.BtClip, Qt::LeftButton);
    // The copy puts an image of the same size as Image() on the clipboard.
    QCOMPARE(QApplication::clipboard()->image().size(), graph.Image().size());
}

void TestCharts::chartLayoutsAndAxisTitle()
{
    TFrmTop40Chart chart;
    chart.setAttribute(Qt::WA_DeleteOnClose, false);
    chart.KeepSeries(2);
    QCOMPARE(chart.SeriesCount(), 2);
    chart.Series(0)->SetTitle(QStringLiteral("Men"));
    chart.Series(1)->SetTitle(QStringLiteral("Women"));
    chart.Series(0)->AddXY(1, 10, QStringLiteral("K86"));
    chart.Series(1)->AddXY(1, 30, QStringLiteral("K86"));
    chart.SetLeftAxisTitle(QStringLiteral("p1000py"));
    chart.show();
    QVERIFY(QTest::qWaitForWindowExposed(&chart));

    // "<no axis>" tells a missing vertical axis apart from an axis whose title is empty.
    const auto axisTitle = [&] {
        const QList<QAbstractAxis *> axes = chart.Chart()->axes(Qt::Vertical);
        return axes.isEmpty() ? QStringLiteral("<no axis>") : axes.first()->titleText();
    };
    const auto series = [&] { return chart.Chart()->series().value(0); };
    // Opens showing "Side by side", and draws the bars so.
    QCOMPARE(chart.CbType->currentText(), QStringLiteral("Side by side"));
    QVERIFY(qobject_cast<QBarSeries *>(series()));
    QCOMPARE(axisTitle(), QStringLiteral("p1000py"));

    chart.CbType->setCurrentIndex(1);
    // setCurrentIndex alone does not emit activated, because QComboBox emits that signal only for
    // a user's choice, so the test emits it to run the window's handler.
    emit chart.CbType->activated(1);
    QVERIFY(qobject_cast<QPercentBarSeries *>(series()));
    // The 100% layout clears the left title. The next step expects "p1000py" back after returning
    // to Stacked, so the window keeps the title apart from the axis.
    QCOMPARE(chart.LeftAxisTitle(), QString());
    QCOMPARE(axisTitle(), QString());

    chart.CbType->setCurrentIndex(0);
    emit chart.CbType->activated(0);
    QVERIFY(qobject_cast<QStackedBarSeries *>(series()));
    QCOMPARE(axisTitle(), QStringLiteral("p1000py"));

    chart.CbType->setCurrentIndex(2);
    emit chart.CbType->activated(2);
    QVERIFY(qobject_cast<QBarSeries *>(series()));
    QCOMPARE(axisTitle(), QStringLiteral("p1000py"));
    // Side by side draws with a bar width of 0.9.
    QCOMPARE(qobject_cast<QAbstractBarSeries *>(series())->barWidth(), 0.9);
}

void TestCharts::chartWindowsKeepTheirOwnTitle()
{
    TFrmTop40Chart first;
    first.setAttribute(Qt::WA_DeleteOnClose, false);
    first.SetLeftAxisTitle(QStringLiteral("p1000py"));
    first.show();
    TFrmTop40Chart second;
    second.setAttribute(Qt::WA_DeleteOnClose, false);
    second.SetLeftAxisTitle(QStringLiteral("N"));
    second.show();
    // Only the first window switches layouts, through 100% and back to Stacked. Its title must
    // survive that and must not take the second window's "N".
    for (int item : {1, 0}) {
        first.CbType->setCurrentIndex(item);
        first.CbTypeSelEndOk();
    }
    QCOMPARE(first.LeftAxisTitle(), QStringLiteral("p1000py"));
    // An opener may choose the layout before showing the window.
    TFrmTop40Chart third;
    third.setAttribute(Qt::WA_DeleteOnClose, false);
    third.SetLeftAxisTitle(QStringLiteral("Difference"));
    // The layout is chosen before show(); showing must neither reset it nor lose the title.
    third.CbType->setCurrentIndex(2);
    third.CbTypeSelEndOk();
    third.show();
    QCOMPARE(third.LeftAxisTitle(), QStringLiteral("Difference"));
    QCOMPARE(third.BarLayout(), TFrmTop40Chart::TBarLayout::SideBySide);
}

void TestCharts::chartPointsShareSlots()
{
    TFrmTop40Chart chart;
    chart.setAttribute(Qt::WA_DeleteOnClose, false);
    chart.KeepSeries(3);
    // Points are added out of x order. x = 1 takes Series(0)'s label "K86" even though Series(1)
    // adds an unlabelled point there. x = 4 has no label, so its number "4" is shown. x = 3 has no
    // point in any series and gets no slot, which leaves three categories.
    chart.Series(1)->AddXY(2, 5, QStringLiteral("R74"));
    chart.Series(0)->AddXY(1, 8, QStringLiteral("K86"));
    chart.Series(1)->AddXY(1, 3, QString());
    chart.Series(2)->AddXY(4, 1, QString());
    chart.RebuildChart();
    QCOMPARE(chart.CategoryLabels(), (QStringList{"K86", "R74", "4"}));
    const auto *bars = qobject_cast<QAbstractBarSeries *>(chart.Chart()->series().value(0));
    QVERIFY(bars);
    QCOMPARE(bars->count(), 3);
    // Bar set k belongs to Series(k), and bar index j is the j-th category in x order.
    QCOMPARE(bars->barSets().at(1)->at(0), 3.0);  // Series2 at x = 1
    QCOMPARE(bars->barSets().at(1)->at(1), 5.0);  // Series2 at x = 2
    QCOMPARE(bars->barSets().at(0)->at(1), 0.0);  // Series1 has nothing at x = 2
}

void TestCharts::chartPrintsLandscapeAndCopies()
{
    TPdfPrinting printing;
    TFrmTop40Chart chart;
    chart.setAttribute(Qt::WA_DeleteOnClose, false);
    chart.Series(0)->AddXY(1, 8, QStringLiteral("K86"));
    chart.AddTitleLine(QStringLiteral("Top 20 of episodes"));
    chart.show();
    QVERIFY(QTest::qWaitForWindowExposed(&chart));
    // The page is set to portrait first, so the landscape check shows that the chart print turns
    // the page itself.
    SharedPrinter().setPageOrientation(QPageLayout::Portrait);
    QTest::mouseClick(chart.BtPrint, Qt::LeftButton);
    QPdfDocument pdf;
    QCOMPARE(pdf.load(printing.File()), QPdfDocument::Error::None);
    QCOMPARE(pdf.pageCount(), 1);
    QVERIFY(pdf.pagePointSize(0).width() > pdf.pagePointSize(0).height());
    QVERIFY(pdf.getAllText(0).text().contains(QStringLiteral("Top 20 of episodes")));
    QTest::mouseClick(chart.BtClip, Qt::LeftButton);
    // The copied image matches ChartTop's size.
    QCOMPARE(QApplication::clipboard()->image().size(), chart.ChartTop->size());
}

// Whatever the choice shows is what is drawn: at opening, after choosing,
// and when an opener chooses before showing.
void TestCharts::chartDrawsTheLayoutItShows_data()
{
    QTest::addColumn<int>("item");
    QTest::addColumn<QString>("seriesClass");
    // Item indexes of the layout choice: 0 Stacked, 1 Stacked 100%, 2 Side by side.
    QTest::newRow("Stacked") << 0 << "QStackedBarSeries";
    QTest::newRow("Stacked 100%") << 1 << "QPercentBarSeries";
    QTest::newRow("Side by side") << 2 << "QBarSeries";
}

void TestCharts::chartDrawsTheLayoutItShows()
{
    QFETCH(int, item);
    QFETCH(QString, seriesClass);
    TFrmTop40Chart chart;
    chart.setAttribute(Qt::WA_DeleteOnClose, false);
    chart.KeepSeries(2);
    chart.Series(0)->AddXY(1, 10, QStringLiteral("K86"));
    chart.Series(1)->AddXY(1, 30, QStringLiteral("K86"));
    chart.CbType->setCurrentIndex(item);
    chart.CbTypeSelEndOk();
    chart.show();
    QVERIFY(QTest::qWaitForWindowExposed(&chart));
    // The layout is identified by the class name of the chart's first series.
    QCOMPARE(QString::fromLatin1(chart.Chart()->series().value(0)->metaObject()->className()), seriesClass);
    QCOMPARE(chart.CbType->currentIndex(), item);
}

// Eighteen age groups: the legend gets the room for every entry.
void TestCharts::chartLegendOfEighteenGroupsFits()
{
    TFrmTop40Chart chart;
    chart.setAttribute(Qt::WA_DeleteOnClose, false);
    const QStringList groups = AgeGroupLabels(18);
    for (int g = 0; g < groups.size(); ++g) {
        chart.Series(g)->SetTitle(groups.at(g));
        for (int x = 1; x <= 10; ++x)
            chart.Series(g)->AddXY(x, g + x, QStringLiteral("C%1").arg(x));
    }
    chart.AddTitleLine(QStringLiteral("Top 20 of episodes"));
    chart.AddTitleLine(QStringLiteral("Rows 1-10 of 20"));
    chart.SetLegendVisible(true);
    chart.show();
    QVERIFY(QTest::qWaitForWindowExposed(&chart));
    // Rebuilds after the window is shown and lets events run, so the legend is measured at its
    // final layout.
    chart.RebuildChart();
    QApplication::processEvents();
    const QLegend *legend = chart.Chart()->legend();
    const QRectF shown = legend->geometry();
    // The 0.5 allows for fractional rounding of the legend's geometry.
    QVERIFY2(shown.height() + 0.5 >= legend->effectiveSizeHint(Qt::PreferredSize).height(),
             qPrintable(QStringLiteral("legend %1 high, needs %2").arg(shown.height()).arg(legend->effectiveSizeHint(Qt::PreferredSize).height())));
    QVERIFY(chart.Chart()->rect().contains(shown));
    QCOMPARE(legend->markers().size(), 18);
}

void TestCharts::axisEndsAtRoundNumbers_data()
{
    QTest::addColumn<double>("low");
    QTest::addColumn<double>("high");
    QTest::addColumn<double>("minimum");
    QTest::addColumn<double>("maximum");
    QTest::addColumn<double>("step");
    QTest::addColumn<int>("decimals");
    QTest::newRow("round maximum") << 0.0 << 1000.0 << 0.0 << 1000.0 << 100.0 << 0;
    // Rows pair a data range with the expected scale. For example, 1001 passes 1000, so the step
    // becomes 200 and the top 1200. 2.3 takes quarter steps up to 2.5 with two decimals. -3.2 to 7
    // widens to -4 to 8 in steps of 2. An empty range gives 0 to 1 in steps of 0.2.
    QTest::newRow("just above a round number") << 0.0 << 1001.0 << 0.0 << 1200.0 << 200.0 << 0;
    QTest::newRow("thirds") << 0.0 << 66.6667 << 0.0 << 70.0 << 10.0 << 0;
    QTest::newRow("small values") << 0.0 << 2.3 << 0.0 << 2.5 << 0.25 << 2;
    QTest::newRow("negative differences") << -3.2 << 7.0 << -4.0 << 8.0 << 2.0 << 0;
    QTest::newRow("no data") << 0.0 << 0.0 << 0.0 << 1.0 << 0.2 << 1;
    QTest::newRow("per cent") << 0.0 << 100.0 << 0.0 << 100.0 << 10.0 << 0;
}

void TestCharts::axisEndsAtRoundNumbers()
{
    QFETCH(double, low);
    QFETCH(double, high);
    QFETCH(double, minimum);
    QFETCH(double, maximum);
    QFETCH(double, step);
    QFETCH(int, decimals);
    const TAxisScale scale = NiceAxisScale(low, high);
    QCOMPARE(scale.minimum, minimum);
    QCOMPARE(scale.maximum, maximum);
    QCOMPARE(scale.step, step);
    QCOMPARE(scale.decimals, decimals);
    // Ticks are the number of steps plus one, e.g. 0 to 1200 in steps of 200 gives 7.
    QCOMPARE(scale.TickCount(), qRound((maximum - minimum) / step) + 1);
}

QTEST_MAIN(TestCharts)
#include "tst_charts.moc"
