/*
 * Gathers the medians that Google Benchmark reports and turns them into a plain-text summary.
 * TBenchReporter::ReportRuns still prints the usual console table. It then files each median
 * aggregate under its "database/command" key, splitting the run name at its last slash to tell the
 * routine timing from the statements timing. SummaryText reads those figures back through
 * BenchKey. It writes one table per database in the order given and, when there are two or more
 * databases, the growth of the routine's time from the first to the last.
 */
#include "BenchReport.h"

namespace {

// Names are "database/command/routine" or "database/command/statements".
void Split(const std::string &name, std::string &key, std::string &part)
{
    // The name is cut at its last slash. For "db/Top 20 episodes/routine" the key is "db/Top 20
    // episodes" and the part is "routine". With no slash, rfind gives npos, so the key is the
    // whole name and the part is empty; the entry is still created but neither time is set.
    const size_t slash = name.rfind('/');
    key = name.substr(0, slash);
    part = slash == std::string::npos ? std::string() : name.substr(slash + 1);
}

QString Ms(double ms)
{
    // A negative value is the unset default of TBenchFigures and prints as "-". Below 10 ms two
    // decimals are kept (3.456 gives "3.46"), otherwise one (123.46 gives "123.5").
    return ms < 0 ? QStringLiteral("-") : QString::number(ms, 'f', ms < 10 ? 2 : 1);
}

}  // namespace

void TBenchReporter::ReportRuns(const std::vector<Run> &runs)
{
    ConsoleReporter::ReportRuns(runs);
    for (const Run &run : runs) {
        // Only the median aggregate is kept; the mean, the standard deviation and the single
        // repetitions are only printed by the console reporter.
        if (run.run_type != Run::RT_Aggregate || run.aggregate_name != "median")
            continue;
        std::string key, part;
        Split(run.run_name.function_name, key, part);
        // operator[] creates the entry with its -1 defaults, so whichever of the routine and
        // statements runs comes first starts it.
        TBenchFigures &f = figures[key];
        const double ms = run.GetAdjustedRealTime();  // the benchmarks report in milliseconds
        if (part == "routine")
            f.routineMs = ms;
        else if (part == "statements")
            f.statementsMs = ms;
    }
}

std::string BenchKey(const QString &database, const QString &command)
{
    // Joins with '/' so the result equals the key that Split cuts from "database/command/routine".
    return QString(database + QLatin1Char('/') + command).toStdString();
}

QString SummaryText(const TBenchReporter &reporter, const QStringList &databases, const QStringList &commands,
                    double factor)
{
    QString text;
    for (const QString &database : databases) {
        text += QStringLiteral("\n%1\n").arg(database);
        // The header widths match the row widths below, so the columns line up; a negative width
        // such as -44 left-aligns the text.
        text += QStringLiteral("%1 %2 %3 %4 %5 %6 %7\n")
                    .arg(QStringLiteral("command"), -44)
                    .arg(QStringLiteral("routine ms"), 11)
                    .arg(QStringLiteral("stmts ms"), 10)
                    .arg(QStringLiteral("ratio"), 6)
                    .arg(QStringLiteral("listed"), 7)
                    .arg(QStringLiteral("sent"), 5)
                    .arg(QStringLiteral("peak MB"), 8);
        for (const QString &command : commands) {
            const auto it = reporter.figures.find(BenchKey(database, command));
            // A command skipped on this database has no figures and gets no row.
            if (it == reporter.figures.end())
                continue;
            const TBenchFigures &f = it->second;
            // A ratio is shown only when both times are set and positive: 120 ms against 40 ms
            // gives "3.00".
            const QString ratio = f.routineMs > 0 && f.statementsMs > 0
                                      ? QString::number(f.routineMs / f.statementsMs, 'f', 2)
                                      : QStringLiteral("-");
            text += QStringLiteral("%1 %2 %3 %4 %5 %6 %7\n")
                        .arg(command.left(44), -44)
                        .arg(Ms(f.routineMs), 11)
                        .arg(Ms(f.statementsMs), 10)
                        .arg(ratio, 6)
                        .arg(f.statements, 7)
                        .arg(f.sent, 5)
                        .arg(double(f.peakKb) / 1024.0, 8, 'f', 0);
        }
    }
    // Growth needs both a first and a last database, so a single database ends the text here.
    if (databases.size() < 2)
        return text;
    text += QStringLiteral("\nGrowth of the routine's time from %1 to %2 (%3 times the data)\n")
                .arg(databases.first(), databases.last())
                .arg(factor);
    for (const QString &command : commands) {
        const auto small = reporter.figures.find(BenchKey(databases.first(), command));
        const auto large = reporter.figures.find(BenchKey(databases.last(), command));
        // Skips a command missing on either database, and one whose first routine time is unset or
        // zero, so there is never a division by zero.
        if (small == reporter.figures.end() || large == reporter.figures.end() || small->second.routineMs <= 0)
            continue;
        // For example, 50 ms on the first database and 200 ms on the last give "4.00x".
        text += QStringLiteral("%1 %2x\n")
                    .arg(command.left(44), -44)
                    .arg(large->second.routineMs / small->second.routineMs, 6, 'f', 2);
    }
    return text;
}
