#pragma once

// Where a result came from: the dataframe, the selection it was made under and
// the statements that produced it. Every result window keeps one, shows the
// statements on request and prints the summary under its title.

#include <QString>
#include <QStringList>

struct TProvenance {
    QString dataframe;   // "Dataframe 1 (1-year dataframes, 1995-2014, ICPC-1)"
    QString selection;   // codes, status, encounter types, population, tranches, period
    QStringList statements;
    // The selection as a selection file (.tsel) holds it; empty where the
    // result depends on no selection.
    QString selectionText;

    bool IsEmpty() const { return dataframe.isEmpty() && selection.isEmpty() && statements.isEmpty(); }
    // One line for printed pages: dataframe and selection.
    QString SummaryLine() const;
    // The whole provenance of a window as text: "Caption: ", the summary
    // line, then every statement followed by ";".
    QString Text(const QString &caption) const;
};
