#pragma once

// Standard populations and direct age-sex standardisation.

#include "analyses/uAnalysisResult.h"

#include <memory>

#include <QHash>

// The standard population of a code ("N2000", "U2000", "M2002", "E2005") as
// 36 sex-age cells, in persons or scaled to 1000 persons; empty when the
// table has no such standard.
TSexAge ZoekStand(const QString &code, bool per1000);
// The message of a missing standard.
QString MissingStandardMessage(const QString &code);
// ZoekStand for a computation that cannot go on without the standard: a
// missing one throws ETallionError with MissingStandardMessage.
TSexAge RequireStand(const QString &code, bool per1000);
// The statement that reads a standard.
QString StandardStatement(const QString &code);

// The directly standardised incidence per 1000 patient-years of new episodes
// of one title, on the Dutch standard of the year. The new episodes are
// counted in the same population as the patient-years they are divided by
// (the population, tranches and base population of the selection, over the
// whole registration). A missing standard throws.
double CalcIncGew(TSelection &selection, const QString &episodeTitle, int year);
// The same for every title with new episodes, from one statement.
QHash<QString, double> CalcIncGewAll(TSelection &selection, int year);
// The statement of CalcIncGewAll.
QString IncidenceStatement(const TSelection &selection, const QString &episodeTitle = QString());

// A chart of age groups over standards: one series per age group, one point
// per position.
struct TAgeSeriesChart {
    QString title;
    QString leftAxisTitle;
    QStringList pointLabels;         // one per position
    QStringList seriesTitles;        // one per age group
    QVector<QVector<double>> values; // [series][position]
    QStringList statements;
};

// "Standardized patient-years over time": the dataframe's own patient-years,
// the USA, Malta and the Dutch standards of 1990 to 2050, per 1000 persons.
TAgeSeriesChart StandardisedPatientYearsChart(TSelection &selection);
// "Dutch age-distribution from 1990 to 2050", in millions.
TAgeSeriesChart DutchAgeDistributionChart(TSelection &selection);

// A chart of age groups as the result of a command; its table has a row per
// position (label, then one column per age group).
class TAgeSeriesResult : public TAnalysisResult {
public:
    TAgeSeriesChart chart;
    TResultTable Table(const TViewOptions &view) const override;
};

// Runs one of the two charts on a selection.
std::unique_ptr<TAnalysisResult> RunAgeSeriesChart(const TSelection &selection,
                                                   TAgeSeriesChart (*make)(TSelection &));
