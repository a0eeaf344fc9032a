#pragma once

// Frequency distributions of one whole value: encounters per episode or per
// patient, durations and intervals in days, defined daily doses per patient,
// and the time series of events per day of the dataframe's period. The
// database groups the values (one grouped statement per command); the
// result keeps the count per value, and the duration window's table groups
// them into bands in memory.

#include "analyses/uAnalysisResult.h"

#include <QDate>

// What the value of a distribution is (the window labels and groups by it).
enum TValueKind {
    vkPerListedPatient = 0,  // count per listed patient, patients without any in value 0
    vkCount = 1,             // count per episode or patient
    vkDuration = 2,          // days from the first to the last encounter, counted inclusively
    vkInterval = 3,          // days between consecutive encounters of an episode or patient
    vkEpisodeGap = 4,        // days from an episode's last encounter to the next one of the same title
    vkDoses = 5,             // rounded defined daily doses per patient
    vkTimeSeries = 6,        // events per day; value = days since the first day
};

class TValueResult : public TAnalysisResult {
public:
    int kind = vkCount;
    TFreqInt freqRij;   // count per value, index = value; trailing zero cells trimmed
    QDate dateMin;      // time series: the day of value 0

    // No value counted: no window opens.
    bool Empty() const { return freqRij.isEmpty(); }
    qint64 Total() const;  // sum of the counts
    qint64 Sum() const;    // sum of value x count

    // The grouping choices of the window (its period list).
    QStringList RegroupChoices() const override;
    TViewOptions InitialView() const override;
    TResultTable Table(const TViewOptions &view) const override;

    // The band width of a grouping item: 1 each value, 0 the fixed day
    // boundaries, otherwise the width in values (days).
    int BandWidth(int item) const;
    // The body rows that are bands (the rows before "Total").
    int BandCount(const TViewOptions &view) const;

private:
    bool DayGroupings() const { return kind >= vkDuration; }
    int FixedItem() const;
    QVector<int> BandBounds(int width) const;
};

// How a command's statement is wrapped before its values are counted.
enum class TValueWrapper {
    None,             // the statement lists EncDatum (time series)
    Plus1,            // durations: one day added, so one day counts 1
    PerUnit,          // one value per episode or patient
    PerListed,        // one value per listed patient
    Intervals,        // days between consecutive encounters per unit
    EpisodeGaps,      // days between episodes of the same title per patient
    Doses,            // products and quantities per patient, weighed here
};

// The statement whose rows are (value, count): the inner statement wrapped
// as the wrapper says, then grouped by the value.
QString ValueStatement(const QString &inner, TValueWrapper wrapper);

// The caption: title, then with appendCodes the selected codes and the
// status letter (" N" for new episodes only, none for new and old, " X"
// otherwise), then the selection suffix.
QString ValueCaption(const TSelection &selection, const QString &title, int appendCodes, int summaryMode);

// Runs a distribution: one grouped statement, the counts filled by value
// (time series: by day since the dataframe's first day). A value beyond
// the usual 4500 cells, or a day before or after the dataframe's period,
// grows the array rather than being lost.
TValueResult RunValueDistribution(const TSelection &selection, const QString &title, const QString &innerSql,
                                  TValueWrapper wrapper, int kind, int appendCodes, int summaryMode);

// Listed patients with their encounters (and diagnosis lines) joined
// outside: the encounter conditions (period, encounter types) go into the
// join, so that a patient without such encounters stays, with none.
QString ListedPatientQuery(const TSelection &selection, const QString &selectList, bool withLines);
