/*
 * Writes one demo patient's episodes, contacts, diagnosis lines, items, prescriptions,
 * investigations and referrals into the registry tables of one frame. write runs the steps in a
 * fixed order: plan fills fEpisodes and fPlan from the condition model, assignStatus sets each
 * line's status by its position in its episode, and the lines are sorted by day and grouped into
 * one contact per day. Each line then goes through writeLine. fEpisodes and fPlan are rebuilt for
 * every patient, but the id counters only ever grow, so ids stay distinct across all patients
 * written by one writer. The medication and investigation tables may be absent, and the writers
 * for those rows then do nothing.
 */
#include "DemoPatient.h"

#include "DemoCatalog.h"
#include "Frames.h"
#include "Schema.h"
#include "TableWriter.h"

#include <algorithm>

namespace {

// Scales the acute rates of the model (not the seasonal campaigns) to
// about three to four encounters per patient-year.
constexpr double kAcuteActivity = 1.6;

// The table name is the base name followed by the frame's suffix.
TTableFile &Table(TRegistryWriter &out, const TFrame &frame, const char *base)
{
    return out.table(QLatin1String(base) + frame.suffix());
}

// Returns null when the registry has no such table for this frame. The medication and
// investigation writers test for this.
TTableFile *OptionalTable(TRegistryWriter &out, const TFrame &frame, const char *base)
{
    const QString name = QLatin1String(base) + frame.suffix();
    return out.has(name) ? &out.table(name) : nullptr;
}

// The start day of an episode, following the condition's season; -1 when the
// window holds no day of its months.
qint64 SeasonalDay(const TCondition &c, qint64 from, qint64 to, TRandom &rng)
{
    // Rejection sampling: a random day is kept with probability weight / (1 + winter). With winter
    // 0 and no month window, the first day drawn is always kept. If the window holds no day of the
    // allowed months, all 60 tries fail.
    const double top = 1 + c.winter;
    for (int attempt = 0; attempt < 60; ++attempt) {
        const qint64 day = from + rng.below(int(to - from));
        const double weight = c.seasonWeight(QDate::fromJulianDay(day).month());
        if (rng.uniform() * top < weight)
            return day;
    }
    return -1;
}

// The first character of the code, used as the prefix of process codes in ICPC frames.
QString Chapter(const QString &code)
{
    return code.left(1);
}

// Falls back to the episode code itself when the condition lists no symptoms.
QString PickSymptom(const TCondition &c, TRandom &rng)
{
    if (c.symptoms.isEmpty())
        return c.code;
    return c.symptoms.at(rng.below(c.symptoms.size()));
}

// For J01CA04, age 4 gives index 11 (the ml suspension) and age 30 gives index 10 (the capsule).
// An ATC code not in the catalogue gives -1.
int FirstDrugOfAtc(const QString &atc, int age)
{
    const QVector<int> forms = DrugsOfAtc(atc);
    if (forms.isEmpty())
        return -1;
    // Children get the liquid form when there is one.
    for (int index : forms)
        if (age < 6 && QLatin1String(DemoDrugs()[index].dostype) == QLatin1String("ml"))
            return index;
    return forms.first();
}

// The returned pointer points into the static catalogue, so it stays valid for the life of the
// program.
const TLabCode *FindLab(int id)
{
    for (const TLabCode &code : DemoLabCodes())
        if (code.id == id)
            return &code;
    return nullptr;
}

// An unknown code counts as kind 2, so writeReferral gives it the specialist process number.
int ProviderKind(const QString &code)
{
    for (const TProviderType &type : DemoProviderTypes())
        if (QLatin1String(type.code) == code)
            return type.kind;
    return 2;
}

}  // namespace

TDemoPatientWriter::TDemoPatientWriter(TRegistryWriter &out, const TFrame &frame)
    : fFrame(frame),
      fPatients(Table(out, frame, "patient")),
      fContacts(Table(out, frame, "contact")),
      fLines(Table(out, frame, "diaregel")),
      fItems(Table(out, frame, "item")),
      fReferrals(Table(out, frame, "referral")),
      fMedication(OptionalTable(out, frame, "medicat")),
      fInvestigations(OptionalTable(out, frame, "labtable"))
{
}

// The order matters: assignStatus sorts by episode to number each episode's lines, and only after
// that does the sort by day group the lines into contacts.
void TDemoPatientWriter::write(const TDemoPatient &patient, const TPracticeStyle &style, TRandom &rng)
{
    fPatients.row(patient.id, patient.sex, patient.age, patient.momIn, patient.momOut);
    plan(patient, style, rng);
    assignStatus();
    // A stable sort by day, then episode, keeps lines with the same day next to each other so the
    // loop below can cut them into contacts.
    std::stable_sort(fPlan.begin(), fPlan.end(), [](const TLine &a, const TLine &b) {
        return a.day != b.day ? a.day < b.day : a.episode < b.episode;
    });

    bool firstOfPatient = true;
    // Each distinct day becomes one contact. Lines of several episodes on the same day share that
    // contact's id.
    for (int i = 0; i < fPlan.size();) {
        int j = i;
        while (j < fPlan.size() && fPlan[j].day == fPlan[i].day)
            ++j;
        const QVector<TLine> lines = fPlan.mid(i, j - i);
        const qint64 contactId = ++fContactId;
        fContacts.row(contactId, patient.id, QDate::fromJulianDay(fPlan[i].day), encounterType(lines, patient.age, rng));
        for (const TLine &line : lines) {
            writeLine(line, contactId, firstOfPatient, patient, style, rng);
            // Only the patient's very first line sees true, which is when pre-ICPC history items
            // get written.
            firstOfPatient = false;
        }
        i = j;
    }
}

void TDemoPatientWriter::plan(const TDemoPatient &patient, const TPracticeStyle &style, TRandom &rng)
{
    fEpisodes.clear();
    fPlan.clear();
    const qint64 from = patient.momIn.toJulianDay();
    const qint64 to = patient.momOut.toJulianDay();
    const double years = double(to - from) / 365.25;
    for (const TCondition &c : DemoConditions()) {
        const double rate = c.rate(patient.sex, patient.age) / 1000.0;
        if (rate <= 0)
            continue;
        if (c.chronic) {
            if (rng.chance(std::min(rate, 0.95)))
                addChronic(c, true, from, to, style, rng);
            else if (rng.chance(rate * 0.06 * years))
                addChronic(c, false, from + rng.below(int(to - from)), to, style, rng);
            continue;
        }
        // Conditions with a month window, such as the A98 campaign, are not scaled by
        // kAcuteActivity or by the practice style.
        const double activity = c.monthFrom > 0 ? 1.0 : kAcuteActivity * style.visits;
        const int count = rng.poisson(activity * rate * years);
        for (int k = 0; k < count; ++k) {
            const qint64 start = SeasonalDay(c, from, to, rng);
            if (start < 0)
                continue;
            // An acute episode starting in the first 28 days of a patient counted from the block
            // start is taken as already running in 30% of cases. assignStatus then shifts its
            // status by one.
            const bool prevalent = patient.fromBlockStart && start - from < 28 && rng.chance(0.3);
            addAcute(c, start, to, prevalent, rng);
        }
    }
}

// Chronic drugs are chosen with age 30, so they always use the catalogue's first form and never
// the children's liquid. A second drug is added 30% of the time, but only if it differs from the
// first.
void TDemoPatientWriter::addChronic(const TCondition &c, bool prevalent, qint64 start, qint64 end,
                                    const TPracticeStyle &style, TRandom &rng)
{
    TEpisode episode{&c, prevalent, rng.chance(0.03), {}};
    if (!c.drugs.isEmpty() && rng.chance(c.drugChance)) {
        episode.drugs << FirstDrugOfAtc(c.drugs.at(rng.below(c.drugs.size())), 30);
        if (c.drugs.size() > 1 && rng.chance(0.3)) {
            const int second = FirstDrugOfAtc(c.drugs.at(rng.below(c.drugs.size())), 30);
            if (second != episode.drugs.first())
                episode.drugs << second;
        }
    }
    // The episode's position in fEpisodes is the link from each TLine to it, so fEpisodes must not
    // be reordered while the lines exist.
    const int index = fEpisodes.size();
    fEpisodes << episode;
    const double years = double(end - start) / 365.25;
    // Only a new chronic case gets a starting line, plus a follow-up 10 to 35 days later if that
    // still falls before the end. A condition already present at the start has no starting line.
    if (!prevalent) {
        fPlan << TLine{start, index, 'c'};
        const qint64 followUp = start + rng.range(10, 35);
        if (followUp < end)
            fPlan << TLine{followUp, index, 'c'};
    }
    // The check count scales with years and the practice style. K86 over a full year with
    // style.visits 1 has a mean of 3 checks, each on a random day in the window.
    const int checks = rng.poisson(c.followUps * years * style.visits);
    for (int k = 0; k < checks; ++k)
        fPlan << TLine{start + rng.below(int(end - start)), index, 'c'};
    // Repeat-prescription lines are not planned in the pre-ICPC frame, or when the episode has no
    // drug.
    if (fFrame.preIcpc() || episode.drugs.isEmpty())
        return;
    const int repeats = rng.poisson(c.repeats * years);
    for (int k = 0; k < repeats; ++k)
        fPlan << TLine{start + rng.below(int(end - start)), index, 'r'};
}

// The first line has kind 'n'. Follow-ups are each rng.range(3, 21) days after the previous line,
// and the chain stops at the first one that would reach the end of the listing.
void TDemoPatientWriter::addAcute(const TCondition &c, qint64 start, qint64 end, bool prevalent, TRandom &rng)
{
    const int index = fEpisodes.size();
    fEpisodes << TEpisode{&c, prevalent, rng.chance(0.06), {}};
    fPlan << TLine{start, index, 'n'};
    const int followUps = rng.poisson(c.followUps);
    qint64 day = start;
    for (int k = 0; k < followUps; ++k) {
        day += rng.range(3, 21);
        if (day >= end)
            break;
        fPlan << TLine{day, index, 'f'};
    }
}

// N for the first line of a new episode, X for the next one (or the first
// line of an episode that was already running), O for the rest.
void TDemoPatientWriter::assignStatus()
{
    // This sorts by episode, then by day, so that the loop can count each line's position within
    // its own episode.
    std::stable_sort(fPlan.begin(), fPlan.end(), [](const TLine &a, const TLine &b) {
        return a.episode != b.episode ? a.episode < b.episode : a.day < b.day;
    });
    int position = 0;
    for (int i = 0; i < fPlan.size(); ++i) {
        // The position goes back to 0 at the first line of each episode.
        position = (i > 0 && fPlan[i].episode == fPlan[i - 1].episode) ? position + 1 : 0;
        const int shifted = position + (fEpisodes[fPlan[i].episode].prevalent ? 1 : 0);
        // The status is '1', '2' or '3', capped at '3'. An episode that was already running starts
        // at '2', so its first line is never '1'.
        fPlan[i].nox = char('1' + std::min(shifted, 2));
    }
}

bool TDemoPatientWriter::isFirstLine(const TLine &line) const
{
    return line.nox == '1';
}

// The checks run in a fixed order, and the first match wins. A contact of only repeat lines gives
// '4', an administrative one gives '5' in 70% of cases, and a home visit is chosen by age. '3' is
// never chosen in the pre-ICPC frame, and otherwise it is more likely (0.2 against 0.06) when
// every line is a follow-up.
char TDemoPatientWriter::encounterType(const QVector<TLine> &lines, int age, TRandom &rng) const
{
    bool allRepeats = true;
    bool administrative = false;
    bool onlyFollowUps = true;
    for (const TLine &line : lines) {
        allRepeats = allRepeats && line.kind == 'r';
        administrative = administrative || fEpisodes[line.episode].condition->administrative;
        // A single new-episode line, or a line with status '1', makes the contact not follow-ups
        // only.
        onlyFollowUps = onlyFollowUps && line.kind != 'n' && line.nox != '1';
    }
    if (allRepeats)
        return '4';
    if (administrative && rng.chance(0.7))
        return '5';
    const double house = age >= 75 ? 0.15 : age >= 65 ? 0.05 : 0.01;
    if (rng.chance(house))
        return '2';
    if (!fFrame.preIcpc() && rng.chance(onlyFollowUps ? 0.2 : 0.06))
        return '3';
    return '1';
}

// The pre-ICPC frame always writes "*" before the number. Frames that are not ICPC-2 do so 40% of
// the time. Otherwise the chapter is put in front, so "K" and "31" give "K31".
QString TDemoPatientWriter::process(const QString &chapter, const QString &number, TRandom &rng) const
{
    if (fFrame.preIcpc() || (!fFrame.icpc2() && rng.chance(0.4)))
        return QLatin1Char('*') + number;
    return chapter + number;
}

void TDemoPatientWriter::writeLine(const TLine &line, qint64 contactId, bool firstOfPatient,
                                   const TDemoPatient &patient, const TPracticeStyle &style, TRandom &rng)
{
    TEpisode &episode = fEpisodes[line.episode];
    const TCondition &c = *episode.condition;
    // Episode ids are given out when an episode's first line is written. Since lines are written
    // in day order, the ids rise with each episode's first date. An episode with no planned lines
    // never gets an id.
    if (episode.epId == 0)
        episode.epId = ++fEpisodeId;

    QString dia = c.code;
    // The first line takes a symptom as its title with the condition's symptomFirst chance, and
    // later lines do so 3% of the time.
    if (isFirstLine(line) && !c.symptoms.isEmpty() && rng.chance(c.symptomFirst))
        dia = PickSymptom(c, rng);
    else if (!isFirstLine(line) && !c.symptoms.isEmpty() && rng.chance(0.03))
        dia = PickSymptom(c, rng);
    // A symptom equal to the episode code, as in R05, still counts as a diagnosis.
    const bool diagnosis = dia == c.code;
    const char zeker = diagnosis && rng.chance(isFirstLine(line) ? 0.12 : 0.04) ? '2' : '1';
    const qint64 diaId = ++fLineId;
    fLines.row(diaId, contactId, episode.epId, c.code, dia, line.nox, zeker, episode.uncertain ? '2' : '1');

    QStringList processes;
    // The helpers run in a fixed order: medication, then investigation, then referral. Their
    // process numbers follow that order among the intervention items.
    if (writeMedication(line, episode, diaId, patient, style, rng) && rng.chance(0.5))
        processes << QStringLiteral("50");
    const QString test = writeInvestigation(line, episode, diaId, rng);
    if (!test.isEmpty())
        processes << test;
    const QString referral = writeReferral(line, episode, diaId, style, rng);
    if (!referral.isEmpty())
        processes << referral;
    writeItems(line, episode, firstOfPatient, diaId, processes, rng);
}

void TDemoPatientWriter::writeItems(const TLine &line, const TEpisode &episode, bool firstOfPatient, qint64 diaId,
                                    const QStringList &extraProcesses, TRandom &rng)
{
    const TCondition &c = *episode.condition;
    const QString chapter = Chapter(c.code);

    // Reasons for encounter.
    if (line.kind == 'r') {
        // Reason-for-encounter items use type 0, plus type 1 for an optional second symptom. A
        // repeat line gives process 50, and an administrative condition gives 62.
        fItems.row(++fItemId, diaId, 0, process(chapter, QStringLiteral("50"), rng));
    } else if (c.administrative) {
        fItems.row(++fItemId, diaId, 0, process(chapter, QStringLiteral("62"), rng));
    } else if (line.kind == 'n' || isFirstLine(line)) {
        // The 70% branch still yields the episode code when the condition has no symptoms.
        const QString first = rng.chance(0.7) ? PickSymptom(c, rng) : c.code;
        fItems.row(++fItemId, diaId, 0, first);
        if (c.symptoms.size() > 1 && rng.chance(0.25)) {
            const QString second = PickSymptom(c, rng);
            if (second != first)
                fItems.row(++fItemId, diaId, 1, second);
        }
    } else if (rng.chance(0.6)) {
        // A later line gets a reason 60% of the time, and that reason is the episode code 80% of
        // the time.
        fItems.row(++fItemId, diaId, 0, rng.chance(0.8) ? c.code : process(chapter, QStringLiteral("63"), rng));
    }

    // History, recorded in the pre-ICPC registry at the first line of a patient.
    if (fFrame.preIcpc() && firstOfPatient) {
        // fEpisodes holds only this patient's episodes, so the history lists the patient's own
        // chronic conditions that were already present, each as item type 20.
        for (const TEpisode &other : fEpisodes)
            if (other.condition->chronic && other.prevalent)
                fItems.row(++fItemId, diaId, 20, other.condition->code);
        if (rng.chance(0.08)) {
            const QStringList past = PastHistoryCodes();
            fItems.row(++fItemId, diaId, 20, past.at(rng.below(past.size())));
        }
    }

    // Interventions.
    int itemType = 40;
    if (line.kind != 'r') {
        // A condition with no processes of its own uses "31". Each typical process is drawn
        // separately: 70% on a first or new line, 35% otherwise.
        const QStringList typical = c.processes.isEmpty() ? QStringList{QStringLiteral("31")} : c.processes;
        for (const QString &number : typical)
            if (rng.chance(line.kind == 'n' || isFirstLine(line) ? 0.7 : 0.35))
                fItems.row(++fItemId, diaId, itemType++, process(chapter, number, rng));
    }
    // Extra processes from medication, investigation and referral are always written.
    for (const QString &number : extraProcesses)
        fItems.row(++fItemId, diaId, itemType++, process(chapter, number, rng));
}

// Returns true only when at least one prescription row was written; writeLine uses this to add
// process 50.
bool TDemoPatientWriter::writeMedication(const TLine &line, const TEpisode &episode, qint64 diaId,
                                         const TDemoPatient &patient, const TPracticeStyle &style, TRandom &rng)
{
    if (!fMedication)
        return false;
    const TCondition &c = *episode.condition;
    const QVector<TDrug> &drugs = DemoDrugs();
    if (c.chronic) {
        if (episode.drugs.isEmpty())
            return false;
        // A repeat line prescribes every drug of the episode, each with its long quantity, and is
        // not subject to any chance.
        if (line.kind == 'r') {
            for (int drug : episode.drugs)
                prescribe(drug, drugs[drug].longQuantity, diaId, rng);
            return true;
        }
        // A chronic first line prescribes 90% of the time whatever the practice style; later lines
        // do so with 0.3 × style.drugs. Only the episode's first drug is given, with the short
        // quantity on the first line and the long one after.
        const double chance = isFirstLine(line) ? 0.9 : 0.3 * style.drugs;
        if (!rng.chance(chance))
            return false;
        const int drug = episode.drugs.first();
        prescribe(drug, isFirstLine(line) ? drugs[drug].shortQuantity : drugs[drug].longQuantity, diaId, rng);
        return true;
    }
    if (c.drugs.isEmpty())
        return false;
    // An acute episode's chance is lowered to 30% on lines that are not its first line, of kind
    // 'n'. The form is chosen by the patient's actual age, so young children can get the liquid.
    const double chance = c.drugChance * style.drugs * (line.kind == 'n' ? 1.0 : 0.3);
    if (!rng.chance(chance))
        return false;
    const int drug = FirstDrugOfAtc(c.drugs.at(rng.below(c.drugs.size())), patient.age);
    if (drug < 0)
        return false;
    prescribe(drug, drugs[drug].shortQuantity, diaId, rng);
    return true;
}

// For metformin at index 4, the numbers are 10005, then 100051 or 100052, then 50005. 15% of
// prescriptions leave the trade number at 0, and 10% double the quantity.
void TDemoPatientWriter::prescribe(int drug, int quantity, qint64 diaId, TRandom &rng)
{
    if (rng.chance(0.004)) {
        // A pharmacy preparation without product numbers.
        fMedication->row(++fMedicationId, diaId, 0, 0, 0, quantity);
        return;
    }
    const int trade = rng.chance(0.15) ? 0 : DrugHpk(drug, rng.below(2));
    const int amount = rng.chance(0.1) ? quantity * 2 : quantity;
    fMedication->row(++fMedicationId, diaId, DrugGpk(drug), trade, DrugPrk(drug), amount);
}

QString TDemoPatientWriter::writeInvestigation(const TLine &line, const TEpisode &episode, qint64 diaId,
                                               TRandom &rng)
{
    const TCondition &c = *episode.condition;
    // Lines of kind 'r' never get investigations. The chance is halved on lines that are not a
    // first line.
    if (!fInvestigations || c.labs.isEmpty() || line.kind == 'r')
        return QString();
    if (!rng.chance(c.labChance * (isFirstLine(line) ? 1.0 : 0.5)))
        return QString();
    // Takes one or two labs that are next to each other, wrapping round the list. With labs 18, 19
    // and 20, a start at 20 and a count of 2 gives 20, then 18.
    const int count = c.labs.size() > 1 && rng.chance(0.4) ? 2 : 1;
    const int first = rng.below(c.labs.size());
    QString processNumber;
    for (int k = 0; k < count; ++k) {
        const int id = c.labs.at((first + k) % c.labs.size());
        fInvestigations->row(++fInvestigationId, diaId, id, rng.chance(0.15) ? 1 : 0);
        const TLabCode *lab = FindLab(id);
        // The process number comes from the first lab found in the catalogue. Later labs and ids
        // not in the catalogue leave it as it is.
        if (!lab || !processNumber.isEmpty())
            continue;
        switch (lab->soort) {
        case 'R': processNumber = QStringLiteral("41"); break;
        case 'E': processNumber = QStringLiteral("42"); break;
        case 'F': processNumber = QStringLiteral("39"); break;
        default:
            // For laboratory items the number is chosen by id: 18 to 20 and 30 give "35", 28 and
            // 29 give "33", and every other lab gives "34".
            processNumber = (id >= 18 && id <= 20) || id == 30 ? QStringLiteral("35")
                          : (id == 28 || id == 29)              ? QStringLiteral("33")
                                                                : QStringLiteral("34");
        }
    }
    return processNumber;
}

QString TDemoPatientWriter::writeReferral(const TLine &line, const TEpisode &episode, qint64 diaId,
                                          const TPracticeStyle &style, TRandom &rng)
{
    const TCondition &c = *episode.condition;
    // Lines of kind 'r' are never referred. The chance is scaled by the practice style and halved
    // on lines that are not a first line.
    if (c.referrals.isEmpty() || line.kind == 'r')
        return QString();
    if (!rng.chance(c.referChance * style.referrals * (isFirstLine(line) ? 1.0 : 0.5)))
        return QString();
    const QString type = c.referrals.at(rng.below(c.referrals.size()));
    fReferrals.row(++fReferralId, diaId, type);
    // Kind 1 gives process "66". Every other kind, including unknown codes, gives "67".
    return ProviderKind(type) == 1 ? QStringLiteral("66") : QStringLiteral("67");
}
