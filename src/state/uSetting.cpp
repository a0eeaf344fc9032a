/*
 * Holds the session's shared state and the helpers around it. A fixed catalogue describes each
 * dataframe, and SetupDataframe copies one entry into a TPractice, then resets the TSetting's
 * period, tranche labels and tranche bit set to match. CreateSessionState must run before Setting,
 * Practice or Registry are used, since those accessors assert that their object exists.
 * FreeSessionState syncs the settings store before releasing everything. The Reg* functions match
 * value names without regard to case on top of QSettings. The SQL helpers quote values for
 * statements built elsewhere.
 */
#include "uSetting.h"

#include <QRegularExpression>
#include <QSettings>

#include <memory>

// Entry j is the label of five-year band j, the same index used for bit j of an age bit set and
// for sex-age cell j.
const std::array<const char *, kBands> AgeBandLabels18 = {
    "0-4",   "5-9",   "10-14", "15-19", "20-24", "25-29", "30-34", "35-39", "40-44",
    "45-49", "50-54", "55-59", "60-64", "65-69", "70-74", "75-79", "80-84", "85+"};

const std::array<const char *, kBroadGroups> AgeBandLabels7 = {"0-4",   "5-14",  "15-24", "25-44",
                                                               "45-64", "65-74", "75+"};

// Maps each five-year band to its broad group. For example, bands 3 and 4 (15-19, 20-24) both go
// to group 2 ("15-24"), and bands 15 to 17 go to group 6 ("75+").
const std::array<int, kBands> AgeGroupMap = {0, 1, 1, 2, 2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 6, 6, 6};

// Gives the 7 broad labels only for kBroadGroups; any other value gives the 18 band labels.
QStringList AgeGroupLabels(int ageGroups)
{
    QStringList labels;
    if (ageGroups == kBroadGroups) {
        for (const char *label : AgeBandLabels7)
            labels << QString::fromLatin1(label);
    } else {
        for (const char *label : AgeBandLabels18)
            labels << QString::fromLatin1(label);
    }
    return labels;
}

TRijSexAge EmptySexAgeRows()
{
    // One row holding a default-constructed, empty TSexAge, not an empty list of rows.
    return TRijSexAge{TSexAge{}};
}

void TPractice::EmptyDenominators()
{
    fSexAgeNr = EmptySexAgeRows();
    fPatSexAgeNr = EmptySexAgeRows();
    // Mode -1 marks both caches as empty, so whoever reads DenominatorMode knows they must be
    // rebuilt.
    fDenominatorMode = -1;
}

// ---------------------------------------------------------------------------
// Catalogue

namespace {

// Takes day, month, year so the catalogue reads in the program's dd-mm-yyyy order, then reorders
// them for QDate.
QDate Dmy(int d, int m, int y)
{
    return QDate(y, m, d);
}

const QStringList &PracticesNL()
{
    static const QStringList labels = {
        QStringLiteral("Huisartsenpraktijk De Linde"),   QStringLiteral("Gezondheidscentrum Veldzicht"),
        QStringLiteral("Praktijk Van Aalst"),            QStringLiteral("Groepspraktijk Oosterpoort"),
        QStringLiteral("Huisartsen Zuiderhaven"),        QStringLiteral("Praktijk Dr. Mertens")};
    return labels;
}

const QStringList &PracticesMalta()
{
    static const QStringList labels = {
        QStringLiteral("Ta' Xbiex Family Practice"), QStringLiteral("Mosta Group Practice"),
        QStringLiteral("Dr. Camilleri's Clinic"),    QStringLiteral("Marsaskala Health Practice")};
    return labels;
}

// Both ends are included; from greater than to gives an empty list.
QStringList Years(int from, int to)
{
    QStringList years;
    for (int y = from; y <= to; ++y)
        years << QString::number(y);
    return years;
}

}  // namespace

const QVector<TDataframeInfo> &DataframeCatalogue()
{
    // Each entry follows TDataframeInfo's field order: code, caption, ICPC type, medicatie,
    // meetwaarden, comparePractices, numberOfYear, dateMin, dateMax, tranchUnit. The
    // function-local static is built on first use, and references to it stay valid for the rest of
    // the program.
    static const QVector<TDataframeInfo> catalogue = {
        {QLatin1Char('1'), "1-year dataframes, 1995-2014, ICPC-1", "1", true, true, false, 1, Dmy(1, 1, 1995),
         Dmy(1, 1, 2015), 1000000},
        {QLatin1Char('t'), "1-year dataframes, 1985-2002, pre-ICPC", "t", false, false, false, 1, Dmy(1, 1, 1985),
         Dmy(1, 1, 2003), 1000000},
        {QLatin1Char('4'), "4-year dataframe, 1997-2000, ICPC-1", "1", true, false, true, 4, Dmy(1, 1, 1997),
         Dmy(1, 1, 2001), 10000},
        {QLatin1Char('6'), "6-year dataframe, 1997-2002, ICPC-1", "1", true, true, true, 6, Dmy(1, 1, 1997),
         Dmy(1, 1, 2003), 10000},
        {QLatin1Char('9'), "11-year dataframe, 1995-2005, ICPC-1", "1", true, true, true, 11, Dmy(1, 1, 1995),
         Dmy(1, 1, 2009), 20000},
        {QLatin1Char('m'), "Malta, 1-year dataframes, 2001-2013, ICPC-2", "2", true, false, false, 1,
         Dmy(1, 1, 2001), Dmy(1, 1, 2006), 1000000},
        {QLatin1Char('n'), "Malta, 5-year dataframe, 2001-2005, ICPC-2", "2", true, false, true, 5, Dmy(1, 1, 2001),
         Dmy(1, 1, 2006), 20000},
        {QLatin1Char('o'), "Malta, 4-year dataframe, 2002-2005, ICPC-2, base population", "2", false, false, true,
         4, Dmy(1, 1, 2002), Dmy(1, 1, 2006), 20000},
        {QLatin1Char('s'), "Serbia, 2004, ICPC-2", "2", false, false, false, 1, Dmy(1, 1, 2004), Dmy(1, 1, 2005),
         1000000},
        {QLatin1Char('j'), "Japan, 1996-1998, ICPC-1", "1", false, false, false, 1, Dmy(1, 1, 1996),
         Dmy(1, 1, 1999), 100000},
        {QLatin1Char('p'), "Polen, 1997-2003, ICPC-1", "1", false, false, false, 1, Dmy(1, 11, 1996),
         Dmy(1, 11, 2003), 100000},
    };
    return catalogue;
}

const TDataframeInfo *FindDataframe(QChar code)
{
    // A linear search over the catalogue. The returned pointer points into the static vector, so
    // it does not dangle.
    for (const TDataframeInfo &info : DataframeCatalogue())
        if (info.code == code)
            return &info;
    return nullptr;
}

// For example, '9' gives "10", 't' gives "0", and 'm' gives "M".
QString DataframeDisplayCode(QChar code)
{
    if (code == QLatin1Char('9'))
        return QStringLiteral("10");
    if (code == QLatin1Char('t'))
        return QStringLiteral("0");
    return QString(code.toUpper());
}

// ---------------------------------------------------------------------------
// Global objects

namespace {

// Owns the three session objects. Each is null until CreateSessionState and null again after
// FreeSessionState.
struct TSessionState {
    std::unique_ptr<QSettings> registry;
    std::unique_ptr<TSetting> setting;
    std::unique_ptr<TPractice> practice;
};

TSessionState &State()
{
    // A function-local static, so it exists before any caller, whatever the order in which globals
    // are initialised.
    static TSessionState state;
    return state;
}

}  // namespace

void CreateSessionState()
{
    TSessionState &s = State();
    s.registry = std::make_unique<QSettings>(QStringLiteral("Velmora"), QStringLiteral("Tallion"));
    s.setting = std::make_unique<TSetting>();
    s.practice = std::make_unique<TPractice>();
    // Empties the denominator caches straight away, so DenominatorMode reports -1 from the start.
    s.practice->EmptyDenominators();
}

void FreeSessionState()
{
    TSessionState &s = State();
    // Syncs before the reset, so pending writes reach the store; without a registry there is
    // nothing to sync.
    if (s.registry)
        s.registry->sync();
    s.setting.reset();
    s.practice.reset();
    s.registry.reset();
}

bool SessionStateExists()
{
    // Tests only the setting; CreateSessionState and FreeSessionState set and clear all three
    // objects together.
    return State().setting != nullptr;
}

TSetting &Setting()
{
    // Q_ASSERT checks only in debug builds; in a release build a missing object is dereferenced.
    Q_ASSERT(State().setting);
    return *State().setting;
}

TPractice &Practice()
{
    Q_ASSERT(State().practice);
    return *State().practice;
}

QSettings &Registry()
{
    Q_ASSERT(State().registry);
    return *State().registry;
}

// ---------------------------------------------------------------------------
// Helpers

TSexAge ConvertSexAge(const TSexAge &cells, int ageGroups)
{
    if (ageGroups != kBroadGroups)
        return cells;
    // Sums the 36 cells into 14 groups. Men's cells go to 0-6 and women's cells, which start at
    // index kBands, go to 7-13. For example, men's bands 3 and 4 add into result[2], and women's
    // cells 21 and 22 add into result[9]. Cells beyond the input's size add nothing, so a short or
    // empty row yields zeros.
    TSexAge result(2 * kBroadGroups, 0.0);
    for (int j = 0; j < kBands; ++j) {
        if (j < cells.size())
            result[AgeGroupMap[j]] += cells[j];
        if (j + kBands < cells.size())
            result[AgeGroupMap[j] + kBroadGroups] += cells[j + kBands];
    }
    return result;
}

TRijSexAge ConvertSexAgeRows(const TRijSexAge &rows, int ageGroups)
{
    if (ageGroups != kBroadGroups)
        return rows;
    // Converts row by row, so the result keeps the input's row count and order.
    TRijSexAge result;
    result.reserve(rows.size());
    for (const TSexAge &row : rows)
        result << ConvertSexAge(row, ageGroups);
    return result;
}

int IndexOfCode(const QString &code, const TRijFreq &rij)
{
    // Returns the index of the first exact match, or -1 when the code is absent.
    for (int i = 0; i < rij.size(); ++i)
        if (rij[i].Code == code)
            return i;
    return -1;
}

int IndexOfCode(const QString &code, const TRijFreqAge &rij)
{
    for (int i = 0; i < rij.size(); ++i)
        if (rij[i].Code == code)
            return i;
    return -1;
}

void FillPracticeList(QChar code, QStringList &list)
{
    // Cleared first, so an unknown code leaves an empty list, and SetupDataframe then gets a
    // tranche state of 0.
    list.clear();
    switch (code.unicode()) {
    case '1':
        list = Years(1995, 2014);
        break;
    case 't':
        // The first tranche is one label covering 1985-1994, followed by the single years, for 9
        // labels in all.
        list << QStringLiteral("1985-1994") << Years(1995, 2002);
        break;
    case '4':
    case '6':
    case '9':
        list = PracticesNL();
        break;
    case 'm':
        list = Years(2001, 2005);
        break;
    case 'n':
    case 'o':
        list = PracticesMalta();
        break;
    case 'j':
        list = Years(1996, 1998);
        break;
    case 'p':
        list = Years(1998, 1999);
        break;
    default:
        break;
    }
}

int TrancheIndex(qint64 id, int blockSize, QChar regType)
{
    // Integer division picks the block. For example, id 1000123 with block 1000000 gives 1, which
    // becomes 0 in dataframe '1' and stays 1 otherwise.
    const int index = int(id / blockSize);
    return regType == QLatin1Char('1') ? index - 1 : index;
}

// The connection runs with NO_BACKSLASH_ESCAPES (see the data module), so
// doubling the quotes is all a string literal needs.
QString SqlQuoted(const QString &text)
{
    // For example, O'Neil becomes 'O''Neil'.
    QString escaped = text;
    escaped.replace(QLatin1Char('\''), QLatin1String("''"));
    return QLatin1Char('\'') + escaped + QLatin1Char('\'');
}

QString SqlNumberOrQuoted(const QString &value)
{
    // Matches an optional minus sign and 1 to 18 digits, which always fits in a qint64. So " 42 "
    // is emitted as 42, while "4e2" or "12a" is emitted quoted. The quoted form uses the untrimmed
    // value.
    static const QRegularExpression number(QStringLiteral("^-?\\d{1,18}$"));
    const QString trimmed = value.trimmed();
    return number.match(trimmed).hasMatch() ? trimmed : SqlQuoted(value);
}

QString QuotedCodeList(const QStringList &codes)
{
    // An empty list gives an empty string.
    QStringList quoted;
    for (const QString &code : codes)
        quoted << SqlQuoted(code);
    return quoted.join(QLatin1Char(','));
}

// The registry compares value names without regard to case; QSettings on
// other platforms does not, so names are matched here.
namespace {

QString ExistingKey(const QString &name)
{
    // Scans only the keys of the registry's current group and returns the first key that equals
    // name ignoring case, or an empty string when none does.
    const QStringList keys = Registry().childKeys();
    for (const QString &key : keys)
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return key;
    return QString();
}

}  // namespace

bool RegValueExists(const QString &name)
{
    return !ExistingKey(name).isEmpty();
}

int RegReadInteger(const QString &name, int defaultValue)
{
    const QString key = ExistingKey(name);
    if (key.isEmpty())
        return defaultValue;
    bool ok = false;
    // Stored text that is not an integer falls back to the default, the same as a missing key.
    const int value = Registry().value(key).toString().trimmed().toInt(&ok);
    return ok ? value : defaultValue;
}

bool RegReadBool(const QString &name, bool defaultValue)
{
    const QString key = ExistingKey(name);
    if (key.isEmpty())
        return defaultValue;
    // Accepts only true, false, 1 or 0 in any case; any other text gives the default.
    const QString text = Registry().value(key).toString().trimmed().toLower();
    if (text == QLatin1String("true") || text == QLatin1String("1"))
        return true;
    if (text == QLatin1String("false") || text == QLatin1String("0"))
        return false;
    return defaultValue;
}

QString RegReadString(const QString &name, const QString &defaultValue)
{
    const QString key = ExistingKey(name);
    if (key.isEmpty())
        return defaultValue;
    return Registry().value(key).toString();
}

void RegWrite(const QString &name, const QVariant &value)
{
    // A key stored with different case is removed first, so only one copy remains. For example,
    // writing "datefrom" over a stored "DateFrom" leaves just "datefrom".
    const QString key = ExistingKey(name);
    if (!key.isEmpty() && key != name)
        Registry().remove(key);
    Registry().setValue(name, value);
}

void SetupDataframe(QChar code)
{
    SetupDataframe(Setting(), Practice(), code);
}

void SetupDataframe(TSetting &s, TPractice &p, QChar code)
{
    // Lowered so that 'M' finds catalogue code 'm'.
    code = code.toLower();
    p.FRegType = code;
    // Unknown codes keep this 1; catalogue codes overwrite it below.
    p.fNumberOfYear = 1;

    const TDataframeInfo *info = FindDataframe(code);
    if (info) {
        p.FIcpcType = QString::fromLatin1(info->icpcType);
        p.fMedicatie = info->medicatie;
        p.fMeetwaarden = info->meetwaarden;
        p.fComparePractices = info->comparePractices;
        p.fNumberOfYear = info->numberOfYear;
        p.fDateMin = info->dateMin;
        p.fDateMax = info->dateMax;
        p.fTranchUnit = info->tranchUnit;
        // The base-population dataframe: only the base population, with its
        // rates per 1000 patients.
        if (code == QLatin1Char('o')) {
            s.fBasePopState = true;
            s.fSexAgeType = 1;
        }
    } else {
        // Fallback values for a code missing from the catalogue. FillPracticeList then gives no
        // tranches for it, so the tranche state becomes 0.
        p.FIcpcType = QStringLiteral("1");
        p.fMedicatie = false;
        p.fMeetwaarden = false;
        p.fComparePractices = false;
        p.fDateMin = QDate(1985, 1, 1);
        p.fDateMax = QDate(2003, 1, 1);
        p.fTranchUnit = 1000000;
    }
    // The selection's period is reset to the full range of the new dataframe.
    s.fDateFrom = p.fDateMin;
    s.fDateUntil = p.fDateMax;
    FillPracticeList(code, p.fPrakList);
    const int n = p.fPrakList.size();
    // Sets one bit per tranche. For example, 20 labels give (1<<20)-1 = 1048575, with every
    // tranche selected.
    s.fTranchState = n == 0 ? 0 : (qint64(1) << n) - 1;
    // The cached denominators belong to the previous dataframe, so they are emptied here.
    p.EmptyDenominators();
}
