/*
 * Fetches standard populations from the standard table as sex-age cells, one sex in the first half
 * and the other in the second, and uses them for direct standardisation and for two charts.
 * ZoekStand and RequireStand read one standard, optionally scaled to 1000 persons. CalcIncGew and
 * CalcIncGewAll first fill the frame with whole-registration patient-years through MaakSexAgeNr,
 * count new episodes with IncidenceStatement, and sum count times standard over population per
 * cell. The chart builders gather one distribution per position and turn them into one series per
 * age group, and RunAgeSeriesChart wraps either builder into a TAgeSeriesResult carrying its
 * statements and elapsed time.
 */
#include "uStandard.h"

#include "analyses/uSexAgeNr.h"
#include "data/Datamod.h"
#include "query/uMaakSql.h"
#include "state/uErrors.h"
#include "state/uStrUtils.h"

#include <QElapsedTimer>

namespace {

// Rescales the cells so they sum to 1000, keeping their proportions: cells summing to 500 are each
// doubled. A non-positive sum, including an empty or all-zero input, returns the cells unchanged
// instead of dividing by zero.
TSexAge ScaledTo1000(const TSexAge &cells)
{
    double sum = 0;
    for (double cell : cells)
        sum += cell;
    TSexAge scaled = cells;
    if (sum > 0)
        for (double &cell : scaled)
            cell = cell / sum * 1000.0;
    return scaled;
}

// Men and women of one age group together.
double GroupTotal(const TSexAge &cells, int group)
{
    // Half the cells are one sex, so 36 cells give 18 groups and group 3 adds cells 3 and 21; a
    // group past the end gives 0 rather than reading out of range.
    const int groups = cells.size() / 2;
    if (group >= groups)
        return 0;
    return cells[group] + cells[groups + group];
}

// Thirteen years, 1990 to 2050 in steps of five; callers prefix each with N to form the standard
// code.
QStringList DutchStandardYears()
{
    QStringList years;
    for (int year = 1990; year <= 2050; year += 5)
        years << QString::number(year);
    return years;
}

// The standardised rate of counts per cell against a population, on a
// standard of 1000 persons: the sum of count x standard / population.
double Standardised(const TSexAge &counts, const TSexAge &population, const TSexAge &standard)
{
    // A cell counts only when population and standard both reach it and its population is
    // positive, so empty cells add nothing rather than dividing by zero. Example: 4 episodes,
    // standard 50 and population 200 add 4 x 50 / 200 = 1.
    double rate = 0;
    for (int cell = 0; cell < counts.size(); ++cell)
        if (cell < population.size() && cell < standard.size() && population[cell] > 0)
            rate += counts[cell] * standard[cell] / population[cell];
    return rate;
}

}  // namespace

QString StandardStatement(const QString &code)
{
    // The code is matched against the Jaar column through SqlQuoted; the charts list this same
    // text as a result statement.
    return QStringLiteral("select * from standard where Jaar=") + SqlQuoted(code);
}

QString MissingStandardMessage(const QString &code)
{
    return QStringLiteral("Standardization error\r\nYear ") + code + QStringLiteral(" not found!");
}

TSexAge ZoekStand(const QString &code, bool per1000)
{
    TTopQuery query;
    query.SetSql(StandardStatement(code));
    query.Open();
    // No row means the standard is missing, shown by an empty vector; only the first matching row
    // is read.
    if (!query.Next())
        return TSexAge();
    TSexAge cells(2 * kBands, 0.0);
    // Band b fills cell b-1 from column m<b> and cell b-1+kBands from column v<b>, so band 1 lands
    // in cells 0 and kBands.
    for (int band = 1; band <= kBands; ++band) {
        cells[band - 1] = query.AsFloat(QStringLiteral("m%1").arg(band));
        cells[band + kBands - 1] = query.AsFloat(QStringLiteral("v%1").arg(band));
    }
    return per1000 ? ScaledTo1000(cells) : cells;
}

TSexAge RequireStand(const QString &code, bool per1000)
{
    const TSexAge cells = ZoekStand(code, per1000);
    if (cells.isEmpty())
        throw ETallionError(MissingStandardMessage(code));
    return cells;
}

QString IncidenceStatement(const TSelection &selection, const QString &episodeTitle)
{
    // New episodes of the population whose patient-years divide them.
    QString condition = AddAnd(PatientFilter(selection, 1), QStringLiteral("d.Nox='1'"));
    // With a title the statement is filtered on Epdia and groups only by AgeGroup; without one
    // Epdia comes first and grouping is by title and AgeGroup. AgeGroup is 18 x sex plus the
    // five-year age band capped at 17: sex 1 at age 42 gives 18 + 8 = 26, and every age from 85 up
    // shares band 17.
    if (!episodeTitle.isEmpty())
        return EpisodeQuery(selection, QStringLiteral("18*p.sex+least(p.age div 5,17) as AgeGroup,count(*) as Aantal"),
                            AddAnd(condition, QStringLiteral("d.Epdia=") + SqlQuoted(episodeTitle)), false) +
               QStringLiteral(" group by 1");
    return EpisodeQuery(selection,
                        QStringLiteral("d.Epdia,18*p.sex+least(p.age div 5,17) as AgeGroup,count(*) as Aantal"),
                        condition, false) +
           QStringLiteral(" group by 1,2");
}

QHash<QString, double> CalcIncGewAll(TSelection &selection, int year)
{
    // The whole registration's patient-years, whatever the rate choice: the
    // new episodes are counted over the whole registration too.
    MaakSexAgeNr(selection, dmWholePeriod);
    // Read only after MaakSexAgeNr has filled the frame, and converted, like the standard, to the
    // selection's age groups so population, standard and counts line up cell by cell.
    const TSexAge population = selection.Convert(selection.frame.PatSexAgeNr().first());
    const TSexAge standard = selection.Convert(RequireStand(QStringLiteral("N%1").arg(year), true));
    const int cells = 2 * selection.AgeGroups();
    const TAgeCellFunction cellOf = AgeCellFunction(selection.AgeGroups());

    QHash<QString, TSexAge> counts;
    TTopQuery query;
    query.SetSql(IncidenceStatement(selection));
    query.Open();
    while (query.Next()) {
        const int cell = cellOf(query);
        if (cell < 0 || cell >= cells)
            continue;
        // A title seen for the first time is default-inserted empty and sized here, so titles
        // without new episodes never appear in the result.
        TSexAge &title = counts[query.AsString(QStringLiteral("Epdia"))];
        if (title.isEmpty())
            title = TSexAge(cells, 0.0);
        title[cell] += double(query.AsInteger(QStringLiteral("Aantal")));
    }
    query.Close();
    QHash<QString, double> rates;
    for (auto it = counts.constBegin(); it != counts.constEnd(); ++it)
        rates.insert(it.key(), Standardised(it.value(), population, standard));
    return rates;
}

double CalcIncGew(TSelection &selection, const QString &episodeTitle, int year)
{
    MaakSexAgeNr(selection, dmWholePeriod);
    const TSexAge population = selection.Convert(selection.frame.PatSexAgeNr().first());
    const TSexAge standard = selection.Convert(RequireStand(QStringLiteral("N%1").arg(year), true));
    const int cells = 2 * selection.AgeGroups();
    const TAgeCellFunction cellOf = AgeCellFunction(selection.AgeGroups());

    TTopQuery query;
    query.SetSql(IncidenceStatement(selection, episodeTitle));
    query.Open();
    // Zero-filled up front, so a title without new episodes standardises to 0 rather than failing.
    TSexAge counts(cells, 0.0);
    while (query.Next()) {
        const int cell = cellOf(query);
        if (cell >= 0 && cell < cells)
            counts[cell] += double(query.AsInteger(QStringLiteral("Aantal")));
    }
    return Standardised(counts, population, standard);
}

TAgeSeriesChart StandardisedPatientYearsChart(TSelection &selection)
{
    TAgeSeriesChart chart;
    chart.title = QStringLiteral("Age distribution of 1000 patients over time");
    // Called before position 0 reads the frame's PatSexAgeNr; that position is the dataframe's own
    // distribution, scaled to 1000 like the standards after it.
    TelPatSexAgeNr(selection);
    QVector<TSexAge> distributions;
    distributions << ScaledTo1000(selection.Convert(selection.frame.PatSexAgeNr().first()));
    chart.pointLabels << QStringLiteral("Tallion");
    chart.statements << SexAgeNrStatement(selection, selection.frame.DenominatorMode());
    const QStringList foreign = {QStringLiteral("U2000"), QStringLiteral("M2002")};
    const QStringList foreignLabels = {QStringLiteral("USA"), QStringLiteral("Malta")};
    // Positions 1 and 2 are the USA and Malta; the Dutch standards follow.
    for (int i = 0; i < foreign.size(); ++i) {
        // Any missing standard throws through RequireStand and abandons the whole chart; labels
        // and statements stay parallel to the distributions, 16 positions in all.
        distributions << selection.Convert(RequireStand(foreign.at(i), true));
        chart.pointLabels << foreignLabels.at(i);
        chart.statements << StandardStatement(foreign.at(i));
    }
    for (const QString &year : DutchStandardYears()) {
        distributions << selection.Convert(RequireStand(QStringLiteral("N") + year, true));
        chart.pointLabels << year;
        chart.statements << StandardStatement(QStringLiteral("N") + year);
    }

    chart.seriesTitles = AgeGroupLabels(selection.AgeGroups());
    // Transposes positions into series: each age group gets one point per distribution, both sexes
    // of that group added.
    for (int group = 0; group < chart.seriesTitles.size(); ++group) {
        QVector<double> points;
        for (const TSexAge &distribution : distributions)
            points << GroupTotal(distribution, group);
        chart.values << points;
    }
    return chart;
}

TAgeSeriesChart DutchAgeDistributionChart(TSelection &selection)
{
    TAgeSeriesChart chart;
    chart.title = QStringLiteral("(Expected) Dutch age distribution over time");
    chart.leftAxisTitle = QStringLiteral("In millions");
    QVector<TSexAge> standards;
    for (const QString &year : DutchStandardYears()) {
        // Unscaled persons here, so a group total of 1,250,000 is plotted as 1.25 million.
        standards << selection.Convert(RequireStand(QStringLiteral("N") + year, false));
        chart.pointLabels << year;
        chart.statements << StandardStatement(QStringLiteral("N") + year);
    }
    chart.seriesTitles = AgeGroupLabels(selection.AgeGroups());
    for (int group = 0; group < chart.seriesTitles.size(); ++group) {
        QVector<double> points;
        for (const TSexAge &standard : standards)
            points << GroupTotal(standard, group) / 1000000.0;
        chart.values << points;
    }
    return chart;
}

TResultTable TAgeSeriesResult::Table(const TViewOptions &) const
{
    TResultTable table;
    // One row per position: column 0 holds its label, column s+1 the value of series s.
    table.SetSize(QStringList{QStringLiteral("Label")} + chart.seriesTitles, int(chart.pointLabels.size()), false);
    table.entries = table.RowCount();
    table.decimals.fill(2);
    table.rightAligned[0] = false;
    for (int x = 0; x < chart.pointLabels.size(); ++x) {
        table.At(0, x) = TTableCell::Txt(chart.pointLabels.at(x));
        // value(x) yields 0 for a series shorter than the point labels instead of reading past its
        // end.
        for (int s = 0; s < chart.values.size(); ++s)
            table.At(s + 1, x) = TTableCell::Num(chart.values.at(s).value(x));
    }
    return table;
}

std::unique_ptr<TAnalysisResult> RunAgeSeriesChart(const TSelection &selection, TAgeSeriesChart (*make)(TSelection &))
{
    QElapsedTimer timer;
    timer.start();
    auto result = std::make_unique<TAgeSeriesResult>();
    result->selection = selection;
    // The builder fills the frame of the result's own selection, which is why it takes a non-const
    // reference while the caller's selection is const.
    result->chart = make(result->selection);
    result->caption = result->chart.title;
    result->statements = result->chart.statements;
    result->doneText = QStringLiteral("Time elapsed: ") + ElapsedMinSec(timer.elapsed());
    return result;
}
