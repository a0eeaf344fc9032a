#pragma once

// Distributions by sex and age: events, patients with events or encounters
// counted per sex-age cell (optionally one block per calendar year), new
// against old episodes side by side, and the listed population itself. The
// result keeps the counts with the denominators of its snapshot and builds
// the sex-age window's tables from them: numbers, column and row
// percentages, rates, and direct standardisation on a standard population.

#include "analyses/uAnalysisResult.h"
#include "analyses/uStandard.h"

#include <memory>

struct TCommand;

// What a sex-age table shows.
enum TSexAgeKind {
    skPopulation = 0,  // a population: numbers with row percentages
    skEvents = 1,      // events, patients with events or encounters, with rates
    skNewOld = 2,      // new against old episodes (two slots), with rates
};

// The figures of a sex-age table, every slot reduced to the age groups in
// use (2 x groups cells, men first).
struct TSexAgeFigures {
    int kind = skEvents;
    int groups = kBands;
    TRijSexAge numbers;      // one slot, two (new, old) or one per year
    TRijSexAge population;   // the denominators: one slot, or one per year
    bool perYear = false;    // one block per calendar year
    int firstYear = 0;       // the year of slot 0 in per-year mode
    bool doses = false;      // numbers are defined daily doses, not counts
    bool perPatientYears = true;  // denominators are patient-years
    bool codesSelected = false;   // rates per 1000 instead of per unit
    bool episodeCaption = false;  // blocks "N" and "X" instead of "New" and "Old"
};

// The rate header: "ppy", "p1000py", "ppat" or "p1000pat".
QString SexAgeRateHeader(const TSexAgeFigures &figures);
// The multiplier of the rates: 1000 with codes selected and for new against
// old episodes, else 1.
double SexAgeMultiplier(const TSexAgeFigures &figures);
// The table without a standard.
TResultTable SexAgeTable(const TSexAgeFigures &figures);
// The table standardised directly on a standard of 1000 persons (reduced to
// the age groups in use).
TResultTable StandardisedSexAgeTable(const TSexAgeFigures &figures, const TSexAge &standard);
// The expected numbers per age group (men and women together) of the counts
// in a standard of 1000 persons.
QVector<double> ExpectedPerGroup(const TSexAgeFigures &figures, const TSexAge &standard);

class TSexAgeResult : public TAnalysisResult {
public:
    TSexAgeFigures figures;
    double eventCount = 0;  // the events counted (rows' counts, unweighted)

    // Kind 1 in one block: "None", the Dutch years 1990 .. 2050 (after 2005
    // marked " exp."), "USA 2000", "Malta 2002", "EU 2005". Yearly blocks:
    // "All ages" and the age groups, which choose what the chart over time
    // shows. Otherwise none.
    QStringList TableChoices() const override;
    TResultTable Table(const TViewOptions &view) const override;
    // The standard code of an item of TableChoices ("N1995", "U2000"),
    // empty for "None" and for yearly blocks.
    QString StandardCode(int item) const;
    bool Standardisable() const { return figures.kind == skEvents && !figures.perYear; }

    // Charts. The pyramid of the numbers (two slots, the second empty for a
    // single distribution) and its caption.
    TRijSexAge NumbersGraph() const;
    QString NumbersGraphCaption() const;
    // The pyramid of the rates, or of the shares per 1000 for a population,
    // and its caption.
    TRijSexAge RatesGraph() const;
    QString RatesGraphCaption() const;
    // Yearly blocks: men and women per year of the age group chosen by the
    // item (0 all ages).
    TAgeSeriesChart TimeChart(int item) const;
    // The expected numbers per age group in the Dutch standards of 1990 to
    // 2050. Throws ETallionError when a standard is missing.
    TAgeSeriesChart ExpectedOverTime() const;
};

// The routines of the distribution commands. subject completes the caption
// of ToonSexAge; title is the caption of ToonSexAgeNox.
std::unique_ptr<TSexAgeResult> ToonSexAge(const TSelection &selection, const QString &subject, const QString &sql,
                                          bool doseWeighted);
std::unique_ptr<TSexAgeResult> ToonSexAgeNox(const TSelection &selection, const QString &title, const QString &sql,
                                             bool doseWeighted);
// "Distribution of patient-years" (patientYears) and "Distribution of all
// listed patients": the denominators themselves as a population.
std::unique_ptr<TSexAgeResult> PopulationDistribution(const TSelection &selection, bool patientYears);
// "Distribution of patients with all episodes/medication": the patients who
// have every selected episode title (medication false) or drug, by sex and
// age, against the whole period's denominators.
std::unique_ptr<TSexAgeResult> PatientsWithAllDistribution(const TSelection &selection, bool medication);

// The statement ToonSexAge runs: grouped by the cell (and in per-year mode
// by the year of the encounter first).
QString SexAgeStatement(const QString &sql, bool perYear, bool doseWeighted);
// The caption of ToonSexAge.
QString SexAgeCaption(const TSelection &selection, const QString &subject);

// Runs a distribution command (ToonSexAge or ToonSexAgeNox) on a selection.
std::unique_ptr<TAnalysisResult> RunSexAgeCommand(const TCommand &command, const TSelection &selection);
