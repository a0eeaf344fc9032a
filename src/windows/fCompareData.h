#pragma once

// TFrmCompareData: the dataframes of the registry side by side, one column
// each: time frame, ICPC version, period, the live counts of their tables and
// their practices. The table is built in the core (TCompareResult); the
// window renders it, sizes itself to it and prints it with the comparison's
// own page settings. Only "A&fsluiten" shows; Escape closes it.
//   auto *w = new TFrmCompareData(owner);
//   w->SetResult(result); w->exec();

#include "windows/fStandardGrid.h"

#include "analyses/uCompareData.h"

#include <memory>

class TFrmCompareData : public TFrmStandardGrid {
    Q_OBJECT
public:
    explicit TFrmCompareData(QWidget *owner = nullptr);
    ~TFrmCompareData() override;

    // Set by the opener before the window is shown; also sets the caption
    // and the provenance.
    void SetResult(std::shared_ptr<const TCompareResult> result);
    const TCompareResult &Result() const { return *fResult; }
    // The table as shown.
    const TResultTable &Table() const { return fTable; }

protected:
    void FormShow() override;
    void BtPrintClick() override;

private:
    void VulTable();
    void FitToTable();

    std::shared_ptr<const TCompareResult> fResult;
    TResultTable fTable;
    bool fSetUp = false;
};
