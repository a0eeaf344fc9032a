#pragma once

// The selection snapshot: everything a command depends on, copied from the
// session when the command starts. The statement builders, the analyses and
// the table builders take it as an argument, and a result window keeps the
// one its figures were made with, so that a later change of the selection
// never changes them.

#include "state/uProvenance.h"
#include "state/uSetting.h"

struct TSelection {
    // Codes, population, status, certainties, encounter types, period, the
    // top-20 mode, the rates, the age-group scheme and the comorbidity
    // settings, with the texts of the status panes.
    TSetting setting;
    // The dataframe's properties, and the denominators the command used.
    TPractice frame;

    QChar RegType() const { return frame.FRegType; }
    int AgeGroups() const { return setting.fAgeGroups; }
    // Table name of the dataframe: base + code letter ("patient1").
    QString Table(const QString &base) const { return frame.Table(base); }
    // Cells reduced to the age groups of the selection.
    TSexAge Convert(const TSexAge &cells) const { return ConvertSexAge(cells, setting.fAgeGroups); }
    TRijSexAge Convert(const TRijSexAge &rows) const { return ConvertSexAgeRows(rows, setting.fAgeGroups); }
    bool IcpcCodesSelected() const { return !setting.fIcpcList.isEmpty(); }
};

// A copy of the session's selection and dataframe state.
TSelection TakeSelection();
// The program's defaults on a dataframe, without the session: what the main
// window starts with before the preferences are read.
TSelection DefaultSelection(QChar dataframe);

// Where a result came from: the dataframe and the selection of the snapshot,
// and the statements.
TProvenance ProvenanceOf(const TSelection &selection, const QStringList &statements = QStringList());
