#pragma once

// Analyses that read the rows of the selected episodes in order and decide
// per episode: which kinds of intervention each episode had, and how many
// prescriptions (or defined daily doses) of each drug.

#include "analyses/uMaakTop.h"

#include <memory>

// The status suffix of a caption: " N" for new episodes only, empty for new
// and old, " X" otherwise.
QString StatusSuffix(const TSetting &setting);

// The process number of an intervention code (the digits after the chapter
// letter: "K31" gives 31); -1 when they are no number.
int ProcessNumber(const QString &code);

QString InterventionsPerEpisodeStatement(const TSelection &selection);
QString PrescriptionsPerEpisodeStatement(const TSelection &selection, bool doses);

// "Interventions per episode": per kind of intervention ("*31"), the
// episodes that had it at least once, against the episodes with any
// intervention. Codes without a process number are skipped and counted in
// the status text.
std::unique_ptr<TTopResult> RunInterventionsPerEpisode(const TSelection &selection);
// "Number of prescriptions per episode" (doses false) and "Prescribed DD's
// per episode" (doses true): one (episode, drug, value) triple per drug of
// every counted episode, for the classes table.
std::unique_ptr<TTopResult> RunPrescriptionsPerEpisode(const TSelection &selection, bool doses);

// "Distribution of patients with all episodes/medication": the patients who
// have every selected episode title (any status) or every selected drug,
// per sex-age cell (2 x the age groups). For the sex-age window.
struct TPatientsWithAll {
    TSexAge cells;
    QStringList statements;
    QString caption;
};
QString PatientsWithAllStatement(const TSelection &selection, bool medication);
// The code a prescription row is compared under, by the code type of the
// selection: the trade product (22), the ATC code or its first 5, 4, 3 or 1
// characters (24 to 28, and 23), or the generic product.
QString MedicationRowCode(int codeType, const QString &gpkNr, const QString &hpkNr);
TPatientsWithAll CountPatientsWithAll(TSelection &selection, bool medication);
