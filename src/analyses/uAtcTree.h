#pragma once

// The ATC classification as a tree, read level by level from the registry:
// the anatomical groups (1 character), then the therapeutic, pharmacological
// and chemical subgroups (3, 4, 5 characters), then the substances (7), and
// under a code the generic products that carry it. A level that the table
// lacks is skipped: a code hangs under its nearest ancestor in the table.

#include <QString>
#include <QVector>

struct TAtcNode {
    QString code;        // the ATC code, or the generic product number
    QString label;
    bool product = false;      // a generic product rather than an ATC code
    bool hasChildren = false;  // codes or products below it
    QString Text() const { return code + QLatin1Char(' ') + label; }
};

// The nodes directly below an ATC code (the top groups for an empty code):
// its codes in code order, then its generic products by label.
QVector<TAtcNode> AtcChildren(const QString &atcCode);

// The codes of the table on the way from the top to the code, the code
// itself last when the table has it; empty when no part of it is there.
QStringList AtcPath(const QString &atcCode);
