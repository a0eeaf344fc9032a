/*
 * Converts between the selection's numeric states and text, in both directions. The pane texts for
 * status, encounters, population and tranches are short labels derived from the bit states.
 * UpdatePaneTexts recomputes them; SetSelectionPart does not. The parsing side reads one named
 * selection part from text into the setting and refuses bad input with an EInputError that names
 * the part. SelectionPartText writes a part back in words the parser reads, and code lists use
 * CSV-like quoting both ways.
 */
#include "uSelectionText.h"

#include "state/uErrors.h"
#include "state/uSelection.h"
#include "state/uStrUtils.h"

#include <QRegularExpression>

namespace {

// Five bits, one per encounter letter O, H, T, R, A; with all five set the encounter pane stays
// empty.
constexpr int kAllEncounterTypesMask = 31;
constexpr int kTelephoneItem = 2;  // item indexes of the types the "t" dataframe lacks
constexpr int kRepeatPrescriptionItem = 3;

// Runs of consecutive indexes [first, last] whose bit is set.
QList<QPair<int, int>> Runs(qint64 mask, int count)
{
    QList<QPair<int, int>> runs;
    for (int i = 0; i < count; ++i) {
        if (!((mask >> i) & 1))
            continue;
        // A set bit right after the last run's end extends that run. For example, mask 0b1101 over
        // 4 indexes gives [0,0] and [2,3].
        if (!runs.isEmpty() && runs.last().second == i - 1)
            runs.last().second = i;
        else
            runs.append({i, i});
    }
    return runs;
}

QString RunText(int from, int to)
{
    // A single index prints alone, a longer run as "from-to".
    return from == to ? QString::number(from) : QStringLiteral("%1-%2").arg(from).arg(to);
}

// A year label, "1997" or "1985-1994", as its first and last year.
bool YearSpan(const QString &label, int &from, int &to)
{
    // The trimmed label must be four digits, optionally followed by a hyphen and four more. On any
    // other label the call returns false and leaves from and to untouched.
    static const QRegularExpression span(QStringLiteral("^(\\d{4})(?:-(\\d{4}))?$"));
    const QRegularExpressionMatch match = span.match(label.trimmed());
    if (!match.hasMatch())
        return false;
    from = match.captured(1).toInt();
    // A single year is a span of one: "1997" gives 1997 to 1997.
    to = match.captured(2).isEmpty() ? from : match.captured(2).toInt();
    return true;
}

// Merges the selected year labels into ranges. A label whose first year follows the open run's
// last year extends it; any other starts a new run. For example, "1995", "1996", "1998-1999" and
// "2000" give "1995-1996,1998-2000".
QString YearsText(const QStringList &labels, qint64 mask)
{
    QStringList parts;
    int from = 0;
    int to = 0;
    bool open = false;
    for (int i = 0; i < labels.size(); ++i) {
        if (!((mask >> i) & 1))
            continue;
        int first = 0;
        int last = 0;
        if (!YearSpan(labels.at(i), first, last)) {
            // A label that is no year closes the open run first, so the output keeps the labels'
            // order.
            if (open)
                parts << RunText(from, to);
            open = false;
            parts << labels.at(i);
            continue;
        }
        if (open && first == to + 1) {
            to = last;
            continue;
        }
        if (open)
            parts << RunText(from, to);
        from = first;
        to = last;
        open = true;
    }
    if (open)
        parts << RunText(from, to);
    return parts.join(QLatin1Char(','));
}

QStringList SplitList(const QString &text)
{
    QStringList list;
    SplitToList(text, QStringLiteral(","), list, true);
    return list;
}

[[noreturn]] void Refuse(const QString &part, const QString &message)
{
    // Every parse failure ends here, with a message that starts with the part name, as in "ages:
    // ...". Being noreturn lets callers such as ParseChoice end without a return.
    throw EInputError(QStringLiteral("%1: %2").arg(part, message));
}

// A set of letters ("NX", "O,H") as a bit set over the letters given.
int LetterMask(const QString &part, const QString &text, const QString &letters)
{
    int mask = 0;
    QString compact = text.trimmed().toUpper();
    // Commas are only separators, so "O,H" and "OH" give the same mask; case is ignored.
    compact.remove(QLatin1Char(','));
    for (const QChar letter : compact) {
        const int index = letters.indexOf(letter);
        if (index < 0)
            Refuse(part, QStringLiteral("'%1' is not one of the letters %2").arg(QString(letter), letters));
        // The bit index is the letter's position in letters: with "NXO", the text "NX" gives 0b011
        // = 3. A repeated letter sets the same bit again.
        mask |= 1 << index;
    }
    // Empty or comma-only text is refused rather than yielding an empty set.
    if (mask == 0)
        Refuse(part, QStringLiteral("needs at least one letter of %1").arg(letters));
    return mask;
}

bool YesNo(const QString &part, const QString &value)
{
    // Accepts "no" or "yes" in any case, or 0 or 1; true means index 1.
    return ParseChoice(part, value, {QStringLiteral("no"), QStringLiteral("yes")}, true) == 1;
}

qint64 TrancheMask(const QString &part, const QString &text, const QStringList &labels)
{
    if (text.trimmed().compare(QLatin1String("all"), Qt::CaseInsensitive) == 0)
        return labels.isEmpty() || labels.size() > 62 ? 0 : (qint64(1) << labels.size()) - 1;
    qint64 mask = 0;
    for (const QString &item : SplitList(text)) {
        int index = labels.indexOf(item);
        bool number = false;
        const int position = item.toInt(&number);
        // A label match wins over a number. Otherwise a number from 1 to size picks by position:
        // "2" with labels "1995","1996" selects index 1.
        if (index < 0 && number && position >= 1 && position <= labels.size())
            index = position - 1;
        if (index < 0)
            Refuse(part, QStringLiteral("'%1' is not one of %2 (or their numbers from 1)")
                             .arg(item, labels.join(QStringLiteral(", "))));
        mask |= qint64(1) << index;
    }
    return mask;
}

QDate DateValue(const QString &part, const QString &text)
{
    const QDate date = ParseDateText(text.trimmed());
    // An invalid QDate from the parse is the failure signal.
    if (!date.isValid())
        Refuse(part, QStringLiteral("'%1' is not a date dd-mm-yyyy").arg(text));
    return date;
}

QString LettersOf(int mask, const QString &letters)
{
    // The reverse of LetterMask: the letters whose bits are set, in the order of letters, so a
    // non-zero mask parses back to itself.
    QString text;
    for (int i = 0; i < letters.size(); ++i)
        if ((mask >> i) & 1)
            text += letters.at(i);
    return text;
}

QString AgeBandsText(qint64 ageState)
{
    // The full band set prints as "all", which ParseAgeBands reads back as kAllAgeBands itself.
    if ((ageState & kAllAgeBands) == kAllAgeBands)
        return QStringLiteral("all");
    QStringList groups;
    for (const auto &run : Runs(ageState, kBands)) {
        // Band b covers ages 5b to 5b+4, and a run reaching the last band prints open-ended. For
        // example, band 0 plus bands 3 to the last give "0-4,15+".
        if (run.second == kBands - 1)
            groups << QString::number(5 * run.first) + QLatin1Char('+');
        else
            groups << QStringLiteral("%1-%2").arg(5 * run.first).arg(5 * run.second + 4);
    }
    return groups.join(QLatin1Char(','));
}

// The selected tranches by label, or by number from 1 where a label would
// not survive the split at commas.
QString TranchesText(const QStringList &labels, qint64 tranchState)
{
    const int n = labels.size();
    // With no labels, or more than 62, no mask can be formed, so the text is "all".
    if (n == 0 || n > 62)
        return QStringLiteral("all");
    const qint64 all = (qint64(1) << n) - 1;
    if ((tranchState & all) == all)
        return QStringLiteral("all");
    bool byNumber = false;
    for (const QString &label : labels)
        byNumber = byNumber || label.contains(QLatin1Char(',')) || label != label.trimmed();
    QStringList parts;
    for (int i = 0; i < n; ++i)
        if ((tranchState >> i) & 1)
            parts << (byNumber ? QString::number(i + 1) : labels.at(i));
    return parts.join(QLatin1Char(','));
}

QString CertaintyText(int state)
{
    // States 1 and 2 are certain and uncertain; any other value prints "both", the word the parser
    // turns into 3.
    return state == 1 ? QStringLiteral("certain") : state == 2 ? QStringLiteral("uncertain") : QStringLiteral("both");
}

QString YesNoText(bool value)
{
    return value ? QStringLiteral("yes") : QStringLiteral("no");
}

}  // namespace

// Writes N, X, O for set bits 0 to 2, then C or U for an episode certainty of 1 or 2, then c or u
// for a diagnosis certainty of 1 or 2. For example, bits 0b101 with episode 1 and diagnosis 3 give
// "NOC".
QString StatusPaneText(int noxState, int ctEpState, int ctDiaState)
{
    QString text;
    const QString letters = QStringLiteral("NXO");
    for (int i = 0; i < letters.size(); ++i)
        if ((noxState >> i) & 1)
            text += letters.at(i);
    if (ctEpState == 1)
        text += QLatin1Char('C');
    else if (ctEpState == 2)
        text += QLatin1Char('U');
    if (ctDiaState == 1)
        text += QLatin1Char('c');
    else if (ctDiaState == 2)
        text += QLatin1Char('u');
    return text;
}

// The selected initials joined by commas. With pre1995Frame, which UpdatePaneTexts sets for the
// "t" dataframe, T and R are never listed, even when their bits are set.
QString EncounterPaneText(int encState, bool pre1995Frame)
{
    if ((encState & kAllEncounterTypesMask) == kAllEncounterTypesMask)
        return QString();
    const QString initials = QStringLiteral("OHTRA");
    QStringList parts;
    for (int i = 0; i < initials.size(); ++i) {
        const bool available = !pre1995Frame || (i != kTelephoneItem && i != kRepeatPrescriptionItem);
        if (available && (encState >> i) & 1)
            parts << QString(initials.at(i));
    }
    return parts.join(QLatin1Char(','));
}

// Sex 1 or 2 gives M or F, any other value nothing. The age runs follow without a separator, and "
// b" marks the base population. For example, sex 2 with bands 0 and 1 only gives "F0-9".
QString PopulationPaneText(int sexState, qint64 ageState, bool basePop)
{
    QString text;
    if ((sexState & 3) == 1)
        text = QStringLiteral("M");
    else if ((sexState & 3) == 2)
        text = QStringLiteral("F");
    if ((ageState & kAllAgeBands) != kAllAgeBands) {
        QStringList groups;
        for (const auto &run : Runs(ageState, kBands)) {
            if (run.second == kBands - 1)
                groups << QString::number(5 * run.first) + QLatin1Char('+');
            else
                groups << QStringLiteral("%1-%2").arg(5 * run.first).arg(5 * run.second + 4);
        }
        text += groups.join(QLatin1Char(','));
    }
    if (basePop)
        text += QStringLiteral(" b");
    return text;
}

QString TranchePaneText(const QStringList &labels, qint64 tranchState, bool practices)
{
    const int n = labels.size();
    if (n == 0 || n > 62)
        return QString();
    const qint64 all = (qint64(1) << n) - 1;
    const qint64 mask = tranchState & all;
    // Empty when all tranches are selected or none are; year labels then merge through YearsText.
    if (mask == all || mask == 0)
        return QString();
    if (!practices)
        return YearsText(labels, mask);
    QStringList parts;
    int selected = 0;
    // Practices are counted from 1: mask 0b1011 gives runs [0,1] and [3,3] and so "practices
    // 1-2,4", three selected.
    for (const auto &run : Runs(mask, n)) {
        parts << RunText(run.first + 1, run.second + 1);
        selected += run.second - run.first + 1;
    }
    return (selected == 1 ? QStringLiteral("practice ") : QStringLiteral("practices ")) + parts.join(QLatin1Char(','));
}

// Recomputes all four pane texts from the states. ProvenanceOf reads these panes, so it must run
// after the states change for both to agree.
void UpdatePaneTexts(TSetting &s, const TPractice &p)
{
    s.fPaneDia = StatusPaneText(s.fNoxState, s.fCtEpState, s.fCtDiaState);
    s.fPaneEnc = EncounterPaneText(s.fEncState, p.FRegType == QLatin1Char('t'));
    s.fPanePat = PopulationPaneText(s.fSexState, s.fAgeState, s.fBasePopState);
    s.fPaneTranch = TranchePaneText(p.fPrakList, s.fTranchState, p.fComparePractices);
}

// ---------------------------------------------------------------------------
// Parsing

QString SelectionPartName(TSelectionPart part)
{
    // The part's value indexes this array, so its order follows TSelectionPart's enumerators.
    // These names also head every refusal message.
    static const char *const names[] = {"sex",          "ages",       "tranches",           "base-population",
                                        "status",       "episode-certainty", "diagnosis-certainty", "encounters",
                                        "from",         "until",      "top",                "rates",
                                        "age-groups",   "comorbidity-period", "comorbidity-side", "per-patient",
                                        "abnormal"};
    return QString::fromLatin1(names[part]);
}

// A name match in any case wins. With numbers set, a plain index from 0 to size-1 is also
// accepted, so for rates "1" means "patients". Callers with 1-based states add one.
int ParseChoice(const QString &partName, const QString &value, const QStringList &names, bool numbers)
{
    const QString trimmed = value.trimmed();
    for (int i = 0; i < names.size(); ++i)
        if (trimmed.compare(names.at(i), Qt::CaseInsensitive) == 0)
            return i;
    bool isNumber = false;
    const int index = trimmed.toInt(&isNumber);
    if (numbers && isNumber && index >= 0 && index < names.size())
        return index;
    Refuse(partName, QStringLiteral("'%1' is not one of %2").arg(value, names.join(QStringLiteral(", "))));
}

qint64 ParseAgeBands(const QString &text)
{
    const QString part = SelectionPartName(spAges);
    if (text.trimmed().compare(QLatin1String("all"), Qt::CaseInsensitive) == 0)
        return kAllAgeBands;
    qint64 mask = 0;
    for (const QString &item : SplitList(text)) {
        bool okFrom = false;
        bool okTo = true;
        int from = 0;
        int to = 0;
        // "a+" runs to the top age, taken as 89. "a-b" is a range, and a lone number gets to = -1
        // so that the check below refuses it.
        if (item.endsWith(QLatin1Char('+'))) {
            from = item.chopped(1).toInt(&okFrom);
            to = 89;
        } else {
            const QStringList bounds = item.split(QLatin1Char('-'));
            from = bounds.value(0).toInt(&okFrom);
            to = bounds.size() == 2 ? bounds.at(1).toInt(&okTo) : -1;
        }
        // Bounds must lie on band edges: from is a multiple of 5 no higher than 85, and to is one
        // less than a multiple of 5. So "5-14" gives bands 1 and 2, and "5-12" is refused.
        if (!okFrom || !okTo || from < 0 || from % 5 != 0 || to < from || (to + 1) % 5 != 0 || from > 85)
            Refuse(part, QStringLiteral("'%1' is not a range of five-year bands (0-4, 5-14, 85+ ...)").arg(item));
        // The upper band is capped at the last band, so any "to" past it stops there.
        for (int band = from / 5; band <= qMin(kBands - 1, to / 5); ++band)
            mask |= qint64(1) << band;
    }
    // Text with no items at all is refused rather than selecting no ages.
    if (mask == 0)
        Refuse(part, QStringLiteral("no age band given"));
    return mask;
}

void SetSelectionPart(TSelection &selection, TSelectionPart part, const QString &value)
{
    TSetting &s = selection.setting;
    const TPractice &p = selection.frame;
    const QString name = SelectionPartName(part);
    const QStringList certainties = {QStringLiteral("certain"), QStringLiteral("uncertain"), QStringLiteral("both")};
    switch (part) {
    case spSex:
        s.fSexState = ParseChoice(name, value, {QStringLiteral("male"), QStringLiteral("female"), QStringLiteral("both")}) + 1;
        break;
    case spAges:
        s.fAgeState = ParseAgeBands(value);
        break;
    case spTranches:
        s.fTranchState = TrancheMask(name, value, p.fPrakList);
        break;
    case spBasePopulation:
        s.fBasePopState = YesNo(name, value);
        break;
    case spStatus:
        s.fNoxState = LetterMask(name, value, QStringLiteral("NXO"));
        break;
    case spEpisodeCertainty:
        s.fCtEpState = ParseChoice(name, value, certainties) + 1;
        break;
    case spDiagnosisCertainty:
        s.fCtDiaState = ParseChoice(name, value, certainties) + 1;
        break;
    case spEncounters:
        s.fEncState = LetterMask(name, value, QStringLiteral("OHTRA"));
        break;
    case spFrom:
        s.fDateFrom = DateValue(name, value);
        break;
    case spUntil:
        s.fDateUntil = DateValue(name, value);
        break;
    case spTop:
        s.fTop40Type = ParseChoice(name, value, {QStringLiteral("normal"), QStringLiteral("age"), QStringLiteral("practice")}, true);
        break;
    case spRates:
        s.fSexAgeType = ParseChoice(name, value, {QStringLiteral("patientyears"), QStringLiteral("patients"), QStringLiteral("years")}, true);
        break;
    case spAgeGroups:
        // Only the names "5" or "broad" are read: "5" stores kBands, "broad" stores kBroadGroups.
        s.fAgeGroups = ParseChoice(name, value, {QStringLiteral("5"), QStringLiteral("broad")}) == 0 ? kBands : kBroadGroups;
        break;
    case spComorbidityPeriod: {
        const QString text = value.trimmed().toLower();
        bool number = false;
        const int days = text.toInt(&number);
        // "total" and "total-all" store the day counts 5000 and 9999, which SelectionPartText maps
        // back to the words. Any non-negative number is a count of days.
        if (text == QLatin1String("total"))
            s.fComorbPeriod = 5000;
        else if (text == QLatin1String("total-all"))
            s.fComorbPeriod = 9999;
        else if (number && days >= 0)
            s.fComorbPeriod = days;
        else
            Refuse(name, QStringLiteral("'%1' is not a number of days, total or total-all").arg(value));
        break;
    }
    case spComorbiditySide:
        s.fComorbVoorNa = ParseChoice(name, value, {QStringLiteral("both"), QStringLiteral("before"), QStringLiteral("after")}, true);
        break;
    case spPerPatient:
        s.fComorbPerPat = YesNo(name, value);
        break;
    case spAbnormal:
        s.fTestAbnormal = YesNo(name, value);
        break;
    }
}

void CheckSelectionPeriod(const TSelection &selection)
{
    const TSetting &s = selection.setting;
    const TPractice &p = selection.frame;
    if (s.fDateFrom < p.fDateMin || s.fDateUntil > p.fDateMax || s.fDateUntil <= s.fDateFrom)
        throw EInputError(QStringLiteral("from/until: the period must lie within %1 and %2, the until date after the "
                                         "from date")
                              .arg(DateText(p.fDateMin), DateText(p.fDateMax)));
}

QString SelectionPartText(const TSelection &selection, TSelectionPart part)
{
    const TSetting &s = selection.setting;
    const TPractice &p = selection.frame;
    // The words are in ParseChoice's order, so each printed word parses back to the stored index.
    // qBound keeps an out-of-range state inside the tables.
    static const char *const tops[] = {"normal", "age", "practice"};
    static const char *const rates[] = {"patientyears", "patients", "years"};
    static const char *const sides[] = {"both", "before", "after"};
    switch (part) {
    case spSex:
        return s.fSexState == 1 ? QStringLiteral("male") : s.fSexState == 2 ? QStringLiteral("female") : QStringLiteral("both");
    case spAges:
        return AgeBandsText(s.fAgeState);
    case spTranches:
        return TranchesText(p.fPrakList, s.fTranchState);
    case spBasePopulation:
        return YesNoText(s.fBasePopState);
    case spStatus:
        return LettersOf(s.fNoxState, QStringLiteral("NXO"));
    case spEpisodeCertainty:
        return CertaintyText(s.fCtEpState);
    case spDiagnosisCertainty:
        return CertaintyText(s.fCtDiaState);
    case spEncounters:
        return LettersOf(s.fEncState, QStringLiteral("OHTRA"));
    case spFrom:
        return DateText(s.fDateFrom);
    case spUntil:
        return DateText(s.fDateUntil);
    case spTop:
        return QLatin1String(tops[qBound(0, s.fTop40Type, 2)]);
    case spRates:
        return QLatin1String(rates[qBound(0, s.fSexAgeType, 2)]);
    case spAgeGroups:
        return s.fAgeGroups == kBroadGroups ? QStringLiteral("broad") : QStringLiteral("5");
    case spComorbidityPeriod:
        return s.fComorbPeriod == 5000   ? QStringLiteral("total")
               : s.fComorbPeriod == 9999 ? QStringLiteral("total-all")
                                         : QString::number(s.fComorbPeriod);
    case spComorbiditySide:
        return QLatin1String(sides[qBound(0, s.fComorbVoorNa, 2)]);
    case spPerPatient:
        return YesNoText(s.fComorbPerPat);
    case spAbnormal:
        return YesNoText(s.fTestAbnormal);
    }
    // Reached only for a value outside TSelectionPart's enumerators.
    return QString();
}

QStringList ParseCodeList(const QString &text)
{
    QStringList codes;
    QString code;
    bool quoted = false;
    bool wasQuoted = false;
    auto finish = [&] {
        // Only unquoted codes are trimmed, so a quoted code keeps its spaces.
        const QString item = wasQuoted ? code : code.trimmed();
        if (!item.isEmpty())
            codes << item;
        code.clear();
        wasQuoted = false;
    };
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (quoted) {
            if (c == QLatin1Char('"') && i + 1 < text.size() && text.at(i + 1) == QLatin1Char('"')) {
                code += c;
                ++i;
            } else if (c == QLatin1Char('"')) {
                quoted = false;
            } else {
                code += c;
            }
        } else if (c == QLatin1Char('"') && code.trimmed().isEmpty() && !wasQuoted) {
            code.clear();
            quoted = true;
            wasQuoted = true;
        } else if (c == QLatin1Char(',')) {
            finish();
        } else if (wasQuoted && !c.isSpace()) {
            Refuse(QStringLiteral("codes"), QStringLiteral("'%1' follows a quoted code without a comma").arg(c));
        } else if (!wasQuoted) {
            code += c;
        }
    }
    if (quoted)
        Refuse(QStringLiteral("codes"), QStringLiteral("a quote is not closed in %1").arg(text));
    // The last item has no comma after it, so it is finished here; after a trailing comma the
    // empty item is dropped.
    finish();
    return codes;
}

QString CodeListText(const QStringList &codes)
{
    QStringList items;
    for (const QString &code : codes) {
        const bool plain = !code.isEmpty() && !code.contains(QLatin1Char(',')) && !code.contains(QLatin1Char('"')) &&
                           code == code.trimmed();
        items << (plain ? code : QLatin1Char('"') + QString(code).replace(QLatin1String("\""), QLatin1String("\"\"")) + QLatin1Char('"'));
    }
    return items.join(QLatin1Char(','));
}
