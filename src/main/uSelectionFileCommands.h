#pragma once

// "Open selection..." and "Save selection..." of the File menu: the whole
// selection in a selection file (.tsel) and back.

#include <QString>

#include <functional>

class TFrmTopMain;

// The file dialogs, replaceable by tests: each returns the chosen file,
// empty when cancelled.
struct TSelectionFilePrompts {
    std::function<QString(const QString &folder)> askOpen;
    std::function<QString(const QString &suggested)> askSave;
};
// Replaces the dialogs; an empty member keeps the dialog.
void SetSelectionFilePrompts(TSelectionFilePrompts prompts);

// Reads a selection file and makes it the window's selection; a file that
// cannot be read or does not fit the registry throws EInputError and
// changes nothing.
void OpenSelectionFile(TFrmTopMain &window, const QString &fileName);

void RegisterSelectionFileCommands(TFrmTopMain &window);
