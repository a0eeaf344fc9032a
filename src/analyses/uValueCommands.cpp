/*
 * Composes and runs the value-distribution and seasonal-pattern commands. A command row and the
 * selection snapshot give a title and a statement, which go to the matching core routine, and the
 * result is wrapped in its own result type. FoundCondition chooses the selection condition by the
 * column the command tests. SeasonHasSelection and SeasonSelectList both rely on it, so they agree
 * on whether rows are split.
 */
#include "uValueCommands.h"

#include "analyses/uChapterTable.h"
#include "analyses/uCommandTable.h"
#include "analyses/uValueDistribution.h"
#include "query/uMaakSql.h"

namespace {

// The condition that a row matches the selection, by the column tested.
QString FoundCondition(const TSelection &selection, const QString &column)
{
    // With no column there is no condition, so the season command runs without splitting its rows.
    if (column.isEmpty())
        return QString();
    // Column names are compared without regard to case; any other column goes to CodeCondition.
    if (column.compare(QLatin1String("m.gpknr"), Qt::CaseInsensitive) == 0)
        return MedicationCondition(selection);
    if (column.compare(QLatin1String("l.labcodeid"), Qt::CaseInsensitive) == 0)
        return InvestigationCondition(selection);
    if (column.compare(QLatin1String("rf.provtyp"), Qt::CaseInsensitive) == 0)
        return ReferralCondition(selection);
    return CodeCondition(selection, column);
}

}  // namespace

QString ValueCommandTitle(const TSelection &selection, const TCommand &command)
{
    QString title = CommandTitle(selection, command);
    // Every "%1" in the title is replaced, not only the first.
    return title.replace(QLatin1String("%1"), SelectedCodesText(selection));
}

bool SeasonHasSelection(const TSelection &selection, const TCommand &command)
{
    return !FoundCondition(selection, QString::fromLatin1(command.column)).isEmpty();
}

QString SeasonSelectList(const TSelection &selection, const TCommand &command)
{
    const QString condition = FoundCondition(selection, QString::fromLatin1(command.column));
    const QString found = condition.isEmpty() ? QStringLiteral("4") : QStringLiteral("if(") + condition + QStringLiteral(",0,4)");
    return found + QStringLiteral(" as Found,") + SeasonExpression() + QStringLiteral(" as Season,") +
           QString::fromLatin1(command.selectList);
}

std::unique_ptr<TAnalysisResult> RunValueCommand(const TCommand &command, const TSelection &selection)
{
    return std::make_unique<TValueResult>(RunValueDistribution(
        selection, ValueCommandTitle(selection, command), ComposeStatement(selection, command), command.wrapper,
        command.kind, command.appendCodes, command.summaryMode));
}

std::unique_ptr<TAnalysisResult> RunSeasonCommand(const TCommand &command, const TSelection &selection)
{
    // The doses variant is chosen by the routine alone; both variants share the same statement and
    // split.
    const bool doses = command.routine == TRoutine::SeasonPatternDd;
    return std::make_unique<TChapterResult>(RunSeasonPattern(
        selection, CommandTitle(selection, command),
        ComposeStatement(selection, command, SeasonSelectList(selection, command)),
        SeasonHasSelection(selection, command), doses));
}
