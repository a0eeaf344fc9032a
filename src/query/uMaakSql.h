#pragma once

// Statement composition: every analysis statement starts at the patient table
// of the loaded dataframe and joins encounters, diagnosis lines and, as the
// select list or condition names their alias, items, investigations,
// medication and referrals. The conditions come from the selection state.
// Pure text functions over the session state: no widget, no database.

#include <QString>

// ---------------------------------------------------------------------------
// FROM composition

QString PatientQuery(const QString &selectList, const QString &condition);
QString ContactQuery(const QString &selectList, const QString &condition, bool outer);
QString EpisodeQuery(const QString &selectList, const QString &condition, bool outer);
// Item letter r (reasons for encounter), h (history), i (interventions) or
// o (reasons for encounter or history).
QString ItemJoin(QChar letter);

// Subject builders: a complete statement over the subject, filtered by the
// selection. The status switch: 0 no status filter, 1 with it, 2 the subject
// condition appended as it is (no certainty conditions).
QString EpiQuery(const QString &codeColumn, const QString &selectList, int statusSwitch);
QString RfeQuery(const QString &selectList, int statusSwitch);
QString HistQuery(const QString &selectList, int statusSwitch);
QString RfHiQuery(const QString &selectList, int statusSwitch);
QString IntQuery(const QString &selectList, int statusSwitch);
QString RefQuery(const QString &selectList, int statusSwitch);
QString MedQuery(const QString &selectList, int statusSwitch);
QString LabQuery(const QString &selectList, int statusSwitch);

// Caption helpers.
QString SelectedCodesText();
QString PlusJoined(const QString &text);
QString SelectieTekst(int statusSwitch, bool encounterFlag);

// Statements composed here start at the patient table and are complete.
QString JoinCompletion(const QString &statement, bool flag = true);

// ---------------------------------------------------------------------------
// Conditions

QString AddAnd(const QString &clause, const QString &condition);

QString BasePopulationCondition();
QString TrancheCondition();
QString PopulationCondition();
QString PeriodCondition();
QString EncounterTypeCondition();
QString StatusCondition();
QString DiagnosisCertaintyCondition();
QString EpisodeCertaintyCondition();
QString CodeCondition(const QString &column);
QString MedicationCondition();
QString InvestigationCondition();
QString ReferralCondition();

QString PatientFilter(int withPopulation);

// The subject term is a code column ("d.EpDia", "itr.code") or a ready-made
// subject condition (referral, medication, investigation); it may be empty.
enum class TTermKind { CodeColumn, Condition };
QString SubjectFilter(const QString &term, TTermKind kind, int statusSwitch, int withEncounterTypes);
