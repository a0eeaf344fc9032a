/*
 * Builds value distributions. An inner statement is wrapped so that the database returns each
 * value with its row count, and the results are read into a frequency array indexed by value.
 * RunValueDistribution reads in one of three ways: dates become days from the earliest day, doses
 * are summed per patient first, and other values are counted directly; trailing zero cells are
 * then dropped. TValueResult offers band widths through RegroupChoices and BandWidth, builds the
 * bounds in BandBounds, and sums cells per band in Table, adding a total row and a mean row.
 */
#include "uValueDistribution.h"

#include "data/Datamod.h"
#include "query/uMaakSql.h"
#include "state/uErrors.h"
#include "state/uStrUtils.h"

#include <QElapsedTimer>
#include <QHash>

#include <algorithm>

namespace {

// The starting size of the array; a larger value grows it in AddToCell.
constexpr int kValueCells = 4500;
// The bounds used when the band width is 0. The last band, from 1095, is open-ended.
const int kFixedBounds[] = {0, 7, 15, 30, 60, 90, 180, 365, 730, 1095};
// Day widths indexed by choice; index 6, a year, is reachable only when years are offered.
const int kDayWidths[] = {1, 7, 14, 28, 91, 182, 365};
const int kCountWidths[] = {1, 5, 10};

// The statement grouped by its first column, with the number of rows of
// each value as Aantal: the count goes in before the first FROM, so in a
// wrapped statement into the outer query.
QString GroupedCount(const QString &sql, const QString &groupBy)
{
    return InsertBeforeFrom(sql, QStringLiteral(",count(*) as Aantal")) + QStringLiteral(" group by ") + groupBy;
}

bool YearsOffered(QChar regType)
{
    // Only the registration types 4, 6, 9 and n offer years, which moves the fixed-bounds choice
    // from index 6 to 7.
    return QStringLiteral("469n").contains(regType);
}

// The defined daily doses of each patient, from rows (patient, product,
// quantity, number of such prescriptions), rounded to whole doses.
QHash<qint64, qint64> DosesPerPatient(TTopQuery &query)
{
    // Thousandths are summed per patient and rounded once; three prescriptions of 1500 thousandths
    // give 4500, i.e. 4.5 before rounding.
    QHash<qint64, qint64> thousandths;
    while (query.Next()) {
        const qint64 patient = query.AsInteger(QStringLiteral("PatId"));
        const qint64 weight = Dm().Dd1000(query.AsString(QStringLiteral("GpkNr")), query.AsString(QStringLiteral("HpkNr")),
                                          query.AsInteger(QStringLiteral("Hoeveel")));
        thousandths[patient] += weight * query.AsInteger(QStringLiteral("Aantal"));
    }
    QHash<qint64, qint64> doses;
    for (auto it = thousandths.constBegin(); it != thousandths.constEnd(); ++it)
        doses.insert(it.key(), RoundHalfEven(double(it.value()) / 1000.0));
    return doses;
}

// Adds a count to a cell, growing the array for a value beyond its end.
void AddToCell(TFreqInt &cells, qint64 value, qint64 count)
{
    // A negative value throws. A value past the end grows the array; 5000 in 4500 cells resizes it
    // to 5001. The count is narrowed to 32 bits when added.
    if (value < 0)
        throw ETallionError(QStringLiteral("A distribution gave the negative value %1").arg(value));
    if (value >= cells.size())
        cells.resize(int(value) + 1);
    cells[int(value)] += qint32(count);
}

}  // namespace

// ---------------------------------------------------------------------------
// Statements

QString ValueStatement(const QString &inner, TValueWrapper wrapper)
{
    // Each wrapper turns the inner rows into one value column, and GroupedCount counts its rows
    // per value.
    switch (wrapper) {
    case TValueWrapper::None:
        return GroupedCount(QStringLiteral("select hp.EncDatum from (") + inner + QStringLiteral(") as hp"),
                            QStringLiteral("1"));
    case TValueWrapper::Plus1:
        // Every value is shifted up by one, so a 0 is counted under 1.
        return GroupedCount(QStringLiteral("select hp.number+1 as number from (") + inner +
                                QStringLiteral(" group by 1) as hp"),
                            QStringLiteral("1"));
    case TValueWrapper::PerUnit:
        return GroupedCount(QStringLiteral("select hp.number from (") + inner + QStringLiteral(" group by 1) as hp"),
                            QStringLiteral("1"));
    case TValueWrapper::PerListed:
        return GroupedCount(QStringLiteral("select number from (") + inner + QStringLiteral(" group by 1) as hp"),
                            QStringLiteral("1"));
    case TValueWrapper::Intervals:
        // One row per unit (episode or patient) and encounter; each encounter
        // after the first gives the days since the one before.
        return GroupedCount(
            QStringLiteral("select hp.Number from (select datediff(e.EncDatum,lag(e.EncDatum) over "
                           "(partition by e.Unit order by e.EncDatum,e.ContId)) as Number from (") +
                inner + QStringLiteral(" group by 1,2,3) as e) as hp where hp.Number is not null"),
            QStringLiteral("1"));
    case TValueWrapper::EpisodeGaps:
        // One row per episode with its first and last day; each episode
        // after the first of its title gives the days since the last
        // encounter of the one before (0 when they overlap).
        return GroupedCount(
            QStringLiteral("select hp.Number from (select greatest(0,datediff(e.FirstDate,lag(e.LastDate) over "
                           "(partition by e.PatId,e.EpDia order by e.FirstDate,e.EpId))) as Number from (") +
                inner + QStringLiteral(" group by 1,2,3) as e) as hp where hp.Number is not null"),
            QStringLiteral("1"));
    case TValueWrapper::Doses:
        // Dose rows are grouped on four columns, matching the patient, product, quantity and count
        // that DosesPerPatient reads.
        return GroupedCount(inner, QStringLiteral("1,2,3,4"));
    }
    // Reached only for a wrapper value outside the switch; the inner statement is then returned
    // unwrapped.
    return inner;
}

QString ValueCaption(const TSelection &selection, const QString &title, int appendCodes, int summaryMode)
{
    QString middle;
    if (appendCodes == 1) {
        // Only the low two bits of the state count: 1 appends " N", 3 appends nothing, and 0 or 2
        // append " X".
        const int status = selection.setting.fNoxState % 4;
        middle = SelectedCodesText(selection) +
                 (status == 1 ? QStringLiteral(" N") : status == 3 ? QString() : QStringLiteral(" X"));
    }
    return title + middle + SelectieTekst(selection, summaryMode, true);
}

QString ListedPatientQuery(const TSelection &sel, const QString &selectList, bool withLines)
{
    // The registration type is appended to each table name, so type 4 reads patient4 and contact4.
    const QString r(sel.RegType());
    QString statement = QStringLiteral("Select ") + selectList + QStringLiteral(" From patient") + r +
                        QStringLiteral(" p left join contact") + r + QStringLiteral(" c on c.patid=p.id");
    const QString encounters = AddAnd(PeriodCondition(sel), EncounterTypeCondition(sel));
    if (!encounters.isEmpty())
        statement += QStringLiteral(" And ") + encounters;
    if (withLines)
        statement += QStringLiteral(" left join diaregel") + r + QStringLiteral(" d on d.contid=c.id");
    const QString patients = PatientFilter(sel, 1);
    if (!patients.isEmpty())
        statement += QStringLiteral(" Where ") + patients;
    return statement;
}

// ---------------------------------------------------------------------------
// The analysis

TValueResult RunValueDistribution(const TSelection &selection, const QString &title, const QString &innerSql,
                                  TValueWrapper wrapper, int kind, int appendCodes, int summaryMode)
{
    QElapsedTimer timer;
    timer.start();
    TValueResult result;
    result.selection = selection;
    result.kind = kind;
    const QString statement = ValueStatement(innerSql, wrapper);
    result.statements << statement;

    TTopQuery query;
    query.SetSql(statement);
    query.Open();
    TFreqInt cells;
    if (kind == vkTimeSeries) {
        // The days of the dataframe's period, widened to any day outside it.
        QVector<QPair<QDate, qint64>> days;
        QDate first = selection.frame.fDateMin;
        QDate last = selection.frame.fDateMax;
        while (query.Next()) {
            // Rows without a date are skipped.
            if (query.IsNull(QStringLiteral("EncDatum")))
                continue;
            const QDate day = query.AsDate(QStringLiteral("EncDatum"));
            days.append({day, query.AsInteger(QStringLiteral("Aantal"))});
            // The days are kept until every row is read, because any day outside the frame widens
            // first or last. A 31-day frame with one encounter two days before it gives 33 cells.
            first = std::min(first, day);
            last = std::max(last, day);
        }
        result.dateMin = first;
        // Cell i holds the encounters of dateMin plus i days; Table uses this to label its rows.
        cells = TFreqInt(int(first.daysTo(last)) + 1, 0);
        for (const auto &[day, count] : days)
            AddToCell(cells, first.daysTo(day), count);
    } else if (wrapper == TValueWrapper::Doses) {
        cells = TFreqInt(kValueCells, 0);
        const QHash<qint64, qint64> doses = DosesPerPatient(query);
        // Each patient adds one to the cell of their dose count.
        for (const qint64 value : doses)
            AddToCell(cells, value, 1);
    } else {
        cells = TFreqInt(kValueCells, 0);
        while (query.Next()) {
            if (query.IsNull(QStringLiteral("Number")))
                continue;
            AddToCell(cells, query.AsInteger(QStringLiteral("Number")), query.AsInteger(QStringLiteral("Aantal")));
        }
    }
    query.Close();

    int length = int(cells.size());
    // Trailing zero cells are dropped, so the bands end at the last value seen; leading zeros
    // stay, so the index still equals the value. An all-zero array ends up empty.
    while (length > 0 && cells.at(length - 1) == 0)
        --length;
    cells.resize(length);
    result.freqRij = cells;
    result.caption = ValueCaption(selection, title, appendCodes, summaryMode);
    result.doneText = QStringLiteral("Time elapsed: ") + ElapsedMinSec(timer.elapsed());
    return result;
}

// ---------------------------------------------------------------------------
// The table

qint64 TValueResult::Total() const
{
    qint64 total = 0;
    for (const qint32 count : freqRij)
        total += count;
    return total;
}

qint64 TValueResult::Sum() const
{
    // The index is the value, so cells {0, 2, 3} give 1·2 + 2·3 = 8, and with a total of 5 the
    // mean is 1.6.
    qint64 sum = 0;
    for (int i = 0; i < freqRij.size(); ++i)
        sum += qint64(i) * freqRij.at(i);
    return sum;
}

int TValueResult::FixedItem() const
{
    // The index of the fixed-bounds choice, which is always last in the day list.
    return YearsOffered(selection.RegType()) ? 7 : 6;
}

QStringList TValueResult::RegroupChoices() const
{
    if (!DayGroupings())
        return {QStringLiteral("Normal"), QStringLiteral("In groups of 5"), QStringLiteral("In groups of 10")};
    QStringList items = {QStringLiteral("In days"),           QStringLiteral("In weeks"),
                         QStringLiteral("In 2 week periods"), QStringLiteral("In 4 week periods"),
                         QStringLiteral("In 3 months periods"), QStringLiteral("In 6 months periods")};
    if (YearsOffered(selection.RegType()))
        items << QStringLiteral("In years");
    items << QStringLiteral("0, 7, 15, 30, 60, 90, 180, 365, 730, 1095-");
    return items;
}

TViewOptions TValueResult::InitialView() const
{
    TViewOptions view;
    view.rows = 0;
    // A time series opens in periods of two weeks.
    view.regroup = kind == vkTimeSeries ? 2 : 0;
    return view;
}

int TValueResult::BandWidth(int item) const
{
    if (!DayGroupings())
        return kCountWidths[std::clamp(item, 0, 2)];
    if (item == FixedItem())
        return 0;
    // An item outside the day choices gives width 1.
    return item >= 0 && item < FixedItem() ? kDayWidths[item] : 1;
}

QVector<int> TValueResult::BandBounds(int width) const
{
    const int n = int(freqRij.size());
    QVector<int> bounds;
    // Fixed bounds are used whatever the array holds, even when it is empty. Otherwise n = 10 with
    // width 7 gives (9)/7 + 1 = 2 bands, starting at 0 and 7.
    if (width == 0) {
        for (const int bound : kFixedBounds)
            bounds << bound;
    } else if (n > 0) {
        const int bands = (n - 1) / width + 1;
        for (int k = 0; k < bands; ++k)
            bounds << k * width;
    }
    return bounds;
}

int TValueResult::BandCount(const TViewOptions &view) const
{
    return int(BandBounds(BandWidth(view.regroup)).size());
}

TResultTable TValueResult::Table(const TViewOptions &view) const
{
    const int width = BandWidth(view.regroup);
    const QVector<int> bounds = BandBounds(width);
    const int n = int(freqRij.size());
    const int bands = int(bounds.size());
    const bool timeSeries = kind == vkTimeSeries;
    const qint64 total = Total();

    TResultTable table;
    table.SetSize({QString(), QStringLiteral("N"), QStringLiteral("%"), QStringLiteral("Cum %")},
                  bands + (timeSeries ? 1 : 2), false);
    table.decimals = {0, 0, 1, 1};
    // The value column is right aligned for kinds up to vkCount.
    table.rightAligned = {kind <= vkCount, true, true, true};
    table.tableItem = view.regroup;
    table.entries = bands;

    auto percent = [total](qint64 count) {
        return total > 0 ? TTableCell::Num(double(count) * 100.0 / double(total)) : TTableCell();
    };
    qint64 running = 0;
    for (int k = 0; k < bands; ++k) {
        const int from = bounds.at(k);
        // A band ends before the next bound and is capped at the last cell. With n = 50 the fixed
        // band starting at 60 has from greater than to and counts 0.
        const int to = k + 1 < bands ? std::min(n - 1, bounds.at(k + 1) - 1) : n - 1;
        qint64 count = 0;
        for (int v = from; v <= to; ++v)
            count += freqRij.at(v);
        running += count;
        QVector<TTableCell> &row = table.rows[k];
        // A time series shows the band's first day. Width 1 shows the value itself, other bands
        // show "from-to", and the last band shows the open "from-".
        if (timeSeries)
            row[0] = TTableCell::Txt(DateText(dateMin.addDays(from)));
        else if (width == 1)
            row[0] = TTableCell::Num(from);
        else if (k + 1 < bands)
            row[0] = TTableCell::Txt(QStringLiteral("%1-%2").arg(from).arg(bounds.at(k + 1) - 1));
        else
            row[0] = TTableCell::Txt(QStringLiteral("%1-").arg(from));
        row[1] = TTableCell::Num(double(count));
        row[2] = percent(count);
        row[3] = percent(running);
    }

    QVector<TTableCell> &totalRow = table.rows[bands];
    totalRow[0] = TTableCell::Txt(QStringLiteral("Total"));
    totalRow[1] = TTableCell::Num(double(total));
    if (total > 0) {
        totalRow[2] = TTableCell::Num(100);
        totalRow[3] = TTableCell::Num(100);
    }
    if (!timeSeries) {
        // The mean of the values themselves, whatever the grouping.
        QVector<TTableCell> &meanRow = table.rows[bands + 1];
        // An empty distribution shows a mean of 0.
        const double mean = total > 0 ? double(Sum()) / double(total) : 0.0;
        meanRow[0] = TTableCell::Figure(QStringLiteral("Mean: ") + QString::number(mean, 'f', 1), mean);
        // Only per-listed-patient distributions show the sum of the values beside the mean.
        if (kind == vkPerListedPatient)
            meanRow[1] = TTableCell::Figure(QStringLiteral("Total: ") + QString::number(Sum()), double(Sum()));
    }
    return table;
}
