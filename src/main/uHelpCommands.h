#pragma once

// The commands of the Help and Info menus (help pages, documents) and the
// table export of the File menu.

#include <QString>

#include <functional>

class QMenu;
class QWidget;
class TFrmTopMain;

// Also binds F1 to the help of what the user is in (HelpContextOf).
void RegisterHelpCommands(TFrmTopMain &window);

// The help context of the open menu (and its highlighted item), else of the
// widget under the mouse: 21 "ICPC codes", 22 "Medication" of the Selection
// menu, 20 the Selection menu, 40 the Episodes menu, 90 the Medication menu,
// 900 the status bar, 1 the rest of the main window.
int HelpContextOf(const QMenu *menu, const QWidget *underMouse, const TFrmTopMain &window);

// The documents of the menu items, by item name ("MiInfoGlossary" ->
// "Glossary"); empty for other items.
QString MenuDocument(const QString &item);

// What the export asks and tells; tests replace the dialogs.
struct TExportPrompts {
    // The table name; empty when cancelled.
    std::function<QString(const QString &defaultName)> askTable;
    // The file to write; empty when cancelled.
    std::function<QString(const QString &defaultFile)> askFile;
    std::function<void(const QString &text)> inform;
};
// Replaces the dialogs; an empty member keeps the dialog.
void SetExportPrompts(TExportPrompts prompts);

// "Export datafile to XLS": asks for a table of the registry and a file,
// writes the table, and says when it was cut.
void MiFileExportXlsClick(TFrmTopMain &window);
