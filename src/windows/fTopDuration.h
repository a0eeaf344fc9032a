#pragma once

// TFrmTopDuration: the distribution of one whole value (encounters per
// episode, a duration in days, a day of the registration period) as a
// table of count, percentage and cumulative percentage, with a "Total" row
// and, but for a time series, the mean of the values. CbPeriod groups the
// values into bands (weeks, months, fixed day boundaries, groups of 5);
// "&Chart" charts the bands' percentages.
//
// The window shows a distribution of the core: the table is built there
// from the counts and the chosen grouping, so regrouping never touches the
// database. The opener hands in the result and shows the window:
//   auto *w = new TFrmTopDuration(owner);
//   w->SetResult(result); w->show();

#include "windows/fStandardGrid.h"

#include "analyses/uValueDistribution.h"

#include <memory>

class QComboBox;
class QFrame;
class QToolButton;
class TFrmTop40Chart;

class TFrmTopDuration : public TFrmStandardGrid {
    Q_OBJECT
public:
    explicit TFrmTopDuration(QWidget *owner = nullptr);
    ~TFrmTopDuration() override;

    // Set by the opener before the window is shown; also sets the caption
    // and the provenance.
    void SetResult(std::shared_ptr<const TValueResult> result);
    const TValueResult &Result() const { return *fResult; }

    // The table as shown, and the grouping item it shows.
    const TResultTable &Table() const { return fTable; }
    int Grouping() const { return fView.regroup; }
    // Shows the grouping item (as a choice in CbPeriod does).
    void ChooseGrouping(int item);
    // The chart of the bands shown; the caller shows it.
    TFrmTop40Chart *NewChart();

    QFrame *Toolbar;
    QComboBox *CbPeriod;
    QFrame *RzSpacer1;
    QToolButton *BtChart;

protected:
    void FormShow() override;

private slots:
    void CbPeriodSelEndOk(int index);
    void BtChartClick();

private:
    void Fill();

    std::shared_ptr<const TValueResult> fResult;
    TViewOptions fView;
    TResultTable fTable;
    bool fSetUp = false;
};
