#include "uStandard.h"

#include "analyses/uSexAgeNr.h"
#include "data/Datamod.h"
#include "query/uMaakSql.h"
#include "state/uErrors.h"

#include <QCoreApplication>

namespace {

QString StandardStatement(const QString &code)
{
    return QStringLiteral("select * from standard where Jaar=") + SqlQuoted(code);
}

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
    const int groups = cells.size() / 2;
    if (group >= groups)
        return 0;
    return cells[group] + cells[groups + group];
}

QStringList DutchStandardYears()
{
    QStringList years;
    for (int year = 1990; year <= 2050; year += 5)
        years << QString::number(year);
    return years;
}

}  // namespace

TSexAge ZoekStand(const QString &code, bool per1000)
{
    TTopQuery query;
    query.SetSql(StandardStatement(code));
    query.Open();
    if (!query.Next()) {
        ShowErrorMessage(QCoreApplication::applicationName(),
                         QStringLiteral("Standardization error\r\nYear ") + code + QStringLiteral(" not found!"));
        return TSexAge();
    }
    TSexAge cells(2 * kBands, 0.0);
    for (int band = 1; band <= kBands; ++band) {
        cells[band - 1] = query.AsFloat(QStringLiteral("m%1").arg(band));
        cells[band + kBands - 1] = query.AsFloat(QStringLiteral("v%1").arg(band));
    }
    return per1000 ? ScaledTo1000(cells) : cells;
}

double CalcIncGew(const QString &episodeTitle, int year)
{
    const int cellsInUse = 2 * Setting().fAgeGroups;
    TelPatSexAgeNr();
    const TSexAge population = ConvertSexAge(Practice().PatSexAgeNr().first());
    const TSexAge standard = ConvertSexAge(ZoekStand(QStringLiteral("N%1").arg(year), true));

    // One count per new episode of the title, grouped by the database.
    TTopQuery query;
    query.SetSql(EpisodeQuery(QStringLiteral("18*p.sex+least(p.age div 5,17) as AgeGroup,count(*) as Aantal"),
                              QStringLiteral("d.Epdia=") + SqlQuoted(episodeTitle) + QStringLiteral(" And d.Nox='1'"),
                              false) +
                 QStringLiteral(" group by 1"));
    query.Open();
    const TAgeCellFunction cellOf = AgeCellFunction();
    TSexAge counts(cellsInUse, 0.0);
    while (query.Next()) {
        const int cell = cellOf(query);
        if (cell >= 0 && cell < cellsInUse)
            counts[cell] += double(query.AsInteger(QStringLiteral("Aantal")));
    }
    double rate = 0;
    for (int cell = 0; cell < cellsInUse; ++cell)
        if (cell < population.size() && cell < standard.size() && population[cell] > 0)
            rate += counts[cell] * standard[cell] / population[cell];
    return rate;
}

TAgeSeriesChart StandardisedPatientYearsChart()
{
    TAgeSeriesChart chart;
    chart.title = QStringLiteral("Age distribution of 1000 patients over time");
    TelPatSexAgeNr();
    QVector<TSexAge> distributions;
    distributions << ScaledTo1000(ConvertSexAge(Practice().PatSexAgeNr().first()));
    chart.pointLabels << QStringLiteral("Tallion");
    const QStringList foreign = {QStringLiteral("U2000"), QStringLiteral("M2002"), QStringLiteral("E2005")};
    const QStringList foreignLabels = {QStringLiteral("USA"), QStringLiteral("Malta"), QStringLiteral("EU")};
    // Positions 1 and 2 are the USA and Malta; the Dutch standards follow.
    for (int i = 0; i < 2; ++i) {
        distributions << ConvertSexAge(ZoekStand(foreign.at(i), true));
        chart.pointLabels << foreignLabels.at(i);
        chart.statements << StandardStatement(foreign.at(i));
    }
    for (const QString &year : DutchStandardYears()) {
        distributions << ConvertSexAge(ZoekStand(QStringLiteral("N") + year, true));
        chart.pointLabels << year;
        chart.statements << StandardStatement(QStringLiteral("N") + year);
    }
    chart.statements.prepend(SexAgeNrStatement(Setting().comparingYears() ? dmPerYear : dmWholePeriod));

    chart.seriesTitles = AgeGroupLabels(Setting().fAgeGroups);
    for (int group = 0; group < chart.seriesTitles.size(); ++group) {
        QVector<double> points;
        for (const TSexAge &distribution : distributions)
            points << GroupTotal(distribution, group);
        chart.values << points;
    }
    return chart;
}

TAgeSeriesChart DutchAgeDistributionChart()
{
    TAgeSeriesChart chart;
    chart.title = QStringLiteral("(Expected) Dutch age distribution over time");
    chart.leftAxisTitle = QStringLiteral("In millions");
    QVector<TSexAge> standards;
    for (const QString &year : DutchStandardYears()) {
        standards << ConvertSexAge(ZoekStand(QStringLiteral("N") + year, false));
        chart.pointLabels << year;
        chart.statements << StandardStatement(QStringLiteral("N") + year);
    }
    chart.seriesTitles = AgeGroupLabels(Setting().fAgeGroups);
    for (int group = 0; group < chart.seriesTitles.size(); ++group) {
        QVector<double> points;
        for (const TSexAge &standard : standards)
            points << GroupTotal(standard, group) / 1000000.0;
        chart.values << points;
    }
    return chart;
}
