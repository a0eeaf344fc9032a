#pragma once

// Runs every analysis command that the menus enable, through the same core
// routines as the menus, under a set of selections that together enable
// every analysis item of the test registry; each result's table is built
// too, as its window would.

#include <QChar>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVector>

struct TSweepSelection {
    QChar dataframe;
    int codeType = 0;
    QStringList codes;
};

// Selections on the test registry's fixtures: nothing selected, ICPC codes
// of every kind, referral provider types, drugs and investigations.
QVector<TSweepSelection> SweepSelections();

struct TSweepOutcome {
    QSet<QString> ran;       // items that ran through under some selection
    QStringList refused;     // "item [selection]: message" of an input refusal
    QStringList failures;    // "item [selection]: message" of any other failure
    QStringList unresolved;  // selections whose codes the registry lacks
};

TSweepOutcome RunEveryCommand(const QVector<TSweepSelection> &selections);
