#pragma once

// Denominators: listed patients and patient-years per sex-age cell of the
// loaded dataframe, for the whole period, per calendar year or per practice,
// cached in the dataframe state.

#include "state/uSetting.h"

class TTopQuery;

enum TDenominatorMode { dmWholePeriod = 0, dmPerYear = 2, dmPerPractice = 4 };

// Makes sure the cached denominators fit the current choice ("comparing
// years" or not) and recomputes them when they do not.
void TelPatSexAgeNr();
// Computes both caches in the given mode and stores them.
void MaakSexAgeNr(int mode);
// The statement MaakSexAgeNr runs in a mode, for the provenance of a result.
QString SexAgeNrStatement(int mode);

// The sex-age cell of a row's AgeGroup column: as it is (18 bands), or
// reduced to the 7 broad groups.
int AgeCell18(const TTopQuery &query);
int AgeCell7(const TTopQuery &query);
using TAgeCellFunction = int (*)(const TTopQuery &);
// AgeCell7 when 7 age groups are in use, otherwise AgeCell18.
TAgeCellFunction AgeCellFunction();

// The population of the first slot, reduced to the age groups in use: the
// patient-years when "per 1000 patientyears" is checked, else the patients.
TSexAge CurrentPopulation();
