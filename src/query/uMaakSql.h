#pragma once

// Statement composition: every analysis statement starts at the patient table
// of the loaded dataframe and joins encounters, diagnosis lines and, as the
// select list or condition names their alias, items, investigations,
// medication and referrals. The conditions come from the selection state.
// Pure text functions over a selection snapshot: no widget, no database.

#include <QString>

struct TSelection;

// ---------------------------------------------------------------------------
// FROM composition

QString PatientQuery(const TSelection &sel, const QString &selectList, const QString &condition);
QString ContactQuery(const TSelection &sel, const QString &selectList, const QString &condition, bool outer);
QString EpisodeQuery(const TSelection &sel, const QString &selectList, const QString &condition, bool outer);
// Item letter r (reasons for encounter), h (history), i (interventions) or
// o (reasons for encounter or history).
QString ItemJoin(const TSelection &sel, QChar letter);

// Subject builders: a complete statement over the subject, filtered by the
// selection. The status switch: 0 no status filter, 1 with it, 2 the subject
// condition appended as it is (no certainty conditions).
QString EpiQuery(const TSelection &sel, const QString &codeColumn, const QString &selectList, int statusSwitch);
QString RfeQuery(const TSelection &sel, const QString &selectList, int statusSwitch);
QString HistQuery(const TSelection &sel, const QString &selectList, int statusSwitch);
QString RfHiQuery(const TSelection &sel, const QString &selectList, int statusSwitch);
QString IntQuery(const TSelection &sel, const QString &selectList, int statusSwitch);
QString RefQuery(const TSelection &sel, const QString &selectList, int statusSwitch);
QString MedQuery(const TSelection &sel, const QString &selectList, int statusSwitch);
QString LabQuery(const TSelection &sel, const QString &selectList, int statusSwitch);

// Caption helpers.
QString SelectedCodesText(const TSelection &sel);
QString PlusJoined(const QString &text);
QString SelectieTekst(const TSelection &sel, int statusSwitch, bool encounterFlag);

// Statements composed here start at the patient table and are complete.
QString JoinCompletion(const QString &statement, bool flag = true);

// The statement with the contents of its quoted parts (string literals in
// single or double quotes, identifiers in backquotes) blanked out, the
// quotes and the length kept: what is left is the statement's own text, so
// searching it never finds a fragment of a code or a name. Quotes inside are
// doubled (the connection runs with NO_BACKSLASH_ESCAPES).
QString SqlOutsideQuotes(const QString &statement);

// Inserts a text just before the statement's first " FROM " (compared without
// case) outside quoted parts; the statement unchanged when it has none.
QString InsertBeforeFrom(const QString &statement, const QString &text);

// ---------------------------------------------------------------------------
// Conditions

QString AddAnd(const QString &clause, const QString &condition);

QString BasePopulationCondition(const TSelection &sel);
QString TrancheCondition(const TSelection &sel);
QString PopulationCondition(const TSelection &sel);
QString PeriodCondition(const TSelection &sel);
QString EncounterTypeCondition(const TSelection &sel);
QString StatusCondition(const TSelection &sel);
QString DiagnosisCertaintyCondition(const TSelection &sel);
QString EpisodeCertaintyCondition(const TSelection &sel);
QString CodeCondition(const TSelection &sel, const QString &column);
QString MedicationCondition(const TSelection &sel);
QString InvestigationCondition(const TSelection &sel);
QString ReferralCondition(const TSelection &sel);

QString PatientFilter(const TSelection &sel, int withPopulation);

// The subject term is a code column ("d.EpDia", "itr.code") or a ready-made
// subject condition (referral, medication, investigation); it may be empty.
enum class TTermKind { CodeColumn, Condition };
QString SubjectFilter(const TSelection &sel, const QString &term, TTermKind kind, int statusSwitch, int withEncounterTypes);
