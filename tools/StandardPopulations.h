#pragma once

// Standard populations by sex and five-year band (18 bands, 85+ last) for
// age standardisation: the Netherlands 1990-2050 (OECD, mid-year, baseline
// variant; after about 2015 projections), the US 2000 standard per million,
// the European standard populations 2013 and 1976 per 100,000, and two
// derived tables (M2002 Malta, E2005 EU-25) whose construction is described
// with StandardPopulations().

#include <QString>
#include <QVector>

#include <array>

struct TStandardPopulation {
    QString code;                 // "N1990", "U2000", "ESP2013", "M2002", ...
    std::array<qint64, 18> men;
    std::array<qint64, 18> women;
};

// Published tables, then M2002 and E2005: ESP2013's shape scaled to known
// totals. Malta end-2002: 196,836 men and 200,460 women. EU-25 on 1 January
// 2005: 459.5 million persons, split between the sexes in the ratio of the
// Dutch N2005 table.
QVector<TStandardPopulation> StandardPopulations();

// The table of one code, or an empty code when unknown.
TStandardPopulation StandardPopulation(const QString &code);
