/*
 * Builds and runs the comorbidity, comedication and other-episode top lists by joining a subject's
 * rows to the index encounters of the same patients inside a date window. Each Run function looks
 * up its row in kWindowCommands and builds the caption tail. In the per-practice mode it hands the
 * window rows to MaakTop through ComparePractices. Otherwise NewResult fixes the shown mode and
 * age groups, ComorbidityStatement (via WindowRows and IndexEncounters) composes the SQL, and
 * TCodeCounts gathers the rows into the result. Finish then adds the denominator statement and the
 * elapsed-time text.
 */
#include "uComorbidity.h"

#include "analyses/uSexAgeNr.h"
#include "data/Datamod.h"
#include "query/uMaakSql.h"
#include "state/uStrUtils.h"

#include <QElapsedTimer>

namespace {

// TIndex picks the query that yields the index events and the column that identifies their codes.
// TCount picks the result's code column and whether rows are weighted by doses.
enum class TIndex { Episodes, Investigations, Medication };
enum class TCount { Codes, Drugs, Doses };

// One window command: its index events, what it counts and how.
struct TWindowCommand {
    // Matched case-insensitively by FindWindowCommand.
    const char *item;
    TIndex index;
    const char *codeColumns;  // the select list before the count
    // An empty string means nothing is excluded; WindowRows tests only its first character.
    const char *excluded;     // " and <column>": the selected codes are left out
    bool newOnly;             // only new episodes are counted
    // Appended verbatim, so its positions must match codeColumns: three dose columns need "group
    // by 1,2,3", and the age column then sits at position 4.
    const char *grouping;
    // Used by RunComorbidityTop and ComparePractices; the comedication runs set kind 7 or 8
    // themselves.
    int kind;                 // the top type of the window
    TCount count;
    // For comorbidity this is the caption's leading words; for comedication it is the index
    // wording placed after "prescribed with ".
    const char *title;
};

const TWindowCommand kWindowCommands[] = {
    {"MiEpiComEpiTitles", TIndex::Episodes, "d.epdia as code", "d.epdia", false, " group by 1", 1, TCount::Codes,
     "comorbid episodetitles"},
    {"MiEpiComNewEpi", TIndex::Episodes, "d.epdia as code", "d.epdia", true, " group by 1", 1, TCount::Codes,
     "comorbid new episodes"},
    {"MiLabCoLab", TIndex::Investigations, "l.labcodeid as code", "l.labcodeid", false, " group by 1", 6,
     TCount::Codes, "co-labtests"},
    {"MiEpiComRfe", TIndex::Episodes, "itr.code", "", false, " group by 1", 2, TCount::Codes, "comorbid RFEs"},
    {"MiEpiComed", TIndex::Episodes, "m.GpkNr", "", false, " group by 1", 7, TCount::Drugs, "episodetitle"},
    {"MiMedComed", TIndex::Medication, "m.GpkNr", "", false, " group by 1", 7, TCount::Drugs, ""},
    {"MiEpiComedDd", TIndex::Episodes, "m.GpkNr,m.HpkNr,m.Hoeveel", "", false, " group by 1,2,3", 8, TCount::Doses,
     "episodetitle"},
};

// Linear search over the table. An unknown item yields nullptr, which ComorbidityStatement and
// ComorbidityPracticeRows turn into an empty statement.
const TWindowCommand *FindWindowCommand(const QString &item)
{
    for (const TWindowCommand &command : kWindowCommands)
        if (item.compare(QLatin1String(command.item), Qt::CaseInsensitive) == 0)
            return &command;
    return nullptr;
}

// Code types 20 to 29 count as medication. This decides whether the comedication caption may join
// the codes with "+".
bool MedicationSelection(const TSetting &s)
{
    return s.fCodeType >= 20 && s.fCodeType < 30;
}

// The selected codes of the index events (for medication the codes as
// ticked: product numbers or ATC codes).
const QStringList &SelectedCodes(const TSelection &selection)
{
    return selection.setting.fIcpcList;
}

// Episodes, the default case, go through EpiQuery on d.epdia; the select list is passed through
// unchanged.
QString IndexStatement(const TSelection &selection, TIndex index, const QString &list)
{
    switch (index) {
    case TIndex::Investigations:
        return LabQuery(selection, list, 1);
    case TIndex::Medication:
        return MedQuery(selection, list, 1);
    default:
        return EpiQuery(selection, QStringLiteral("d.epdia"), list, 1);
    }
}

// For medication the column follows the code type: 22 gives m.HpkNr, 21 gives m.PrkNr, and every
// other type, ATC included, gives m.GpkNr.
QString IndexColumn(const TSelection &selection, TIndex index)
{
    switch (index) {
    case TIndex::Investigations:
        return QStringLiteral("l.labcodeid");
    case TIndex::Medication:
        return selection.setting.fCodeType == 22   ? QStringLiteral("m.HpkNr")
               : selection.setting.fCodeType == 21 ? QStringLiteral("m.PrkNr")
                                                   : QStringLiteral("m.GpkNr");
    default:
        return QStringLiteral("d.epdia");
    }
}

// The index encounters: one row per patient and date. With "all selected
// codes present" only the patients who have every selected code.
QString IndexEncounters(const TSelection &selection, TIndex index)
{
    // Distinct patient and date give one index row per encounter, however many selected codes it
    // carries.
    QString statement = IndexStatement(selection, index, QStringLiteral("distinct c.patid,c.encdatum"));
    const QStringList codes = SelectedCodes(selection);
    // ATC codes stand for groups of products: no count of distinct products
    // tells whether every group is present.
    const bool countable = index != TIndex::Medication || selection.setting.fCodeType <= 22;
    // A period of 9999 asks for every selected code; with one code the check would add nothing.
    // For example, codes K86,T90 keep only patients whose count(distinct d.epdia) is 2.
    if (selection.setting.fComorbPeriod == 9999 && codes.size() > 1 && countable) {
        const QString column = IndexColumn(selection, index);
        statement += QStringLiteral(" And c.patid In (") +
                     IndexStatement(selection, index, QStringLiteral("c.patid")) +
                     QStringLiteral(" group by c.patid having count(distinct ") + column + QStringLiteral(")=") +
                     QString::number(codes.size()) + QLatin1Char(')');
    }
    return statement;
}

// The caption's list of selected codes: " K86,T90", with "+" when every
// code must be present.
QString CodesText(const TSelection &selection, TIndex index, bool plusAllowed)
{
    const QStringList codes = SelectedCodes(selection);
    if (codes.isEmpty())
        return QString();
    // Example: K86 and T90 with period 9999 and plusAllowed give " K86+T90"; otherwise the result
    // is " K86,T90".
    const bool all = plusAllowed && selection.setting.fComorbPeriod == 9999;
    return QLatin1Char(' ') + codes.join(all ? QLatin1Char('+') : QLatin1Char(','));
}

QString PerPatientText(const TSetting &s, const QString &otherwise)
{
    // Callers choose the fallback: comorbidity passes " " to keep a space in its caption, and
    // comedication passes nothing.
    return s.fComorbPerPat ? QStringLiteral(" (each patient once) ") : otherwise;
}

// The result before its rows: snapshot, kind, view, denominators. The
// window commands have a view per age group (their practice comparison is
// made apart); "Other episodes" has the top list only.
std::unique_ptr<TTopResult> NewResult(const TSelection &selection, int kind, const QString &title, bool ageView)
{
    auto result = std::make_unique<TTopResult>();
    result->selection = selection;
    // Every mode other than per-age, per-practice included, falls back to tmNormal, and the age
    // view is used only where the caller allows it.
    const bool perAge = ageView && selection.setting.fTop40Type == tmPerAge;
    result->mode = perAge ? tmPerAge : tmNormal;
    // The shown mode is written back, so the denominator statement and TCodeCounts both read the
    // mode that is actually shown.
    result->selection.setting.fTop40Type = result->mode;
    result->kind = kind;
    result->title = title;
    TelPatSexAgeNr(result->selection);
    return result;
}

void Finish(TTopResult &result, const TSelection &snapshot, const QElapsedTimer &timer)
{
    // The denominators come from the result's selection, so they follow the adjusted mode rather
    // than the requested one.
    result.statements << SexAgeNrStatement(result.selection, result.selection.frame.DenominatorMode());
    result.doneText = QStringLiteral("Time elapsed: ") + ElapsedMinSec(timer.elapsed());
    // The snapshot still holds the requested mode; when it differs from the shown one, the note
    // names which view was unavailable.
    if (snapshot.setting.fTop40Type != result.mode)
        result.doneText += snapshot.setting.fTop40Type == tmPerPractice
                               ? QStringLiteral(" - shown as a top list: this command has no practice comparison")
                               : QStringLiteral(" - shown as a top list: this command has no view per age group");
}

// Gathers the counts (or thousandths of doses) per code, in the order the
// codes first come, for the top list or per age group.
class TCodeCounts {
public:
    // fCellOf maps a query row to its age cell among fGroups cells.
    explicit TCodeCounts(TTopResult &result)
        : r(result), fGroups(result.selection.AgeGroups()), fCellOf(AgeCellFunction(fGroups))
    {
    }

    void Add(const TTopQuery &query, const QString &code, qint64 amount)
    {
        int group = 0;
        // In per-age mode, rows whose cell falls outside 0..fGroups-1 are dropped.
        if (r.mode == tmPerAge) {
            group = fCellOf(query);
            if (group < 0 || group >= fGroups)
                return;
        }
        // indexOf keeps codes in first-seen order. Repeated codes, such as one code across several
        // age groups or dose rows, are summed into one entry.
        int index = fCodes.indexOf(code);
        if (index < 0) {
            fCodes << code;
            // Per-age entries keep slot 0 for the total that Store fills, so a row in age cell 3
            // adds to slot 4.
            fAmounts << QVector<qint64>(r.mode == tmPerAge ? fGroups + 1 : 1, 0);
            index = int(fCodes.size()) - 1;
        }
        fAmounts[index][r.mode == tmPerAge ? group + 1 : 0] += amount;
    }

    // Into the result, thousandths rounded to whole doses; the total for
    // the shares.
    void Store(bool thousandths)
    {
        // Thousandths are divided by 1000 and rounded through RoundHalfEven, so 12345 becomes 12.
        auto value = [thousandths](qint64 amount) {
            return qint32(thousandths ? RoundHalfEven(double(amount) / 1000.0) : amount);
        };
        qint64 total = 0;
        if (r.mode == tmPerAge)
            r.topAantal = TFreqInt(fGroups, 0);
        for (int i = 0; i < fCodes.size(); ++i) {
            if (r.mode != tmPerAge) {
                r.rij.append(TFreq{fCodes.at(i), value(fAmounts[i][0])});
                total += r.rij.last().Aantal;
                continue;
            }
            TFreqAge entry{fCodes.at(i), QVector<qint32>(fGroups + 1, 0)};
            // The row total is rounded from the raw sum, not summed from rounded cells. For
            // example, two cells of 1400 each show 1 and 1, but the total shows 3.
            qint64 all = 0;
            for (int g = 1; g <= fGroups; ++g) {
                all += fAmounts[i][g];
                entry.Aantal[g] = value(fAmounts[i][g]);
                // Every counted row is an event of its age group.
                r.topAantal[g - 1] += entry.Aantal[g];
            }
            entry.Aantal[0] = value(all);
            total += entry.Aantal[0];
            r.rijAge.append(entry);
        }
        // The sum of the shown values becomes the denominator of the shares.
        r.topAantalTotal = qint32(total);
    }

private:
    TTopResult &r;
    int fGroups;
    TAgeCellFunction fCellOf;
    QStringList fCodes;
    QVector<QVector<qint64>> fAmounts;
};

// Rows (code, [AgeGroup,] Aantal) in the order the database returns them.
void ReadCounts(const QString &statement, const QString &column, TTopResult &result)
{
    // No rounding is applied here: Aantal is already a count.
    TCodeCounts counts(result);
    TTopQuery query;
    query.SetSql(statement);
    query.Open();
    while (query.Next())
        counts.Add(query, query.AsString(column), query.AsInteger(QStringLiteral("Aantal")));
    counts.Store(false);
}

}  // namespace

// Period 0 means the same date, and 5000 or more means no date limit. fComorbVoorNa 1 looks only
// before the index date, 2 only after, and any other value looks both ways. For example, period 30
// with value 0 gives "c.encdatum between date_sub(hp.encdatum,interval 30 day) and
// date_add(hp.encdatum,interval 30 day)".
QString ComorbWindowClause(const TSetting &s)
{
    if (s.fComorbPeriod == 0)
        return QStringLiteral("hp.encdatum=c.encdatum");
    // The whole period, however long the dataframe is.
    if (s.fComorbPeriod >= 5000)
        return QString();
    const QString p = QString::number(s.fComorbPeriod);
    const QString lower = s.fComorbVoorNa == 2
                              ? QStringLiteral("hp.encdatum and ")
                              : QStringLiteral("date_sub(hp.encdatum,interval ") + p + QStringLiteral(" day) and ");
    const QString upper = s.fComorbVoorNa == 1
                              ? QStringLiteral("hp.encdatum")
                              : QStringLiteral("date_add(hp.encdatum,interval ") + p + QStringLiteral(" day)");
    return QStringLiteral("c.encdatum between ") + lower + upper;
}

// The sign mirrors the window's direction. For example, period 30 looking both ways gives " (±30)
// ", and no limit gives an empty text.
QString ComorbPeriodText(const TSetting &s)
{
    if (s.fComorbPeriod >= 5000)
        return QString();
    const QString sign = s.fComorbVoorNa == 1   ? QStringLiteral("-")
                         : s.fComorbVoorNa == 2 ? QStringLiteral("+")
                                                : QStringLiteral("\u00b1");
    return QStringLiteral(" (") + sign + QString::number(s.fComorbPeriod) + QStringLiteral(") ");
}

namespace {

// The rows of the same patients inside the window around the index
// encounters, with a select list of their own (no grouping).
QString WindowRows(const TSelection &selection, const TWindowCommand &command, const QString &list,
                   bool skipIndexDrugs = false)
{
    const TSetting &s = selection.setting;
    // The rows are always tied to the same patient; the date window is added only when one
    // applies.
    QString on = QStringLiteral("hp.patid=c.patid");
    const QString window = ComorbWindowClause(s);
    if (!window.isEmpty())
        on += QStringLiteral(" and ") + window;
    if (command.newOnly)
        on += QStringLiteral(" and d.nox=1");
    const QStringList codes = SelectedCodes(selection);
    // Leaves the selected codes out so that an index code is not counted as its own comorbidity.
    if (*command.excluded && !codes.isEmpty())
        on += QStringLiteral(" and ") + QLatin1String(command.excluded) + QStringLiteral(" not in (") +
              QuotedCodeList(codes) + QLatin1Char(')');
    // The selected drugs themselves are no comedication of each other.
    if (skipIndexDrugs && command.index == TIndex::Medication && !MedicationCondition(selection).isEmpty())
        on += QStringLiteral(" and not (") + MedicationCondition(selection) + QLatin1Char(')');
    // hp holds the index encounters. A row that falls inside the windows of several index
    // encounters joins once per encounter.
    return EpisodeQuery(selection, list, QString(), false) + QStringLiteral(" inner join (") +
           IndexEncounters(selection, command.index) + QStringLiteral(") hp on ") + on;
}

// The column of the result's codes.
QString CodeColumn(const TWindowCommand &command)
{
    // Dose rows also report under GpkNr.
    return command.count == TCount::Codes ? QStringLiteral("code") : QStringLiteral("GpkNr");
}

}  // namespace

QString ComorbidityStatement(const TSelection &selection, const QString &item)
{
    const TWindowCommand *command = FindWindowCommand(item);
    if (!command)
        return QString();
    const TSetting &s = selection.setting;
    // Dose rows keep count(*), so each Aantal multiplies that row's dose.
    const bool perPatient = s.fComorbPerPat && command->count != TCount::Doses;
    const bool perAge = s.fTop40Type == tmPerAge;
    // Five-year age bands capped at 17: age 42 gives band 8, and age 90 gives 17 instead of 18.
    const QString list = QString::fromLatin1(command->codeColumns) +
                         (perAge ? QStringLiteral(",least(p.age div 5,17) as AgeGroup") : QString()) +
                         (perPatient ? QStringLiteral(",count(distinct c.patid) as Aantal")
                                     : QStringLiteral(",count(*) as Aantal"));
    // The age column is grouped at position 2 after one code column, or at position 4 after the
    // three dose columns.
    return WindowRows(selection, *command, list) + QLatin1String(command->grouping) +
           (perAge ? (command->count == TCount::Doses ? QStringLiteral(",4") : QStringLiteral(",2")) : QString());
}

QString ComorbidityPracticeRows(const TSelection &selection, const QString &item)
{
    const TWindowCommand *command = FindWindowCommand(item);
    if (!command)
        return QString();
    const QString columns = QString::fromLatin1(command->codeColumns);
    // Without each-patient-once, and always for doses, the comparison gets one row per occurrence.
    // Only these practice rows leave the index drugs out of their own comedication.
    if (!selection.setting.fComorbPerPat || command->count == TCount::Doses)
        return WindowRows(selection, *command, columns, true);
    // Each patient once: one row per code and patient, with the patient's
    // columns under the alias the comparison counts by.
    return QStringLiteral("Select p.") + CodeColumn(*command) + QStringLiteral(" From (") +
           WindowRows(selection, *command, QStringLiteral("distinct ") + columns + QStringLiteral(",p.id,p.sex,p.age"),
                      true) +
           QStringLiteral(") p");
}

// No date window applies here. It counts the other episodes of patients who have a selected
// episode with nox at most 2: those with nox at most 1 when incident, and nox at most 2 otherwise.
QString OtherEpisodesStatement(const TSelection &selection, bool incident)
{
    const QString patients = EpiQuery(selection, QStringLiteral("d.epdia"), QStringLiteral("distinct c.patid"), 0);
    return EpisodeQuery(selection, QStringLiteral("d.epdia,count(*) as Aantal"), QString(), false) +
           QStringLiteral(" inner join (") + patients + QStringLiteral(" and d.nox<=2) hp on hp.patid=c.patid") +
           QStringLiteral(" and d.epdia not in (") + QuotedCodeList(selection.setting.fIcpcList) +
           QStringLiteral(") and d.nox<=") + (incident ? QStringLiteral("1") : QStringLiteral("2")) +
           QStringLiteral(" group by 1");
}

// The number of patients with a selected episode, used by RunOtherEpisodesTop as the denominator
// of its shares.
QString OtherEpisodesPatientsStatement(const TSelection &selection)
{
    return EpiQuery(selection, QStringLiteral("d.epdia"), QStringLiteral("count(distinct c.patid) as Aantal"), 0) +
           QStringLiteral(" and d.nox<=2");
}

namespace {

// The practice comparison: sex-age standardised rates per practice of the
// rows inside the window, as the top-N comparison makes them.
std::unique_ptr<TTopResult> ComparePractices(const TSelection &selection, const QString &item, const QString &what,
                                             const QString &tail)
{
    const TWindowCommand *command = FindWindowCommand(item);
    // The practice rows and the row's kind go to MaakTop, which makes the whole comparison; what
    // serves as its subject.
    auto result = std::make_unique<TTopResult>(MaakTop(selection, what, ComorbidityPracticeRows(selection, item),
                                                       CodeColumn(*command), command->kind));
    result->caption = QStringLiteral("Compare sexage-standardized rates of ") + what + tail;
    return result;
}

}  // namespace

std::unique_ptr<TTopResult> RunComorbidityTop(const TSelection &selection, const QString &item)
{
    QElapsedTimer timer;
    timer.start();
    const TWindowCommand *command = FindWindowCommand(item);
    const TSetting &s = selection.setting;
    const QString title = QString::fromLatin1(command->title);
    const QString tail = PerPatientText(s, QStringLiteral(" ")) + ComorbPeriodText(s) + QStringLiteral("of ") +
                         CodesText(selection, command->index, true) + SelectieTekst(selection, 1, true);
    // Returns before NewResult, so the practice comparison gets neither the timer text nor Finish.
    if (s.fTop40Type == tmPerPractice)
        return ComparePractices(selection, item, title, tail);
    auto result = NewResult(selection, command->kind, title, true);
    const QString statement = ComorbidityStatement(selection, item);
    result->statements << statement;
    // "code" is the alias that every Codes row gives its first column.
    ReadCounts(statement, QStringLiteral("code"), *result);
    result->caption = title + tail;
    Finish(*result, selection, timer);
    return result;
}

std::unique_ptr<TTopResult> RunComedicationTop(const TSelection &selection, const QString &item)
{
    QElapsedTimer timer;
    timer.start();
    const TWindowCommand *command = FindWindowCommand(item);
    const TSetting &s = selection.setting;
    const QString tail = PerPatientText(s, QString()) + ComorbPeriodText(s) + QStringLiteral("prescribed with ") +
                         QLatin1String(command->title) + CodesText(selection, command->index, MedicationSelection(s)) +
                         SelectieTekst(selection, 1, true);
    if (s.fTop40Type == tmPerPractice)
        return ComparePractices(selection, item, QStringLiteral("comedication"), tail);
    // Comedication always shows as kind 7, whatever the row's kind.
    auto result = NewResult(selection, 7, QStringLiteral("Comedication"), true);
    const QString statement = ComorbidityStatement(selection, item);
    result->statements << statement;
    ReadCounts(statement, QStringLiteral("GpkNr"), *result);
    result->caption = QStringLiteral("Comedication") + tail;
    Finish(*result, selection, timer);
    return result;
}

std::unique_ptr<TTopResult> RunComedicationDddTop(const TSelection &selection, const QString &item)
{
    QElapsedTimer timer;
    timer.start();
    const TWindowCommand *command = FindWindowCommand(item);
    const TSetting &s = selection.setting;
    // No per-patient text, since dose rows are never counted per patient.
    const QString tail = ComorbPeriodText(s) + QStringLiteral("with highest DD's prescribed with ") +
                         QLatin1String(command->title) + CodesText(selection, command->index, MedicationSelection(s)) +
                         SelectieTekst(selection, 1, true);
    if (s.fTop40Type == tmPerPractice)
        return ComparePractices(selection, item, QStringLiteral("comedication"), tail);
    auto result = NewResult(selection, 8, QStringLiteral("Comedication"), true);
    const QString statement = ComorbidityStatement(selection, item);
    result->statements << statement;

    TCodeCounts counts(*result);
    TTopQuery query;
    query.SetSql(statement);
    query.Open();
    while (query.Next()) {
        const QString gpk = query.AsString(QStringLiteral("GpkNr"));
        // The row's dose in thousandths, which Store(true) divides back. For example, 1500 times
        // an Aantal of 4 adds 6000, shown as 6.
        const qint64 dose = Dm().Dd1000(gpk, query.AsString(QStringLiteral("HpkNr")),
                                        query.AsInteger(QStringLiteral("Hoeveel")));
        // Rows without a positive dose are left out of both the counts and the total.
        if (dose > 0)
            counts.Add(query, gpk, dose * query.AsInteger(QStringLiteral("Aantal")));
    }
    query.Close();
    // The shares divide by the doses of all rows.
    counts.Store(true);
    result->caption = QStringLiteral("Comedication") + tail;
    Finish(*result, selection, timer);
    return result;
}

std::unique_ptr<TTopResult> RunOtherEpisodesTop(const TSelection &selection, bool incident)
{
    QElapsedTimer timer;
    timer.start();
    const QString title = incident ? QStringLiteral("Other incident episodes for patients with episode")
                                   : QStringLiteral("Other prevalent episodes for patients with episode");
    // ageView is false, so this list is always shown as a plain top list.
    auto result = NewResult(selection, 1, title, false);
    const QString statement = OtherEpisodesStatement(selection, incident);
    const QString patients = OtherEpisodesPatientsStatement(selection);
    result->statements << statement << patients;
    ReadCounts(statement, QStringLiteral("epdia"), *result);
    // Overwrites the row total that Store set, so the shares divide by patients rather than by
    // counted episodes.
    result->topAantalTotal = qint32(Dm().SqN(patients));
    result->caption = title + SelectedCodesText(selection) + SelectieTekst(selection, 1, false);
    Finish(*result, selection, timer);
    return result;
}
