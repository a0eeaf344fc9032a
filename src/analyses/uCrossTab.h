#pragma once

// Cross tables: how well a reason for encounter at the start of a new
// episode predicts the episode title, and how often the patients with one
// episode title also have a second one. Counted by single aggregate
// statements into a count array; the table lays the 2 x 2 tables out with
// row percentages, totals and the diagnostic-test statistics of each.

#include "analyses/uAnalysisResult.h"
#include "state/uSetting.h"

#include <memory>

// The statistics of one 2 x 2 table: a test positive with the condition, b
// positive without it, c negative with it, d negative without it. Valid
// only when all four cells are above 0.
struct TDiagnosticStatistics {
    bool valid = false;
    double sens = 0, specificity = 0;
    double lrPlus = 0, lrPlusLow = 0, lrPlusHigh = 0;
    double lrMinus = 0, lrMinusLow = 0, lrMinusHigh = 0;
    double oddsRatio = 0, oddsRatioLow = 0, oddsRatioHigh = 0;
    double pvPlus = 0, pvMinus = 0;
    double pretestOdds = 0, posttestOdds = 0;
};
TDiagnosticStatistics DiagnosticStatistics(double a, double b, double c, double d);
// Two decimals, fixed notation.
QString StatText(double value);

// The layouts of the count array.
enum TCrossTabKind { ckPairBToA = 0, ckPairAToB = 1, ckStartRfe = 2, ckStartRfHi = 3 };

class TCrossTabResult : public TAnalysisResult {
public:
    TFreqInt telRij;   // the counts
    int soort = ckStartRfe;
    QStringList codes; // the selected codes, in order

    // Header row, then the blocks: one row per grid row below the header.
    TResultTable Table(const TViewOptions &view) const override;
};

// The statements of the two tables (status forced as the commands force it).
QStringList StartRfeStatements(const TSelection &selection, bool withHistory);
QString EpisodePairStatement(const TSelection &selection, bool aToB);

// The commands on a snapshot of the selection. They run with the status
// selection forced (new episodes; new and old episodes for the pairs) on
// their own copy, so that the session's selection is never touched.
std::unique_ptr<TCrossTabResult> RunStartRfeCrossTab(const TSelection &selection, bool withHistory);
std::unique_ptr<TCrossTabResult> RunEpisodePairCrossTab(const TSelection &selection, bool aToB);
