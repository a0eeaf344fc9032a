#pragma once

// Comorbidity and comedication: what else is recorded for the same patients
// within a time window around every encounter that carries a selected code
// (the index encounter), and which other episodes the patients with a
// selected episode have at all. Each command joins an index statement
// (patient and date) to the rows of the same patients and counts them per
// code; the result is a top list for the top-N window.

#include "analyses/uMaakTop.h"

#include <memory>

// The window condition between the outer encounter c and the index
// encounter hp.
QString ComorbWindowClause(const TSetting &setting);
// The window as caption text: " (±30) ", empty for the whole period.
QString ComorbPeriodText(const TSetting &setting);

// The statements of the window commands (MiEpiComEpiTitles, MiEpiComNewEpi,
// MiLabCoLab, MiEpiComRfe, MiEpiComed, MiMedComed, MiEpiComedDd): the
// grouped count per code over the rows inside the window. Empty for an item
// that is none of them.
QString ComorbidityStatement(const TSelection &selection, const QString &item);
// Their rows for the practice comparison, ungrouped (one row per code and
// patient when each patient counts once).
QString ComorbidityPracticeRows(const TSelection &selection, const QString &item);
// The statement of "Other prevalent/incident episodes" and its denominator.
QString OtherEpisodesStatement(const TSelection &selection, bool incident);
QString OtherEpisodesPatientsStatement(const TSelection &selection);

// The commands, as the menu runs them, on a snapshot of the selection, in
// the top-20 mode of the selection: the top list, per age group, or the
// practices compared by sex-age standardised rates. "Other episodes" has
// the top list only; in the other views the status text says so.
std::unique_ptr<TTopResult> RunComorbidityTop(const TSelection &selection, const QString &item);
std::unique_ptr<TTopResult> RunComedicationTop(const TSelection &selection, const QString &item);
std::unique_ptr<TTopResult> RunComedicationDddTop(const TSelection &selection, const QString &item);
std::unique_ptr<TTopResult> RunOtherEpisodesTop(const TSelection &selection, bool incident);
