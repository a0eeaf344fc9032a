#pragma once

// Collects the medians that Google Benchmark reports and prints the
// benchmark's own summary: routine against statements, statements sent,
// peak memory and growth between the two scales.

#include <benchmark/benchmark.h>

#include <QHash>
#include <QString>
#include <QStringList>

#include <map>

struct TBenchFigures {
    double routineMs = -1;
    double statementsMs = -1;
    int statements = 0;  // statements the result lists
    int sent = 0;        // statements sent, lookups included
    long peakKb = 0;
};

class TBenchReporter : public benchmark::ConsoleReporter {
public:
    // Plain text: the output is kept in a file.
    TBenchReporter() : ConsoleReporter(OO_Tabular) {}
    void ReportRuns(const std::vector<Run> &runs) override;
    // Figures by "database/command"; the statement counts and memory are
    // filled in by the benchmarks themselves.
    std::map<std::string, TBenchFigures> figures;
};

// The key of a command at a scale in TBenchReporter::figures.
std::string BenchKey(const QString &database, const QString &command);

// The summary table of one scale and the growth from the small to the large.
QString SummaryText(const TBenchReporter &reporter, const QStringList &databases, const QStringList &commands,
                    double factor);
