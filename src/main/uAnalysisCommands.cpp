/*
 * Registers one handler per analysis item of the command table. Each handler snapshots the
 * selection, runs the analysis on a worker thread, and builds the result window from the result's
 * dynamic type. NewResultWindow turns a shared result into an unshown window, or nullptr when
 * there is nothing to show.
 */
#include "uAnalysisCommands.h"

#include "analyses/uAnalyses.h"
#include "analyses/uCompareData.h"
#include "analyses/uCrossTab.h"
#include "analyses/uMaakTop.h"
#include "analyses/uChapterTable.h"
#include "analyses/uStandard.h"
#include "analyses/uValueDistribution.h"
#include "main/fTopMain.h"
#include "main/uCommandProgress.h"
#include "windows/fCompareData.h"
#include "analyses/uToonSexAge.h"
#include "windows/fFqSexAge.h"
#include "windows/fCrossTab.h"
#include "windows/fTop40Chart.h"
#include "windows/fTop40Result.h"
#include "windows/fTop40ResultAge.h"
#include "windows/fTopChapters.h"
#include "windows/fTopDuration.h"

#include <QApplication>

namespace {

// Age-series results get a chart window instead of a SetResult window, and the chart carries the
// result's provenance besides its data and caption.
TFrmTop40Chart *NewAgeSeriesWindow(QWidget *owner, const TAgeSeriesResult &result)
{
    TFrmTop40Chart *chart = NewAgeSeriesChart(owner, result.chart, result.caption);
    chart->SetProvenance(result.Provenance());
    return chart;
}

void RunAnalysisCommand(TFrmTopMain &owner, const TCommand &command)
{
    // The statements run on a worker thread; the window keeps painting and
    // the command can be cancelled. Its window is made here, afterwards.
    const QString item = QString::fromLatin1(command.item);
    // The worker reads this copy rather than the selection state itself.
    const TSelection snapshot = TakeSelection();
    std::shared_ptr<const TAnalysisResult> result;
    // The lambda captures locals by reference. RunCommandWork returns only after the work has
    // ended and rethrows a failure or cancellation, so the lines below run only after a completed
    // analysis.
    RunCommandWork(owner, item, [&result, &item, &snapshot] { result = RunAnalysis(item, snapshot); });
    QApplication::beep();
    owner.SetPaneRest(result->doneText);
    // A distribution without any value opens no window.
    if (QDialog *window = NewResultWindow(&owner, result))
        owner.ShowResultWindow(window, command.flags & cfModal);
}

// A result window of a kind, holding its result.
template <class TWindow, class TResult>
QDialog *WindowFor(QWidget *owner, const std::shared_ptr<const TResult> &result)
{
    auto *window = new TWindow(owner);
    window->SetResult(result);
    return window;
}

}  // namespace

// The callback passes each worker to the main window, which disables the command items while one
// runs and cancels it on close.
void RunCommandWork(TFrmTopMain &owner, const QString &item, std::function<void()> work)
{
    RunWithProgress(&owner, owner.ItemCaption(item), std::move(work),
                    [&owner](TCommandWorker *worker) { owner.SetRunningWorker(worker); });
}

// Casts are tried in order and the first match picks the window, so a result of two listed types
// gets the earlier window. An unlisted type gives nullptr.
QDialog *NewResultWindow(QWidget *owner, std::shared_ptr<const TAnalysisResult> result)
{
    if (auto top = std::dynamic_pointer_cast<const TTopResult>(result))
        return top->PlainWindow() ? WindowFor<TFrmTop40Result>(owner, top) : WindowFor<TFrmTop40ResultAge>(owner, top);
    if (auto sexAge = std::dynamic_pointer_cast<const TSexAgeResult>(result))
        return WindowFor<TFrmFqSexAge>(owner, sexAge);
    if (auto cross = std::dynamic_pointer_cast<const TCrossTabResult>(result))
        return WindowFor<TFrmCrossTab>(owner, cross);
    if (auto chart = std::dynamic_pointer_cast<const TAgeSeriesResult>(result))
        return NewAgeSeriesWindow(owner, *chart);
    if (auto comparison = std::dynamic_pointer_cast<const TCompareResult>(result))
        return WindowFor<TFrmCompareData>(owner, comparison);
    // A distribution that counts nothing opens no window.
    if (auto values = std::dynamic_pointer_cast<const TValueResult>(result))
        return values->Empty() ? nullptr : WindowFor<TFrmTopDuration>(owner, values);
    if (auto chapters = std::dynamic_pointer_cast<const TChapterResult>(result))
        return WindowFor<TFrmTopChapters>(owner, chapters);
    return nullptr;
}

void RegisterAnalysisCommands(TFrmTopMain &window)
{
    for (const TCommand &command : CommandTable()) {
        if (!IsAnalysisItem(QString::fromLatin1(command.item)))
            continue;
        const TCommand *row = &command;
        // The handler keeps a pointer to the table row rather than a copy, and passes true so that
        // the item is counted among AnalysisItems.
        window.SetHandler(QString::fromLatin1(command.item), [&window, row] { RunAnalysisCommand(window, *row); },
                          true);
    }
}
