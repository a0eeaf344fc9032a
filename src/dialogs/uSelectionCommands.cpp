#include "uSelectionCommands.h"

#include "main/fTopMain.h"

void RegisterSelectionCommands(TFrmTopMain &)
{
}
