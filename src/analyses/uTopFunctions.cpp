/*
 * Implements the helpers declared in the header and keeps no state between calls. The only shared
 * data are the chapter string, the plus-minus character and the static choice lists that
 * RegroupItems returns by reference. Regrouping merges entries through a hash from the mapped code
 * to its index in the result, so each list is walked once. Cell texts are built around "±" and
 * read back by CompareTopCells and CellNumber. The label and ATC lookups call Dm() at call time,
 * so they need the data module to be available.
 */
#include "uTopFunctions.h"

#include "data/Datamod.h"
#include "state/uStrUtils.h"

#include <QHash>
#include <QLocale>

#include <cmath>

namespace {

// A code's chapter is its first character's index in this string. The string has 17 characters,
// which sets the counter layout of ChapterCounters and ChapterCountersAge. A code starting with
// any other character has no chapter and is skipped.
const QString kChapters = QStringLiteral("ABDFHKLNPRSTUWXYZ");
const QChar kPlusMinus(0x00B1);

// The second character of a code (the first digit of the rubric), or a
// blank for codes too short to have one.
QChar SecondChar(const QString &code)
{
    return code.size() > 1 ? code.at(1) : QLatin1Char(' ');
}

// Only the second character counts: 3 to 6 makes a process component. A one-character code reads
// as a blank there, so it never is one.
bool IsProcessComponent(const QString &code)
{
    const QChar c = SecondChar(code);
    return c >= QLatin1Char('3') && c <= QLatin1Char('6');
}

// A part of a "±" cell as a number, -1 when it is none.
double PartNumber(const QString &part)
{
    // A part that is not a number gives -1, so it sorts below any non-negative value.
    bool ok = false;
    const double value = part.trimmed().toDouble(&ok);
    return ok ? value : -1;
}

int Compare(double a, double b)
{
    return a < b ? -1 : a > b ? 1 : 0;
}

}  // namespace

// ---------------------------------------------------------------------------
// Regrouping

TRijFreq RegroupFreq(const TRijFreq &rij, const TCodeMap &map)
{
    TRijFreq result;
    // Maps each mapped code to its index in result. For example, if A01 and A02 both map to A,
    // they become one entry A with the summed count, at the position where A01 was.
    QHash<QString, int> position;
    for (const TFreq &entry : rij) {
        const QString code = map(entry.Code);
        if (code.isEmpty())
            continue;
        const auto it = position.constFind(code);
        if (it != position.constEnd()) {
            result[it.value()].Aantal += entry.Aantal;
            continue;
        }
        position.insert(code, result.size());
        result.push_back({code, entry.Aantal});
    }
    return result;
}

TRijFreqAge RegroupFreqAge(const TRijFreqAge &rij, const TCodeMap &map)
{
    TRijFreqAge result;
    QHash<QString, int> position;
    for (const TFreqAge &entry : rij) {
        const QString code = map(entry.Code);
        if (code.isEmpty())
            continue;
        const auto it = position.constFind(code);
        if (it == position.constEnd()) {
            position.insert(code, result.size());
            result.push_back({code, entry.Aantal});
            continue;
        }
        // The sum vector grows to the longer of the two, so elements beyond the first entry's
        // length are kept; new elements start at zero.
        QVector<qint32> &sums = result[it.value()].Aantal;
        if (sums.size() < entry.Aantal.size())
            sums.resize(entry.Aantal.size());
        for (int j = 0; j < entry.Aantal.size(); ++j)
            sums[j] += entry.Aantal[j];
    }
    return result;
}

QString IcpcComponentCode(const QString &code, int item)
{
    if (item <= 0)
        return code;
    // Codes that are not process components survive items 1 and 2 unchanged and are dropped by
    // items 3 and 4.
    if (!IsProcessComponent(code))
        return item == 1 || item == 2 ? code : QString();
    // For process components, item 2 drops the code and item 3 keeps it. Item 1, item 4 and any
    // higher item replace the first character with "*" and keep the next two, so "A31" becomes
    // "*31".
    switch (item) {
    case 2:
        return QString();
    case 3:
        return code;
    default:
        return QLatin1Char('*') + code.mid(1, 2);
    }
}

bool LabTypeKept(const QString &aub, int item)
{
    // Trimming and upper-casing let " b" match "B". Item 0 and any item above 4 keep every type.
    const QString type = aub.trimmed().toUpper();
    switch (item) {
    case 1:
        return type == QLatin1String("B") || type == QLatin1String("A");
    case 2:
        return type == QLatin1String("B");
    case 3:
        return type == QLatin1String("A");
    case 4:
        return type == QLatin1String("U");
    default:
        return true;
    }
}

bool ReferralSettingMatch(const QString &code, int item)
{
    if (item <= 0)
        return true;
    // An empty code, or one starting with a blank, passes every item.
    if (code.isEmpty() || code.at(0) == QLatin1Char(' '))
        return true;
    const QChar first = code.at(0);
    if (item == 1)
        return first >= QLatin1Char('A') && first <= QLatin1Char('Z');
    // Every item above 1 uses the digit test, so it behaves like item 2.
    return first >= QLatin1Char('0') && first <= QLatin1Char('9');
}

TCodeMap DrugCodeMap(int item)
{
    // Items outside 1 to 5 keep the generic product code. The lambdas capture nothing and call
    // Dm() only when the map is applied.
    switch (item) {
    case 1:
        return [](const QString &code) { return Dm().Gpk2Atc(code); };
    case 2:
        return [](const QString &code) { return Dm().Gpk2Atc5(code); };
    case 3:
        return [](const QString &code) { return Dm().Gpk2Atc4(code); };
    case 4:
        return [](const QString &code) { return Dm().Gpk2Atc3(code); };
    case 5:
        return [](const QString &code) { return Dm().Gpk2Atc1(code); };
    default:
        return [](const QString &code) { return code; };
    }
}

QString TopCodeLabel(int kind, int comboType, const QString &code, const QString &icpcType)
{
    switch (kind) {
    case 4:
        return Dm().RefLab(code);
    case 6:
        return Dm().LabCodeLab(code);
    default:
        // Kinds above 6 are drug lists: a nonzero comboType labels the code as ATC, zero as a
        // generic product. Every other kind, apart from 4 and 6, gets an ICPC label.
        if (kind > 6)
            return comboType != 0 ? Dm().AtcLab(code) : Dm().GpkLab(code);
        return Dm().IcpcLab(code, icpcType);
    }
}

// ---------------------------------------------------------------------------
// Ranking and rows

void ExchangeSort(TRijFreq &rij)
{
    // Quadratic and not stable. Example: counts [1,3,2]. At i=0 the 3 is swapped forward, giving
    // [3,1,2]. At i=1 the 2 exceeds the 1, giving [3,2,1].
    for (int i = 0; i < rij.size(); ++i)
        for (int j = i + 1; j < rij.size(); ++j)
            if (rij[j].Aantal > rij[i].Aantal)
                std::swap(rij[i], rij[j]);
}

void ExchangeSort(TRijFreqAge &rij)
{
    // An entry with no counts ranks as 0.
    auto first = [](const TFreqAge &entry) { return entry.Aantal.isEmpty() ? 0 : entry.Aantal.first(); };
    for (int i = 0; i < rij.size(); ++i)
        for (int j = i + 1; j < rij.size(); ++j)
            if (first(rij[j]) > first(rij[i]))
                std::swap(rij[i], rij[j]);
}

TRowsToShow RowsToShow(int n, int spinValue, int entries)
{
    TRowsToShow show;
    // Example: n=1 and 55 entries. A spin value of 20 shows 20 rows and enables "&All". A spin
    // value of 60 (not below 55) shows all 55, sets the spin to 55 and disables "&All".
    if (n > 0 && spinValue < entries) {
        show.rows = spinValue;
        show.spinValue = spinValue;
        show.allEnabled = true;
        return show;
    }
    show.rows = entries;
    show.spinValue = entries;
    show.allEnabled = false;
    return show;
}

int SpinStepValue(int value, int codes)
{
    // Example: value 47 with 100 codes gives 40, and value 15 gives 0. Value 120 with 100 codes
    // gives 100.
    return value < codes ? value / 20 * 20 : codes;
}

// ---------------------------------------------------------------------------
// Cell texts

int ConfidenceTerm(qint64 a, qint64 n)
{
    if (n <= 0 || a < 0 || a > n)
        return -1;
    const double na = double(n);
    // Computes 1.96·sqrt(p(1-p)/n)·1000 with p = a/n, since a(n-a)/n³ equals p(1-p)/n. Example:
    // a=30, n=1000 gives sqrt(0.03·0.97/1000) ≈ 0.005394, times 1960 ≈ 10.57, which rounds to 11.
    return int(RoundHalfEven(1960.0 * std::sqrt(double(a) * double(n - a) / na / (na * na))));
}

QString ConfidenceText(qint64 a, qint64 n)
{
    // Small counts show "?" without computing the term.
    if (a <= 5)
        return QStringLiteral("?");
    return QString::number(ConfidenceTerm(a, n));
}

QString PromilleText(qint64 a, qint64 n)
{
    if (n <= 0)
        return QString();
    return QString::number(RoundHalfEven(double(a) * 1000.0 / double(n))) + kPlusMinus + ConfidenceText(a, n);
}

QString IndexRateText(qint64 a, double t)
{
    if (t <= 0)
        return QString();
    // The interval treats the rounded total as a count. Example: a=12, t=2400.4 gives 12000/2400.4
    // ≈ 4.999, shown as 5, with the term of (12, 2400).
    return QString::number(RoundHalfEven(double(a) * 1000.0 / t)) + kPlusMinus + ConfidenceText(a, RoundHalfEven(t));
}

QString OneDecimal(double value)
{
    QString text = QString::number(value, 'f', 1);
    // Normalises negative zero so that rounding tiny negatives shows "0.0" before the leading zero
    // is removed.
    if (text == QLatin1String("-0.0"))
        text = QStringLiteral("0.0");
    // Removes the zero before the point: 0.5 becomes ".5" and -0.5 becomes "-.5".
    if (text.startsWith(QLatin1String("0.")))
        text.remove(0, 1);
    else if (text.startsWith(QLatin1String("-0.")))
        text.remove(1, 1);
    return text;
}

QString SpecialText(qint64 a, qint64 s)
{
    if (s <= 0)
        return QString();
    if (a < 6)
        return QStringLiteral("-  ");
    const double ds = double(s);
    const double percentage = double(a) * 100.0 / ds;
    // Both parts are in percent: 196·sqrt(p(1-p)/s). The max(0, …) keeps the square root defined
    // when a exceeds s. Example: a=10, s=200 gives 5.0 and 196·sqrt(10·190/200/40000) ≈ 3.02, so
    // "5.0±3.0".
    const double halfWidth = 196.0 * std::sqrt(std::max(0.0, double(a) * (ds - double(a)) / ds / (ds * ds)));
    return OneDecimal(percentage) + kPlusMinus + OneDecimal(halfWidth);
}

std::optional<int> CompareTopCells(const QString &a, const QString &b)
{
    const int ia = a.indexOf(kPlusMinus);
    const int ib = b.indexOf(kPlusMinus);
    // Callers must order the two cells some other way when nothing is returned.
    if (ia < 0 && ib < 0)
        return std::nullopt;
    if (ia < 0)
        return -1;
    if (ib < 0)
        return 1;
    const int first = Compare(PartNumber(a.left(ia)), PartNumber(b.left(ib)));
    if (first != 0)
        return first;
    // Example: "30±11" against "30±9" has equal first parts, then 11 > 9 gives 1.
    return Compare(PartNumber(a.mid(ia + 1)), PartNumber(b.mid(ib + 1)));
}

double CellNumber(const QString &text)
{
    const int sign = text.indexOf(kPlusMinus);
    const QString part = (sign >= 0 ? text.left(sign) : text).trimmed();
    bool ok = false;
    // Reads the C format first, then the default locale (for example a comma decimal); unreadable
    // text gives 0.
    double value = part.toDouble(&ok);
    if (!ok)
        value = QLocale().toDouble(part, &ok);
    return ok ? value : 0;
}

// ---------------------------------------------------------------------------
// Episode classes

int EpisodeClassCount(int kind)
{
    // Any kind other than 10 has the seven classes of kind 9.
    return kind == 10 ? 10 : 7;
}

int EpisodeClass(int kind, qint64 value)
{
    if (kind == 10) {
        // Values are thousandths (element 0 divides the total by 1000). A value up to 6999 is
        // class 1, and anything above the last bound is class 10.
        static const qint64 upper[] = {6999, 14999, 29999, 59999, 89999, 179999, 364999, 729999, 1094999};
        for (int i = 0; i < int(std::size(upper)); ++i)
            if (value <= upper[i])
                return i + 1;
        return 10;
    }
    // Kind 9 classes are ≤1, 2, 3–4, 5–9, 10–14, 15–19 and 20 or more; zero and negative values
    // fall in class 1.
    if (value <= 1)
        return 1;
    if (value == 2)
        return 2;
    if (value <= 4)
        return 3;
    if (value <= 9)
        return 4;
    if (value <= 14)
        return 5;
    if (value <= 19)
        return 6;
    return 7;
}

TRijFreqAge EpisodeClasses(const TRijFreqEpiGpk &triples, int kind, const TCodeMap &map)
{
    // Element 0 holds the total; elements 1 to K hold the classes.
    const int elements = EpisodeClassCount(kind) + 1;
    TRijFreqAge result;
    QVector<qint64> totals;  // element 0 before the rounding of kind 10
    QHash<QString, int> position;
    QVector<QPair<QString, qint64>> episode;  // mapped code, summed count

    // Closes one episode. Each mapped code adds its summed count to the code's total and adds one
    // episode to the class of that sum. Products that map to the same code within an episode are
    // summed first, so an episode counts once per code.
    auto fold = [&]() {
        for (const auto &[code, count] : episode) {
            int index = position.value(code, -1);
            if (index < 0) {
                index = result.size();
                position.insert(code, index);
                result.push_back({code, QVector<qint32>(elements, 0)});
                totals.push_back(0);
            }
            totals[index] += count;
            result[index].Aantal[EpisodeClass(kind, count)] += 1;
        }
        episode.clear();
    };

    bool first = true;
    qint32 current = 0;
    for (const TFreqEpiGpk &triple : triples) {
        // Episodes are recognised only as runs of equal EpId, so the triples must be grouped by
        // episode. An id that appears again later starts a new episode.
        if (first || triple.EpId != current) {
            fold();
            current = triple.EpId;
            first = false;
        }
        const QString code = map(triple.GpkNr);
        if (code.isEmpty())
            continue;
        auto it = std::find_if(episode.begin(), episode.end(), [&](const auto &pair) { return pair.first == code; });
        if (it == episode.end())
            episode.push_back({code, triple.Aantal});
        else
            it->second += triple.Aantal;
    }
    // Closes the last episode, which the loop leaves open.
    fold();

    for (int i = 0; i < result.size(); ++i)
        result[i].Aantal[0] = qint32(kind == 10 ? RoundHalfEven(double(totals[i]) / 1000.0) : totals[i]);
    return result;
}

// ---------------------------------------------------------------------------
// Chapters

int ChapterPosition(const QString &code)
{
    return code.isEmpty() ? -1 : int(kChapters.indexOf(code.at(0)));
}

QVector<qint64> ChapterCounters(const TRijFreq &rij, int icpcType)
{
    const int chapters = int(kChapters.size());
    QVector<qint64> counters(3 * chapters, 0);
    for (const TFreq &entry : rij) {
        const int chapter = ChapterPosition(entry.Code);
        if (chapter < 0)
            continue;
        const QChar c = SecondChar(entry.Code);
        int group = 1;
        switch (icpcType) {
        case 1:
            // Reasons for encounter: 0–2 go to group 0, 7–9 to group 2, and anything else
            // (including a blank) to group 1.
            group = c >= QLatin1Char('0') && c <= QLatin1Char('2') ? 0 : c >= QLatin1Char('7') && c <= QLatin1Char('9') ? 2 : 1;
            break;
        case 2:
            // Interventions: 3 or 4 go to group 0, 5 to group 1, and every other character to
            // group 2.
            group = c == QLatin1Char('3') || c == QLatin1Char('4') ? 0 : c == QLatin1Char('5') ? 1 : 2;
            break;
        default:
            // Other lists use only groups 0 and 1, so the counters of group 2 stay zero.
            group = c >= QLatin1Char('0') && c <= QLatin1Char('2') ? 0 : 1;
            break;
        }
        counters[group * chapters + chapter] += entry.Aantal;
    }
    return counters;
}

QVector<qint64> ChapterCountersAge(const TRijFreqAge &rij, int groups)
{
    const int chapters = int(kChapters.size());
    QVector<qint64> counters(groups * chapters, 0);
    for (const TFreqAge &entry : rij) {
        const int chapter = ChapterPosition(entry.Code);
        if (chapter < 0)
            continue;
        // Element 0 (the total) is skipped: age group g reads element g+1. Shorter entries
        // contribute to fewer groups.
        for (int g = 0; g < groups && g + 1 < entry.Aantal.size(); ++g)
            counters[g * chapters + chapter] += entry.Aantal[g + 1];
    }
    return counters;
}

const QStringList &RegroupItems(int kind)
{
    static const QStringList rfe = {QStringLiteral("All ICPC codes"), QStringLiteral("Interventions -> *"),
                                    QStringLiteral("Only component 1,7"), QStringLiteral("Only component 2-6"),
                                    QStringLiteral("Only component 2-6 -> *")};
    static const QStringList interventions = {QStringLiteral("All ICPC codes"), QStringLiteral("Interventions -> *")};
    static const QStringList referrals = {QStringLiteral("All referrals"), QStringLiteral("Primary care"),
                                          QStringLiteral("Specialist")};
    static const QStringList lab = {QStringLiteral("Both, order and result types"),
                                    QStringLiteral("Both and order types"), QStringLiteral("only both types"),
                                    QStringLiteral("only order types"), QStringLiteral("only result types")};
    static const QStringList drugs = {QStringLiteral("Generic drugs"), QStringLiteral("ATC codes: complete"),
                                      QStringLiteral("ATC codes: 5 characters"), QStringLiteral("ATC codes: 4 characters"),
                                      QStringLiteral("ATC codes: 3 characters"), QStringLiteral("ATC codes: 1 character")};
    // Static, so the returned reference stays valid after the call. Kinds 7 and 8 share the drug
    // list; any other kind gets the empty list.
    static const QStringList none;
    switch (kind) {
    case 2:
        return rfe;
    case 3:
        return interventions;
    case 4:
        return referrals;
    case 6:
        return lab;
    case 7:
    case 8:
        return drugs;
    default:
        return none;
    }
}

