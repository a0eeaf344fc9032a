#pragma once

// The analysis commands of the subject menus as data: one row per menu
// command with its subject builder, select list, title, code column and kind.
// The main window and tallion-cli run them through the same rows.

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
};

enum class TRoutine {
    MaakTop,
    ToonSexAge,
    ToonSexAgeNox,
};

enum TCommandFlag : unsigned {
    cfNone = 0,
    cfClearOBit = 1u << 0,       // the O bit of the status selection is cleared while it runs
    cfLabTitle = 1u << 1,        // the title passes through LabTitle
    cfDdd = 1u << 2,             // rows are weighted by defined daily doses
    cfAllInterventions = 1u << 3 // " for all interventions" when no code is selected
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
};

const QVector<TCommand> &CommandTable();
const TCommand *FindCommand(const QString &item);

// The statement of a command for the current selection, with its own select
// list or another one over the same subject.
QString ComposeStatement(const TCommand &command);
QString ComposeStatement(const TCommand &command, const QString &selectList);
// The index events of a top-list command per age band (rows AgeGroup,
// Aantal): the subject's own events under the same selection, the
// denominators of the per-1000 index-event table.
QString IndexEventStatement(const TCommand &command);
// The title of a command: with LabTitle applied and the interventions suffix.
QString CommandTitle(const TCommand &command);
// "abnormal " before "testres" when abnormal test results are selected.
QString LabTitle(const QString &title);

// Clears the O bit of the status selection for the lifetime of the guard
// when the command asks for it, and restores the selection however the
// command ends.
class TStatusGuard {
public:
    explicit TStatusGuard(const TCommand &command);
    ~TStatusGuard();
    TStatusGuard(const TStatusGuard &) = delete;
    TStatusGuard &operator=(const TStatusGuard &) = delete;

private:
    bool fActive = false;
    int fSaved = 0;
};
