/*
 * Runs a top-N frequency count. MaakTop takes the mode from the selection's setting, builds the
 * grouped statement with TopStatement, opens it and hands the rows to one of TTopCounter's three
 * passes. Those passes fill either the flat list rij or the per-column list rijAge of a
 * TTopResult. Before counting, MaakTop prepares the denominators the mode needs: for the practice
 * comparison, the per-practice sex-age slots plus one summed slot and the N2000 standard;
 * otherwise, the selection's patient counts. Kind 8 amounts are weighted by defined daily doses
 * held in thousandths and become whole numbers only when stored.
 */
#include "uMaakTop.h"

#include "analyses/uSexAgeNr.h"
#include "analyses/uStandard.h"
#include "data/Datamod.h"
#include "query/uMaakSql.h"
#include "state/uStrUtils.h"
#include "state/uErrors.h"

#include <QElapsedTimer>

namespace {

// Divides by 1000 and rounds with RoundHalfEven, so 12345 thousandths becomes 12.
qint32 ThousandthsToWhole(qint64 thousandths)
{
    return qint32(RoundHalfEven(double(thousandths) / 1000.0));
}

// The defined-daily-dose weight of a row, in thousandths.
qint64 RowWeight(const TTopQuery &query)
{
    // Only statements of kind 8 select GpkNr, HpkNr and Hoeveel, so only their rows can be
    // weighted this way.
    return Dm().Dd1000(query.AsString(QStringLiteral("GpkNr")), query.AsString(QStringLiteral("HpkNr")),
                       query.AsInteger(QStringLiteral("Hoeveel")));
}

// Turns the rows of an opened statement into the lists of a TTopResult. fColumn names the code
// column, which is forced to GpkNr for kind 8, and fKind decides whether amounts are plain counts
// or dose-weighted thousandths. Per-code totals run in 64-bit vectors kept parallel to the
// result's list, and they are narrowed to qint32 only at the end.
class TTopCounter {
public:
    TTopCounter(const QString &column, int kind) : fColumn(kind == 8 ? QStringLiteral("GpkNr") : column), fKind(kind) {}

    // Fills result.rij with one entry per distinct code, in first-seen order. For kind 8 the
    // statement also groups by HpkNr and Hoeveel, so one code spans several rows and their
    // weighted amounts are added. Otherwise the statement groups by the code alone, so each code's
    // single row sets its count. Rows with an empty code are dropped except for kind 8.
    void Normal(TTopQuery &query, TTopResult &result)
    {
        QVector<qint64> totals;
        while (query.Next()) {
            const QString code = query.AsString(fColumn);
            qint64 amount = 0;
            if (!RowAmount(query, amount) || (fKind != 8 && code.isEmpty()))
                continue;
            int index = IndexOfCode(code, result.rij);
            if (index < 0) {
                result.rij.append(TFreq{code, 0});
                totals.append(0);
                index = result.rij.size() - 1;
            }
            if (fKind == 8)
                totals[index] += amount;
            else
                totals[index] = amount;
        }
        // Kind 8 totals are thousandths and get rounded to whole doses; other totals are only
        // narrowed.
        for (int i = 0; i < result.rij.size(); ++i)
            result.rij[i].Aantal = fKind == 8 ? ThousandthsToWhole(totals[i]) : qint32(totals[i]);
    }

    // Each entry's Aantal has groups + 1 slots: slot 0 is the total and slot g + 1 is age group g.
    // A row whose cell falls outside 0..groups-1 counts in no slot, not even the total.
    void PerAge(TTopQuery &query, TTopResult &result)
    {
        const int groups = result.selection.AgeGroups();
        const TAgeCellFunction cellOf = AgeCellFunction(groups);
        QVector<QVector<qint64>> totals;
        while (query.Next()) {
            const QString code = query.AsString(fColumn);
            qint64 amount = 0;
            if (!RowAmount(query, amount))
                continue;
            const int group = cellOf(query);
            if (group < 0 || group >= groups)
                continue;
            int index = IndexOfCode(code, result.rijAge);
            if (index < 0) {
                result.rijAge.append(TFreqAge{code, QVector<qint32>(groups + 1, 0)});
                totals.append(QVector<qint64>(groups + 1, 0));
                index = result.rijAge.size() - 1;
            }
            totals[index][group + 1] += amount;
        }
        // Slot 0 is summed from the raw group totals before rounding, so for kind 8 it can differ
        // from the sum of the rounded groups: 1400 and 1400 thousandths give 1 and 1, but a total
        // of 3.
        for (int i = 0; i < result.rijAge.size(); ++i) {
            qint64 sum = 0;
            for (int g = 1; g <= groups; ++g)
                sum += totals[i][g];
            totals[i][0] = sum;
            for (int e = 0; e <= groups; ++e)
                result.rijAge[i].Aantal[e] = fKind == 8 ? ThousandthsToWhole(totals[i][e]) : qint32(totals[i][e]);
        }
    }

    // A comparison of the practices by sex-age standardised rates. Every row
    // is one code, patient and sex-age cell with its number of events.
    void PerPractice(TTopQuery &query, TTopResult &result, const TRijSexAge &years, const TSexAge &standard)
    {
        // MaakTop appends a summed slot to the end of years, so the practices are every slot but
        // the last.
        const int practices = years.size() - 1;
        const TSelection &selection = result.selection;
        const TAgeCellFunction cellOf = AgeCellFunction(selection.AgeGroups());
        const int unit = selection.frame.fTranchUnit;
        // Each code's vector has 2 * practices + 1 slots. Slot 0 holds the standardised rate over
        // all practices, slots 1..practices the crude amount of each practice, and slots
        // practices+1..2*practices the standardised rate of each practice.
        QVector<QVector<qint64>> totals;
        // Computes events * scale * standard[cell] / slot[cell], rounded. A cell missing from
        // either vector, or with no positive denominator, adds 0. For example, with scale 100000,
        // standard 50 and a slot of 1000, one event adds 5000.
        auto standardised = [&standard](const TSexAge &slot, int cell, double events, double scale) -> qint64 {
            if (cell >= standard.size() || cell >= slot.size() || slot[cell] <= 0)
                return 0;
            return RoundHalfEven(events * scale * standard[cell] / slot[cell]);
        };
        while (query.Next()) {
            const QString code = query.AsString(fColumn);
            if (code.isEmpty() && fKind != 8)
                continue;
            // The patient id gives the practice through TrancheIndex. Rows of a practice beyond
            // the slots, or with a negative cell, are dropped.
            const int practice =
                TrancheIndex(query.AsInteger(QStringLiteral("PatId")), unit, selection.RegType());
            const int cell = cellOf(query);
            if (practice < 0 || practice >= practices || cell < 0)
                continue;
            const qint64 events = query.AsInteger(QStringLiteral("Aantal"));
            qint64 crude = events;
            double scaleEvents = double(events);
            double scale = 100000.0;
            // Doses become thousandths of defined daily doses. Scale 100 then yields whole doses
            // per 100000, since 100 thousandths times 1000 is 100000 doses' worth of thousandths.
            if (fKind == 8) {
                const qint64 weight = RowWeight(query);
                if (weight <= 0)
                    continue;
                crude = events * weight;
                scaleEvents = double(events) * double(weight);
                scale = 100.0;
            }
            int index = IndexOfCode(code, result.rijAge);
            if (index < 0) {
                result.rijAge.append(TFreqAge{code, QVector<qint32>(2 * practices + 1, 0)});
                totals.append(QVector<qint64>(2 * practices + 1, 0));
                index = result.rijAge.size() - 1;
            }
            QVector<qint64> &entry = totals[index];
            entry[practice + 1] += crude;
            if (fKind == 8) {
                // The weighted dose amount of the row is standardised and rounded once, as a
                // whole.
                entry[0] += standardised(years[practices], cell, scaleEvents, scale);
                entry[practices + practice + 1] += standardised(years[practice], cell, scaleEvents, scale);
            } else {
                // Each event adds the rounded weight of its cell, as one row
                // per event would.
                entry[0] += events * standardised(years[practices], cell, 1.0, scale);
                entry[practices + practice + 1] += events * standardised(years[practice], cell, 1.0, scale);
            }
        }
        for (int i = 0; i < result.rijAge.size(); ++i)
            for (int e = 0; e < totals[i].size(); ++e) {
                // Only the crude dose slots are still in thousandths; the standardised slots were
                // already scaled to whole doses.
                const bool crudeDoses = fKind == 8 && e >= 1 && e <= practices;
                result.rijAge[i].Aantal[e] = crudeDoses ? ThousandthsToWhole(totals[i][e]) : qint32(totals[i][e]);
            }
    }

private:
    // The row's count, weighted by defined daily doses (in thousandths) for
    // kind 8; false for a kind-8 row without a positive weight.
    bool RowAmount(const TTopQuery &query, qint64 &amount) const
    {
        // The weight is multiplied in even when it is not positive; the false return makes every
        // caller skip that row.
        amount = query.AsInteger(QStringLiteral("Aantal"));
        if (fKind != 8)
            return true;
        const qint64 weight = RowWeight(query);
        amount *= weight;
        return weight > 0;
    }

    QString fColumn;
    int fKind;
};

// Counts the index events of each age group from a separate statement whose rows carry the age
// cell and an Aantal. Rows whose cell is outside the groups are ignored.
TFreqInt IndexEventTotals(const QString &indexSql, int groups)
{
    TFreqInt totals(groups, 0);
    TTopQuery query;
    query.SetSql(indexSql);
    query.Open();
    const TAgeCellFunction cellOf = AgeCellFunction(groups);
    while (query.Next()) {
        const int group = cellOf(query);
        if (group >= 0 && group < groups)
            totals[group] += qint32(query.AsInteger(QStringLiteral("Aantal")));
    }
    return totals;
}

}  // namespace

// Appends the count, plus the age cell or the patient id with its sex-age cell, to the subject's
// select list. It then groups by every column that is not a count: the code alone, or for kind 8
// the three columns GpkNr, HpkNr and Hoeveel. This is why the group-by positions shift by two for
// doses.
QString TopStatement(const QString &sql, int kind, int mode)
{
    const bool doses = kind == 8;
    switch (mode) {
    case tmPerAge:
        // The age cell is the age in five-year bands capped at 17, so every age from 85 up shares
        // cell 17.
        return JoinCompletion(InsertBeforeFrom(sql, QStringLiteral(",least(p.age div 5,17) as AgeGroup,count(*) as Aantal")) +
                              QStringLiteral(" Group by 1,2") + (doses ? QStringLiteral(",3,4") : QString()));
    // 18*p.sex plus the band gives each sex its own run of cells: sex 1 at age 42 gives 18 + 8 =
    // 26.
    case tmPerPractice:
        // One row per code, patient and sex-age cell, so that every event
        // keeps its practice and its cell.
        return JoinCompletion(InsertBeforeFrom(
                   sql, QStringLiteral(",p.id as PatId,18*p.sex+least(p.age div 5,17) as AgeGroup,count(*) as Aantal"))) +
               (doses ? QStringLiteral(" group by 1,2,3,4,5") : QStringLiteral(" group by 1,2,3"));
    default:
        return JoinCompletion(InsertBeforeFrom(sql, QStringLiteral(",count(*) as Aantal")) + QStringLiteral(" group by 1") +
                              (doses ? QStringLiteral(",2,3") : QString()));
    }
}

QString TopCaption(const TSelection &selection, const QString &title)
{
    const QString codes = title.startsWith(QLatin1String("Top")) ? QString() : SelectedCodesText(selection);
    return title + codes + SelectieTekst(selection, 1, true);
}

int PracticeMultiplier(const TSelection &selection)
{
    return selection.setting.fNoxState == 3 && selection.RegType() == QLatin1Char('4') ? 4 : 1;
}

// The denominator calls below work on the copy of the selection held in the result, which is what
// the result later carries.
TTopResult MaakTop(const TSelection &selection, const QString &title, const QString &sql, const QString &column,
                   int kind, const QString &indexSql)
{
    QElapsedTimer timer;
    timer.start();
    TTopResult result;
    result.selection = selection;
    result.mode = selection.setting.fTop40Type;
    result.kind = kind;
    result.title = title;
    TTopCounter counter(column, kind);

    TRijSexAge practiceYears;
    TSexAge standard;
    QStringList denominators;
    if (result.mode == tmPerPractice) {
        MaakSexAgeNr(result.selection, dmPerPractice);
        denominators << SexAgeNrStatement(result.selection, dmPerPractice);
        practiceYears = result.selection.Convert(result.selection.frame.PatSexAgeNr());
        // The summed slot is sized by the first practice and added cell by cell. It becomes the
        // last slot of practiceYears, which PerPractice reads as the all-practice population; with
        // no practices it is empty.
        TSexAge sum(practiceYears.isEmpty() ? 0 : practiceYears.first().size(), 0.0);
        for (const TSexAge &slot : practiceYears)
            for (int c = 0; c < sum.size() && c < slot.size(); ++c)
                sum[c] += slot[c];
        practiceYears << sum;
        // Without its standard the comparison cannot be made.
        standard = result.selection.Convert(RequireStand(QStringLiteral("N2000"), true));
        denominators << StandardStatement(QStringLiteral("N2000"));
    } else {
        // The window divides by the denominators of the whole period (or of
        // each year); the result keeps them with the selection.
        TelPatSexAgeNr(result.selection);
        denominators << SexAgeNrStatement(result.selection, result.selection.frame.DenominatorMode());
    }

    // result.statements lists the main statement first, then the index statement when one is used,
    // then the denominators.
    const QString statement = TopStatement(sql, kind, result.mode);
    result.statements << statement;
    TTopQuery query;
    query.SetSql(statement);
    query.Open();
    if (result.mode == tmPerAge)
        counter.PerAge(query, result);
    else if (result.mode == tmPerPractice)
        counter.PerPractice(query, result, practiceYears, standard);
    else
        counter.Normal(query, result);
    query.Close();

    if (result.mode == tmPerAge) {
        const int groups = selection.AgeGroups();
        if (!indexSql.isEmpty()) {
            result.topAantal = IndexEventTotals(indexSql, groups);
            result.statements << indexSql;
        } else {
            // Without an index statement every counted event is an index event.
            result.topAantal = TFreqInt(groups, 0);
            // QVector::value gives 0 for a missing slot, so a short entry adds nothing to the
            // later groups.
            for (const TFreqAge &entry : result.rijAge)
                for (int g = 0; g < result.topAantal.size(); ++g)
                    result.topAantal[g] += entry.Aantal.value(g + 1);
        }
        result.caption = TopCaption(selection, title);
    } else if (result.mode == tmPerPractice) {
        // Unlike TopCaption, this caption always names the selected codes.
        result.caption = QStringLiteral("Compare sexage-standardized rates of ") + title +
                         SelectedCodesText(selection) + SelectieTekst(selection, 1, true);
    } else {
        result.caption = TopCaption(selection, title);
    }
    result.statements << denominators;
    result.doneText = QStringLiteral("Time elapsed: ") + ElapsedMinSec(timer.elapsed());
    return result;
}
