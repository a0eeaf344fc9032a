/*
 * Maps a menu item to its analysis routine and runs it. FindCommand looks up the item's command.
 * Implemented lists the routines that have a runner, so IsAnalysisItem, AnalysisItems and
 * RunAnalysis agree on what counts as an analysis. RunAnalysis adjusts the snapshot with
 * CommandSelection and then dispatches on the routine, several routines sharing one runner that
 * reads the command itself. An item with no command, or with any other routine, gives nullptr.
 */
#include "uAnalyses.h"

#include "analyses/uCompareData.h"
#include "analyses/uComorbidity.h"
#include "analyses/uCrossTab.h"
#include "analyses/uEpisodeWalks.h"
#include "analyses/uMaakTop.h"
#include "analyses/uMenuTable.h"
#include "analyses/uStandard.h"
#include "analyses/uValueCommands.h"
#include "analyses/uToonSexAge.h"

namespace {

bool Implemented(TRoutine routine)
{
    // This list must match the cases of RunAnalysis's switch. A routine listed here without a case
    // falls through to the default there and yields nullptr.
    switch (routine) {
    case TRoutine::MaakTop:
    case TRoutine::StandardisedPatientYears:
    case TRoutine::DutchAgeDistribution:
    case TRoutine::CompareData:
    case TRoutine::ValueDistribution:
    case TRoutine::SeasonPattern:
    case TRoutine::SeasonPatternDd:
    case TRoutine::ToonSexAge:
    case TRoutine::ToonSexAgeNox:
    case TRoutine::PatientYears:
    case TRoutine::ListedPatients:
    case TRoutine::PatientsWithAll:
    case TRoutine::Comorbidity:
    case TRoutine::Comedication:
    case TRoutine::ComedicationDdd:
    case TRoutine::OtherEpisodes:
    case TRoutine::StartRfeCrossTab:
    case TRoutine::EpisodePairCrossTab:
    case TRoutine::InterventionsPerEpisode:
    case TRoutine::PrescriptionsPerEpisode:
        return true;
    default:
        return false;
    }
}

std::unique_ptr<TAnalysisResult> RunTop(const TCommand &command, const TSelection &selection)
{
    // The index statement is built only for a per-age top (tmPerAge); other top types pass an
    // empty string.
    const QString index =
        selection.setting.fTop40Type == tmPerAge ? IndexEventStatement(selection, command) : QString();
    return std::make_unique<TTopResult>(MaakTop(selection, CommandTitle(selection, command),
                                                ComposeStatement(selection, command),
                                                QString::fromLatin1(command.column), command.kind, index));
}

}  // namespace

bool IsAnalysisItem(const QString &item)
{
    const TCommand *command = FindCommand(item);
    // A null command means the item has no command at all, such as a name that FindCommand does
    // not know.
    return command && Implemented(command->routine);
}

QStringList AnalysisItems()
{
    QStringList items;
    for (const TMenuItemDef &def : MainMenuItems()) {
        const QString name = QString::fromLatin1(def.name);
        // Separators are skipped, and the order is that of MainMenuItems.
        if (!(def.flags & mfSeparator) && IsAnalysisItem(name))
            items << name;
    }
    return items;
}

std::unique_ptr<TAnalysisResult> RunAnalysis(const QString &item, const TSelection &snapshot)
{
    const TCommand *command = FindCommand(item);
    if (!command || !Implemented(command->routine))
        return nullptr;
    // The command's adjustments are applied to a copy, so the caller's snapshot is unchanged.
    const TSelection selection = CommandSelection(*command, snapshot);
    switch (command->routine) {
    case TRoutine::MaakTop:
        return RunTop(*command, selection);
    case TRoutine::StandardisedPatientYears:
        return RunAgeSeriesChart(selection, StandardisedPatientYearsChart);
    case TRoutine::DutchAgeDistribution:
        return RunAgeSeriesChart(selection, DutchAgeDistributionChart);
    case TRoutine::CompareData:
        return RunCompareData(selection);
    case TRoutine::ValueDistribution:
        return RunValueCommand(*command, selection);
    case TRoutine::SeasonPattern:
    case TRoutine::SeasonPatternDd:
        return RunSeasonCommand(*command, selection);
    case TRoutine::ToonSexAge:
    case TRoutine::ToonSexAgeNox:
    case TRoutine::PatientYears:
    case TRoutine::ListedPatients:
    case TRoutine::PatientsWithAll:
        return RunSexAgeCommand(*command, selection);
    case TRoutine::Comorbidity:
        // The comorbidity and comedication runners also receive the item name itself.
        return RunComorbidityTop(selection, item);
    case TRoutine::Comedication:
        return RunComedicationTop(selection, item);
    case TRoutine::ComedicationDdd:
        return RunComedicationDddTop(selection, item);
    case TRoutine::OtherEpisodes:
        // The flag passed is only whether the command's kind equals 1, or 10 for the prescriptions
        // runner.
        return RunOtherEpisodesTop(selection, command->kind == 1);
    case TRoutine::StartRfeCrossTab:
        return RunStartRfeCrossTab(selection, command->kind == 1);
    case TRoutine::EpisodePairCrossTab:
        return RunEpisodePairCrossTab(selection, command->kind == 1);
    case TRoutine::InterventionsPerEpisode:
        return RunInterventionsPerEpisode(selection);
    case TRoutine::PrescriptionsPerEpisode:
        return RunPrescriptionsPerEpisode(selection, command->kind == 10);
    default:
        return nullptr;
    }
}
