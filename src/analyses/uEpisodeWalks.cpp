/*
 * Reads the rows of the selected episodes or prescriptions in a fixed order and tallies them one
 * episode or one patient at a time. Each run opens one ordered query and walks it with a small
 * "close" lambda that is called whenever the patient or episode id changes, and once more after
 * the last row. RunInterventionsPerEpisode hands each finished episode to TInterventionTally,
 * which counts into a TTopResult as a plain list, per age group or per practice with standardised
 * weights. RunPrescriptionsPerEpisode emits (episode, drug, value) triples, and
 * CountPatientsWithAll adds a patient to its sex-age cell only when every selected code was seen.
 */
#include "uEpisodeWalks.h"

#include "analyses/uSexAgeNr.h"
#include "analyses/uStandard.h"
#include "data/Datamod.h"
#include "query/uMaakSql.h"
#include "state/uStrUtils.h"

#include <QElapsedTimer>

#include <algorithm>

namespace {

// For a non-negative fNoxState this yields 0 to 3. At 0 the episode runs skip their query, 3
// accepts every status, and 1 or 2 accept only rows whose Nox equals that value.
int Selector(const TSetting &s)
{
    return s.fNoxState % 4;
}

// Whether an episode whose first row has this status counts.
bool Counts(int selector, const QString &nox)
{
    // toInt gives 0 for non-numeric text, so such a status passes only under selector 3, because
    // selector 0 never reaches this test.
    return selector == 3 || nox.toInt() == selector;
}

QString Elapsed(const QElapsedTimer &timer)
{
    return QStringLiteral("Time elapsed: ") + ElapsedMinSec(timer.elapsed());
}

// Forces fTop40Type to tmNormal on the copy, so the result always has the plain-list mode whatever
// the session setting. It also fills the patient sex-age numbers of that copy.
std::unique_ptr<TTopResult> NewResult(const TSelection &selection, int kind)
{
    auto result = std::make_unique<TTopResult>();
    result->selection = selection;
    result->selection.setting.fTop40Type = tmNormal;
    result->kind = kind;
    result->mode = tmNormal;
    TelPatSexAgeNr(result->selection);
    return result;
}

}  // namespace

// Example: fNoxState 5 gives selector 1 and " N"; 7 gives 3 and an empty suffix; 6 gives 2 and "
// X".
QString StatusSuffix(const TSetting &s)
{
    switch (Selector(s)) {
    case 1:
        return QStringLiteral(" N");
    case 3:
        return QString();
    default:
        return QStringLiteral(" X");
    }
}

// Example: "K31" gives 31; "K3" and "KA1" give -1 because fewer than three characters or a
// non-digit at position 1 or 2 fail the test.
int ProcessNumber(const QString &code)
{
    if (code.size() < 3 || !code.at(1).isDigit() || !code.at(2).isDigit())
        return -1;
    return code.mid(1, 2).toInt();
}

// Ordering by patient, episode, date and status keeps each episode's rows together with its
// earliest encounter first. That first row's Nox is the status the run tests.
QString InterventionsPerEpisodeStatement(const TSelection &selection)
{
    return EpiQuery(selection, QStringLiteral("EpDia"), QStringLiteral("c.PatId,d.EpId,c.EncDatum,d.Nox,iti.code"), 0) +
           QStringLiteral(" Order By 1,2,3,4");
}

// The dose variant adds HpkNr and Hoeveel, which Dd1000 needs. Both variants order so that an
// episode's rows are adjacent.
QString PrescriptionsPerEpisodeStatement(const TSelection &selection, bool doses)
{
    const QString list = doses ? QStringLiteral("m.GpkNr,m.HpkNr,m.Hoeveel,c.PatId,d.EpId,c.Encdatum,d.Nox")
                               : QStringLiteral("m.GpkNr,c.PatId,d.EpId,c.Encdatum,d.Nox");
    return EpiQuery(selection, doses ? QStringLiteral("EpDia") : QStringLiteral("Epdia"), list, 0) +
           QStringLiteral(" Order By c.PatId,d.EpId,c.EncDatum,d.Nox");
}

namespace {

// Where a counted episode's interventions go: the plain list, the age
// groups, or the practices with their sex-age standardised weights.
class TInterventionTally {
public:
    // The mode fixes the layout. Per age gets one zero count per age group. Per practice loads
    // each practice's sex-age years, appends their cell-wise sum as the last entry, and loads the
    // N2000 standard. Every mode records the denominator statements it used.
    explicit TInterventionTally(TTopResult &result) : r(result), fGroups(result.selection.AgeGroups())
    {
        if (r.mode == tmPerAge) {
            r.topAantal = TFreqInt(fGroups, 0);
        } else if (r.mode == tmPerPractice) {
            MaakSexAgeNr(r.selection, dmPerPractice);
            fDenominators << SexAgeNrStatement(r.selection, dmPerPractice);
            fYears = r.selection.Convert(r.selection.frame.PatSexAgeNr());
            // The sum is sized by the first practice's cell count, and each practice adds only the
            // cells both vectors have.
            TSexAge sum(fYears.isEmpty() ? 0 : fYears.first().size(), 0.0);
            for (const TSexAge &slot : fYears)
                for (int c = 0; c < sum.size() && c < slot.size(); ++c)
                    sum[c] += slot[c];
            fYears << sum;
            fStandard = r.selection.Convert(RequireStand(QStringLiteral("N2000"), true));
            fDenominators << StandardStatement(QStringLiteral("N2000"));
            r.topAantal = TFreqInt(Practices(), 0);
        } else {
            TelPatSexAgeNr(r.selection);
            fDenominators << SexAgeNrStatement(r.selection, r.selection.frame.DenominatorMode());
        }
    }

    QStringList Denominators() const { return fDenominators; }

    // One counted episode of a patient in a sex-age cell, with its flags.
    void Add(qint64 patId, int cell, const QVector<bool> &flags)
    {
        // Every episode passed in raises the total, including those with no flagged intervention
        // and those whose practice index is then rejected.
        ++r.topAantalTotal;
        int slot = -1;
        if (r.mode == tmPerAge) {
            // The double modulo folds both sexes and any negative cell into 1..fGroups. Example
            // with 18 groups: cell 20 gives 20 % 18 = 2, so slot 3.
            slot = ((cell % fGroups) + fGroups) % fGroups + 1;
            ++r.topAantal[slot - 1];
        } else if (r.mode == tmPerPractice) {
            // An episode outside the known practices stays in the total but reaches no
            // per-practice count or code row.
            slot = TrancheIndex(patId, r.selection.frame.fTranchUnit, r.selection.RegType());
            if (slot < 0 || slot >= Practices())
                return;
            ++r.topAantal[slot];
        }
        // Flag n stands for process number n + 30, so flag 1 becomes the code "*31".
        for (int n = 0; n < flags.size(); ++n)
            if (flags[n])
                Count(QLatin1Char('*') + QString::number(n + 30), slot, cell);
    }

private:
    // The number of practices is the count of fYears entries minus the trailing sum, and never
    // below 0.
    int Practices() const { return std::max(0, int(fYears.size()) - 1); }

    // Gives per-100,000 weights from the standard share and the cell's patient years. Example:
    // standard 0.02 and 400 years give 0.02 * 100000 / 400 = 5. It returns 0 for a missing cell or
    // for years that are not positive.
    qint32 Weight(const TSexAge &years, int cell) const
    {
        if (cell < 0 || cell >= fStandard.size() || cell >= years.size() || years[cell] <= 0)
            return 0;
        return qint32(RoundHalfEven(fStandard[cell] * 100000.0 / years[cell]));
    }

    // Normal mode appends a code with count 1 or increments it. Other modes keep one vector per
    // code: per age, e[0] is the total and e[1..groups] the groups. Per practice, e[0] is the
    // weighted total, e[1..P] the raw counts and e[P+1..2P] the weighted counts per practice.
    void Count(const QString &code, int slot, int cell)
    {
        if (r.mode == tmNormal) {
            const int index = IndexOfCode(code, r.rij);
            if (index < 0)
                r.rij.append(TFreq{code, 1});
            else
                ++r.rij[index].Aantal;
            return;
        }
        const int elements = r.mode == tmPerAge ? fGroups + 1 : 2 * Practices() + 1;
        int index = IndexOfCode(code, r.rijAge);
        if (index < 0) {
            r.rijAge.append(TFreqAge{code, QVector<qint32>(elements, 0)});
            index = int(r.rijAge.size()) - 1;
        }
        QVector<qint32> &e = r.rijAge[index].Aantal;
        if (r.mode == tmPerAge) {
            ++e[slot];
            ++e[0];
            return;
        }
        ++e[slot + 1];
        e[0] += Weight(fYears.last(), cell);
        // The total uses the summed years (last entry), while the practice slot uses that
        // practice's own years, so the two weights differ for the same cell.
        e[Practices() + slot + 1] += Weight(fYears[slot], cell);
    }

    TTopResult &r;
    int fGroups;
    TRijSexAge fYears;  // per practice, and their sum last
    TSexAge fStandard;
    QStringList fDenominators;
};

}  // namespace

// Builds the "Percentage of episode" result. The caption drops the status suffix in per-practice
// mode, and tally denominators are appended after the data statement.
std::unique_ptr<TTopResult> RunInterventionsPerEpisode(const TSelection &selection)
{
    QElapsedTimer timer;
    timer.start();
    const TSetting &s = selection.setting;
    auto result = std::make_unique<TTopResult>();
    result->selection = selection;
    result->mode = s.fTop40Type;
    result->kind = 0;
    result->title = QStringLiteral("Percentage of episode");
    const bool practices = result->mode == tmPerPractice;
    result->caption = QStringLiteral("Percentage of episode") + SelectedCodesText(selection) +
                      (practices ? QString() : StatusSuffix(s)) + SelectieTekst(selection, 0, true) +
                      QStringLiteral(" with intervention");
    TInterventionTally tally(*result);
    const TAgeCellFunction cellOf = AgeCellFunction(selection.AgeGroups());
    const int selector = Selector(s);
    int faults = 0;
    // Selector 0 runs no query, but the denominators and elapsed time are still filled in.
    if (selector != 0) {
        QString statement = InterventionsPerEpisodeStatement(selection);
        // The AgeGroup column is spliced in by replacing the leading "Select " so that cellOf can
        // read a sex-age cell. Only the grouped modes need it.
        if (result->mode != tmNormal)
            statement = QStringLiteral("Select 18*p.sex+least(p.age div 5,17) as AgeGroup,") +
                        statement.mid(QStringLiteral("Select ").size());
        result->statements << statement;
        TTopQuery query;
        query.SetSql(statement);
        query.Open();
        bool open = false;
        qint64 patId = 0, epId = 0;
        QString nox;
        int cell = 0;
        QVector<bool> flags(40, false);
        // Hands the finished episode to the tally if its status counts. It runs on each episode
        // change and once after the loop for the last episode.
        auto close = [&]() {
            if (open && Counts(selector, nox))
                tally.Add(patId, cell, flags);
        };
        // Columns by position: the loop reads every intervention row.
        const int patColumn = query.FieldIndex(QStringLiteral("PatId"));
        const int episodeColumn = query.FieldIndex(QStringLiteral("EpId"));
        const int noxColumn = query.FieldIndex(QStringLiteral("Nox"));
        const int codeColumn = query.FieldIndex(QStringLiteral("code"));
        while (query.Next()) {
            const qint64 p = query.Field(patColumn).toLongLong();
            const qint64 e = query.Field(episodeColumn).toLongLong();
            // A new episode starts whenever the patient or episode id changes. This relies on the
            // ordering of the statement.
            if (!open || p != patId || e != epId) {
                close();
                open = true;
                patId = p;
                epId = e;
                nox = query.Field(noxColumn).toString();
                if (result->mode != tmNormal)
                    cell = cellOf(query);
                flags.fill(false);
            }
            const QString code = query.Field(codeColumn).toString();
            // A row without a code keeps the episode open, so it can still be counted but flags
            // nothing.
            if (code.isEmpty())
                continue;
            const int n = ProcessNumber(code);
            if (n < 0)
                ++faults;
            else if (n >= 30 && n <= 69)
                flags[n - 30] = true;
        }
        close();
    }
    result->statements << tally.Denominators();
    result->doneText = Elapsed(timer);
    if (faults > 0)
        result->doneText += QStringLiteral(" - %1 intervention code(s) without a process number skipped").arg(faults);
    return result;
}

std::unique_ptr<TTopResult> RunPrescriptionsPerEpisode(const TSelection &selection, bool doses)
{
    QElapsedTimer timer;
    timer.start();
    // Kind 10 marks the dose variant and 9 the prescription count.
    auto result = NewResult(selection, doses ? 10 : 9);
    const TSetting &s = selection.setting;
    const int selector = Selector(s);
    qint32 counted = 0;
    if (selector != 0) {
        const QString statement = PrescriptionsPerEpisodeStatement(selection, doses);
        result->statements << statement;
        TTopQuery query;
        query.SetSql(statement);
        query.Open();
        bool open = false;
        qint64 patId = 0, epId = 0;
        QString nox;
        TRijFreq list;  // the episode's own products
        QVector<qint64> values;
        qint32 episodeNumber = 0;
        // Every episode with a passing status raises counted. Only episodes with at least one
        // product advance episodeNumber, so the triples of one episode share a number and the
        // numbers stay consecutive.
        auto close = [&]() {
            if (open && Counts(selector, nox)) {
                ++counted;
                if (!list.isEmpty()) {
                    ++episodeNumber;
                    for (int i = 0; i < list.size(); ++i)
                        result->gpk.append(TFreqEpiGpk{episodeNumber, list.at(i).Code, qint32(values.at(i))});
                }
            }
            // Clearing here resets the per-episode lists even for episodes whose status does not
            // count.
            list.clear();
            values.clear();
        };
        while (query.Next()) {
            const qint64 p = query.AsInteger(QStringLiteral("PatId"));
            const qint64 e = query.AsInteger(QStringLiteral("EpId"));
            if (!open || p != patId || e != epId) {
                close();
                open = true;
                patId = p;
                epId = e;
                nox = query.AsString(QStringLiteral("Nox"));
            }
            const QString gpk = query.AsString(QStringLiteral("GpkNr"));
            if (gpk.isEmpty())
                continue;
            qint64 value = 1;
            if (doses) {
                // With doses each row contributes its Dd1000 value and rows with a non-positive
                // value are dropped. Otherwise each row contributes 1.
                value = Dm().Dd1000(gpk, query.AsString(QStringLiteral("HpkNr")),
                                    query.AsInteger(QStringLiteral("Hoeveel")));
                if (value <= 0)
                    continue;
            }
            // list and values are parallel: index i holds the product code and its running sum
            // within the current episode.
            int index = IndexOfCode(gpk, list);
            if (index < 0) {
                list.append(TFreq{gpk, 0});
                values.append(0);
                index = int(list.size()) - 1;
            }
            values[index] += value;
        }
        close();
    }
    result->title = QStringLiteral("Distribution episodes");
    result->caption = QStringLiteral("Distribution episodes") + SelectedCodesText(selection) +
                      (doses ? QStringLiteral(" by prescribed DD's") : QStringLiteral(" by number of prescriptions")) +
                      StatusSuffix(s) + SelectieTekst(selection, 0, true) + QStringLiteral(" (n=") +
                      QString::number(counted) + QLatin1Char(')');
    result->topAantalTotal = counted;
    result->statements << SexAgeNrStatement(result->selection, result->selection.frame.DenominatorMode());
    result->doneText = Elapsed(timer);
    return result;
}

QString PatientsWithAllStatement(const TSelection &selection, bool medication)
{
    // Appends the sex-age cell column that CountPatientsWithAll reads through cellOf.
    const QString cell = QStringLiteral(",18*p.sex+least(p.age div 5,17) as AgeGroup");
    if (!medication)
        return EpiQuery(selection, QStringLiteral("d.EpDia"), QStringLiteral("c.PatId,d.EpDia,d.Nox") + cell, 0) +
               QStringLiteral(" Order by 1");
    const int type = selection.setting.fCodeType;
    // The product column follows the code type: 22 reads HpkNr, 21 reads PrkNr, and any other type
    // reads GpkNr, which MedicationRowCode maps afterwards.
    const QString product = type == 22   ? QStringLiteral("m.HpkNr")
                            : type == 21 ? QStringLiteral("m.PrkNr")
                                         : QStringLiteral("m.GpkNr");
    return MedQuery(selection, QStringLiteral("c.PatId,") + product + cell, 1) + QStringLiteral(" Order By 1");
}

QString MedicationRowCode(int codeType, const QString &gpkNr, const QString &hpkNr)
{
    // Types 23 and 24 both map to the full ATC code; 25 to 28 use the shorter ATC forms.
    switch (codeType) {
    case 22:
        return hpkNr;
    case 23:
    case 24:
        return Dm().Gpk2Atc(gpkNr);
    case 25:
        return Dm().Gpk2Atc5(gpkNr);
    case 26:
        return Dm().Gpk2Atc4(gpkNr);
    case 27:
        return Dm().Gpk2Atc3(gpkNr);
    case 28:
        return Dm().Gpk2Atc1(gpkNr);
    default:
        return gpkNr;
    }
}

// Counts, per sex-age cell, the patients in whose rows every selected code occurs.
TPatientsWithAll CountPatientsWithAll(TSelection &selection, bool medication)
{
    const TSetting &s = selection.setting;
    const int groups = selection.AgeGroups();
    TPatientsWithAll result;
    result.cells = TSexAge(2 * groups, 0.0);
    TelPatSexAgeNr(selection);
    // One flag per selected code (ATC codes as ticked, or product numbers).
    const QStringList &codes = s.fIcpcList;
    const QString codesText = codes.isEmpty() ? QString() : QLatin1Char(' ') + codes.join(QLatin1Char('+'));
    result.caption = medication ? QStringLiteral("Distribution patients with all medication") + codesText +
                                      SelectieTekst(selection, 0, true)
                                : QStringLiteral("Distribution patients with all episodes") + codesText +
                                      SelectieTekst(selection, 1, true);
    // With no codes, or for episodes with selector 0, the result carries only the caption and zero
    // cells, with no statements. The medication path ignores the selector.
    if (codes.isEmpty() || (!medication && Selector(s) == 0))
        return result;
    const QString statement = PatientsWithAllStatement(selection, medication);
    result.statements << statement;
    const TAgeCellFunction cellOf = AgeCellFunction(groups);
    TTopQuery query;
    query.SetSql(statement);
    query.Open();
    bool open = false;
    qint64 patId = 0;
    int cell = -1;
    QVector<bool> flags(codes.size(), false);
    // A patient is added once, only if every flag is set and the cell lies inside the 2 x groups
    // vector.
    auto close = [&]() {
        if (open && cell >= 0 && cell < result.cells.size() && !flags.contains(false))
            result.cells[cell] += 1;
    };
    while (query.Next()) {
        const qint64 p = query.AsInteger(QStringLiteral("PatId"));
        // Rows are ordered by patient, so a change of PatId ends the previous patient.
        if (!open || p != patId) {
            close();
            open = true;
            patId = p;
            cell = cellOf(query);
            flags.fill(false);
        }
        QString code;
        // Episode rows compare the title, and medication rows compare the column or the mapped
        // code that matches the code type.
        if (!medication)
            code = query.AsString(QStringLiteral("EpDia"));
        else if (s.fCodeType == 22)
            code = query.AsString(QStringLiteral("HpkNr"));
        else if (s.fCodeType == 21)
            code = query.AsString(QStringLiteral("PrkNr"));
        else
            code = MedicationRowCode(s.fCodeType, query.AsString(QStringLiteral("GpkNr")), QString());
        for (int i = 0; i < codes.size(); ++i) {
            const QString &wanted = codes.at(i);
            // Type 23 matches a non-empty selected code as a prefix of the row's ATC code, and
            // every other type needs equality. The break means one row sets at most the first
            // matching flag.
            const bool match = medication && s.fCodeType == 23 ? code.startsWith(wanted) && !wanted.isEmpty()
                                                               : code == wanted;
            if (match) {
                flags[i] = true;
                break;
            }
        }
    }
    close();
    result.statements << SexAgeNrStatement(selection, selection.frame.DenominatorMode());
    return result;
}
