#pragma once

// Denominators: listed patients and patient-years per sex-age cell of a
// selection's dataframe, for the whole period, per calendar year or per
// practice. They are kept in the selection's dataframe state, so a result
// keeps the denominators it was computed with; the registry being read only,
// the figures of one statement are computed once per session.

#include "state/uSelection.h"

class TTopQuery;

enum TDenominatorMode { dmWholePeriod = 0, dmPerYear = 2, dmPerPractice = 4 };

// Makes sure the selection's denominators fit its choice ("comparing years"
// or not) and computes them when they do not.
void TelPatSexAgeNr(TSelection &selection);
// Computes both denominators of a mode into the selection's dataframe state.
void MaakSexAgeNr(TSelection &selection, int mode);
// Forgets the denominators computed so far (a benchmark's cold start).
void ClearDenominatorCache();
// The statement MaakSexAgeNr runs in a mode, for the provenance of a result.
QString SexAgeNrStatement(const TSelection &selection, int mode);
// The number of slots of a mode: one, one per year of the selection's
// period, or one per practice.
int DenominatorSlots(const TSelection &selection, int mode);

// The sex-age cell of a row's AgeGroup column: as it is (18 bands), or
// reduced to the 7 broad groups.
int AgeCell18(const TTopQuery &query);
int AgeCell7(const TTopQuery &query);
using TAgeCellFunction = int (*)(const TTopQuery &);
// AgeCell7 for 7 age groups, otherwise AgeCell18.
TAgeCellFunction AgeCellFunction(int ageGroups);

// The population of the first slot, reduced to the selection's age groups:
// the patient-years when rates are per 1000 patient-years, else the patients.
TSexAge PopulationOf(TSelection &selection);
