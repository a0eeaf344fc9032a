#include "uProvenance.h"

#include "uStrUtils.h"

QString TProvenance::SummaryLine() const
{
    return JoinNonEmpty(dataframe, selection, QStringLiteral("; "));
}
