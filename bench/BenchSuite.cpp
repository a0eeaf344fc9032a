/*
 * Defines the fixed suite of benchmark commands and the steps that run them. Most commands name a
 * menu item and tallion-cli selection options and run through RunAnalysis. The three denominator
 * commands instead carry a routine of their own that calls MaakSexAgeNr and lists the statement
 * from SexAgeNrStatement. RunBenchCommand clears the caches before each run and counts the
 * statements sent on Dm()'s counter, while RunStatements replays the listed statements alone so
 * the two timings can be compared. UseDatabase switches the connection and clears the same caches,
 * so no figure from one database carries over to the next.
 */
#include "BenchSuite.h"

#include "analyses/uAnalyses.h"
#include "analyses/uSelectActMenu.h"
#include "analyses/uSexAgeNr.h"
#include "cli/uCli.h"
#include "data/Datamod.h"
#include "state/uErrors.h"

namespace {

// Builds the selection from the options, runs MaakSexAgeNr for the mode, and lists the single
// statement that SexAgeNrStatement gives for it. Rows stay 0, and sent is filled in by
// RunBenchCommand.
TBenchRun Denominators(const QStringList &options, int mode)
{
    TSelection selection = SelectionFromOptions(options);
    MaakSexAgeNr(selection, mode);
    TBenchRun run;
    run.statements << SexAgeNrStatement(selection, mode);
    return run;
}

TBenchCommand Menu(const QString &name, const QString &item, const QStringList &options)
{
    // An empty routine is what makes BenchUnavailable and RunBenchCommand treat the command as a
    // menu item.
    return TBenchCommand{name, item, options, {}};
}

TBenchCommand DenominatorCommand(const QString &name, int mode, const QStringList &options)
{
    // The mode is captured by value. The item stays empty because the routine alone decides what
    // runs.
    return TBenchCommand{name, QString(), options, [mode](const QStringList &o) { return Denominators(o, mode); }};
}

}  // namespace

QVector<TBenchCommand> BenchSuite()
{
    // The options use the syntax that SelectionFromOptions reads.
    const QString d = QStringLiteral("--dataframe");
    const QString c = QStringLiteral("--codes");
    return {
        Menu(QStringLiteral("Top 20 episodes"), QStringLiteral("MiEpiTop"), {d, QStringLiteral("1")}),
        Menu(QStringLiteral("Medication for an episode (K86)"), QStringLiteral("MiEpiMed"),
             {d, QStringLiteral("1"), c, QStringLiteral("K86")}),
        Menu(QStringLiteral("Top 20 prescribed DD's"), QStringLiteral("MiMedTopDd"), {d, QStringLiteral("1")}),
        Menu(QStringLiteral("Top 20 per age group"), QStringLiteral("MiEpiTop"),
             {d, QStringLiteral("1"), QStringLiteral("--top"), QStringLiteral("age")}),
        Menu(QStringLiteral("Distribution of episodes"), QStringLiteral("MiEpiNum"), {d, QStringLiteral("1")}),
        Menu(QStringLiteral("Distribution of episodes per year"), QStringLiteral("MiEpiNum"),
             {d, QStringLiteral("1"), QStringLiteral("--rates"), QStringLiteral("years")}),
        Menu(QStringLiteral("Standardised rates per practice"), QStringLiteral("MiEpiTop"),
             {d, QStringLiteral("4"), QStringLiteral("--top"), QStringLiteral("practice")}),
        Menu(QStringLiteral("Duration of episodes (K86)"), QStringLiteral("MiEpiDuration"),
             {d, QStringLiteral("1"), c, QStringLiteral("K86")}),
        Menu(QStringLiteral("Episodes over time (R74)"), QStringLiteral("MiEpiTime"),
             {d, QStringLiteral("1"), c, QStringLiteral("R74")}),
        Menu(QStringLiteral("Seasonal pattern of episodes (R74)"), QStringLiteral("MiEpiSeason"),
             {d, QStringLiteral("1"), c, QStringLiteral("R74")}),
        Menu(QStringLiteral("Comorbid episode titles, 30 days (K86)"), QStringLiteral("MiEpiComEpiTitles"),
             {d, QStringLiteral("1"), c, QStringLiteral("K86"), QStringLiteral("--comorbidity-period"), QStringLiteral("30")}),
        Menu(QStringLiteral("Start-RFE cross table (R74)"), QStringLiteral("MiEpiCrossRfe"),
             {d, QStringLiteral("1"), c, QStringLiteral("R74")}),
        Menu(QStringLiteral("Interventions per episode (R74)"), QStringLiteral("MiEpiIntEpi"),
             {d, QStringLiteral("1"), c, QStringLiteral("R74")}),
        Menu(QStringLiteral("Patients with all episodes (K86, T90)"), QStringLiteral("MiEpiPatAll"),
             {d, QStringLiteral("1"), c, QStringLiteral("K86,T90")}),
        DenominatorCommand(QStringLiteral("Denominators, whole period"), dmWholePeriod, {d, QStringLiteral("1")}),
        DenominatorCommand(QStringLiteral("Denominators per year"), dmPerYear, {d, QStringLiteral("1")}),
        DenominatorCommand(QStringLiteral("Denominators per practice"), dmPerPractice, {d, QStringLiteral("4")}),
    };
}

QString BenchUnavailable(const TBenchCommand &command)
{
    // A command with its own routine is always taken as available; only menu items are checked.
    if (command.routine)
        return QString();
    if (!IsAnalysisItem(command.item))
        return QStringLiteral("%1 is not an analysis of this build").arg(command.item);
    // Building the selection can throw ETallionError, for example on a bad option. The error's
    // message becomes the reason, so the command is skipped instead of ending the whole run.
    try {
        const TSelection selection = SelectionFromOptions(command.options);
        if (!IsItemAvailable(MenuStateFor(selection), command.item))
            return QStringLiteral("%1 is not offered for this dataframe").arg(command.item);
    } catch (const ETallionError &error) {
        return error.Message();
    }
    return QString();
}

TBenchRun RunBenchCommand(const TBenchCommand &command)
{
    // Clearing both caches before every run makes each repetition a cold run, like the first use
    // from a menu.
    Dm().ClearCaches();
    ClearDenominatorCache();
    // The counter is read before the run; the difference taken after it counts everything sent,
    // lookups included.
    const int before = Dm().StatementCount();
    TBenchRun run;
    if (command.routine) {
        run = command.routine(command.options);
    } else {
        const std::unique_ptr<TAnalysisResult> result = RunAnalysis(command.item, SelectionFromOptions(command.options));
        // RunAnalysis returns nullptr for an item that is no analysis. Throwing here stops the
        // benchmark instead of timing an empty run.
        if (!result)
            throw ETallionError(QStringLiteral("%1 gave no result").arg(command.item));
        // Building the opening table is part of the timed work, as it is when a window opens.
        run.rows = result->Table(result->InitialView()).RowCount();
        run.statements = result->statements;
    }
    run.sent = Dm().StatementCount() - before;
    return run;
}

void RunStatements(const QStringList &statements)
{
    for (const QString &statement : statements) {
        TTopQuery query;
        query.SetSql(statement);
        query.Open();
        // Reading every row makes the timing include the fetch, not just the opening of the query.
        while (query.Next()) {
        }
    }
}

void UseDatabase(const QString &database)
{
    Dm().Connection();  // reads the settings before they are changed
    TConnectionSettings settings = Dm().ConnectionSettings();
    // Returning early on the same database keeps the caches. Each benchmark calls this before it
    // runs, so the call is cheap unless the database really changes.
    if (settings.database == database)
        return;
    settings.database = database;
    Dm().SetConnectionSettings(settings);
    // After the switch, cached figures would belong to the old database, so both caches are
    // cleared.
    Dm().ClearCaches();
    ClearDenominatorCache();
}
