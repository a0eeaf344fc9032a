#pragma once

// Top-N frequency analysis: which codes occur most often. A subject
// statement that lists the code of every matching event becomes one grouped
// count; the counts come back as a frequency list for the result window.

#include "state/uSetting.h"

enum TTopMode { tmNormal = 0, tmPerAge = 1, tmPerPractice = 2 };

struct TTopResult {
    int mode = tmNormal;
    int kind = 0;
    QString title;
    QString caption;
    TRijFreq rij;          // normal mode
    TRijFreqAge rijAge;    // per age group or per practice
    TFreqInt topAantal;    // per age group: the index events of each group
    QStringList statements;
    qint64 elapsedMs = 0;
};

// The grouped statement of a mode (the code column of kind 8 is GpkNr with
// HpkNr and Hoeveel).
QString TopStatement(const QString &sql, int kind, int mode);

// Runs the top-N analysis in the mode of the Selection menu. indexSql, when
// given, counts the index events per age band (rows AgeGroup, Aantal) for
// the per-age window's per-1000 table.
TTopResult MaakTop(const QString &title, const QString &sql, const QString &column, int kind,
                   const QString &indexSql = QString());

// The caption of a top-N window: title, the selected codes unless the title
// begins with "Top", and the selection suffix.
QString TopCaption(const QString &title);
