#pragma once

// Standard populations and direct age-sex standardisation.

#include "state/uSetting.h"

// The standard population of a code ("N2000", "U2000", "M2002", "E2005") as
// 36 sex-age cells, in persons or scaled to 1000 persons. A missing code shows
// the standardisation error and gives an empty array.
TSexAge ZoekStand(const QString &code, bool per1000);

// The directly standardised incidence per 1000 patient-years of new episodes
// of one title, on the Dutch standard of the year.
double CalcIncGew(const QString &episodeTitle, int year);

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
TAgeSeriesChart StandardisedPatientYearsChart();
// "Dutch age-distribution from 1990 to 2050", in millions.
TAgeSeriesChart DutchAgeDistributionChart();
