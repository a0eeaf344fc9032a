/*
 * Renders a provenance as text: a summary line of dataframe and selection joined by "; ", then
 * each statement ended with ";".
 */
#include "uProvenance.h"

#include "uStrUtils.h"

QString TProvenance::SummaryLine() const
{
    return JoinNonEmpty(dataframe, selection, QStringLiteral("; "));
}

QString TProvenance::Text(const QString &caption) const
{
    QString text = QStringLiteral("Caption: ") + caption + QLatin1Char('\n') + SummaryLine() + QLatin1Char('\n');
    for (const QString &statement : statements)
        text += statement + QStringLiteral(";\n");
    return text;
}
