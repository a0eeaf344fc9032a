#pragma once

// TFrmTop40Result: a list of codes with their counts as a ranked table:
// code, label, count, rate per 1000 of the population, percentage and
// cumulative percentage, and a total row. The spin edit widens the table in
// steps of 20 and "&All" shows every code; CbType regroups the codes (ICPC
// components, laboratory test types, ATC levels, referral settings);
// "C&hart" charts the first 20 rows.
//
// The window shows a top-N result of the core: its tables are built there
// from the result, the selection it was made with and the window's choices,
// so a later change of the selection never changes them. The opener hands
// in the result and shows the window; it fills itself when shown and frees
// itself when closed:
//   auto *w = new TFrmTop40Result(owner);
//   w->SetResult(result); w->show();

#include "windows/fStandardGrid.h"

#include "analyses/uMaakTop.h"

#include <memory>

class QComboBox;
class QFrame;
class QSpinBox;
class QToolButton;

class TFrmTop40Result : public TFrmStandardGrid {
    Q_OBJECT
public:
    explicit TFrmTop40Result(QWidget *owner = nullptr);
    ~TFrmTop40Result() override;

    // Set by the opener before the window is shown; also sets the caption
    // and the provenance.
    void SetResult(std::shared_ptr<const TTopResult> result);
    const TTopResult &Result() const { return *fResult; }

    // (Re)fills the grid: n <= 0 shows all codes, n > 0 as many as the spin
    // edit says. Throws ETallionError when a lookup fails.
    void VulTop(int n);

    // The table as shown.
    const TResultTable &Table() const { return fTable; }
    // The number of code rows in the table.
    int ShownRows() const { return fTable.RowCount(); }

    QFrame *Toolbar;
    QSpinBox *RzSpinNum;
    QComboBox *CbType;
    QFrame *ToolSp1;
    QToolButton *BtChart;
    QToolButton *BtChap;
    QToolButton *BtBoom;
    QToolButton *BtAll;
    QFrame *RzSpacer2;

protected:
    void FormShow() override;

private:
    void FillTypes();
    bool CanSort(int col, Qt::SortOrder &initialOrder) const;
    int Entries() const;

private slots:
    void RzSpinNumChange(int value);
    void BtAllClick();
    void CbTypeChange(int index);
    void BtChartClick();
    // The chapter breakdown of every code of the list, in a chapter window.
    void BtChapClick();
    // Opens the ATC tree on the current row: its generic product, or its
    // ATC code when the rows are regrouped by ATC level.
    void BtBoomClick();

private:
    std::shared_ptr<const TTopResult> fResult;
    TResultTable fTable;
    int FComboType = 0;
    bool fSetUp = false;
};
