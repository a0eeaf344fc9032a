#pragma once

// TFrmSexAgeGraph: a population pyramid drawn by the program itself. Men to
// the left, women to the right, one band per age group (group 0 at the
// bottom), two stacked values per band: the first series inner in red, the
// second outside it in blue. The picture is drawn anew at every size.

#include "state/uSetting.h"
#include "windows/fStandard.h"

#include <QImage>
#include <QPair>
#include <QVector>

class QPushButton;

// The step of the value scale for the largest value: the power of ten of
// its leading digit, doubled when more than 8 steps fit, halved below 3.
// 0 when there is no positive value.
double PyramidGridStep(double maxValue);
// The values of the grid lines on each side: step, 2 step, ... up to the
// largest value.
QVector<double> PyramidGridValues(double maxValue);
// The legend texts: "N" and "X" for a caption about episodes, else "New"
// and "Old".
QPair<QString, QString> PyramidLegendTexts(const QString &caption);

class TFrmSexAgeGraph : public TFrmStandard {
    Q_OBJECT
public:
    explicit TFrmSexAgeGraph(QWidget *owner = nullptr);
    ~TFrmSexAgeGraph() override;

    // Element 0 the first (red) series, element 1 the second (blue); each
    // 2n values, men's groups first. Missing values count as 0.
    void SetGraphRij(const TRijSexAge &rij);
    void SetGroupNumber(int groups);

    const QImage &Image() const { return fImage; }
    // What the last drawing measured.
    int Tussen() const { return fTussen; }
    double Max() const { return fMax; }
    double Max2() const { return fMax2; }
    double SchaalX() const { return fSchaalX; }
    // The pyramid at a size, drawn scale times finer (for printing).
    QImage RenderImage(const QSize &size, qreal scale = 1.0);

    QWidget *SexAgeIm;
    QPushButton *BtClip;
    QPushButton *BtPrint;

protected:
    void FormShow() override;
    virtual void BtClipClick();
    virtual void BtPrintClick();

private:
    class TImage;
    void Redraw();
    void DrawGraph(QPainter &painter, int width, int height);
    double Value(int series, int cell) const;
    QFont GraphFont() const;

    int FGroupNumber = kBands;
    TRijSexAge FGraphRij;
    QImage fImage;
    int fTussen = 0;      // width of the middle gap with the age labels, px
    double fMax = 0;      // largest stacked value of a band
    double fSchaalX = 0;  // pixels per unit of value
    double fMax2 = 0;     // largest value of the second series, at least 0
};
