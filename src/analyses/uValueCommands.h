#pragma once

// The commands of the value distributions and seasonal patterns: their
// statements composed from the command rows and the selection snapshot,
// run through the core routines.

#include "analyses/uAnalysisResult.h"

#include <memory>

struct TCommand;

std::unique_ptr<TAnalysisResult> RunValueCommand(const TCommand &command, const TSelection &selection);
std::unique_ptr<TAnalysisResult> RunSeasonCommand(const TCommand &command, const TSelection &selection);

// The title of a value command: "%1" in the row's title stands for the
// selected codes ("Episodes K86,T90 over time").
QString ValueCommandTitle(const TSelection &selection, const TCommand &command);
// The select list of a season command: whether a row matches the
// selection (Found 0, else 4; always 4 without a selection), its season,
// and the rows counted.
QString SeasonSelectList(const TSelection &selection, const TCommand &command);
// Whether a season command splits its rows by the selection.
bool SeasonHasSelection(const TSelection &selection, const TCommand &command);
