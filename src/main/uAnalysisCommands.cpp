#include "uAnalysisCommands.h"

#include "analyses/uCommandTable.h"
#include "analyses/uMaakTop.h"
#include "analyses/uSexAgeNr.h"
#include "analyses/uStandard.h"
#include "main/fTopMain.h"
#include "state/uProvenance.h"
#include "state/uStrUtils.h"
#include "windows/fTop40Chart.h"
#include "windows/fTop40Result.h"
#include "windows/fTop40ResultAge.h"

#include <QApplication>
#include <QElapsedTimer>

namespace {

TProvenance ProvenanceOf(const QStringList &statements)
{
    TProvenance provenance = CurrentProvenance();
    provenance.statements = statements;
    return provenance;
}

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
    // Room for the legend of every age group.
    chart->resize(780, 600);
    chart->SetProvenance(ProvenanceOf(data.statements));
    return chart;
}

void Finish(TFrmTopMain &owner, const QElapsedTimer &timer)
{
    QApplication::beep();
    owner.SetPaneRest(QStringLiteral("Time elapsed: ") + ElapsedMinSec(timer.elapsed()));
}

// "Standardized patient-years over time" shows its chart modeless, "Dutch
// age-distribution from 1990 to 2050" modally.
void ShowAgeSeriesChart(TFrmTopMain &owner, TAgeSeriesChart (*make)(), bool modal)
{
    QElapsedTimer timer;
    timer.start();
    TFrmTop40Chart *chart = NewAgeSeriesChart(owner, make());
    Finish(owner, timer);
    owner.ShowResultWindow(chart, modal);
}

// A top list in the window of its mode: the plain window, or the per-age
// window for age groups and practices.
void ShowTopResult(TFrmTopMain &owner, const TTopResult &result, const TProvenance &provenance)
{
    if (result.mode == tmNormal) {
        auto *window = new TFrmTop40Result(&owner);
        window->SetTopType(result.kind);
        window->SetTopAantal(0);
        window->SetTopRij(result.rij);
        window->setWindowTitle(result.caption);
        window->SetProvenance(provenance);
        owner.ShowResultWindow(window, false);
        return;
    }
    auto *window = new TFrmTop40ResultAge(&owner);
    window->SetTopType(result.kind);
    window->SetTopAgeSel(result.mode == tmPerAge);
    window->SetTopRij(result.rijAge);
    window->SetTopAantal(result.topAantal);
    window->setWindowTitle(result.caption);
    window->SetProvenance(provenance);
    owner.ShowResultWindow(window, false);
}

void RunTopCommand(TFrmTopMain &owner, const TCommand &command)
{
    // The status selection (the O bit for the episode tops) comes back
    // however the command ends.
    TStatusGuard guard(command);
    const QString sql = ComposeStatement(command);
    const QString index = Setting().fTop40Type == tmPerAge ? IndexEventStatement(command) : QString();
    const TTopResult result =
        MaakTop(CommandTitle(command), sql, QString::fromLatin1(command.column), command.kind, index);
    // The window divides by the denominators of the whole period (or of each
    // year); their statement belongs to the figures too.
    QStringList statements = result.statements;
    if (result.mode != tmPerPractice)
        statements << SexAgeNrStatement(Setting().comparingYears() ? dmPerYear : dmWholePeriod);
    const TProvenance provenance = ProvenanceOf(statements);
    QApplication::beep();
    owner.SetPaneRest(QStringLiteral("Time elapsed: ") + ElapsedMinSec(result.elapsedMs));
    ShowTopResult(owner, result, provenance);
}

}  // namespace

void RegisterAnalysisCommands(TFrmTopMain &window)
{
    for (const TCommand &command : CommandTable()) {
        if (command.routine != TRoutine::MaakTop)
            continue;
        const TCommand *row = &command;
        window.SetHandler(QString::fromLatin1(command.item), [&window, row] { RunTopCommand(window, *row); }, true);
    }
    window.SetHandler(
        QStringLiteral("MiPatStand"), [&window] { ShowAgeSeriesChart(window, StandardisedPatientYearsChart, false); },
        true);
    window.SetHandler(
        QStringLiteral("MiPatNumExpected"), [&window] { ShowAgeSeriesChart(window, DutchAgeDistributionChart, true); },
        true);
}
