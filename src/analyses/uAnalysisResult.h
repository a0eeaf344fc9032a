#pragma once

// What an analysis command hands to its result window: the selection
// snapshot its statements ran with, the statements, the caption, and the
// figures. Each kind of result builds its window's table from the figures,
// the snapshot and the view options the window offers (rows shown, the
// regrouping, the table type or standard), so that the window and
// tallion-cli show the same table.

#include "analyses/uResultTable.h"
#include "analyses/uSelectionFile.h"
#include "state/uSelection.h"

// The choices a result window offers; tallion-cli takes them as options.
struct TViewOptions {
    int rows = 20;    // rows shown: <= 0 all, else at most that many
    int regroup = 0;  // item of the regrouping choice (RegroupChoices)
    int table = 0;    // item of the table choice (TableChoices)
};

class TAnalysisResult {
public:
    virtual ~TAnalysisResult() = default;

    TSelection selection;    // the snapshot the statements ran with
    QString caption;         // the window caption
    QStringList statements;  // the statements, in the order they ran
    QString doneText;        // for the status bar: "Time elapsed: 00:01"

    // The window's table under the view options.
    virtual TResultTable Table(const TViewOptions &view) const = 0;
    // The items of the window's table choice and regrouping choice; empty
    // when the window has none.
    virtual QStringList TableChoices() const { return QStringList(); }
    virtual QStringList RegroupChoices() const { return QStringList(); }
    // The view a window opens with.
    virtual TViewOptions InitialView() const { return TViewOptions(); }
    // Whether the window shows a number of rows that the user can change.
    virtual bool HasRowChoice() const { return false; }

    TProvenance Provenance() const
    {
        TProvenance provenance = ProvenanceOf(selection, statements);
        provenance.selectionText = SelectionFileText(selection);
        return provenance;
    }
};
