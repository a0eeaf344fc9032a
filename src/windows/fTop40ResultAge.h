#pragma once

// TFrmTop40ResultAge: a ranked list of codes with one count per column group:
// per age group, per practice (the comparison of sex-age standardised rates)
// or per class of a distribution (prescriptions or defined daily doses per
// episode). Per age group CbStandard chooses the table: plain numbers,
// per-mille shares with their 95% confidence term, rates per 1000 of the
// population of the age group, rates standardised on a standard population,
// the "Special" percentage table, or rates per 1000 index events.
//
// The opener hands in the figures, sets the caption and shows the window;
// it fills itself when shown, stays on top and frees itself when closed:
//   auto *a = new TFrmTop40ResultAge(owner);
//   a->SetTopType(kind); a->SetTopAgeSel(true); a->SetTopRij(rij);
//   a->SetTopAantal(totals); a->setWindowTitle(caption); a->show();
//
// Kinds as in TFrmTop40Result, and 9 (number of prescriptions per episode)
// and 10 (defined daily doses per episode, in thousandths) built from the
// (episode, product, count) triples of SetTopGpk, and 12 (two counts per
// selected ICPC code, with the total first).

#include "windows/fStandardGrid.h"

#include "state/uSetting.h"

#include <QHash>

class QComboBox;
class QFrame;
class QSpinBox;
class QToolButton;

class TFrmTop40ResultAge : public TFrmStandardGrid {
    Q_OBJECT
public:
    // Table types of fTabType.
    enum { ttNumbers = 1, ttPromillages = 2, ttStandardised = 3, ttPer1000 = 4, ttSpecial = 5, ttIndexEvents = 6 };

    explicit TFrmTop40ResultAge(QWidget *owner = nullptr);
    ~TFrmTop40ResultAge() override;

    // Set by the opener before the window is shown.
    void SetTopType(int kind) { fTopType = kind; }
    // true: one column per age group; false: per practice (or per class).
    void SetTopAgeSel(bool perAgeGroup) { FTopAgeSel = perAgeGroup; }
    void SetTopRij(const TRijFreqAge &rij) { fTopRij = rij; }
    void SetTopAantal(const TFreqInt &totals) { FTopAantal = totals; }
    void SetTopGpk(const TRijFreqEpiGpk &triples) { FTopGpk = triples; }

    // (Re)fills the grid: n <= 0 shows all codes, n > 0 as many as the spin
    // edit says. Throws ETallionError when a lookup fails.
    void VulTopAge(int n);

    const TRijFreqAge &FreqRijAge() const { return fFreqRijAge; }
    int TabType() const { return fTabType; }
    int ShownRows() const { return fShown; }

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
    enum class TLayout { AgeGroups, Practices, Classes, Kind12 };

    void FillStandardItems();
    void FillTypeItems();
    TRijFreqAge BuildList() const;
    void ChooseTableType();
    int Elements() const;
    int ColumnCount() const;
    void WriteHeader();
    void FillAgeRow(int row, const TFreqAge &entry, const QVector<qint64> &sums);
    void FillAgeTotal(int row, const QVector<qint64> &sums);
    void FillPracticeRow(int row, const QVector<qint64> &values);
    void FillClassRow(int row, const QVector<qint64> &values);
    void SetPercentage(int col, int row, qint64 value, qint64 total);
    double Population(int group) const;
    double Weight(int group) const;
    qint64 IndexTotal(int group) const;
    double Incidence(const QString &code);
    int PracticeCount() const;
    int Multiplier() const;
    bool ComorbidWindow() const;
    double CellValue(int col, int row) const;

    QString FloatFormat(int col, int row) const;
    Qt::Alignment Alignment(int col, int row) const;
    std::optional<int> CompareCells(int col, const QString &a, const QString &b) const;
    bool CanSort(int col, Qt::SortOrder &initialOrder) const;

private slots:
    void RzSpinNumChange(int value);
    void BtAllClick();
    void CbTypeChange(int index);
    void CbStandardChange(int index);
    void BtChartClick();
    void BtChartPMClick();
    // The chapter breakdown per age group; the chapter window takes the
    // counters in fChapterCounts once it exists.
    void BtChapClick();
    // The code of the current row for the ATC tree, kept in fBoomCode until
    // the tree dialog exists.
    void BtBoomClick();

private:
    int fKol = 4;
    int fTabType = ttNumbers;
    int fTopType = 0;
    int fComboType = 0;
    QString fTitel;
    bool FTopAgeSel = true;
    QVector<double> fStandard;
    TSexAge fPatSexAge;
    TRijFreqAge fFreqRijAge;
    TRijFreqAge fTopRij;
    TFreqInt FTopAantal;
    TRijFreqEpiGpk FTopGpk;

    TLayout fLayout = TLayout::AgeGroups;
    int fGroups = 18;
    bool fSetUp = false;
    int fShown = 0;
    QHash<QString, double> fIncidence;
    int fIncidenceState = 0;  // 0 not checked, 1 standard there, -1 missing
    QVector<qint64> fChapterCounts;
    QString fBoomCode;
    bool fBoomGeneric = false;
};
