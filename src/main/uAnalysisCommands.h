#pragma once

// The analysis commands of the menus: each runs its analysis in the core on a
// snapshot of the selection and opens the result window that shows it.

#include "analyses/uAnalysisResult.h"

#include <memory>

class QDialog;
class QWidget;
class TFrmTopMain;

void RegisterAnalysisCommands(TFrmTopMain &window);

// The window that shows a result, not yet shown; nullptr for a result that
// has no window.
QDialog *NewResultWindow(QWidget *owner, std::shared_ptr<const TAnalysisResult> result);
