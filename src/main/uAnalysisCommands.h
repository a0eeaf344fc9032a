#pragma once

// The analysis commands of the menus: each composes its statement, runs its
// core routine and opens the result window with the figures and the
// statements that produced them.

class TFrmTopMain;

void RegisterAnalysisCommands(TFrmTopMain &window);
