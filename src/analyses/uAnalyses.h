#pragma once

// The analyses of the menus, run on a snapshot of the selection: the main
// window and tallion-cli run every analysis command through here and get
// the same result, with the window's table built from it.
//
// A new kind of result window is added in four steps: a result class
// (derived from TAnalysisResult) with its table builder in analyses/; the
// window in windows/ that renders the result's table and edits its view
// options; the command rows with their routine in uCommandTable and a case
// for the routine in RunAnalysis; and the window's case in the main
// window's ShowResult. tallion-cli then writes the new table without more
// code, its --table and --regroup options choosing among the result's own
// choices.

#include "analyses/uAnalysisResult.h"
#include "analyses/uCommandTable.h"

#include <memory>

// Whether the command of a menu item is an analysis that RunAnalysis runs.
bool IsAnalysisItem(const QString &item);
// The analysis items in menu order.
QStringList AnalysisItems();

// Runs the analysis of a command on a snapshot of the selection (with the
// command's own adjustments, such as the cleared O bit). Throws
// ETallionError when a statement fails; returns nullptr for an item that is
// no analysis.
std::unique_ptr<TAnalysisResult> RunAnalysis(const QString &item, const TSelection &selection);
