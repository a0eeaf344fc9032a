#include "uAnalysisCommands.h"

#include "analyses/uStandard.h"
#include "main/fTopMain.h"
#include "state/uProvenance.h"
#include "state/uStrUtils.h"
#include "windows/fTop40Chart.h"

#include <QApplication>
#include <QElapsedTimer>

namespace {

// A bar chart of age groups over standards or years.
TFrmTop40Chart *NewAgeSeriesChart(TFrmTopMain &owner, const TAgeSeriesChart &data)
{
    auto *chart = new TFrmTop40Chart(&owner);
    chart->KeepSeries(int(data.seriesTitles.size()));
    for (int s = 0; s < data.seriesTitles.size(); ++s) {
        TBarSeries *series = chart->Series(s);
        series->SetTitle(data.seriesTitles.at(s));
        for (int x = 0; x < data.pointLabels.size(); ++x)
            series->AddXY(x, data.values.at(s).value(x), data.pointLabels.at(x));
    }
    chart->AddTitleLine(data.title);
    chart->SetLegendVisible(true);
    if (!data.leftAxisTitle.isEmpty())
        chart->SetLeftAxisTitle(data.leftAxisTitle);
    chart->setWindowTitle(data.title);
    TProvenance provenance = CurrentProvenance();
    provenance.statements = data.statements;
    chart->SetProvenance(provenance);
    return chart;
}

void Finish(TFrmTopMain &owner, const QElapsedTimer &timer)
{
    QApplication::beep();
    owner.SetPaneRest(QStringLiteral("Time elapsed: ") + ElapsedMinSec(timer.elapsed()));
}

void MiPatStandClick(TFrmTopMain &owner)
{
    QElapsedTimer timer;
    timer.start();
    TFrmTop40Chart *chart = NewAgeSeriesChart(owner, StandardisedPatientYearsChart());
    Finish(owner, timer);
    owner.ShowResultWindow(chart, false);
}

void MiPatNumExpectedClick(TFrmTopMain &owner)
{
    QElapsedTimer timer;
    timer.start();
    TFrmTop40Chart *chart = NewAgeSeriesChart(owner, DutchAgeDistributionChart());
    Finish(owner, timer);
    owner.ShowResultWindow(chart, true);
}

}  // namespace

void RegisterAnalysisCommands(TFrmTopMain &window)
{
    window.SetHandler(QStringLiteral("MiPatStand"), [&window] { MiPatStandClick(window); });
    window.SetHandler(QStringLiteral("MiPatNumExpected"), [&window] { MiPatNumExpectedClick(window); });
}
