#pragma once

// Selection files (.tsel): the whole selection a command depends on as plain
// text, one part a line ("sex = female"), so that a table made in the program
// can be made again later, by the program or by tallion-cli. The values are
// those of tallion-cli's options (state/uSelectionText.h reads both).
//
//     # Tallion selection
//     format = 1
//     dataframe = 1
//     code-type = icpc
//     codes = K86,T90
//     sex = female
//     ages = 0-14,65+
//     ...
//
// Lines starting with # are comments. A part left out keeps the program's
// default for the dataframe; an empty "codes" selects no codes.

#include "analyses/uCodeLists.h"
#include "state/uSelection.h"

#include <QMap>
#include <QString>
#include <QStringList>

// The format this version writes, and the newest it reads.
constexpr int kSelectionFileFormat = 1;
// The extension and the filter of the file dialogs.
QString SelectionFileFilter();

// The keys of a selection file in the order it writes them (without
// "format").
QStringList SelectionFileKeys();

// A part's value and where it came from ("sel.tsel, line 4" or "--sex"),
// which a message names.
struct TSelectionValue {
    QString value;
    QString origin;
};
using TSelectionParts = QMap<QString, TSelectionValue>;

// A selection built from parts, with the code selection the side panel
// shows (codes with their labels) and what the user should know about it.
struct TSelectionRead {
    TSelection selection;
    TCodeSelection codes;
    QStringList notes;
};

// The text of a selection file for a selection.
QString SelectionFileText(const TSelection &selection);
// Writes a selection file; throws ETallionError when it cannot be written.
void WriteSelectionFile(const QString &fileName, const TSelection &selection);

// The parts of a selection file's text, checked for their form: the format
// line, known keys, each once. origin names the file in messages. Throws
// EInputError.
TSelectionParts ParseSelectionFileText(const QString &text, const QString &origin);
// The same for a file; throws EInputError when it cannot be read.
TSelectionParts ReadSelectionParts(const QString &fileName);

// The selection the parts make, from the program's defaults on their
// dataframe: every value checked, the codes looked up in the dataframe's
// list (which reads the registry). Throws EInputError with the origin of the
// bad part; nothing outside the result changes.
TSelectionRead SelectionFromParts(const TSelectionParts &parts);
// ReadSelectionParts and SelectionFromParts.
TSelectionRead ReadSelectionFile(const QString &fileName);
