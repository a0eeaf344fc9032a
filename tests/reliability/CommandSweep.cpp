/*
 * Runs each enabled analysis item under a list of selections and sorts what happened into four
 * lists. For each selection a fresh session is opened, and its codes are resolved against the
 * practice's ICPC type and applied to the settings. One selection snapshot then drives both the
 * menu state and every analysis run. Each result has its initial table built, and exceptions are
 * caught per item, so one failure does not stop the sweep.
 */
#include "CommandSweep.h"

#include "TestSupport.h"

#include "analyses/uAnalyses.h"
#include "analyses/uCodeLists.h"
#include "analyses/uSelectActMenu.h"
#include "state/uErrors.h"
#include "state/uSelection.h"
#include "state/uSetting.h"

QVector<TSweepSelection> SweepSelections()
{
    // Each entry is a dataframe character, a code type and the codes to select under it.
    const auto one = [](char frame, int type, const QStringList &codes) {
        return TSweepSelection{QLatin1Char(frame), type, codes};
    };
    return {
        one('1', 0, {}),
        one('t', 0, {}),
        one('6', 0, {}),
        one('1', 1, {QStringLiteral("K86")}),
        one('1', 1, {QStringLiteral("K86"), QStringLiteral("R74")}),
        one('t', 1, {QStringLiteral("K86")}),
        one('1', 2, {QStringLiteral("*50")}),
        one('1', 3, {QStringLiteral("K31")}),
        one('1', 4, {QStringLiteral("R05")}),
        one('t', 4, {QStringLiteral("R05")}),
        one('t', 2, {QStringLiteral("*50")}),
        one('1', 10, {QStringLiteral("3")}),
        one('t', 10, {QStringLiteral("3")}),
        one('1', 20, {QStringLiteral("1001")}),
        one('1', 20, {QStringLiteral("1001"), QStringLiteral("1002")}),
        one('1', 30, {QStringLiteral("6")}),
    };
}

TSweepOutcome RunEveryCommand(const QVector<TSweepSelection> &selections)
{
    TSweepOutcome outcome;
    const QStringList items = AnalysisItems();
    for (const TSweepSelection &sweep : selections) {
        const QString name = QStringLiteral("[%1 %2 %3]")
                                 .arg(sweep.dataframe)
                                 .arg(sweep.codeType)
                                 .arg(sweep.codes.join(QLatin1Char(',')));
        InitSession(sweep.dataframe);
        // With no codes the selection runs as the bare session.
        if (!sweep.codes.isEmpty()) {
            const TCodeSelection codes = ResolveCodeSelection(sweep.codeType, sweep.codes, Practice().FIcpcType);
            // A selection with any unknown code, or with no code resolved at all, is recorded as
            // unresolved and skipped.
            if (!codes.unknown.isEmpty() || codes.codes.isEmpty()) {
                outcome.unresolved << name;
                continue;
            }
            ApplyCodeSelection(Setting(), codes);
        }
        const TSelection snapshot = TakeSelection();
        const TMenuEnableState menus = MenuStateFor(snapshot);
        for (const QString &item : items) {
            if (!IsItemAvailable(menus, item))
                continue;
            try {
                const std::unique_ptr<TAnalysisResult> result = RunAnalysis(item, snapshot);
                if (result)
                    result->Table(result->InitialView());
                // A set, so an item counts once however many selections it ran under.
                outcome.ran.insert(item);
            } catch (const EInputError &error) {
                outcome.refused << item + QLatin1Char(' ') + name + QStringLiteral(": ") + error.Message();
            } catch (const ETallionError &error) {
                outcome.failures << item + QLatin1Char(' ') + name + QStringLiteral(": ") + error.Message();
            } catch (const std::exception &error) {
                outcome.failures << item + QLatin1Char(' ') + name + QStringLiteral(": ") +
                                        QString::fromLocal8Bit(error.what());
            }
        }
    }
    // The last session is freed once all selections are done.
    FreeSession();
    return outcome;
}
