#include "uSexAgeNr.h"

#include "data/Datamod.h"
#include "query/uMaakSql.h"

namespace {

const QString kCell = QStringLiteral("18*p.sex+least(p.age div 5,17) as AgeGroup");

int SlotCount(int mode)
{
    const TSetting &s = Setting();
    switch (mode) {
    case dmPerYear:
        return qMax(1, s.fDateUntil.addDays(-1).year() - s.fDateFrom.year() + 1);
    case dmPerPractice:
        // A dataframe without tranches has all its patients in one block.
        return qMax(1, int(Practice().fPrakList.size()));
    default:
        return 1;
    }
}

// Whole days of a registration from "in" up to "out" inside [start, end).
qint64 ExposureDays(const QDate &in, const QDate &out, const QDate &start, const QDate &end)
{
    const QDate from = qMax(in, start);
    const QDate until = qMin(out, end);
    return until > from ? from.daysTo(until) : 0;
}

int CellOf(const TTopQuery &query)
{
    const int cell = int(query.AsInteger(QStringLiteral("AgeGroup")));
    return (cell >= 0 && cell < 2 * kBands) ? cell : -1;
}

}  // namespace

QString SexAgeNrStatement(int mode)
{
    const QString condition = PatientFilter(1);
    if (mode == dmWholePeriod)
        return PatientQuery(kCell + QStringLiteral(",count(*) as Aantal,sum(DATEDIFF(p.MomOut,p.MomIn)) as Dagen"),
                            condition) +
               QStringLiteral(" group by 1");
    const QString rowList = QStringLiteral("p.MomOut,p.MomIn,") + kCell;
    if (mode == dmPerPractice)
        return PatientQuery(QStringLiteral("p.id as PatId,") + rowList, condition);
    return PatientQuery(rowList, condition);
}

void MaakSexAgeNr(int mode)
{
    const TSetting &s = Setting();
    TPractice &p = Practice();
    const int slotCount = SlotCount(mode);
    TRijSexAge patients(slotCount, TSexAge(2 * kBands, 0.0));
    TRijSexAge years(slotCount, TSexAge(2 * kBands, 0.0));

    TTopQuery query;
    query.SetSql(SexAgeNrStatement(mode));
    query.Open();
    if (mode == dmWholePeriod) {
        while (query.Next()) {
            const int cell = CellOf(query);
            if (cell < 0)
                continue;
            patients[0][cell] = double(query.AsInteger(QStringLiteral("Aantal")));
            years[0][cell] = query.AsFloat(QStringLiteral("Dagen")) / 365.25;
        }
    } else if (mode == dmPerYear) {
        const int y0 = s.fDateFrom.year();
        while (query.Next()) {
            const int cell = CellOf(query);
            if (cell < 0)
                continue;
            const QDate in = query.AsDate(QStringLiteral("MomIn"));
            const QDate out = query.AsDate(QStringLiteral("MomOut"));
            for (int slot = 0; slot < slotCount; ++slot) {
                const QDate start(y0 + slot, 1, 1);
                const QDate end(y0 + slot + 1, 1, 1);
                years[slot][cell] += ExposureDays(in, out, start, end) / 365.25;
                if (out > start && in < end)
                    patients[slot][cell] += 1;
            }
        }
    } else {
        const int unit = p.fTranchUnit;
        while (query.Next()) {
            const int cell = CellOf(query);
            const int slot = TrancheIndex(query.AsInteger(QStringLiteral("PatId")), unit);
            if (cell < 0 || slot < 0 || slot >= slotCount)
                continue;
            const QDate in = query.AsDate(QStringLiteral("MomIn"));
            const QDate out = query.AsDate(QStringLiteral("MomOut"));
            years[slot][cell] += ExposureDays(in, out, s.fDateFrom, s.fDateUntil) / 365.25;
            // A patient counts for the practice when the registration overlaps
            // the selected period, as a patient counts for a year.
            if (out > s.fDateFrom && in < s.fDateUntil)
                patients[slot][cell] += 1;
        }
    }
    query.Close();
    p.SetSexAgeNr(patients);
    p.SetPatSexAgeNr(years);
    p.SetDenominatorMode(mode);
}

void TelPatSexAgeNr()
{
    const TPractice &p = Practice();
    const bool perYear = Setting().comparingYears();
    const TRijSexAge &cached = p.PatSexAgeNr();
    const int n = cached.size();
    bool recompute = n == 0 || cached.first().isEmpty();
    recompute = recompute || (n == 1 && perYear) || (n >= 2 && !perYear);
    // Denominators of another mode (per practice, say) never stand in for
    // these, whatever their number of slotCount.
    const int wanted = perYear ? dmPerYear : dmWholePeriod;
    recompute = recompute || p.DenominatorMode() != wanted;
    if (recompute)
        MaakSexAgeNr(wanted);
}

int AgeCell18(const TTopQuery &query)
{
    return int(query.AsInteger(QStringLiteral("AgeGroup")));
}

int AgeCell7(const TTopQuery &query)
{
    const int cell = int(query.AsInteger(QStringLiteral("AgeGroup")));
    const int band = ((cell % kBands) + kBands) % kBands;
    return kBroadGroups * (cell / kBands) + AgeGroupMap[band];
}

TAgeCellFunction AgeCellFunction()
{
    return Setting().fAgeGroups == kBroadGroups ? AgeCell7 : AgeCell18;
}

TSexAge CurrentPopulation()
{
    TelPatSexAgeNr();
    const TPractice &p = Practice();
    const TSexAge &first = Setting().perPatientYears() ? p.PatSexAgeNr().first() : p.SexAgeNr().first();
    return ConvertSexAge(first);
}
