/*
 * Builds selection snapshots, either copied from the session or set up from a dataframe's
 * defaults, and turns a snapshot into the provenance a result window keeps. The provenance names
 * the dataframe, with its caption where the dataframe is known. It then lists, comma-separated,
 * those selection parts whose settings or pane texts are set.
 */
#include "uSelection.h"

#include "state/uStrUtils.h"

TSelection TakeSelection()
{
    // Copies the session's current setting and practice state, so later session changes leave this
    // snapshot as it is.
    return TSelection{Setting(), Practice()};
}

TSelection DefaultSelection(QChar dataframe)
{
    TSelection selection;
    SetupDataframe(selection.setting, selection.frame, dataframe);
    return selection;
}

TProvenance ProvenanceOf(const TSelection &selection, const QStringList &statements)
{
    TProvenance provenance;
    const TPractice &p = selection.frame;
    const TSetting &s = selection.setting;
    const TDataframeInfo *info = FindDataframe(p.FRegType);
    provenance.dataframe = QStringLiteral("Dataframe %1").arg(DataframeDisplayCode(p.FRegType));
    // Without a dataframe entry the caption is left off.
    if (info)
        provenance.dataframe += QStringLiteral(" (") + QString::fromLatin1(info->caption) + QLatin1Char(')');

    QStringList parts;
    if (!s.fIcpcList.isEmpty())
        parts << QStringLiteral("codes ") + s.fIcpcList.join(QLatin1Char(','));
    // "NXO" is what StatusPaneText gives for all three letters with neither certainty restricted,
    // and it is left out like an empty pane.
    if (!s.fPaneDia.isEmpty() && s.fPaneDia != QLatin1String("NXO"))
        parts << QStringLiteral("status ") + s.fPaneDia;
    if (!s.fPaneEnc.isEmpty())
        parts << QStringLiteral("encounters ") + s.fPaneEnc;
    if (!s.fPanePat.isEmpty())
        parts << QStringLiteral("population ") + s.fPanePat.trimmed();
    if (!s.fPaneTranch.isEmpty())
        parts << s.fPaneTranch;
    // Named only when the period differs from the dataframe's own first or last date.
    if (s.fDateFrom != p.fDateMin || s.fDateUntil != p.fDateMax)
        parts << QStringLiteral("period %1 to %2").arg(DateText(s.fDateFrom), DateText(s.fDateUntil));
    if (s.fTestAbnormal)
        parts << QStringLiteral("abnormal test results");
    if (s.fSexAgeType == 1)
        parts << QStringLiteral("rates per 1000 patients");
    else if (s.fSexAgeType == 2)
        parts << QStringLiteral("comparing years");
    if (s.fAgeGroups == kBroadGroups)
        parts << QStringLiteral("7 age groups");
    provenance.selection = parts.join(QStringLiteral(", "));
    provenance.statements = statements;
    return provenance;
}
