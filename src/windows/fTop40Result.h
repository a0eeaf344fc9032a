#pragma once

// TFrmTop40Result: a list of codes with their counts as a ranked table:
// code, label, count, rate per 1000 of the population, percentage and
// cumulative percentage, and a total row. The spin edit widens the table in
// steps of 20 and "&All" shows every code; CbType regroups the codes (ICPC
// components, laboratory test types, ATC levels, referral settings);
// "C&hart" charts the first 20 rows.
//
// The opener hands in the kind, the list and, where it has one, a
// denominator, sets the caption and shows the window; the window fills
// itself when shown and frees itself when closed:
//   auto *w = new TFrmTop40Result(owner);
//   w->SetTopType(1); w->SetTopRij(rij); w->setWindowTitle(caption); w->show();
//
// Kinds: 0 generic (the percentage is of the handed-in denominator), 1 ICPC
// codes, 2 reasons for encounter, 3 interventions, 4 referral provider types,
// 6 laboratory tests, 7 generic drug products, 8 products weighted by
// defined daily doses. A caption beginning with "Other " makes the rate one
// per 1000 of the handed-in denominator ("p1000pat").

#include "windows/fStandardGrid.h"

#include "state/uSetting.h"

class QComboBox;
class QFrame;
class QSpinBox;
class QToolButton;

class TFrmTop40Result : public TFrmStandardGrid {
    Q_OBJECT
public:
    explicit TFrmTop40Result(QWidget *owner = nullptr);
    ~TFrmTop40Result() override;

    // Set by the opener before the window is shown.
    void SetTopType(int kind) { FTopType = kind; }
    void SetTopAantal(int aantal) { fTopAantal = aantal; }
    void SetTopRij(const TRijFreq &rij) { fTopRij = rij; }

    // (Re)fills the grid: n <= 0 shows all codes, n > 0 as many as the spin
    // edit says. Throws ETallionError when a lookup fails.
    void VulTop(int n);

    // The list as shown (after regrouping), ranked by count.
    const TRijFreq &FreqRij() const { return fFreqRij; }
    // The number of code rows in the table.
    int ShownRows() const { return fShown; }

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
    TRijFreq Regrouped() const;
    double Population() const;
    bool IsOtherWindow() const;
    QString FloatFormat(int col, int row) const;
    Qt::Alignment Alignment(int col, int row) const;
    bool CanSort(int col, Qt::SortOrder &initialOrder) const;

private slots:
    void RzSpinNumChange(int value);
    void BtAllClick();
    void CbTypeChange(int index);
    void BtChartClick();
    // The chapter breakdown of the codes; the chapter window that shows it
    // is not there yet, so the counters stay in fChapterCounts.
    void BtChapClick();
    // The code of the current row for the ATC tree; the tree dialog is not
    // there yet, so the code stays in fBoomCode.
    void BtBoomClick();

private:
    void WriteHeader();

    int fKol = 7;
    int fTopAantal = 0;
    int FTopType = 0;
    int FComboType = 0;
    QString fTitel;
    TRijFreq fFreqRij;
    TRijFreq fTopRij;

    bool fSetUp = false;
    int fShown = 0;
    QVector<qint64> fChapterCounts;
    int fChapterType = 0;
    QString fBoomCode;
    bool fBoomGeneric = false;
};
