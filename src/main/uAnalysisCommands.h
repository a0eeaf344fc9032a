#pragma once

// The analysis commands of the menus: each runs its analysis in the core on a
// snapshot of the selection and opens the result window that shows it.

#include "analyses/uAnalysisResult.h"

#include <functional>
#include <memory>

class QDialog;
class QWidget;
class TFrmTopMain;

void RegisterAnalysisCommands(TFrmTopMain &window);

// The window that shows a result, not yet shown; nullptr for a result that
// has no window.
QDialog *NewResultWindow(QWidget *owner, std::shared_ptr<const TAnalysisResult> result);

// Runs the statements of a command (work) on a worker thread while the
// window goes on; the progress window shows the item's caption after about
// a second, and the items that start commands wait. Rethrows the work's
// failure, or ECancelled after Cancel.
void RunCommandWork(TFrmTopMain &owner, const QString &item, std::function<void()> work);
