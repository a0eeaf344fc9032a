#pragma once

// The demo registry's own catalogues: drug products (demo data: the product
// numbers, labels and defined daily doses are made up, with DDDs close to
// the WHO values), investigations and referral provider types.

#include <QString>
#include <QVector>

struct TDrug {
    const char *atc;
    const char *name;       // generic name
    const char *form;       // "tablet", "suspension", ...
    const char *strength;   // "100mg"
    int ddd;                // thousandths of a defined daily dose per unit
    const char *dostype;    // "st" pieces, "ml", "g"
    int longQuantity;       // units of a repeat prescription
    int shortQuantity;      // units of a first or acute prescription
};

// One generic product per drug; gpknr = 10001 + index, trade products
// gpknr * 10 + 1 and + 2, prescription product 50001 + index.
const QVector<TDrug> &DemoDrugs();
int DrugGpk(int index);
int DrugHpk(int index, int variant);  // variant 0 or 1
int DrugPrk(int index);
// Indexes of the drugs with this ATC code (a code may have several forms).
QVector<int> DrugsOfAtc(const QString &atc);

struct TLabCode {
    int id;
    const char *label;
    char aub;      // 'A' order type, 'U' result type, 'B' both
    char soort;    // 'L' laboratory, 'R' imaging, 'E' electrical tracing, 'F' function test
};
const QVector<TLabCode> &DemoLabCodes();

struct TProviderType {
    const char *code;   // capital letter: primary care; digits: specialist
    const char *text;
    int kind;           // 1 primary care, 2 specialist
};
const QVector<TProviderType> &DemoProviderTypes();
