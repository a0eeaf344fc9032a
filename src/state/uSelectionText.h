#pragma once

// The selection as text and back: the texts of the status panes, and one
// parser for the parts of a selection as tallion-cli's options and the
// preferences write them ("female", "0-14,65+", "NX", "age" ...). Nothing
// here reads the session state.

#include "state/uSetting.h"

#include <QString>
#include <QStringList>

struct TSelection;

// The status pane's text: the letters of the statuses ("NXO"), then "C" or
// "U" for one certainty of episode and "c" or "u" for one of diagnosis.
QString StatusPaneText(int noxState, int ctEpState, int ctDiaState);
// The encounter pane's text: the initials of the chosen encounter types that
// the dataframe has ("O,H"); empty when all five are chosen.
QString EncounterPaneText(int encState, bool pre1995Frame);
// The population pane's text: "M" or "F" when only one sex counts, the age
// groups with adjacent groups merged ("0-14,65+"), and " b" for the base
// population only. Empty for everybody.
QString PopulationPaneText(int sexState, qint64 ageState, bool basePop);
// The tranche pane's text: the selected years with adjacent years merged
// ("1996-1998,2001"), or the numbers of the selected practices ("practices
// 1-2,5"); empty when every tranche is selected.
QString TranchePaneText(const QStringList &labels, qint64 tranchState, bool practices);
// Writes the four pane texts of a selection into its mirrors, as the
// dialogs leave them.
void UpdatePaneTexts(TSetting &setting, const TPractice &practice);

// The parts of a selection by name. Each parser throws EInputError with a
// message that names the part and the value.
enum TSelectionPart {
    spSex,                // male, female, both
    spAges,               // five-year bands: 0-4, 5-14, 85+ ... or all
    spTranches,           // years or practices: labels, or numbers from 1, or all
    spBasePopulation,     // yes/no
    spStatus,             // letters of N, X, O
    spEpisodeCertainty,   // certain, uncertain, both
    spDiagnosisCertainty, // certain, uncertain, both
    spEncounters,         // initials O, H, T, R, A
    spFrom,               // dd-mm-yyyy
    spUntil,              // dd-mm-yyyy
    spTop,                // normal, age, practice (or 0, 1, 2)
    spRates,              // patientyears, patients, years (or 0, 1, 2)
    spAgeGroups,          // 5 or broad
    spComorbidityPeriod,  // days, total or total-all
    spComorbiditySide,    // both, before, after (or 0, 1, 2)
    spPerPatient,         // yes/no
    spAbnormal,           // yes/no
};
// The name a part goes by ("sex", "comorbidity-period").
QString SelectionPartName(TSelectionPart part);
// Sets one part. The dataframe must be set first (tranches and the period
// are checked against it). Throws EInputError for a bad value.
void SetSelectionPart(TSelection &selection, TSelectionPart part, const QString &value);
// Checks the period after both of its ends were set.
void CheckSelectionPeriod(const TSelection &selection);
// One part as SetSelectionPart takes it back: "female", "0-14,65+", "NX",
// "01-01-1995", "age" ...
QString SelectionPartText(const TSelection &selection, TSelectionPart part);
constexpr int kSelectionPartCount = spAbnormal + 1;

// A list of codes: separated by commas, each code in double quotes where it
// holds a comma or a quote ("" for a quote inside quotes); spaces around a
// code do not count and empty items are skipped. Throws EInputError (part
// "codes") for a quote that is not closed.
QStringList ParseCodeList(const QString &text);
// The list as ParseCodeList reads it back.
QString CodeListText(const QStringList &codes);

// The five-year bands of a text such as "0-14,65+" as a bit set.
qint64 ParseAgeBands(const QString &text);
// One of the names (compared without case), or its number from 0 when
// numbers is set; the message lists the names.
int ParseChoice(const QString &partName, const QString &value, const QStringList &names, bool numbers = false);
