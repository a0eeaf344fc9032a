#include "uAnalysisCommands.h"

#include "analyses/uAnalyses.h"
#include "analyses/uCrossTab.h"
#include "analyses/uMaakTop.h"
#include "analyses/uStandard.h"
#include "main/fTopMain.h"
#include "windows/fCrossTab.h"
#include "windows/fTop40Chart.h"
#include "windows/fTop40Result.h"
#include "windows/fTop40ResultAge.h"

#include <QApplication>

namespace {

// A bar chart of age groups over standards or years.
TFrmTop40Chart *NewAgeSeriesChart(QWidget *owner, const TAgeSeriesResult &result)
{
    const TAgeSeriesChart &data = result.chart;
    auto *chart = new TFrmTop40Chart(owner);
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
    chart->setWindowTitle(result.caption);
    // Room for the legend of every age group.
    chart->resize(780, 600);
    chart->SetProvenance(result.Provenance());
    return chart;
}

void RunAnalysisCommand(TFrmTopMain &owner, const TCommand &command)
{
    std::shared_ptr<const TAnalysisResult> result =
        RunAnalysis(QString::fromLatin1(command.item), TakeSelection());
    QApplication::beep();
    owner.SetPaneRest(result->doneText);
    owner.ShowResultWindow(NewResultWindow(&owner, result), command.flags & cfModal);
}

}  // namespace

QDialog *NewResultWindow(QWidget *owner, std::shared_ptr<const TAnalysisResult> result)
{
    if (auto top = std::dynamic_pointer_cast<const TTopResult>(result)) {
        if (top->PlainWindow()) {
            auto *window = new TFrmTop40Result(owner);
            window->SetResult(top);
            return window;
        }
        auto *window = new TFrmTop40ResultAge(owner);
        window->SetResult(top);
        return window;
    }
    if (auto cross = std::dynamic_pointer_cast<const TCrossTabResult>(result)) {
        auto *window = new TFrmCrossTab(owner);
        window->SetResult(cross);
        return window;
    }
    if (auto chart = std::dynamic_pointer_cast<const TAgeSeriesResult>(result))
        return NewAgeSeriesChart(owner, *chart);
    return nullptr;
}

void RegisterAnalysisCommands(TFrmTopMain &window)
{
    for (const TCommand &command : CommandTable()) {
        if (!IsAnalysisItem(QString::fromLatin1(command.item)))
            continue;
        const TCommand *row = &command;
        window.SetHandler(QString::fromLatin1(command.item), [&window, row] { RunAnalysisCommand(window, *row); },
                          true);
    }
}
