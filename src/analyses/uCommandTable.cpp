/*
 * Holds the fixed table of menu commands and the helpers that read it. Each command names a
 * routine, the subject table its rows come from, a code column, a select list, a title and flags.
 * A caller finds a command by its item name with FindCommand and adjusts the selection with
 * CommandSelection. It then builds the SQL with ComposeStatement, or with IndexEventStatement for
 * counts of distinct events per age group, and labels the result with CommandTitle.
 * ComposeStatement routes by subject to one query builder per subject table, and only episode
 * commands pass their code column on.
 */
#include "uCommandTable.h"

#include "query/uMaakSql.h"

namespace {

using S = TSubject;
// Short aliases for the five routines that fill most rows, so that a table row fits on one or two
// lines; every other routine is written out in full as TRoutine::.
constexpr TRoutine Top = TRoutine::MaakTop;
constexpr TRoutine Dist = TRoutine::ToonSexAge;
constexpr TRoutine Nox = TRoutine::ToonSexAgeNox;
constexpr TRoutine Val = TRoutine::ValueDistribution;
constexpr TRoutine Season = TRoutine::SeasonPattern;
using W = TValueWrapper;

// The sex-age cell of a row: 18 per sex plus an age band of five years, capped at 17 so that every
// age of 85 and over shares band 17. For example, sex 1 at age 42 gives 18 + 8 = 26. The trailing
// comma lets an entry place a count expression right after it.
#define CELL "18*p.sex+least(p.age div 5,17) as AgeGroup,"

}  // namespace

// FindCommand returns pointers into this table, which works because a function-local static lives
// until the program ends and, under C++11 rules, is built once even with concurrent first calls.
const QVector<TCommand> &CommandTable()
{
    // The rows come in families per subject. The distributions count rows with count(*) or the
    // subject's id, patients with count(distinct c.patid), or encounters with count(distinct
    // c.id). The top lists select the code column to rank, and their dose variants select m.GpkNr,
    // m.HpkNr and m.Hoeveel, the columns the dose weighting reads. The value distributions end
    // with their value kind, wrapper and two further numbers. The routines that build their own
    // statements leave the select list and title empty.
    static const QVector<TCommand> table = {
        // Distributions by sex and age: the title column holds the subject word.
        // Events of a subject table count that table's rows, so that the
        // table is joined also when no code of it is selected.
        {"MiEpiNum", Dist, S::Epi, "d.EpDia", 1, CELL "count(*) as Aantal", "episodetitles", "", 0, cfClearOBit},
        {"MiEpiNumPat", Dist, S::Epi, "d.EpDia", 1, CELL "count(distinct c.patid) as Aantal", "patient with episode",
         "", 0, cfNone},
        {"MiEpiNumEnc", Dist, S::Epi, "d.EpDia", 1, CELL "count(distinct c.id) as Aantal", "encounters with episode",
         "", 0, cfNone},
        {"MiDiaNum", Dist, S::Epi, "d.Dia", 1, CELL "count(*) as Aantal", "diagnosis", "", 0, cfNone},
        {"MiDiaNumPat", Dist, S::Epi, "d.Dia", 1, CELL "count(distinct c.patid) as Aantal", "patients with diagnosis",
         "", 0, cfNone},
        {"MiDiaNumEnc", Dist, S::Epi, "d.Dia", 1, CELL "count(distinct c.id) as Aantal", "encounters with diagnosis",
         "", 0, cfNone},
        {"MiRfeNum", Dist, S::Rfe, "", 1, CELL "count(itr.id) as Aantal", "RFEs", "", 0, cfNone},
        {"MiRfeNumPat", Dist, S::Rfe, "", 1, CELL "count(distinct c.patid) as Aantal", "Patients with RFEs", "", 0,
         cfNone},
        {"MiRfeNumEnc", Dist, S::Rfe, "", 1, CELL "count(distinct c.id) as Aantal", "encounters with RFEs", "", 0,
         cfNone},
        {"MiHistNum", Dist, S::Hist, "", 1, CELL "count(ith.id) as Aantal", "history", "", 0, cfNone},
        {"MiHistNumPat", Dist, S::Hist, "", 1, CELL "count(distinct c.patid) as aantal", "patients with history", "",
         0, cfNone},
        {"MiHistNumEnc", Dist, S::Hist, "", 1, CELL "count(distinct c.id) as aantal", "encounters with history", "",
         0, cfNone},
        {"MiRfHiNum", Dist, S::RfHi, "", 1, CELL "count(ito.id) as Aantal", "RFEs/history", "", 0, cfNone},
        // The RFE/history menu runs without a code selected: the item is
        // named so that only patients and encounters with one count.
        {"MiRfHiNumPat", Dist, S::RfHi, "", 1, CELL "count(distinct if(ito.id is null,null,c.patid)) as Aantal",
         "patients with RFE/history", "", 0, cfNone},
        {"MiRfHiNumEnc", Dist, S::RfHi, "", 1, CELL "count(distinct if(ito.id is null,null,c.id)) as Aantal",
         "encounters with RFE/history", "", 0, cfNone},
        {"MiIntNum", Dist, S::Int, "", 1, CELL "count(iti.id) as aantal", "interventions", "", 0, cfNone},
        {"MiIntNumPat", Dist, S::Int, "", 1, CELL "count(distinct c.patid) as aantal", "patients with interventions",
         "", 0, cfNone},
        {"MiIntNumEnc", Dist, S::Int, "", 1, CELL "count(distinct c.id) as aantal", "encounters with interventions",
         "", 0, cfNone},
        {"MiRefNum", Dist, S::Ref, "", 1, CELL "count(rf.id) as Aantal", "referrals", "", 0, cfNone},
        {"MiRefNumPat", Dist, S::Ref, "", 1, CELL "count(distinct c.patid) as Aantal", "patient with referrals", "", 0,
         cfNone},
        {"MiRefNumEnc", Dist, S::Ref, "", 1, CELL "count(distinct c.id) as Aantal", "encounters with referrals", "", 0,
         cfNone},
        {"MiMedNum", Dist, S::Med, "", 1, CELL "count(m.id) as Aantal", "medication", "", 0, cfNone},
        {"MiMedNumPat", Dist, S::Med, "", 1, CELL "count(distinct c.patid) as Aantal", "patients with medication", "",
         0, cfNone},
        {"MiMedNumEnc", Dist, S::Med, "", 1, CELL "count(distinct c.id) as Aantal", "encounters with medication", "",
         0, cfNone},
        {"MiMedNumDd", Dist, S::Epi, "", 1, CELL "m.GpkNr,m.HpkNr,m.Hoeveel,count(*) as Aantal", "medication", "", 0,
         cfDdd},
        {"MiLabNum", Dist, S::Lab, "", 1, CELL "count(l.id) as Aantal", "investigations", "", 0, cfLabTitle},
        {"MiLabNumPat", Dist, S::Lab, "", 1, CELL "count(distinct c.patid) as Aantal", "patients with investigations",
         "", 0, cfLabTitle},
        {"MiLabNumEnc", Dist, S::Lab, "", 1, CELL "count(distinct c.id) as Aantal", "encounters with investigations",
         "", 0, cfLabTitle},
        {"MiEncNum", Dist, S::Contact, "", 2, CELL "count(*) as aantal", "encounters", "", 0, cfNone},
        {"MiSubEncNum", Dist, S::Episode, "", 2, CELL "count(*) as aantal", "subencounters", "", 0, cfNone},
        {"MiPatAct", Dist, S::PatAct, "", 0, CELL "count(distinct c.patid) as Aantal", "active patients", "", 0,
         cfNone},

        // Sex-age by episode status: the select list is given whole.
        {"MiEpiSexage", Nox, S::Epi, "d.EpDia", 1, "d.nox," CELL "count(*) as Aantal",
         "Episodes incident (N) and restprevalent (X)", "AgeGroup", 0, cfClearOBit},
        {"MiDiaSexage", Nox, S::Epi, "d.dia", 0, "d.Nox," CELL "count(d.dia) as Aantal",
         "Diagnoses by new (N) and old (X,O)", "Code", 0, cfNone},
        {"MiRfeSexage", Nox, S::Rfe, "", 0, "d.Nox," CELL "count(itr.code) as Aantal", "RFEs by new (N) and old (X,O)",
         "Code", 0, cfNone},
        {"MiHistSexage", Nox, S::Hist, "", 1, "d.Nox," CELL "count(ith.code) as Aantal",
         "History by new (N) and old (X,O)", "Code", 0, cfNone},
        {"MiRfHiSexage", Nox, S::RfHi, "", 0, "d.Nox," CELL "count(ito.id) as Aantal",
         "RFEs/history by new (N) and old (X,O)", "Code", 0, cfNone},
        {"MiIntSexage", Nox, S::Int, "", 0, "d.Nox," CELL "count(iti.code) as Aantal",
         "Interventions by new (N) and old (X,O)", "Code", 0, cfNone},
        {"MiRefSexage", Nox, S::Ref, "", 0, "d.Nox," CELL "count(rf.provtyp) as Aantal",
         "Referrals by new (N) and old (X,O)", "AgeGroup", 0, cfNone},
        {"MiMedSexage", Nox, S::Med, "", 1, CELL "d.Nox,count(m.id) as Aantal", "Medication by new (N) and old (X,O)",
         "AgeGroup", 0, cfNone},
        {"MiMedSexageDd", Nox, S::Med, "", 1, CELL "d.Nox,m.GpkNr,m.HpkNr,m.Hoeveel,count(*) as Aantal",
         "Prescribed DD's by new (N) and old (X,O)", "GpkNr", 0, cfDdd},
        {"MiLabSexage", Nox, S::Lab, "", 1, CELL "d.Nox,count(l.id) as Aantal",
         "investigations by new (N) and old (X,O)", "AgeGroup", 0, cfLabTitle},

        // Top lists.
        {"MiEpiTop", Top, S::Epi, "d.EpDia", 1, "d.EpDia", "Top 20 of episodes", "Epdia", 1, cfClearOBit},
        {"MiEpiTopEpititles", Top, S::Epi, "d.EpDia", 1, "d.epDia", "Top 20 of episode encounters", "Epdia", 1, cfNone},
        {"MiEpiDia", Top, S::Epi, "d.epDia", 1, "d.Dia", "Diagnoses for episode", "Dia", 1, cfNone},
        {"MiEpiRfe", Top, S::Epi, "d.Epdia", 1, "itr.code", "RFEs for episodetitle", "Code", 2, cfNone},
        {"MiEpiHist", Top, S::Epi, "d.Epdia", 0, "ito.Code", "History for episode", "Code", 1, cfNone},
        {"MiEpiRfHi", Top, S::Epi, "d.Epdia", 1, "ito.code", "RFEs/history for episodetitle", "code", 2, cfNone},
        {"MiEpiInt", Top, S::Epi, "d.Epdia", 1, "iti.code", "Interventions for episodetitle", "Code", 3, cfNone},
        {"MiEpiRef", Top, S::Epi, "d.Epdia", 1, "rf.provtyp", "Referrals for episodetitles", "provtyp", 4, cfNone},
        {"MiEpiMed", Top, S::Epi, "d.epdia", 1, "m.Gpknr", "Medication for episode", "GpkNr", 7, cfNone},
        {"MiEpiDD", Top, S::Epi, "d.EpDia", 1, "m.GpkNr,m.HpkNr,m.Hoeveel", "Prescribed daily dose per drugs for episode",
         "GpkNr", 8, cfNone},
        {"MiEpiLab", Top, S::Epi, "d.epdia", 1, "l.labcodeid", "investigations for episode", "LabcodeId", 6,
         cfLabTitle},
        {"MiDiaTop", Top, S::Epi, "d.Dia", 1, "d.Dia", "Top 20 of diagnoses", "Dia", 1, cfNone},
        {"MiDiaRfe", Top, S::Epi, "d.Dia", 1, "itr.code", "RFEs for diagnosis", "Code", 2, cfNone},
        {"MiDiaHist", Top, S::Epi, "d.dia", 1, "ito.code", "History for diagnose", "Code", 1, cfNone},
        {"MiDiaRfHi", Top, S::Epi, "d.Dia", 1, "ito.code", "RFEs/history for diagnosis", "Code", 2, cfNone},
        {"MiDiaInt", Top, S::Epi, "d.Dia", 1, "iti.code", "Interventions for diagnosis", "Code", 3, cfNone},
        {"MiDiaRef", Top, S::Epi, "d.Dia", 1, "rf.provtyp", "Referrals for diagnosis", "ProvTyp", 4, cfNone},
        {"MiDiaMed", Top, S::Epi, "d.dia", 1, "m.gpknr", "Medication for diagnose", "GpkNr", 7, cfNone},
        {"MiDiaDD", Top, S::Epi, "d.Dia", 1, "m.GpkNr,m.HpkNr,m.Hoeveel", "Prescribed daily dose per drugs for diagnose",
         "GpkNr", 8, cfNone},
        {"MiDiaLab", Top, S::Epi, "d.dia", 1, "l.labcodeid", "investigations for diagnose", "LabcodeId", 6,
         cfLabTitle},
        {"MiRfeTop", Top, S::Rfe, "", 1, "itr.code", "Top 20 of RFEs", "Code", 2, cfNone},
        {"MiRfeEpi", Top, S::Rfe, "", 1, "d.Epdia", "Episodes for RFE", "Epdia", 1, cfNone},
        {"MiRfeDia", Top, S::Rfe, "", 1, "d.Dia", "Diagnoses for RFE", "Dia", 1, cfNone},
        {"MiRfeInt", Top, S::Rfe, "", 1, "iti.code", "Interventions for RFE", "Code", 3, cfNone},
        {"MiRfeHist", Top, S::Rfe, "", 1, "ith.code", "History for RFE", "Code", 1, cfNone},
        {"MiRfeRef", Top, S::Rfe, "", 1, "rf.provtyp", "Referrals for RFE", "provtyp", 4, cfNone},
        {"MiRfeMed", Top, S::Rfe, "", 1, "m.gpknr", "Medication with RFE", "GpkNr", 7, cfNone},
        {"MiRfeDd", Top, S::Rfe, "", 1, "m.gpknr,m.HpkNr,m.hoeveel", "Prescribed daily dose per drugs for RFE", "GpkNr",
         8, cfNone},
        {"MiRfeLab", Top, S::Rfe, "", 1, "l.labcodeid", "investigations with RFE", "LabcodeId", 6, cfLabTitle},
        {"MiHistTop", Top, S::Hist, "", 1, "ito.code", "Top 20 of history", "code", 1, cfNone},
        {"MiHistEpi", Top, S::Hist, "", 1, "d.Epdia", "Episodes for history", "Epdia", 1, cfNone},
        {"MiHistDia", Top, S::Hist, "", 1, "d.Dia", "Diagnoses for history", "Dia", 1, cfNone},
        {"MiHistRfe", Top, S::Hist, "", 1, "itr.code", "RFEs for history", "Code", 2, cfNone},
        {"MiHistInt", Top, S::Hist, "", 1, "iti.code", "Interventions for history", "Code", 3, cfNone},
        {"MiHistRef", Top, S::Hist, "", 1, "rf.provtyp", "Referrals for history", "provtyp", 4, cfNone},
        {"MiHistMed", Top, S::Hist, "", 1, "m.gpknr", "Medication with history", "GpkNr", 7, cfNone},
        {"MiHistDd", Top, S::Hist, "", 1, "m.gpknr,m.HpkNr,m.Hoeveel", "Prescribed daily dose per drugs for history",
         "GpkNr", 8, cfNone},
        {"MiHistLab", Top, S::Hist, "", 1, "l.labcodeid", "investigations with history", "LabCodeId", 6, cfLabTitle},
        {"MiRfHiTop", Top, S::RfHi, "", 1, "ito.code", "Top 20 of RFEs/history", "Code", 2, cfNone},
        {"MiRfHiEpi", Top, S::RfHi, "", 1, "d.Epdia", "Episodes for RFE/history", "Epdia", 1, cfNone},
        {"MiRfHiDia", Top, S::RfHi, "", 1, "d.Dia", "Diagnoses for RFE/history", "Dia", 1, cfNone},
        {"MiRfHiInt", Top, S::RfHi, "", 1, "iti.code", "Interventions for RFE/history", "Code", 3, cfNone},
        {"MiRfHiRef", Top, S::RfHi, "", 1, "rf.provtyp", "Referrals for Rfe/history", "ProvTyp", 4, cfNone},
        {"MiRfHiMed", Top, S::RfHi, "", 1, "m.gpknr", "Medication with RFE/history", "GpkNr", 7, cfNone},
        {"MiRfHiDd", Top, S::RfHi, "", 1, "m.gpknr,m.HpkNr,m.hoeveel",
         "Prescribed daily dose per drugs for RFE/history", "GpkNr", 8, cfNone},
        {"MiIntTop", Top, S::Int, "", 1, "iti.code", "Top 20 of interventions", "Code", 3, cfNone},
        {"MiIntEpi", Top, S::Int, "", 1, "d.Epdia", "Episodes for intervention", "Epdia", 1, cfNone},
        {"MiIntDia", Top, S::Int, "", 1, "d.Dia", "Diagnoses for intervention", "Dia", 1, cfNone},
        {"MiIntRfe", Top, S::Int, "", 1, "itr.code", "RFEs for intervention", "Code", 2, cfNone},
        {"MiIntHist", Top, S::Int, "", 1, "ith.code", "History for intervention", "Code", 1, cfNone},
        {"MiIntRfHi", Top, S::Int, "", 1, "ito.code", "RFEs/history for intervention", "Code", 2, cfNone},
        {"MiIntRef", Top, S::Int, "", 1, "rf.provtyp", "Referrals", "ProvTyp", 4, cfAllInterventions},
        {"MiIntMed", Top, S::Int, "", 1, "m.gpknr", "Medication with intervention", "GpkNr", 7, cfNone},
        {"MiIntDD", Top, S::Int, "", 1, "m.GpkNr,m.HpkNr,m.Hoeveel", "Prescribed daily dose per drugs for intervention",
         "GpkNr", 8, cfNone},
        {"MiIntLab", Top, S::Int, "", 1, "l.labcodeid", "investigations with intervention", "LabcodeId", 6,
         cfLabTitle},
        {"MiRefTop", Top, S::Ref, "", 1, "rf.provtyp", "Top 20 of referrals", "provtyp", 4, cfNone},
        {"MiRefEpi", Top, S::Ref, "", 1, "d.epdia", "Episodes for referral", "Epdia", 1, cfNone},
        {"MiRefDia", Top, S::Ref, "", 1, "d.dia", "Diagnoses for referral", "Dia", 1, cfNone},
        {"MiREfRfe", Top, S::Ref, "", 1, "itr.code", "Reasons for Encounter for referral", "Code", 2, cfNone},
        {"MiRefHist", Top, S::Ref, "", 1, "ith.code", "History with referral", "code", 1, cfNone},
        {"MiRefMed", Top, S::Ref, "", 1, "m.GpkNr", "Medication with referral", "GpkNr", 7, cfNone},
        {"MiREfDD", Top, S::Ref, "", 1, "m.GpkNr,m.hpknr,m.Hoeveel", "Prescribed daily dose per drugs with referral",
         "GpkNr", 8, cfNone},
        {"MiRefLab", Top, S::Ref, "", 1, "l.labcodeid", "investigations with referral", "LabcodeId", 6, cfLabTitle},
        {"MiMedTop", Top, S::Med, "", 1, "m.GpkNr", "Medication", "GpkNr", 7, cfNone},
        {"MiMedTopDd", Top, S::Med, "", 1, "m.GpkNr,m.HpkNr,m.Hoeveel", "Prescribed daily dose per drugs", "GpkNr", 8,
         cfNone},
        {"MiMedEpi", Top, S::Med, "", 0, "d.EpDia", "Episodes for medication", "EpDia", 1, cfNone},
        {"MiMedDia", Top, S::Med, "", 1, "d.Dia", "Diagnoses for medication", "Dia", 1, cfNone},
        {"MiMedRfe", Top, S::Med, "", 1, "itr.code", "RFEs with medication", "code", 2, cfNone},
        {"MiMedInt", Top, S::Med, "", 1, "iti.code", "Interventions with medication", "code", 3, cfNone},
        {"MiMedHist", Top, S::Med, "", 1, "ito.code", "History with medication", "Code", 1, cfNone},
        {"MiMedRfHi", Top, S::Med, "", 1, "ito.code", "RFEs/history with medication", "Code", 2, cfNone},
        {"MiMedRef", Top, S::Med, "", 1, "rf.provtyp", "Referrals with medication", "ProvTyp", 4, cfNone},
        {"MiMedLab", Top, S::Med, "", 1, "l.LabCodeId", "investigations for medication", "LabCodeId", 6, cfLabTitle},
        {"MiLabTop", Top, S::Lab, "", 1, "l.labcodeid", "investigations", "labcodeid", 6, cfLabTitle},
        {"MiLabEpi", Top, S::Lab, "", 1, "d.EpDia", "episodes for measurement", "EpDia", 1, cfLabTitle},
        {"MiLabDia", Top, S::Lab, "", 1, "d.Dia", "diagnoses for measurement", "Dia", 1, cfLabTitle},
        {"MiLabRfe", Top, S::Lab, "", 1, "itr.code", "RFEs with measurement", "Code", 2, cfLabTitle},
        {"MiLabInt", Top, S::Lab, "", 1, "iti.code", "interventions with measurement", "Code", 3, cfLabTitle},
        {"MiLabHist", Top, S::Lab, "", 1, "ito.code", "history with measurement", "Code", 1, cfLabTitle},
        {"MiLabRfHi", Top, S::Lab, "", 1, "ito.code", "RFEs/history with measurement", "Code", 2, cfLabTitle},
        {"MiLabRef", Top, S::Lab, "", 1, "rf.provtyp", "Referrals with measurement", "ProvTyp", 4, cfLabTitle},
        {"MiLabMed", Top, S::Lab, "", 1, "m.GpkNr", "medication with testresult", "GpkNr", 7, cfLabTitle},
        {"MiLabDd", Top, S::Lab, "", 1, "m.GpkNr,m.HpkNr,m.Hoeveel", "pescribed daily dose per drugs with testresult",
         "GpkNr", 8, cfLabTitle},

        // Distributions of one value: counts per episode or patient,
        // durations and intervals in days, doses per patient, and time series.
        {"MiEpiNumEncounters", Val, S::Epi, "d.epdia", 1, "d.epid,count(distinct c.id) as Number",
         "Distribution encounters per episode", "", vkCount, cfNone, W::PerUnit, 1, 0},
        {"MiEpiDuration", Val, S::Epi, "d.epdia", 1, "d.epid,datediff(max(c.encdatum),min(c.encdatum)) as Number",
         "Duration of episodes", "", vkDuration, cfNone, W::Plus1, 1, 0},
        {"MiEpiInterval", Val, S::Epi, "d.epdia", 1, "d.EpId as Unit,c.id as ContId,c.EncDatum",
         "Interval of encounters in episodes", "", vkInterval, cfNone, W::Intervals, 1, 0},
        {"MiEpiIntBetween", Val, S::Epi, "d.epdia", 0,
         "c.PatId,d.EpDia,d.EpId,min(c.EncDatum) as FirstDate,max(c.EncDatum) as LastDate",
         "Interval between last encounter episode and first encounter of similar one", "", vkEpisodeGap, cfNone,
         W::EpisodeGaps, 1, 0},
        {"MiMedNumEncountersPat", Val, S::Med, "", 1, "c.patid,count(distinct c.id) as Number",
         "Distribution number of encounters of medication per patient", "", vkCount, cfNone, W::PerUnit, 0, 1},
        {"MiMedDurationPat", Val, S::Med, "", 1, "c.patid,datediff(max(c.encdatum),min(c.encdatum)) as Number",
         "Duration of medication per patient", "", vkDuration, cfNone, W::Plus1, 0, 1},
        {"MiMedIntervalPat", Val, S::Med, "", 1, "c.PatId as Unit,c.id as ContId,c.EncDatum,count(m.id) as Items",
         "Intervals between medication per patient", "", vkInterval, cfNone, W::Intervals, 0, 1},
        {"MiMedDDPat", Val, S::Med, "", 1, "c.PatId,m.GpkNr,m.HpkNr,m.Hoeveel",
         "Rounded number of prescribed DD's per patient", "", vkDoses, cfNone, W::Doses, 0, 1},
        {"MiLabNumEncountersPat", Val, S::Lab, "", 1, "c.patid,count(l.id) as Number",
         "Distribution investigations per patient", "", vkCount, cfLabTitle, W::PerUnit, 0, 1},
        {"MiLabDurationPat", Val, S::Lab, "", 1, "c.patid,datediff(max(c.encdatum),min(c.encdatum)) as Number",
         "Duration of investigations per patient", "", vkDuration, cfLabTitle, W::Plus1, 0, 1},
        {"MiLabIntervalPat", Val, S::Lab, "", 1, "c.PatId as Unit,c.id as ContId,c.EncDatum,count(l.id) as Items",
         "Intervals between investigations per patient", "", vkInterval, cfLabTitle, W::Intervals, 0, 1},
        {"MiEncPat", Val, S::Listed, "", 0, "p.id,count(c.id) as Number",
         "Distribution of number of encounters per listed patient", "", vkPerListedPatient, cfNone, W::PerListed, 0,
         2},
        {"MiSubencPat", Val, S::ListedLines, "", 0, "p.id,count(d.id) as Number",
         "Distribution of number of subencounters per listed patient", "", vkPerListedPatient, cfNone,
         W::PerListed, 0, 1},
        // Time series: "%1" in the title stands for the selected codes; the
        // select list names the counted rows, so that their table is joined.
        {"MiEpiTime", Val, S::Epi, "d.Epdia", 1, "c.EncDatum,d.id as Unit", "Episodes%1 over time", "",
         vkTimeSeries, cfNone, W::None, 0, 1},
        {"MiDiaTime", Val, S::Epi, "d.Dia", 1, "c.EncDatum,d.id as Unit", "Diagnoses%1 over time", "", vkTimeSeries,
         cfNone, W::None, 0, 1},
        {"MiRfeTime", Val, S::Rfe, "", 1, "c.EncDatum,itr.id as Unit", "RFEs%1 over time", "", vkTimeSeries, cfNone,
         W::None, 0, 1},
        {"MiHistTime", Val, S::Hist, "", 1, "c.EncDatum,ith.id as Unit", "History%1 over time", "", vkTimeSeries,
         cfNone, W::None, 0, 1},
        {"MiIntTime", Val, S::Int, "", 1, "c.EncDatum,iti.id as Unit", "Interventions%1 over time", "",
         vkTimeSeries, cfNone, W::None, 0, 1},
        {"MiRfHiTime", Val, S::RfHi, "", 1, "c.EncDatum,ito.id as Unit", "RFEs/history%1 over time", "",
         vkTimeSeries, cfNone, W::None, 0, 1},
        {"MiRefTime", Val, S::Ref, "", 1, "c.EncDatum,rf.id as Unit", "referals%1 over time", "", vkTimeSeries,
         cfNone, W::None, 0, 1},
        {"MiMedTime", Val, S::Med, "", 1, "c.EncDatum,m.id as Unit", "Medication over time", "", vkTimeSeries,
         cfNone, W::None, 0, 1},
        {"MiLabTime", Val, S::Lab, "", 1, "c.EncDatum,l.id as Unit", "investigations over time", "", vkTimeSeries,
         cfLabTitle, W::None, 0, 1},
        {"MiEncTime", Val, S::Contact, "", 2, "c.EncDatum,c.id as Unit", "Encounters over time", "", vkTimeSeries,
         cfNone, W::None, 0, 2},
        {"MiSubEncTime", Val, S::Episode, "", 2, "c.EncDatum,d.id as Unit", "Subencounters over time", "",
         vkTimeSeries, cfNone, W::None, 0, 0},

        // Seasonal patterns: the column tests whether a row matches the
        // selection; the episode lines are not filtered by the codes.
        {"MiEpiSeason", Season, S::Epi, "", 1, "Count(d.id) as Aantal", "Episodes", "d.epdia", 0, cfNone},
        {"MiDiaSeason", Season, S::Epi, "", 1, "Count(d.id) as Aantal", "Diagnoses", "d.dia", 0, cfNone},
        {"MiRfeSeason", Season, S::Epi, "", 1, "Count(itr.id) as Aantal", "RFEs", "itr.code", 0, cfNone},
        {"MiIntSeason", Season, S::Epi, "", 1, "Count(iti.id) as Aantal", "Interventions", "iti.code", 0, cfNone},
        {"MiHistSeason", Season, S::Epi, "", 1, "Count(ith.id) as Aantal", "History", "ith.code", 0, cfNone},
        {"MiRfHiSeason", Season, S::Epi, "", 1, "Count(ito.id) as Aantal", "RFEs/history", "ito.code", 0, cfNone},
        {"MiMedSeason", Season, S::Epi, "", 1, "Count(m.id) as Aantal", "Medication", "m.gpknr", 0, cfNone},
        {"MiLabSeason", Season, S::Epi, "", 1, "Count(l.id) as Aantal", "investigations", "l.labcodeid", 0, cfNone},
        {"MiRefSeason", Season, S::Epi, "", 1, "Count(rf.id) as Aantal", "Referrals", "rf.provtyp", 0, cfNone},
        {"MiEncSeason", Season, S::Contact, "", 2, "Count(c.id) as Aantal", "Encounters", "", 0, cfNone},
        {"MiSubEncSeason", Season, S::Episode, "", 2, "Count(d.id) as Aantal", "Subencounters", "", 0, cfNone},
        {"MiMedSeasonDD", TRoutine::SeasonPatternDd, S::Epi, "", 1, "m.GpkNr,m.HpkNr,m.Hoeveel,count(m.id) as Aantal",
         "Prescribed DD's", "m.gpknr", 0, cfNone},
        // The population itself by sex and age.
        {"MiPatYears", TRoutine::PatientYears, S::Contact, "", 0, "", "", "", 0, cfNone},
        {"MiPatNum", TRoutine::ListedPatients, S::Contact, "", 0, "", "", "", 0, cfNone},
        // Patients who have every selected episode title or drug.
        {"MiEpiPatAll", TRoutine::PatientsWithAll, S::Epi, "", 0, "", "", "", 0, cfNone},
        {"MiMedPatAll", TRoutine::PatientsWithAll, S::Med, "", 0, "", "", "", 1, cfNone},
        // The episode titles of the selected diagnoses, and the investigations
        // at encounters with the selected RFEs or history.
        {"MiDiaEpi", Top, S::Epi, "d.Dia", 1, "d.EpDia", "Episodes for diagnosis", "EpDia", 1, cfNone},
        {"MiRfHiLab", Top, S::RfHi, "", 1, "l.labcodeid", "investigations with RFE/history", "LabCodeId", 6, cfLabTitle},
        // Comorbidity and comedication around the selected codes, cross
        // tables and the walks per episode.
        {"MiEpiComEpiTitles", TRoutine::Comorbidity, S::Epi, "d.EpDia", 1, "", "", "", 1, cfNone},
        {"MiEpiComNewEpi", TRoutine::Comorbidity, S::Epi, "d.EpDia", 1, "", "", "", 1, cfNone},
        {"MiEpiComRfe", TRoutine::Comorbidity, S::Epi, "d.EpDia", 1, "", "", "", 2, cfNone},
        {"MiLabCoLab", TRoutine::Comorbidity, S::Lab, "", 1, "", "", "", 6, cfNone},
        {"MiEpiComed", TRoutine::Comedication, S::Epi, "d.EpDia", 1, "", "", "", 7, cfNone},
        {"MiMedComed", TRoutine::Comedication, S::Med, "", 1, "", "", "", 7, cfNone},
        {"MiEpiComedDd", TRoutine::ComedicationDdd, S::Epi, "d.EpDia", 1, "", "", "", 8, cfNone},
        {"MiEpiOtherPrev", TRoutine::OtherEpisodes, S::Epi, "d.EpDia", 0, "", "", "", 0, cfNone},
        {"MiEpiOtherInc", TRoutine::OtherEpisodes, S::Epi, "d.EpDia", 0, "", "", "", 1, cfNone},
        {"MiEpiCrossRfe", TRoutine::StartRfeCrossTab, S::Epi, "", 1, "", "", "", 0, cfNone},
        {"MiEpiCrossRfHi", TRoutine::StartRfeCrossTab, S::Epi, "", 1, "", "", "", 1, cfNone},
        {"MiEpiComA2B", TRoutine::EpisodePairCrossTab, S::Epi, "", 1, "", "", "", 1, cfNone},
        {"MiEpiComB2A", TRoutine::EpisodePairCrossTab, S::Epi, "", 1, "", "", "", 0, cfNone},
        {"MiEpiIntEpi", TRoutine::InterventionsPerEpisode, S::Epi, "EpDia", 0, "", "", "", 0, cfNone},
        {"MiEpiGenericEpi", TRoutine::PrescriptionsPerEpisode, S::Epi, "Epdia", 0, "", "", "", 9, cfNone},
        {"MiEpiDdEpi", TRoutine::PrescriptionsPerEpisode, S::Epi, "EpDia", 0, "", "", "", 10, cfNone},

        // Charts of the standard populations.
        {"MiPatStand", TRoutine::StandardisedPatientYears, S::Contact, "", 0, "", "", "", 0, cfNone},
        {"MiPatNumExpected", TRoutine::DutchAgeDistribution, S::Contact, "", 0, "", "", "", 0, cfModal},

        // The dataframes side by side (File menu).
        {"MiFileCompare", TRoutine::CompareData, S::Contact, "", 0, "", "", "", 0, cfModal},
    };
    // Each item name must stay unique ignoring case, because FindCommand stops at the first match
    // and a later duplicate could never be reached.
    return table;
}

#undef CELL

// A linear, case-insensitive scan, so "mirefrfe" finds "MiREfRfe"; an unknown item gives nullptr,
// which callers must check before they dereference the result.
const TCommand *FindCommand(const QString &item)
{
    for (const TCommand &command : CommandTable())
        if (item.compare(QLatin1String(command.item), Qt::CaseInsensitive) == 0)
            return &command;
    return nullptr;
}

TSelection CommandSelection(const TCommand &command, TSelection selection)
{
    // The selection arrives by value, so only the returned copy changes; with cfClearOBit the
    // value-4 bit of fNoxState is cleared, turning 7 into 3 and leaving 3 as it is.
    if (command.flags & cfClearOBit)
        selection.setting.fNoxState &= ~4;
    return selection;
}

QString ComposeStatement(const TSelection &selection, const TCommand &command)
{
    // Uses the command's own select list; the three-argument overload takes another list, which is
    // how IndexEventStatement swaps in its age-group count.
    return ComposeStatement(selection, command, QString::fromLatin1(command.selectList));
}

QString ComposeStatement(const TSelection &sel, const TCommand &command, const QString &list)
{
    // Every subject with codes passes the command's status switch on to its query builder; the
    // contact, episode and patient subjects take none.
    const int status = command.statusSwitch;
    switch (command.subject) {
    case TSubject::Epi:
        // Only episode commands pass their code column on, because one episode table answers for
        // both episode titles and diagnoses (d.EpDia or d.Dia) and the builder needs to know which
        // column the codes filter.
        return EpiQuery(sel, QString::fromLatin1(command.codeColumn), list, status);
    case TSubject::Rfe:
        return RfeQuery(sel, list, status);
    case TSubject::Hist:
        return HistQuery(sel, list, status);
    case TSubject::RfHi:
        return RfHiQuery(sel, list, status);
    case TSubject::Int:
        return IntQuery(sel, list, status);
    case TSubject::Ref:
        return RefQuery(sel, list, status);
    case TSubject::Med:
        return MedQuery(sel, list, status);
    case TSubject::Lab:
        return LabQuery(sel, list, status);
    case TSubject::Contact:
        // Encounters and subencounters share the same subject filter and differ only in the
        // builder, which decides which table's rows are counted.
        return ContactQuery(sel, list, SubjectFilter(sel, QString(), TTermKind::Condition, 2, 1), false);
    case TSubject::Episode:
        return EpisodeQuery(sel, list, SubjectFilter(sel, QString(), TTermKind::Condition, 2, 1), false);
    case TSubject::PatAct:
        // Active patients count encounters under a patient filter instead of a subject filter.
        return ContactQuery(sel, list, PatientFilter(sel, 1), false);
    case TSubject::Listed:
        // Listed patients and listed lines share one builder, and the flag chooses between them;
        // the subencounter distribution uses the second form.
        return ListedPatientQuery(sel, list, false);
    case TSubject::ListedLines:
        return ListedPatientQuery(sel, list, true);
    }
    // Reached only by a subject value outside the cases above, and it yields an empty statement.
    return QString();
}

QString IndexEventStatement(const TSelection &selection, const TCommand &command)
{
    QString events;
    switch (command.subject) {
    case TSubject::Epi:
        // An episode command counts diagnosis lines by d.id when its code column is d.Dia (in any
        // case), and whole episodes by d.EpId otherwise, so several diagnoses in one episode count
        // once.
        events = QString::fromLatin1(command.codeColumn).compare(QLatin1String("d.Dia"), Qt::CaseInsensitive) == 0
                     ? QStringLiteral("d.id")
                     : QStringLiteral("d.EpId");
        break;
    case TSubject::Rfe:
        events = QStringLiteral("itr.id");
        break;
    case TSubject::Hist:
        events = QStringLiteral("ith.id");
        break;
    case TSubject::RfHi:
        events = QStringLiteral("ito.id");
        break;
    case TSubject::Int:
        events = QStringLiteral("iti.id");
        break;
    case TSubject::Ref:
        events = QStringLiteral("rf.id");
        break;
    case TSubject::Med:
        events = QStringLiteral("m.id");
        break;
    case TSubject::Lab:
        events = QStringLiteral("l.id");
        break;
    default:
        // Subjects without events of their own (contacts, episodes, active and listed patients)
        // count distinct encounters.
        events = QStringLiteral("c.id");
        break;
    }
    // The select list counts distinct events per age band with no split by sex, and " group by 1"
    // is appended to the composed statement, giving at most 18 rows, bands 0-17. For example, a
    // medication command counts distinct m.id per band.
    return ComposeStatement(selection, command,
                            QStringLiteral("least(p.age div 5,17) as AgeGroup,count(distinct ") + events +
                                QStringLiteral(") as Aantal")) +
           QStringLiteral(" group by 1");
}

QString LabTitle(const TSelection &selection, const QString &title)
{
    // Only the first "testres" is taken. Of the titles in CommandTable, only those of MiLabMed and
    // MiLabDd contain it, so the other lab titles pass through unchanged.
    const int at = title.indexOf(QLatin1String("testres"));
    if (!selection.setting.fTestAbnormal || at < 0)
        return title;
    // For example, "medication with testresult" becomes "medication with abnormal testresult"
    // while fTestAbnormal is set.
    return title.left(at) + QStringLiteral("abnormal ") + title.mid(at);
}

QString CommandTitle(const TSelection &selection, const TCommand &command)
{
    QString title = QString::fromLatin1(command.title);
    // Only MiIntRef carries cfAllInterventions: with no codes in fIcpcList its "Referrals" becomes
    // "Referrals for all interventions". The "%1" in the time-series titles is left as it stands
    // here.
    if ((command.flags & cfAllInterventions) && selection.setting.fIcpcList.isEmpty())
        title += QStringLiteral(" for all interventions");
    // The lab rewrite comes after the suffix, and no command carries both flags, so the two never
    // act on the same title.
    if (command.flags & cfLabTitle)
        title = LabTitle(selection, title);
    return title;
}
