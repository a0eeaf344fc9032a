#pragma once

// TFrmCrossTab: one or more 2 x 2 tables with row percentages and totals,
// and under each table its diagnostic-test statistics (sensitivity,
// specificity, likelihood ratios and odds ratio with their 95% intervals,
// predictive values, pretest and posttest odds). The core builds the table
// from the counts; the window renders it once, stays on top and never
// changes:
//   auto *w = new TFrmCrossTab(owner);
//   w->SetResult(result); w->show();

#include "windows/fStandardGrid.h"

#include "analyses/uCrossTab.h"

#include <memory>

class TFrmCrossTab : public TFrmStandardGrid {
    Q_OBJECT
public:
    explicit TFrmCrossTab(QWidget *owner = nullptr);
    ~TFrmCrossTab() override;

    void SetResult(std::shared_ptr<const TCrossTabResult> result);
    const TResultTable &Table() const { return fTable; }

protected:
    void FormShow() override;

private:
    void Fill();

    std::shared_ptr<const TCrossTabResult> fResult;
    TResultTable fTable;
    bool fFilled = false;
};
