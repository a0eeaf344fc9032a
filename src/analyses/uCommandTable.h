#pragma once

// The analysis commands of the subject menus as data: one row per menu
// command with its subject builder, select list, title, code column and kind.
// The main window and tallion-cli run them through the same rows.

#include "analyses/uValueDistribution.h"
#include "state/uSelection.h"

#include <QString>
#include <QVector>

enum class TSubject {
    Epi,      // EpiQuery with the row's code column
    Rfe,
    Hist,
    RfHi,
    Int,
    Ref,
    Med,
    Lab,
    Contact,  // ContactQuery with SubjectFilter(empty, 2, 1)
    Episode,  // EpisodeQuery with SubjectFilter(empty, 2, 1)
    PatAct,   // ContactQuery with PatientFilter(1)
    Listed,       // ListedPatientQuery: listed patients, encounters joined outside
    ListedLines,  // the same with the diagnosis lines of the encounters
};

enum class TRoutine {
    MaakTop,
    ToonSexAge,
    ToonSexAgeNox,
    StandardisedPatientYears,  // chart of the patient-years against the standards
    DutchAgeDistribution,      // chart of the Dutch standards
    CompareData,               // the dataframes side by side
    ValueDistribution,         // distribution of one value (durations, time series)
    SeasonPattern,             // rows per season, selected and other
    SeasonPatternDd,           // defined daily doses per season
    PatientYears,              // the patient-years per sex and age
    ListedPatients,            // the listed patients per sex and age
    PatientsWithAll,           // patients with every selected code (kind 1: drugs)
    // Comorbidity, comedication, cross tables and the walks per episode:
    // the kind column holds the variant (incident, with history, A to B, doses).
    Comorbidity,
    Comedication,
    ComedicationDdd,
    OtherEpisodes,
    StartRfeCrossTab,
    EpisodePairCrossTab,
    InterventionsPerEpisode,
    PrescriptionsPerEpisode,
};

enum TCommandFlag : unsigned {
    cfNone = 0,
    cfClearOBit = 1u << 0,       // the O bit of the status selection is cleared while it runs
    cfLabTitle = 1u << 1,        // the title passes through LabTitle
    cfDdd = 1u << 2,             // rows are weighted by defined daily doses
    cfAllInterventions = 1u << 3, // " for all interventions" when no code is selected
    cfModal = 1u << 4            // the result window is shown modally
};

struct TCommand {
    const char *item;        // menu item name, "MiEpiTop"
    TRoutine routine;
    TSubject subject;
    const char *codeColumn;  // Epi: "d.EpDia" or "d.Dia"
    int statusSwitch;
    const char *selectList;
    const char *title;       // title, or the subject word of a distribution
    const char *column;      // code column of the result
    int kind;
    unsigned flags;
    // Value distributions: the wrapper around the statement, and whether the
    // caption takes the codes and status letter, and the status part of its
    // selection suffix.
    TValueWrapper wrapper = TValueWrapper::None;
    int appendCodes = 0;
    int summaryMode = 0;
};

const QVector<TCommand> &CommandTable();
const TCommand *FindCommand(const QString &item);

// The selection a command's statements run with: the snapshot, with the O
// bit of the status selection cleared for the commands that ask for it.
TSelection CommandSelection(const TCommand &command, TSelection selection);

// The statement of a command for a selection, with its own select list or
// another one over the same subject.
QString ComposeStatement(const TSelection &selection, const TCommand &command);
QString ComposeStatement(const TSelection &selection, const TCommand &command, const QString &selectList);
// The index events of a top-list command per age band (rows AgeGroup,
// Aantal): the subject's own events under the same selection, the
// denominators of the per-1000 index-event table.
QString IndexEventStatement(const TSelection &selection, const TCommand &command);
// The title of a command: with LabTitle applied and the interventions suffix.
QString CommandTitle(const TSelection &selection, const TCommand &command);
// "abnormal " before "testres" when abnormal test results are selected.
QString LabTitle(const TSelection &selection, const QString &title);
