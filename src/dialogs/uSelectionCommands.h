#pragma once

// The commands of the Selection menu and the Help menu that open the
// selection dialogs.

class TFrmTopMain;

void RegisterSelectionCommands(TFrmTopMain &window);
