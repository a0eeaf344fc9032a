#pragma once

// The benchmark's fixed suite: commands run through the same core routines
// as the menus, each timed whole and against its own statements alone.

#include <QString>
#include <QStringList>

#include <functional>

// What one run of a command did.
struct TBenchRun {
    QStringList statements;  // the statements the result lists, in order
    int sent = 0;            // statements sent to the server, lookups included
    int rows = 0;            // rows of the window's table
};

struct TBenchCommand {
    QString name;       // "Top 20 episodes"
    QString item;       // menu item, empty for a routine of its own
    QStringList options;  // tallion-cli selection options
    // A routine of its own (the denominators); empty for a menu item.
    std::function<TBenchRun(const QStringList &options)> routine;
};

QVector<TBenchCommand> BenchSuite();

// Whether the command can run here (its analysis exists and the dataframe
// offers it); otherwise the reason.
QString BenchUnavailable(const TBenchCommand &command);

// Runs the command once with cold caches, as a menu does on first use: the
// analysis and the table its window opens with.
TBenchRun RunBenchCommand(const TBenchCommand &command);

// Runs statements alone on the program's connection, reading every row.
void RunStatements(const QStringList &statements);

// Moves the program's connection to another database and forgets every
// cached figure of the one before.
void UseDatabase(const QString &database);
