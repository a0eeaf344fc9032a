#pragma once

// The code lists a selection offers, per kind of code (fCodeType): the
// statement that lists them (code first, label second) and the checks and
// labels of a selection made from them. The selection dialogs and the
// command-line tool share them.

#include "state/uSetting.h"

#include <QString>
#include <QStringList>

// The kinds of code the lists know, with the name the command-line tool
// takes for each ("icpc", "referral-specialist", "atc3" ...).
struct TCodeKind {
    int codeType;
    const char *name;
    const char *description;
};
const QVector<TCodeKind> &CodeKinds();
// The code type of a name or number; -1 when unknown.
int CodeTypeFromName(const QString &name);

// The statement that lists the codes of a kind, ICPC codes from the table
// of an ICPC type ("1", "2" or "t").
QString CodeListStatement(int codeType, const QString &icpcType);

// A selection of codes of one kind, checked against its list.
struct TCodeSelection {
    int codeType = 0;
    QStringList codes;     // for fIcpcList, in the given order
    QStringList labels;    // one per code
    QStringList medList;   // product numbers for the medication filter
    QStringList unknown;   // codes the list does not hold
    QStringList noProducts; // ATC codes with no generic product under them
    QString caption;       // caption of the selection panel
};

// Looks the codes up in their list for the dataframe of an ICPC type; codes
// that are not there end in unknown.
TCodeSelection ResolveCodeSelection(int codeType, const QStringList &codes, const QString &icpcType);

// The list of investigations of a kind (30 all, 31 laboratory tests, 32
// other investigations), narrowed to request types (aub 1), result types
// (2) or types that are both (3); aub 0 takes them all.
QString LabCodeListStatement(int codeType, int aub);

// The generic product numbers under an ATC code (the code and all codes
// that begin with it).
QStringList AtcGenericProducts(const QString &atcCode);

// A selection of ticked codes with their labels, as a dialog lists them:
// the caption, and the product numbers the medication filter takes (the
// product numbers themselves, or the generic products under each ATC code,
// repeated where groups overlap). An ATC code without generic products
// stays selected, adds nothing, and its label says so.
TCodeSelection CodeSelectionOf(int codeType, const QStringList &codes, const QStringList &labels);

// Makes a selection of codes the selection state's: the code and product
// lists and the kind (0 for an empty selection).
void ApplyCodeSelection(TSetting &setting, const TCodeSelection &selection);

// The caption of the selection panel for a kind of code.
QString SelectionCaption(int codeType);
