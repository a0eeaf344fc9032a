/*
 * Builds sex-age distribution results: rows of a composed, grouped statement are added into
 * sex-age cells per slot (a single slot, one per year, or new against old episodes), optionally
 * dose-weighted, and stored beside the denominators they divide by. Each builder copies the
 * selection into its result, calls TelPatSexAgeNr or MaakSexAgeNr on that copy before reading the
 * frame's denominators, and then sets caption, statements and an elapsed-time text.
 * RunSexAgeCommand picks the builder from a command's routine.
 */
#include "uToonSexAge.h"

#include "analyses/uCommandTable.h"
#include "analyses/uEpisodeWalks.h"
#include "analyses/uSexAgeNr.h"
#include "data/Datamod.h"
#include "query/uMaakSql.h"
#include "state/uStrUtils.h"

#include <QElapsedTimer>

namespace {

// Puts a column first in the select list of a statement that begins with
// "Select " or "Select Distinct ".
QString WithFirstColumn(const QString &sql, const QString &column)
{
    static const QString distinct = QStringLiteral("Select Distinct ");
    static const QString plain = QStringLiteral("Select ");
    // Distinct is tested first because "Select " is also a prefix of "Select Distinct " and the
    // column must follow Distinct; the prefix matches case-insensitively but is rewritten in this
    // spelling, and any other statement comes back unchanged.
    if (sql.startsWith(distinct, Qt::CaseInsensitive))
        return distinct + column + QLatin1Char(',') + sql.mid(distinct.size());
    if (sql.startsWith(plain, Qt::CaseInsensitive))
        return plain + column + QLatin1Char(',') + sql.mid(plain.size());
    return sql;
}

// The denominators a sex-age table divides by, reduced to the age groups:
// patient-years, unless rates are per 1000 patients.
TRijSexAge Denominators(const TSelection &selection)
{
    const TPractice &frame = selection.frame;
    // fSexAgeType 1 divides by the frame's SexAgeNr, any other value by PatSexAgeNr, matching
    // perPatientYears in BaseFigures.
    return selection.Convert(selection.setting.fSexAgeType == 1 ? frame.SexAgeNr() : frame.PatSexAgeNr());
}

TSexAgeFigures BaseFigures(const TSelection &selection, int kind)
{
    TSexAgeFigures figures;
    figures.kind = kind;
    figures.groups = selection.AgeGroups();
    figures.perPatientYears = selection.setting.fSexAgeType != 1;
    figures.codesSelected = selection.IcpcCodesSelected();
    // The year that per-year mode maps to slot 0.
    figures.firstYear = selection.setting.fDateFrom.year();
    return figures;
}

// The defined-daily-dose weight of a row, in thousandths.
qint64 RowWeight(const TTopQuery &query)
{
    return Dm().Dd1000(query.AsString(QStringLiteral("GpkNr")), query.AsString(QStringLiteral("HpkNr")),
                       query.AsInteger(QStringLiteral("Hoeveel")));
}

// Adds the rows of a grouped statement into the slots; slotOf gives a row's
// slot (-1 skips it). Returns the events counted.
template <class TSlotOf>
double CountRows(const QString &statement, bool doseWeighted, int groups, TRijSexAge &counts, TSlotOf slotOf)
{
    const TAgeCellFunction cellOf = AgeCellFunction(groups);
    double events = 0;
    TTopQuery query;
    query.SetSql(statement);
    query.Open();
    while (query.Next()) {
        // Rows without an age group, or whose cell or slot lies outside the counts, are skipped
        // and add nothing to the events.
        if (query.IsNull(QStringLiteral("AgeGroup")))
            continue;
        const int cell = cellOf(query);
        const int slot = slotOf(query);
        if (cell < 0 || cell >= 2 * groups || slot < 0 || slot >= counts.size())
            continue;
        const qint64 count = query.AsInteger(QStringLiteral("Aantal"));
        if (doseWeighted) {
            // In dose mode, rows with an empty GpkNr or a weight of 0 or less are skipped
            // entirely, counting neither in the cells nor in the events.
            if (query.AsString(QStringLiteral("GpkNr")).isEmpty())
                continue;
            const qint64 weight = RowWeight(query);
            if (weight <= 0)
                continue;
            counts[slot][cell] += double(count) * double(weight);
        } else {
            counts[slot][cell] += double(count);
        }
        // Events sum the raw Aantal even when the cells hold weighted counts.
        events += double(count);
    }
    query.Close();
    // Weights are in thousandths, so the sums are divided by 1000 once at the end: a count of 3 at
    // weight 1500 gives 4500, then 4.5.
    if (doseWeighted)
        for (TSexAge &slot : counts)
            for (double &cell : slot)
                cell /= 1000.0;
    return events;
}

}  // namespace

QString SexAgeStatement(const QString &sql, bool perYear, bool doseWeighted)
{
    // Grouping is by column position: the per-year column adds one grouped column and dose mode
    // groups three more, so per year with doses groups columns 1 to 5.
    QString statement = perYear ? WithFirstColumn(sql, QStringLiteral("year(c.EncDatum) as Jaar")) : sql;
    if (perYear)
        statement += doseWeighted ? QStringLiteral(" Group by 1,2,3,4,5") : QStringLiteral(" Group by 1,2");
    else
        statement += doseWeighted ? QStringLiteral(" Group by 1,2,3,4") : QStringLiteral(" Group by 1");
    return JoinCompletion(statement);
}

QString SexAgeCaption(const TSelection &selection, const QString &subject)
{
    QString suffix;
    // Without selected codes, patient and encounter subjects get selection texts differing only in
    // the last argument; otherwise the selected codes are named before the selection text.
    const bool codes = selection.IcpcCodesSelected();
    if (!codes && subject.contains(QLatin1String("patient")))
        suffix = SelectieTekst(selection, 0, false);
    else if (!codes && subject.contains(QLatin1String("encounter")))
        suffix = SelectieTekst(selection, 0, true);
    else
        suffix = SelectedCodesText(selection) + SelectieTekst(selection, 1, true);
    return QStringLiteral("Sexage distribution ") + subject + suffix;
}

std::unique_ptr<TSexAgeResult> ToonSexAge(const TSelection &snapshot, const QString &subject, const QString &sql,
                                          bool doseWeighted)
{
    QElapsedTimer timer;
    timer.start();
    auto result = std::make_unique<TSexAgeResult>();
    result->selection = snapshot;
    TSelection &selection = result->selection;
    TelPatSexAgeNr(selection);

    TSexAgeFigures &f = result->figures;
    // A subject mentioning active patients is a population figure; any other subject counts
    // events.
    f = BaseFigures(selection, subject.contains(QLatin1String("active patients")) ? skPopulation : skEvents);
    f.perYear = selection.setting.comparingYears();
    f.doses = doseWeighted;
    // In per-year mode the slots are the years of the selection's period,
    // those of the per-year denominators, so each year's counts divide by
    // that year's patient-years.
    const int slotCount = f.perYear ? DenominatorSlots(selection, dmPerYear) : 1;
    f.numbers = TRijSexAge(slotCount, TSexAge(2 * f.groups, 0.0));
    f.population = Denominators(selection);

    const QString statement = SexAgeStatement(sql, f.perYear, doseWeighted);
    const bool perYear = f.perYear;
    const int firstYear = f.firstYear;
    // Maps a row's Jaar to its slot: with a first year of 2015, a 2017 row goes to slot 2; years
    // outside the slots are dropped by the range check in CountRows.
    const auto yearSlot = [perYear, firstYear](const TTopQuery &q) {
        return perYear ? int(q.AsInteger(QStringLiteral("Jaar"))) - firstYear : 0;
    };
    result->eventCount = CountRows(statement, doseWeighted, f.groups, f.numbers, yearSlot);

    result->caption = SexAgeCaption(selection, subject);
    // The counting statement comes first, then the denominator statement of the frame's current
    // mode.
    result->statements << statement << SexAgeNrStatement(selection, selection.frame.DenominatorMode());
    result->doneText = QStringLiteral("It lasted: ") + ElapsedText(timer.elapsed());
    return result;
}

std::unique_ptr<TSexAgeResult> ToonSexAgeNox(const TSelection &snapshot, const QString &title, const QString &sql,
                                             bool doseWeighted)
{
    QElapsedTimer timer;
    timer.start();
    auto result = std::make_unique<TSexAgeResult>();
    result->selection = snapshot;
    TSelection &selection = result->selection;
    // New against old episodes are counted over the whole period, so they
    // divide by the denominators of the whole period, also when years are
    // compared.
    MaakSexAgeNr(selection, dmWholePeriod);

    TSexAgeFigures &f = result->figures;
    f = BaseFigures(selection, skNewOld);
    f.doses = doseWeighted;
    f.episodeCaption = title.contains(QLatin1String("Episodes"));
    // Two slots: rows with Nox 1 go to slot 0, every other value to slot 1.
    f.numbers = TRijSexAge(2, TSexAge(2 * f.groups, 0.0));
    f.population = Denominators(selection);

    // The grouped columns are positional: the first two, plus three more in dose mode.
    const QString statement =
        JoinCompletion(sql + QStringLiteral(" group by 1,2") + (doseWeighted ? QStringLiteral(",3,4,5") : QString()));
    result->eventCount = CountRows(statement, doseWeighted, f.groups, f.numbers, [](const TTopQuery &q) {
        return q.AsInteger(QStringLiteral("Nox")) == 1 ? 0 : 1;
    });

    result->caption = title + SelectedCodesText(selection) + SelectieTekst(selection, 1, true);
    // The n in the caption is the raw event count, shown only when codes are selected.
    if (selection.IcpcCodesSelected())
        result->caption += QStringLiteral(" (n=") + QString::number(qint64(result->eventCount)) + QLatin1Char(')');
    // The denominator statement names dmWholePeriod, matching the MaakSexAgeNr call above rather
    // than the frame's current mode.
    result->statements << statement << SexAgeNrStatement(selection, dmWholePeriod);
    result->doneText = QStringLiteral("It lasted: ") + ElapsedText(timer.elapsed());
    return result;
}

std::unique_ptr<TSexAgeResult> PopulationDistribution(const TSelection &snapshot, bool patientYears)
{
    QElapsedTimer timer;
    timer.start();
    auto result = std::make_unique<TSexAgeResult>();
    result->selection = snapshot;
    TSelection &selection = result->selection;
    TelPatSexAgeNr(selection);

    TSexAgeFigures &f = result->figures;
    f = BaseFigures(selection, skPopulation);
    f.perYear = selection.setting.comparingYears();
    const TPractice &frame = selection.frame;
    // No counting query runs: the numbers are the frame's own patient-years or patients, set
    // beside the denominators chosen by fSexAgeType.
    f.numbers = selection.Convert(patientYears ? frame.PatSexAgeNr() : frame.SexAgeNr());
    f.population = Denominators(selection);

    const QString title = patientYears ? QStringLiteral("Distribution patientyears")
                                       : QStringLiteral("Distribution patients");
    result->caption = title + SelectieTekst(selection, 0, false);
    result->statements << SexAgeNrStatement(selection, frame.DenominatorMode());
    result->doneText = QStringLiteral("Time elapsed: ") + ElapsedMinSec(timer.elapsed());
    return result;
}

std::unique_ptr<TSexAgeResult> PatientsWithAllDistribution(const TSelection &snapshot, bool medication)
{
    QElapsedTimer timer;
    timer.start();
    auto result = std::make_unique<TSexAgeResult>();
    result->selection = snapshot;
    TSelection &selection = result->selection;
    const TPatientsWithAll counted = CountPatientsWithAll(selection, medication);
    // The patients are counted over the whole period, so they divide by the
    // whole period's denominators.
    MaakSexAgeNr(selection, dmWholePeriod);

    TSexAgeFigures &f = result->figures;
    f = BaseFigures(selection, skEvents);
    f.numbers = TRijSexAge{counted.cells};
    // A single slot: value(0) takes the first denominator row, or an empty one if there is none.
    f.population = TRijSexAge{Denominators(selection).value(0)};
    for (const double n : counted.cells)
        result->eventCount += n;
    result->caption = counted.caption + QStringLiteral(" (n=") + QString::number(result->eventCount, 'f', 0) +
                      QLatin1Char(')');
    result->statements = counted.statements;
    const QString denominators = SexAgeNrStatement(selection, dmWholePeriod);
    // The denominator statement is appended only when CountPatientsWithAll did not already list
    // it, so it never shows twice.
    if (!result->statements.contains(denominators))
        result->statements << denominators;
    result->doneText = QStringLiteral("Time elapsed: ") + ElapsedMinSec(timer.elapsed());
    return result;
}

std::unique_ptr<TAnalysisResult> RunSexAgeCommand(const TCommand &command, const TSelection &selection)
{
    // cfDdd turns on dose weighting for the two counting routines; for PatientsWithAll a kind of 1
    // selects medication, and unlisted routines return nullptr.
    const bool doses = command.flags & cfDdd;
    switch (command.routine) {
    case TRoutine::ToonSexAge:
        return ToonSexAge(selection, CommandTitle(selection, command), ComposeStatement(selection, command), doses);
    case TRoutine::ToonSexAgeNox:
        return ToonSexAgeNox(selection, CommandTitle(selection, command), ComposeStatement(selection, command), doses);
    case TRoutine::PatientYears:
        return PopulationDistribution(selection, true);
    case TRoutine::ListedPatients:
        return PopulationDistribution(selection, false);
    case TRoutine::PatientsWithAll:
        return PatientsWithAllDistribution(selection, command.kind == 1);
    default:
        return nullptr;
    }
}
