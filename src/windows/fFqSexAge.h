#pragma once

// TFrmFqSexAge: a distribution by sex and age as a table: per age group the
// numbers of men, women and both, their column percentages, and rates
// against the population (or, for a population, the share of men and
// women in the age group). CbStand standardises the rates directly on a
// standard population, or with yearly blocks chooses the age group that
// the chart over time shows. "&Chart" draws the numbers, "C&hart ..." the
// rates, "S&tand.chart" the expected numbers in the Dutch population over
// time.
//
// The window shows a sex-age result of the core, whose tables are built
// there from the result, the selection it was made with and the chosen
// standard. The opener hands in the result and shows the window; it fills
// itself when shown, stays on top and frees itself when closed:
//   auto *w = new TFrmFqSexAge(owner);
//   w->SetResult(result); w->show();

#include "windows/fStandardGrid.h"

#include "analyses/uToonSexAge.h"

#include <memory>

class QComboBox;
class QFrame;
class QLabel;
class QToolButton;
class TFrmSexAgeGraph;
class TFrmTop40Chart;

class TFrmFqSexAge : public TFrmStandardGrid {
    Q_OBJECT
public:
    explicit TFrmFqSexAge(QWidget *owner = nullptr);
    ~TFrmFqSexAge() override;

    // Set by the opener before the window is shown; also sets the caption
    // and the provenance.
    void SetResult(std::shared_ptr<const TSexAgeResult> result);
    const TSexAgeResult &Result() const { return *fResult; }

    // (Re)fills the grid with the table of the current choice.
    void VulTable();
    const TResultTable &Table() const { return fTable; }

    // The chart windows the buttons open, not yet shown.
    TFrmSexAgeGraph *NewNumbersGraph();
    TFrmSexAgeGraph *NewRatesGraph();
    TFrmTop40Chart *NewTimeChart();
    TFrmTop40Chart *NewStandardChart();

    QFrame *Toolbar;
    QLabel *LbStand;
    QComboBox *CbStand;
    QFrame *RzSpacer1;
    QToolButton *BtStandGraph;
    QFrame *RzSpacer2;
    QToolButton *BtChart;
    QToolButton *BtChartPrev;

protected:
    void FormShow() override;

private:
    void SetUpControls();

private slots:
    void CbStandChange(int index);
    void BtChartClick();
    void BtChartPrevClick();
    void BtStandGraphClick();

private:
    std::shared_ptr<const TSexAgeResult> fResult;
    TResultTable fTable;
    bool fSetUp = false;
};
