#pragma once

// The arithmetic and list handling behind the top-N tables: regrouping of
// the code lists, the ranking sort, the rows to show, the cell texts of the
// per-mille and percentage tables and their ordering, the episode classes of
// the prescriptions-per-episode tables and the chapter counters. The label
// and ATC lookups go through the data module.

#include "state/uSetting.h"

#include <QString>
#include <QVector>

#include <functional>
#include <optional>

// Maps a code to the code it is shown under; an empty result drops it.
using TCodeMap = std::function<QString(const QString &code)>;

// The list with every code mapped; codes that map to the same code are
// merged by summing their counts (element-wise for age lists), the first
// occurrence fixing the position.
TRijFreq RegroupFreq(const TRijFreq &rij, const TCodeMap &map);
TRijFreqAge RegroupFreqAge(const TRijFreqAge &rij, const TCodeMap &map);

// ICPC component regrouping of reasons for encounter and interventions by
// the item of the regrouping choice: 1 "Interventions -> *", 2 "Only
// component 1,7", 3 "Only component 2-6", 4 "Only component 2-6 -> *".
// Item 0 keeps the code.
QString IcpcComponentCode(const QString &code, int item);
// The regrouping choices of a kind of top list (empty when it has none).
const QStringList &RegroupItems(int kind);

// Laboratory test types by the test's order/result letter ("A", "U", "B"):
// 0 all, 1 both and order types, 2 both, 3 order, 4 result.
bool LabTypeKept(const QString &aub, int item);

// Referral settings: 1 "Primary care" (codes beginning with a capital
// letter), 2 "Specialist" (codes beginning with a digit); a code beginning
// with a blank, or empty, belongs to both. Item 0 keeps every code.
bool ReferralSettingMatch(const QString &code, int item);

// The mapping of a drug list by the regrouping item: 0 the generic product
// itself, 1 to 5 the ATC code complete or cut to 5, 4, 3 or 1 characters.
TCodeMap DrugCodeMap(int item);

// Label of a code as the windows show it, by kind and regrouping item; ICPC
// titles come from the table of the ICPC type ("1", "2", "t").
QString TopCodeLabel(int kind, int comboType, const QString &code, const QString &icpcType);

// Ranks by count, largest first: every position is compared with every later
// one and the two are exchanged when the later count is strictly larger.
// The order of equal counts follows from these exchanges.
void ExchangeSort(TRijFreq &rij);
// The same on element 0 of the counts.
void ExchangeSort(TRijFreqAge &rij);

// The rows a fill shows and what the spin edit and "&All" become.
// n <= 0 asks for all entries; otherwise the spin edit's value decides.
struct TRowsToShow {
    int rows = 0;
    int spinValue = 0;
    bool allEnabled = false;
};
TRowsToShow RowsToShow(int n, int spinValue, int entries);
// What a changed spin edit value becomes: below the number of codes it is
// rounded down to a multiple of 20, otherwise it is that number.
int SpinStepValue(int value, int codes);

// Half-width of the 95% interval of the proportion a / n in per mille,
// rounded; -1 when it cannot be computed (n <= 0, a > n).
int ConfidenceTerm(qint64 a, qint64 n);
// The term as a cell shows it: "?" for a <= 5, otherwise the number.
QString ConfidenceText(qint64 a, qint64 n);
// A per-mille cell: round(a * 1000 / n) followed by "±" and the term, as
// "30±11" or "4±?". Empty when n <= 0.
QString PromilleText(qint64 a, qint64 n);
// A per-mille cell against a total that is not a count of the same events
// (the per 1000 index-event table): round(a * 1000 / t) "±" the term of
// (a, round(t)). Empty when t <= 0.
QString IndexRateText(qint64 a, double t);
// One decimal, "." as separator, no "0" before the point: ".5", "12.3".
QString OneDecimal(double value);
// A cell of the "Special" table: the percentage a / s and the half-width of
// its 95% interval, one decimal each, joined by "±"; "-  " when a < 6.
QString SpecialText(qint64 a, qint64 s);

// Ordering of two cells of the per-mille and percentage tables for an
// ascending sort: a cell with "±" sorts above one without; two such cells
// compare by the number before "±", then by the number after it (a part
// that is no number counts as -1). Nothing when neither cell has a "±".
std::optional<int> CompareTopCells(const QString &a, const QString &b);

// The number a table cell stands for: the number before "±", the cell read
// as a number, or 0.
double CellNumber(const QString &text);

// The prescriptions-per-episode tables (kinds 9 and 10): the (episode,
// product, count) triples folded per episode into one entry per mapped code.
// Element 0 is the total count (kind 10: defined daily doses, from
// thousandths, rounded), elements 1 .. K the number of episodes per class.
// Products the map drops are skipped.
TRijFreqAge EpisodeClasses(const TRijFreqEpiGpk &triples, int kind, const TCodeMap &map);
int EpisodeClassCount(int kind);   // 7 for kind 9, 10 for kind 10
int EpisodeClass(int kind, qint64 value);

// The chapter breakdown of a code list: 3 groups x 17 chapters, counter =
// group * 17 + chapter position in "ABDFHKLNPRSTUWXYZ". icpcType 1 for
// reasons for encounter, 2 for interventions, 0 otherwise.
QVector<qint64> ChapterCounters(const TRijFreq &rij, int icpcType);
// Per age group: counter = group * 17 + chapter position.
QVector<qint64> ChapterCountersAge(const TRijFreqAge &rij, int groups);
int ChapterPosition(const QString &code);
