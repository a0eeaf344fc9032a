// tallion-bench: times the analyses of a fixed suite through the routines
// the menus use, against their own statements run alone on the same
// connection, at two sizes of the registry. See README.md, "Benchmark".
//
//   tallion-bench --small tallion_scale3 --large tallion_scale12 [--factor 4]
//                 [--repetitions 5] [--no-explain] [Google Benchmark options]

#include "BenchReport.h"
#include "BenchSuite.h"

#include "analyses/uAnalyses.h"
#include "analyses/uMaakTop.h"
#include "cli/uCli.h"
#include "data/Datamod.h"
#include "state/uErrors.h"
#include "analyses/uToonSexAge.h"
#include "windows/fFqSexAge.h"
#include "windows/fTop40Result.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTextStream>
#include <QToolButton>

#include <sys/resource.h>

#include <algorithm>
#include <chrono>

namespace {

// ru_maxrss is the peak resident size of the process so far, in kilobytes on Linux; it never
// decreases. Callers divide it by 1024 for MB.
long PeakKb()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// Sorts a copy and takes the upper middle value: {4,1,3,2} sorts to {1,2,3,4} and gives index 2,
// the value 3. An empty list gives 0.
double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

// Measures wall time on the steady clock, in seconds, so changes to the system clock do not affect
// it.
double SecondsOf(const std::function<void()> &work)
{
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

struct TArguments {
    // Databases are kept in the order their options appear; the summary treats the first as small
    // and the last as large, whatever the option names. The factor is only printed.
    QStringList databases;
    double factor = 4;
    int repetitions = 5;
    bool explain = true;
};

// Takes out its own options and compacts argv, so QApplication and benchmark::Initialize see only
// the rest. The repetitions are at least 5: "--repetitions 3", or a value that toInt cannot read
// (which gives 0), become 5. A factor that cannot be read becomes 0.
TArguments ReadArguments(int &argc, char **argv)
{
    TArguments a;
    std::vector<char *> rest{argv[0]};
    for (int i = 1; i < argc; ++i) {
        const QString arg = QString::fromLocal8Bit(argv[i]);
        // An option of this program given last, with no value after it, is passed on as an unknown
        // argument.
        const bool hasValue = i + 1 < argc;
        if ((arg == QLatin1String("--small") || arg == QLatin1String("--large")) && hasValue)
            a.databases << QString::fromLocal8Bit(argv[++i]);
        else if (arg == QLatin1String("--factor") && hasValue)
            a.factor = QString::fromLocal8Bit(argv[++i]).toDouble();
        else if (arg == QLatin1String("--repetitions") && hasValue)
            a.repetitions = std::max(5, QString::fromLocal8Bit(argv[++i]).toInt());
        else if (arg == QLatin1String("--no-explain"))
            a.explain = false;
        else
            rest.push_back(argv[i]);
    }
    // The kept arguments are never more than argc, so writing them back into argv in place fits.
    for (size_t i = 0; i < rest.size(); ++i)
        argv[i] = rest[i];
    argc = int(rest.size());
    return a;
}

void RegisterCommand(TBenchReporter &reporter, const QString &database, const TBenchCommand &command,
                     int repetitions, std::shared_ptr<QStringList> statements)
{
    // The names end in "/routine" and "/statements", which ReportRuns splits off at the last
    // slash.
    const std::string key = BenchKey(database, command.name);
    benchmark::RegisterBenchmark((key + "/routine").c_str(),
                                 [&reporter, database, command, key, statements](benchmark::State &state) {
                                     // All benchmarks of every database are registered before any
                                     // of them runs, so each one selects its own database first.
                                     UseDatabase(database);
                                     for (auto _ : state) {
                                         TBenchRun run;
                                         // Manual time covers only the command; storing the
                                         // figures afterwards is not timed.
                                         state.SetIterationTime(SecondsOf([&] { run = RunBenchCommand(command); }));
                                         *statements = run.statements;
                                         // The counts are overwritten on each repetition, so the
                                         // last repetition's counts are kept.
                                         TBenchFigures &f = reporter.figures[key];
                                         f.statements = int(run.statements.size());
                                         f.sent = run.sent;
                                     }
                                     // Read once after all repetitions, so the value is the
                                     // process peak up to this point.
                                     reporter.figures[key].peakKb = PeakKb();
                                 })
        ->UseManualTime()
        ->Iterations(1)
        ->Repetitions(repetitions)
        ->ReportAggregatesOnly(true)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark((key + "/statements").c_str(),
                                 [database, statements](benchmark::State &state) {
                                     UseDatabase(database);
                                     // Replays the routine's last statements alone, on the same
                                     // connection, for the same number of repetitions.
                                     for (auto _ : state)
                                         state.SetIterationTime(SecondsOf([&] { RunStatements(*statements); }));
                                 })
        ->UseManualTime()
        ->Iterations(1)
        ->Repetitions(repetitions)
        ->ReportAggregatesOnly(true)
        ->Unit(benchmark::kMillisecond);
}

// The EXPLAIN rows of every statement of the suite on a database.
QString ExplainText(const QString &database, const QVector<TBenchCommand> &suite)
{
    // Each command runs once more to get its statements. Each statement is then sent again
    // prefixed with EXPLAIN.
    UseDatabase(database);
    QString text = QStringLiteral("\nEXPLAIN of every statement on %1\n").arg(database);
    for (const TBenchCommand &command : suite) {
        // Only commands that ran in the benchmark are explained; the reason for any skip was
        // already printed.
        if (!BenchUnavailable(command).isEmpty())
            continue;
        text += QStringLiteral("\n== %1\n").arg(command.name);
        for (const QString &statement : RunBenchCommand(command).statements) {
            text += statement + QLatin1Char('\n');
            const TQueryTable plan = Dm().Fetch(QStringLiteral("EXPLAIN ") + statement);
            const QStringList wanted = {QStringLiteral("table"), QStringLiteral("type"), QStringLiteral("key"),
                                        QStringLiteral("rows"), QStringLiteral("Extra")};
            for (const QStringList &row : plan.rows) {
                QStringList cells;
                for (const QString &field : wanted) {
                    // Columns are looked up by name, so a field that the plan lacks prints empty,
                    // as "key=".
                    const int column = plan.fields.indexOf(field);
                    cells << field + QLatin1Char('=') + (column >= 0 ? row.at(column) : QString());
                }
                text += QStringLiteral("    ") + cells.join(QStringLiteral("  ")) + QLatin1Char('\n');
            }
        }
    }
    return text;
}

// Filling a top-N window with 1000 rows: a real result of the database,
// lengthened to 1000 codes, shown whole.
QString WindowFillText(const QString &database, int repetitions)
{
    // Uses a real top result and pads it to 1000 rows. Only the opening and filling of the window
    // are timed.
    UseDatabase(database);
    std::unique_ptr<TAnalysisResult> base =
        RunAnalysis(QStringLiteral("MiEpiTop"), SelectionFromOptions({QStringLiteral("--dataframe"), QStringLiteral("1")}));
    auto *top = dynamic_cast<TTopResult *>(base.get());
    // A result of another type, or one with no rows, has nothing to copy from, so a note is
    // returned instead.
    if (!top || top->rij.isEmpty())
        return QStringLiteral("\nTop-N window with 1000 rows: no result to fill it with\n");
    // Works on a copy so the analysis result is left unchanged.
    auto result = std::make_shared<TTopResult>(*top);
    // Made-up codes cycle through the real ones with the counter appended: real code "K86" at i =
    // 0 gives "K860". Frequencies run from 1 to 97.
    for (int i = 0; result->rij.size() < 1000; ++i)
        result->rij.append(TFreq{QStringLiteral("%1%2").arg(top->rij.at(i % top->rij.size()).Code).arg(i), 1 + i % 97});
    TViewOptions all = result->InitialView();
    // Per TViewOptions, rows 0 means all rows.
    all.rows = 0;
    // An untimed first build looks up the labels of the new codes, so the repetitions time the
    // window and not these lookups.
    result->Table(all);  // the labels of the made-up codes, looked up once
    std::vector<double> seconds;
    for (int i = 0; i < repetitions; ++i) {
        seconds.push_back(SecondsOf([&] {
            // As the window opens, then "All".
            TFrmTop40Result window;
            window.SetResult(result);
            window.show();
            // Clicks "All" as a user would. processEvents then handles the pending events before
            // the timer stops.
            window.BtAll->click();
            QApplication::processEvents();
        }));
    }
    return QStringLiteral("\nTop-N window opened and filled with all its %1 rows: %2 ms (median of %3)\n")
        .arg(result->rij.size())
        .arg(Median(seconds) * 1000, 0, 'f', 1)
        .arg(repetitions);
}

// Opening a sex-age window with one block per calendar year.
QString SexAgeWindowText(const QString &database, int repetitions)
{
    UseDatabase(database);
    std::shared_ptr<TSexAgeResult> result(dynamic_cast<TSexAgeResult *>(
        RunAnalysis(QStringLiteral("MiEpiNum"), SelectionFromOptions({QStringLiteral("--dataframe"), QStringLiteral("1"),
                                                                      QStringLiteral("--rates"), QStringLiteral("years")}))
            .release()));
    // A null result means RunAnalysis gave nothing or gave a result of another type.
    if (!result)
        return QStringLiteral("\nSex-age window with yearly blocks: no result\n");
    std::vector<double> seconds;
    for (int i = 0; i < repetitions; ++i) {
        seconds.push_back(SecondsOf([&] {
            TFrmFqSexAge window;
            window.SetResult(result);
            window.show();
            QApplication::processEvents();
        }));
    }
    // The number of entries in figures.numbers is reported as the number of yearly blocks.
    return QStringLiteral("Sex-age window with %1 yearly blocks opened: %2 ms (median of %3)\n")
        .arg(result->figures.numbers.size())
        .arg(Median(seconds) * 1000, 0, 'f', 1)
        .arg(repetitions);
}

}  // namespace

int main(int argc, char **argv)
{
    // The offscreen platform lets windows open without a display. A platform the user has set is
    // kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Runs before QApplication and benchmark::Initialize so that neither sees this program's
    // options.
    TArguments arguments = ReadArguments(argc, argv);
    QApplication app(argc, argv);
    QTextStream out(stdout);
    // Either --small or --large alone is enough; with neither, the program exits with code 2.
    if (arguments.databases.isEmpty()) {
        QTextStream(stderr) << "usage: tallion-bench --small DATABASE [--large DATABASE] [--factor F]"
                               " [--repetitions N] [--no-explain]\n";
        return 2;
    }
    benchmark::Initialize(&argc, argv);
    try {
        const QVector<TBenchCommand> suite = BenchSuite();
        TBenchReporter reporter;
        QStringList commands;
        // Registration happens for every database up front. UseDatabase comes first so that
        // BenchUnavailable checks the menu state against this database.
        for (const QString &database : arguments.databases) {
            UseDatabase(database);
            for (const TBenchCommand &command : suite) {
                const QString unavailable = BenchUnavailable(command);
                if (!unavailable.isEmpty()) {
                    out << "skipped on " << database << ": " << command.name << " (" << unavailable << ")\n";
                    continue;
                }
                // Command names are collected once each, in suite order, as the summary's rows.
                if (!commands.contains(command.name))
                    commands << command.name;
                // Each command and database pair gets its own fresh statements list.
                RegisterCommand(reporter, database, command, arguments.repetitions, std::make_shared<QStringList>());
            }
        }
        // Flushing puts the skip lines before the benchmark's own output.
        out.flush();
        benchmark::RunSpecifiedBenchmarks(&reporter);
        out << SummaryText(reporter, arguments.databases, commands, arguments.factor);
        // The window timings and the EXPLAIN run use the last database given.
        out << WindowFillText(arguments.databases.last(), arguments.repetitions);
        out << SexAgeWindowText(arguments.databases.last(), arguments.repetitions);
        out << QStringLiteral("Peak memory of the process: %1 MB\n").arg(double(PeakKb()) / 1024.0, 0, 'f', 0);
        if (arguments.explain)
            out << ExplainText(arguments.databases.last(), suite);
    } catch (const ETallionError &error) {
        QTextStream(stderr) << "tallion-bench: " << error.Message() << '\n';
        return 1;
    }
    benchmark::Shutdown();
    return 0;
}
