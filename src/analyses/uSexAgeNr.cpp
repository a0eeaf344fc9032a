/*
 * Computes the denominators of a selection: listed patients and patient-years per sex-age cell, in
 * one slot for the whole period, one per calendar year or one per practice block. Each mode runs
 * one grouped statement built by SexAgeNrStatement, and Compute folds its rows into the slots.
 * Results are kept in a process-wide cache keyed by server, mode, period, tranche unit and
 * statement text, so MaakSexAgeNr goes to the server only once per key before it copies both
 * arrays and the mode into the selection's dataframe. TelPatSexAgeNr decides whether what the
 * dataframe holds still fits, and the AgeCell functions map a row's AgeGroup column to a cell.
 */
#include "uSexAgeNr.h"

#include "data/Datamod.h"
#include "query/uMaakSql.h"
#include "state/uStrUtils.h"

#include <QHash>
#include <QMutex>
#include <QMutexLocker>

namespace {

// Cells 0 to 17 are for p.sex 0 and 18 to 35 for p.sex 1, in five-year bands with the last one
// open. Sex 1 at age 42 gives 18 + 8 = 26; at age 90 it gives 18 + 17 = 35, since 90 div 5 = 18 is
// capped at 17.
const QString kCell = QStringLiteral("18*p.sex+least(p.age div 5,17) as AgeGroup");

// The server's TO_DAYS of a date.
qint64 ToDays(const QDate &date)
{
    return date.toJulianDay() - 1721060;
}

int CellOf(const TTopQuery &query)
{
    const int cell = int(query.AsInteger(QStringLiteral("AgeGroup")));
    // Rows outside the 2 * kBands cells give -1, which every caller skips.
    return (cell >= 0 && cell < 2 * kBands) ? cell : -1;
}

struct TDenominators {
    TRijSexAge patients;
    TRijSexAge years;
};

// Denominators already computed in this session, by everything that decides
// them: the server, the statement, the mode and the period the slots cover.
class TDenominatorCache {
public:
    // Returns a copy made under the lock, so the caller keeps its figures even when another thread
    // clears or refills the cache.
    bool Find(const QString &key, TDenominators &found)
    {
        const QMutexLocker lock(&fMutex);
        const auto it = fEntries.constFind(key);
        if (it == fEntries.constEnd())
            return false;
        found = it.value();
        return true;
    }
    void Clear()
    {
        const QMutexLocker lock(&fMutex);
        fEntries.clear();
    }
    void Store(const QString &key, const TDenominators &denominators)
    {
        const QMutexLocker lock(&fMutex);
        // At 64 entries the whole cache is emptied before the new entry goes in, so it never holds
        // more than 64 keys.
        if (fEntries.size() >= 64)
            fEntries.clear();
        fEntries.insert(key, denominators);
    }

private:
    QMutex fMutex;
    QHash<QString, TDenominators> fEntries;
};

TDenominatorCache &Cache()
{
    // A function-local static is built once, on first use, even when several threads call at once.
    static TDenominatorCache cache;
    return cache;
}

QString CacheKey(const TSelection &selection, int mode)
{
    Dm().Connection();  // reads the connection settings
    const TConnectionSettings &server = Dm().ConnectionSettings();
    // The two-string arg fills %5 and %6 at once. The statement goes in last, so no later arg call
    // scans its text for placeholders.
    return QStringLiteral("%1:%2/%3|%4|%5|%6|%7|%8")
        .arg(server.host)
        .arg(server.port)
        .arg(server.database)
        .arg(mode)
        .arg(SqlDateText(selection.setting.fDateFrom), SqlDateText(selection.setting.fDateUntil))
        .arg(selection.frame.fTranchUnit)
        .arg(SexAgeNrStatement(selection, mode));
}

TDenominators Compute(const TSelection &selection, int mode)
{
    const TSetting &s = selection.setting;
    const TPractice &p = selection.frame;
    const int slotCount = DenominatorSlots(selection, mode);
    // Every slot starts with 2 * kBands zeros, so a cell without rows counts nothing.
    TDenominators d{TRijSexAge(slotCount, TSexAge(2 * kBands, 0.0)), TRijSexAge(slotCount, TSexAge(2 * kBands, 0.0))};

    TTopQuery query;
    query.SetSql(SexAgeNrStatement(selection, mode));
    query.Open();
    // Whole period: one row per cell with its registrations and their summed days, turned into
    // years at 365.25 days a year.
    if (mode == dmWholePeriod) {
        while (query.Next()) {
            const int cell = CellOf(query);
            if (cell < 0)
                continue;
            d.patients[0][cell] = double(query.AsInteger(QStringLiteral("Aantal")));
            d.years[0][cell] = query.AsFloat(QStringLiteral("Dagen")) / 365.25;
        }
    } else if (mode == dmPerYear) {
        // One row per cell and registration period, with its patients; the
        // days are counted on day numbers.
        const int y0 = s.fDateFrom.year();
        // bounds[slot] is the day number of the first of January of year y0 + slot; slot k covers
        // the days from bounds[k] up to, but not including, bounds[k+1].
        QVector<qint64> bounds(slotCount + 1);
        for (int slot = 0; slot <= slotCount; ++slot)
            bounds[slot] = QDate(y0 + slot, 1, 1).toJulianDay();
        // Column positions are looked up once, so each row is read by position.
        const int cellColumn = query.FieldIndex(QStringLiteral("AgeGroup"));
        const int inColumn = query.FieldIndex(QStringLiteral("MomIn"));
        const int outColumn = query.FieldIndex(QStringLiteral("MomOut"));
        const int countColumn = query.FieldIndex(QStringLiteral("Aantal"));
        while (query.Next()) {
            const int cell = query.Field(cellColumn).toInt();
            if (cell < 0 || cell >= 2 * kBands)
                continue;
            const qint64 in = query.Field(inColumn).toDate().toJulianDay();
            const qint64 out = query.Field(outColumn).toDate().toJulianDay();
            const double patients = query.Field(countColumn).toDouble();
            // A registration adds its overlap with each year. With in = bounds[0] + 200 and out =
            // bounds[1] + 50, slot 0 gets bounds[1] - bounds[0] - 200 days and slot 1 gets 50, and
            // its patients count in both years.
            for (int slot = 0; slot < slotCount; ++slot) {
                const qint64 from = qMax(in, bounds[slot]);
                const qint64 until = qMin(out, bounds[slot + 1]);
                if (until > from)
                    d.years[slot][cell] += patients * double(until - from) / 365.25;
                if (out > bounds[slot] && in < bounds[slot + 1])
                    d.patients[slot][cell] += patients;
            }
        }
    } else {
        // One row per practice block and cell.
        const int unit = p.fTranchUnit;
        while (query.Next()) {
            const int cell = CellOf(query);
            // The block number times the unit gives the first id of the block, which TrancheIndex
            // maps to a slot; blocks outside the slots are skipped.
            const int slot = TrancheIndex(query.AsInteger(QStringLiteral("Block")) * unit, unit, p.FRegType);
            if (cell < 0 || slot < 0 || slot >= slotCount)
                continue;
            d.years[slot][cell] += query.AsFloat(QStringLiteral("Dagen")) / 365.25;
            d.patients[slot][cell] += query.AsFloat(QStringLiteral("Aantal"));
        }
    }
    query.Close();
    return d;
}

}  // namespace

int DenominatorSlots(const TSelection &selection, int mode)
{
    const TSetting &s = selection.setting;
    switch (mode) {
    case dmPerYear:
        // The until date is exclusive. A period from the first of January of year Y to the first
        // of January of Y + 3 ends on a day of Y + 2 and gives 3 slots. There is always at least
        // one slot.
        return qMax(1, s.fDateUntil.addDays(-1).year() - s.fDateFrom.year() + 1);
    case dmPerPractice:
        // A dataframe without tranches has all its patients in one block.
        return qMax(1, int(selection.frame.fPrakList.size()));
    default:
        return 1;
    }
}

QString SexAgeNrStatement(const TSelection &selection, int mode)
{
    const QString condition = PatientFilter(selection, 1);
    // Whole period: the server's DATEDIFF gives each registration's days, summed per cell.
    if (mode == dmWholePeriod)
        return PatientQuery(selection,
                            kCell + QStringLiteral(",count(*) as Aantal,sum(DATEDIFF(p.MomOut,p.MomIn)) as Dagen"),
                            condition) +
               QStringLiteral(" group by 1");
    if (mode == dmPerPractice) {
        // Per block and cell the server sums the days inside the selected
        // period and the patients registered in it (on day numbers; a
        // registration without a start runs from the period's start).
        const QString from = QString::number(ToDays(selection.setting.fDateFrom));
        const QString until = QString::number(ToDays(selection.setting.fDateUntil));
        // Days are the overlap of a registration with [from, until), clipped at 0, so a
        // registration outside the period adds nothing. Patients are the registrations ending
        // after from and starting before until, or having no start. With MomIn = from - 10 and
        // MomOut = from + 100 in a period of 365 days, a row adds 100 days and 1 patient. qMax
        // keeps the divisor at least 1.
        return PatientQuery(selection,
                            QStringLiteral("p.id div %1 as Block,").arg(qMax(1, selection.frame.fTranchUnit)) + kCell +
                                QStringLiteral(",sum(greatest(0,least(to_days(p.MomOut),%2)-greatest(ifnull(to_days("
                                               "p.MomIn),%1),%1))) as Dagen,sum(to_days(p.MomOut)>%1 and "
                                               "ifnull(to_days(p.MomIn)<%2,1)) as Aantal")
                                    .arg(from, until),
                            condition) +
               QStringLiteral(" group by 1,2");
    }
    // Per year: rows are grouped by their two dates and cell, so Compute can spread each group's
    // patients over the years it touches.
    return PatientQuery(selection, QStringLiteral("p.MomOut,p.MomIn,") + kCell + QStringLiteral(",count(*) as Aantal"),
                        condition) +
           QStringLiteral(" group by 1,2,3");
}

void ClearDenominatorCache()
{
    Cache().Clear();
}

void MaakSexAgeNr(TSelection &selection, int mode)
{
    const QString key = CacheKey(selection, mode);
    TDenominators d;
    // The cache is asked first. Only a miss runs the statement, and its result is stored for the
    // next selection with the same key.
    if (!Cache().Find(key, d)) {
        d = Compute(selection, mode);
        Cache().Store(key, d);
    }
    // Patients go to SexAgeNr and patient-years to PatSexAgeNr. The mode is recorded so
    // TelPatSexAgeNr can tell these figures from those of another mode.
    selection.frame.SetSexAgeNr(d.patients);
    selection.frame.SetPatSexAgeNr(d.years);
    selection.frame.SetDenominatorMode(mode);
}

void TelPatSexAgeNr(TSelection &selection)
{
    const TPractice &p = selection.frame;
    const bool perYear = selection.setting.comparingYears();
    const TRijSexAge &cached = p.PatSexAgeNr();
    const int n = cached.size();
    // Recomputes when nothing is held yet, when a single slot is held while years are compared, or
    // when two or more slots are held while they are not.
    bool recompute = n == 0 || cached.first().isEmpty();
    recompute = recompute || (n == 1 && perYear) || (n >= 2 && !perYear);
    // Denominators of another mode (per practice, say) never stand in for
    // these, whatever their number of slots.
    const int wanted = perYear ? dmPerYear : dmWholePeriod;
    recompute = recompute || p.DenominatorMode() != wanted;
    if (recompute)
        MaakSexAgeNr(selection, wanted);
}

int AgeCell18(const TTopQuery &query)
{
    return int(query.AsInteger(QStringLiteral("AgeGroup")));
}

int AgeCell7(const TTopQuery &query)
{
    const int cell = int(query.AsInteger(QStringLiteral("AgeGroup")));
    // The double modulo keeps band in 0..kBands-1 even for a negative cell. cell / kBands picks
    // the sex, whose broad groups take kBroadGroups cells each.
    const int band = ((cell % kBands) + kBands) % kBands;
    return kBroadGroups * (cell / kBands) + AgeGroupMap[band];
}

TAgeCellFunction AgeCellFunction(int ageGroups)
{
    return ageGroups == kBroadGroups ? AgeCell7 : AgeCell18;
}

TSexAge PopulationOf(TSelection &selection)
{
    // Makes sure the dataframe holds the denominators of the current choice before the first slot
    // is read.
    TelPatSexAgeNr(selection);
    const TPractice &p = selection.frame;
    const TSexAge &first = selection.setting.perPatientYears() ? p.PatSexAgeNr().first() : p.SexAgeNr().first();
    return selection.Convert(first);
}
