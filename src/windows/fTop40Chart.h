#pragma once

// TFrmTop40Chart: the bar chart of a result window. It comes with 18 bar
// series, Series1 .. Series18; the opener keeps the first k, titles them,
// adds points (x position, value, label on the bottom axis), title lines,
// the legend and the left axis title, then shows the window. The bottom bar
// prints (landscape), copies the chart as a bitmap and chooses the bar
// layout: "Stacked", "Stacked 100%" or "Side by side"; the bars are drawn as
// the choice shows, "Side by side" at first. A legend of many series makes
// the chart tall enough to show every entry.

#include "windows/fStandard.h"

#include <QColor>
#include <QObject>
#include <QString>
#include <QVector>

// A value axis that ends at round numbers just beyond the data: the step is
// 1, 2, 2.5 or 5 times a power of ten, about five to ten steps, and the
// labels carry the decimals the step needs.
struct TAxisScale {
    double minimum = 0;
    double maximum = 1;
    double step = 1;
    int decimals = 0;
    int TickCount() const;
};
TAxisScale NiceAxisScale(double low, double high);

class QAbstractBarSeries;
class QBarCategoryAxis;
class QChart;
class QChartView;
class QValueAxis;
class QComboBox;
class QPushButton;
class QTimer;

// One bar series: a title, a colour and its points. Points of different
// series at the same x share one slot on the bottom axis.
class TBarSeries : public QObject {
    Q_OBJECT
public:
    struct TPoint {
        double x = 0;
        double y = 0;
        QString label;
    };

    TBarSeries(const QString &name, const QColor &color, QObject *parent);

    const QString &Title() const { return fTitle; }
    void SetTitle(const QString &title);
    const QColor &Color() const { return fColor; }
    void SetColor(const QColor &color);
    void AddXY(double x, double y, const QString &label = QString());
    void Clear();
    int Count() const { return int(fPoints.size()); }
    const QVector<TPoint> &Points() const { return fPoints; }

signals:
    void Changed();

private:
    QString fTitle;
    QColor fColor;
    QVector<TPoint> fPoints;
};

class TFrmTop40Chart : public TFrmStandard {
    Q_OBJECT
public:
    enum class TBarLayout { Stacked, Stacked100, SideBySide };

    explicit TFrmTop40Chart(QWidget *owner = nullptr);
    ~TFrmTop40Chart() override;

    // The series in order; Series(0) is Series1.
    int SeriesCount() const { return int(fSeries.size()); }
    TBarSeries *Series(int index) const { return fSeries.value(index); }
    // Keeps the first count series and frees the others.
    void KeepSeries(int count);

    void AddTitleLine(const QString &line);
    QStringList TitleLines() const { return fTitleLines; }
    void SetLegendVisible(bool visible);
    bool LegendVisible() const { return fLegendVisible; }
    // The left axis title the window shows outside "Stacked 100%".
    void SetLeftAxisTitle(const QString &title);
    // The title the left axis shows now (empty in "Stacked 100%").
    QString LeftAxisTitle() const { return fShownAxisTitle; }
    TBarLayout BarLayout() const { return fLayout; }
    // The bottom axis labels, one per x position in ascending order.
    QStringList CategoryLabels() const;

    // The bar layout chosen in CbType (openers may call it after setting
    // the item themselves).
    void CbTypeSelEndOk();
    // Builds the chart from the series; runs by itself after changes.
    void RebuildChart();

    QChart *Chart() const;

    QChartView *ChartTop;
    TBarSeries *Series1;
    TBarSeries *Series2;
    QPushButton *BtPrint;
    QPushButton *BtClip;
    QComboBox *CbType;

protected:
    void FormShow() override;
    void resizeEvent(QResizeEvent *event) override;
    virtual void BtPrintClick();
    virtual void BtClipClick();

private:
    void UpdateLabelAngle();
    void FitLegend();
    void ScheduleRebuild();
    QVector<double> Categories() const;

    QList<TBarSeries *> fSeries;
    QAbstractBarSeries *fBars = nullptr;
    QBarCategoryAxis *fAxisX;
    QValueAxis *fAxisY;
    QStringList fTitleLines;
    bool fLegendVisible = false;
    QString fAxisTitle;
    QString fShownAxisTitle;
    TBarLayout fLayout = TBarLayout::SideBySide;
    QTimer *fRebuildTimer;
};

struct TAgeSeriesChart;

// A bar chart of age groups over standards or years, with its legend, sized
// for the legend of every age group.
TFrmTop40Chart *NewAgeSeriesChart(QWidget *owner, const TAgeSeriesChart &data, const QString &caption);
