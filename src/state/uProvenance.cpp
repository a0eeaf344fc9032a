#include "uProvenance.h"

#include "uSetting.h"
#include "uStrUtils.h"

QString TProvenance::SummaryLine() const
{
    return JoinNonEmpty(dataframe, selection, QStringLiteral("; "));
}

TProvenance CurrentProvenance()
{
    TProvenance provenance;
    if (!SessionStateExists())
        return provenance;
    const TPractice &p = Practice();
    const TSetting &s = Setting();
    const TDataframeInfo *info = FindDataframe(p.FRegType);
    provenance.dataframe = QStringLiteral("Dataframe %1").arg(DataframeDisplayCode(p.FRegType));
    if (info)
        provenance.dataframe += QStringLiteral(" (") + QString::fromLatin1(info->caption) + QLatin1Char(')');

    QStringList parts;
    if (!s.fIcpcList.isEmpty())
        parts << QStringLiteral("codes ") + s.fIcpcList.join(QLatin1Char(','));
    if (!s.fPaneDia.isEmpty() && s.fPaneDia != QLatin1String("NXO"))
        parts << QStringLiteral("status ") + s.fPaneDia;
    if (!s.fPaneEnc.isEmpty())
        parts << QStringLiteral("encounters ") + s.fPaneEnc;
    if (!s.fPanePat.isEmpty())
        parts << QStringLiteral("population ") + s.fPanePat;
    if (!s.fPaneTranch.isEmpty())
        parts << s.fPaneTranch;
    if (s.fDateFrom != p.fDateMin || s.fDateUntil != p.fDateMax)
        parts << QStringLiteral("period %1 to %2").arg(DateText(s.fDateFrom), DateText(s.fDateUntil));
    if (s.fTestAbnormal)
        parts << QStringLiteral("abnormal test results");
    provenance.selection = parts.join(QStringLiteral(", "));
    return provenance;
}
