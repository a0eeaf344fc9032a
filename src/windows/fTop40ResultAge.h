#pragma once

// TFrmTop40ResultAge: a ranked list of codes with one count per column group:
// per age group, per practice (the comparison of sex-age standardised rates)
// or per class of a distribution (prescriptions or defined daily doses per
// episode). Per age group CbStandard chooses the table: plain numbers,
// per-mille shares with their 95% confidence term, rates per 1000 of the
// population of the age group, rates standardised on a standard population,
// the "Special" percentage table, or rates per 1000 index events.
//
// The window shows a top-N result of the core, whose tables are built there
// from the result, its selection snapshot and the window's choices. The
// opener hands in the result and shows the window; it fills itself when
// shown, stays on top and frees itself when closed:
//   auto *a = new TFrmTop40ResultAge(owner);
//   a->SetResult(result); a->show();

#include "windows/fStandardGrid.h"

#include "analyses/uMaakTop.h"

#include <memory>

class QComboBox;
class QFrame;
class QSpinBox;
class QToolButton;

class TFrmTop40ResultAge : public TFrmStandardGrid {
    Q_OBJECT
public:
    explicit TFrmTop40ResultAge(QWidget *owner = nullptr);
    ~TFrmTop40ResultAge() override;

    // Set by the opener before the window is shown; also sets the caption
    // and the provenance.
    void SetResult(std::shared_ptr<const TTopResult> result);
    const TTopResult &Result() const { return *fResult; }

    // (Re)fills the grid: n <= 0 shows all codes, n > 0 as many as the spin
    // edit says. Throws ETallionError when a lookup fails.
    void VulTopAge(int n);

    const TResultTable &Table() const { return fTable; }
    // The table type shown (TTopTableType).
    int TabType() const { return fTabType; }
    int ShownRows() const { return fTable.RowCount(); }

    QSpinBox *RzSpinNum;
    QComboBox *CbStandard;
    QComboBox *CbType;
    QToolButton *BtChap;
    QToolButton *BtBoom;
    QToolButton *BtAll;
    QFrame *RzSpacer1;
    QFrame *RzSpacer3;
    QFrame *ToolBar;
    QToolButton *BtChartPM;
    QToolButton *BtChart;

protected:
    void FormShow() override;

private:
    void FillStandardItems();
    void FillTypeItems();
    int Entries() const;
    int PracticeCount() const;
    bool CanSort(int col, Qt::SortOrder &initialOrder) const;

private slots:
    void RzSpinNumChange(int value);
    void BtAllClick();
    void CbTypeChange(int index);
    void CbStandardChange(int index);
    void BtChartClick();
    void BtChartPMClick();
    // The chapter breakdown per age group, in a modal chapter window.
    void BtChapClick();
    // Opens the ATC tree on the current row: its generic product, or its
    // ATC code when the rows are regrouped by ATC level.
    void BtBoomClick();

private:
    std::shared_ptr<const TTopResult> fResult;
    TResultTable fTable;
    int fTabType = ttNumbers;
    int fComboType = 0;
    TTopLayout fLayout = TTopLayout::AgeGroups;
    bool fSetUp = false;
};
