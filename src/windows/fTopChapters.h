#pragma once

// TFrmTopChapters: a small table of counts in groups side by side, with the
// column percentage of each group and a total column: the ICPC chapters of
// a top list by component (CbType chooses the split) or per age group, or
// the seasonal pattern of a subject, selected rows against the others.
// "C&hart" draws it. Sorting renumbers the rows.
//
// The window renders a result of the core; the opener hands it in, sets
// nothing else and shows the window:
//   auto *w = new TFrmTopChapters(owner);
//   w->SetResult(result); w->show();

#include "windows/fStandardGrid.h"

#include "analyses/uChapterTable.h"

#include <memory>

class QComboBox;
class QPushButton;
class TFrmTop40Chart;

class TFrmTopChapters : public TFrmStandardGrid {
    Q_OBJECT
public:
    explicit TFrmTopChapters(QWidget *owner = nullptr);
    ~TFrmTopChapters() override;

    void SetResult(std::shared_ptr<const TChapterResult> result);
    const TChapterResult &Result() const { return *fResult; }
    const TResultTable &Table() const { return fTable; }
    // The layout type shown (0, 1, 2, 5 or 9).
    int IcpcType() const { return fType; }
    // The chart of the table as shown; the caller shows it.
    TFrmTop40Chart *NewChart();

    QPushButton *BtChart;
    QComboBox *CbType;

protected:
    void FormShow() override;

private slots:
    void CbTypeChange(int index);
    void BtChartClick();
    void GrResultClickSort(int col);

private:
    void Fill();
    bool CanSort(int col, Qt::SortOrder &initialOrder) const;

    std::shared_ptr<const TChapterResult> fResult;
    TViewOptions fView;
    TResultTable fTable;
    int fType = 0;
    bool fSetUp = false;
};
