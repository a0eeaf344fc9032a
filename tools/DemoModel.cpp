/*
 * Describes how often each episode type starts, as a table of TCondition records. The table is
 * built through a small chained builder, so each entry sets only the fields it needs and leaves
 * the rest at their defaults. The rate looks up a 7-slot array by BroadAgeGroup. The season weight
 * limits starts to a month window or raises them in winter, and its peak of 1 + winter is the
 * bound the patient writer's rejection sampling relies on.
 */
#include "DemoModel.h"

#include <cmath>

// The result is always 0 to 6, so it is a valid index into the 7-element rate arrays. Boundaries
// are exclusive above: age 44 gives 3 and age 45 gives 4. A negative age falls into group 0.
int BroadAgeGroup(int age)
{
    if (age < 5)
        return 0;
    if (age < 15)
        return 1;
    if (age < 25)
        return 2;
    if (age < 45)
        return 3;
    if (age < 65)
        return 4;
    if (age < 75)
        return 5;
    return 6;
}

double TCondition::rate(int sex, int age) const
{
    // Sex 0 selects the men's array; any other value selects the women's. For R74, a woman aged 30
    // is in group 3 and gets 125.
    return (sex == 0 ? men : women)[BroadAgeGroup(age)];
}

double TCondition::seasonWeight(int month) const
{
    // The month window is inclusive and is only used when monthFrom is set. With months(10, 11),
    // December weighs 0.
    if (monthFrom > 0 && (month < monthFrom || month > monthTo))
        return 0;
    // Cosine with its peak in January: with winter 0.7, January gives 1.7 and July gives 0.3. With
    // winter 1.0, July gives 0, and 1 + winter is the maximum that SeasonalDay samples against.
    return 1 + winter * std::cos(2 * M_PI * (month - 1) / 12.0);
}

namespace {

// Splitting with SkipEmptyParts means repeated spaces add no empty entries, and an empty text
// gives an empty list.
QStringList Words(const char *text)
{
    return QString::fromLatin1(text).split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

// QString::toInt returns 0 for a word that is not a number, so such a word adds id 0.
QVector<int> Numbers(const char *text)
{
    QVector<int> numbers;
    for (const QString &word : Words(text))
        numbers << word.toInt();
    return numbers;
}

// Each setter returns *this so calls can be chained. The conversion operator copies the finished
// condition into the table's initializer list.
struct TBuilder {
    TCondition c;
    TBuilder(const char *code, bool chronic, std::array<double, 7> men, std::array<double, 7> women)
    {
        c.code = QString::fromLatin1(code);
        c.chronic = chronic;
        c.men = men;
        c.women = women;
    }
    TBuilder &season(double amplitude) { c.winter = amplitude; return *this; }
    TBuilder &months(int from, int to) { c.monthFrom = from; c.monthTo = to; return *this; }
    // Sets the symptom list together with the chance that the first line's diagnosis is one of
    // these symptoms.
    TBuilder &symptoms(const char *codes, double first) { c.symptoms = Words(codes); c.symptomFirst = first; return *this; }
    // repeats defaults to 0, which acute entries rely on; chronic entries pass both values.
    TBuilder &visits(double followUps, double repeats = 0) { c.followUps = followUps; c.repeats = repeats; return *this; }
    TBuilder &drugs(const char *atc, double chance) { c.drugs = Words(atc); c.drugChance = chance; return *this; }
    TBuilder &labs(const char *ids, double chance) { c.labs = Numbers(ids); c.labChance = chance; return *this; }
    TBuilder &refer(const char *types, double chance) { c.referrals = Words(types); c.referChance = chance; return *this; }
    TBuilder &process(const char *numbers) { c.processes = Words(numbers); return *this; }
    TBuilder &administrative() { c.administrative = true; return *this; }
    operator TCondition() const { return c; }
};

// Acute and Chronic differ only in the chronic flag, which changes how the rates and followUps are
// read.
TBuilder Acute(const char *code, std::array<double, 7> men, std::array<double, 7> women)
{
    return TBuilder(code, false, men, women);
}

TBuilder Chronic(const char *code, std::array<double, 7> men, std::array<double, 7> women)
{
    return TBuilder(code, true, men, women);
}

}  // namespace

// Built once. An all-zero array, such as the men's row of W11, gives a rate of 0 for every age,
// and the planner then skips that condition for that sex. Entries without season() keep winter at
// 0 and so have no seasonal variation.
const QVector<TCondition> &DemoConditions()
{
    // Age groups: 0-4, 5-14, 15-24, 25-44, 45-64, 65-74, 75+.
    static const QVector<TCondition> conditions = {
        // Respiratory, peaking in winter.
        Acute("R74", {420, 200, 100, 85, 80, 85, 95}, {400, 210, 150, 125, 105, 105, 105})
            .season(0.7).symptoms("R05 R07 R21 A03", 0.15).visits(0.2).drugs("R01AA05 N02BE01", 0.15)
            .process("31"),
        Acute("R78", {110, 45, 25, 25, 35, 65, 100}, {100, 45, 30, 35, 45, 65, 90})
            .season(0.7).symptoms("R05 R02 A03", 0.4).visits(0.5).drugs("J01CA04 J01AA02", 0.5)
            .labs("4", 0.1).process("31 39"),
        Acute("R80", {30, 30, 25, 22, 20, 22, 25}, {30, 30, 25, 25, 22, 22, 25})
            .season(1.0).symptoms("A03 R05 A04", 0.3).visits(0.2).drugs("N02BE01", 0.3).process("31"),
        Acute("R75", {4, 15, 25, 30, 28, 20, 15}, {5, 18, 40, 45, 38, 25, 18})
            .season(0.5).symptoms("N01 R07", 0.2).visits(0.3).drugs("J01CA04 J01AA02 R01AA05", 0.6)
            .process("31"),
        Acute("R05", {60, 35, 22, 28, 32, 38, 45}, {55, 35, 28, 35, 38, 40, 45})
            .season(0.5).symptoms("R05", 0).visits(0.2).labs("103", 0.04).process("31"),
        Acute("H71", {260, 80, 10, 5, 3, 3, 3}, {240, 80, 10, 5, 3, 3, 3})
            .season(0.4).symptoms("H01 A03", 0.2).visits(0.4).drugs("J01CA04 N02BE01", 0.5)
            .refer("5", 0.05).process("31"),
        Acute("F70", {80, 20, 8, 8, 9, 10, 15}, {85, 22, 10, 10, 10, 12, 16})
            .season(0.2).visits(0.15).drugs("S01AA01", 0.7).process("31"),
        Acute("H81", {10, 15, 12, 18, 28, 40, 55}, {10, 15, 12, 16, 26, 38, 50})
            .symptoms("H01", 0.1).visits(0.2).process("51"),
        // Urinary, skin, digestive.
        Acute("U71", {4, 3, 3, 5, 10, 22, 40}, {12, 18, 65, 70, 62, 72, 95})
            .symptoms("U01 U02", 0.3).visits(0.3).drugs("J01XE01 J01EA01", 0.65).labs("18 19 20", 0.6)
            .refer("12", 0.025).process("35"),
        Acute("S88", {35, 25, 25, 25, 25, 25, 28}, {40, 28, 32, 32, 30, 28, 30})
            .symptoms("S02 S06", 0.2).visits(0.3).drugs("D07AB02", 0.6).refer("4", 0.05).process("31"),
        Acute("S87", {80, 30, 10, 5, 3, 3, 3}, {80, 30, 12, 6, 4, 3, 3})
            .symptoms("S02 S06", 0.2).visits(0.4).drugs("D07AB02", 0.7).refer("4", 0.075).process("31"),
        Acute("S74", {5, 18, 30, 30, 30, 30, 30}, {5, 15, 20, 22, 25, 28, 30})
            .symptoms("S02 S06", 0.2).visits(0.2).drugs("D01AC02", 0.7).process("31"),
        Acute("D73", {110, 40, 28, 25, 20, 20, 25}, {105, 40, 32, 28, 22, 22, 25})
            .season(0.3).symptoms("D11 D10 A03", 0.3).visits(0.2).labs("29", 0.05).process("31"),
        // Musculoskeletal and other symptom episodes.
        Acute("L03", {0, 4, 28, 58, 60, 50, 45}, {0, 5, 30, 62, 60, 50, 48})
            .symptoms("L03", 0).visits(0.5).drugs("M01AE01 N02BE01 M01AB05", 0.5).labs("104", 0.03)
            .refer("F", 0.375).process("31 57"),
        Acute("L86", {0, 0, 4, 14, 20, 15, 10}, {0, 0, 4, 14, 18, 14, 10})
            .symptoms("L03", 0.4).visits(0.8).drugs("M01AB05 N02BE01", 0.5).refer("F 7 9", 0.6).process("31"),
        Acute("L77", {0, 15, 25, 10, 5, 3, 3}, {0, 14, 22, 10, 6, 4, 4})
            .visits(0.3).drugs("M01AE01", 0.3).labs("104", 0.02).refer("F", 0.25).process("31 54"),
        Acute("N01", {0, 18, 28, 25, 15, 10, 10}, {0, 22, 40, 35, 20, 12, 10})
            .symptoms("N01", 0).visits(0.2).drugs("N02BE01 M01AE01", 0.4).refer("7", 0.05).process("31"),
        Acute("N17", {0, 3, 5, 8, 15, 25, 40}, {0, 3, 8, 12, 20, 32, 50})
            .symptoms("N17", 0).visits(0.3).labs("1 5", 0.2).process("31"),
        Acute("A04", {5, 8, 25, 25, 22, 22, 28}, {5, 10, 40, 40, 30, 28, 30})
            .symptoms("A04", 0).visits(0.4).labs("1 3 5 14", 0.6).process("34 45"),
        Acute("P06", {2, 3, 8, 14, 20, 28, 40}, {2, 3, 12, 20, 28, 38, 50})
            .symptoms("P06", 0).visits(0.3).drugs("N05CD07 N05BA01", 0.4).process("58"),
        // Prevention and administration.
        Acute("A98", {0, 0, 2, 4, 40, 540, 640}, {0, 0, 2, 4, 45, 560, 660})
            .months(10, 11).visits(0).drugs("J07BB02", 0.95).process("44"),
        Acute("A97", {20, 15, 30, 35, 30, 25, 25}, {20, 15, 35, 40, 32, 25, 25})
            .visits(0).process("62").administrative(),
        // Chronic conditions with long episodes and repeat prescriptions.
        Chronic("K86", {0, 0, 2, 30, 150, 300, 350}, {0, 0, 3, 30, 160, 350, 450})
            .visits(3, 2).drugs("C07AB02 C09AA02 C03AA03 C08CA01", 0.85).labs("11 12 100", 0.25)
            .refer("3", 0.025).process("31"),
        Chronic("T90", {0, 0, 1, 10, 60, 120, 140}, {0, 0, 1, 8, 50, 110, 140})
            .visits(4, 2.5).drugs("A10BA02 A10BB09", 0.9).labs("6 5 21 11", 0.6).refer("6 D", 0.125)
            .process("31 34"),
        Chronic("R96", {30, 60, 50, 40, 40, 50, 50}, {25, 50, 55, 50, 45, 50, 50})
            .visits(1.5, 1.5).drugs("R03AC02 R03BA02", 0.9).labs("101", 0.15).refer("13", 0.05).process("31 39"),
        Chronic("P76", {0, 0, 10, 25, 25, 20, 20}, {0, 2, 25, 50, 50, 40, 40})
            .visits(4, 2.5).drugs("N06AB05 N06AB04 N06AB06", 0.8).refer("P M 11", 0.15).process("58"),
        Chronic("T93", {0, 0, 0, 20, 100, 150, 120}, {0, 0, 0, 15, 90, 150, 120})
            .visits(1, 2).drugs("C10AA01 C10AA05", 0.85).labs("21 7 16", 0.4).process("34"),
        Chronic("K77", {0, 0, 0, 1, 10, 40, 100}, {0, 0, 0, 1, 8, 35, 110})
            .visits(4, 3).drugs("C03CA01 C09AA02", 0.9).labs("11 12 100", 0.3).refer("3", 0.125)
            .process("31 42"),
        Chronic("K74", {0, 0, 0, 5, 40, 100, 120}, {0, 0, 0, 2, 20, 60, 90})
            .visits(3, 2.5).drugs("B01AC06 C01DA08 C07AB02", 0.9).labs("100 108", 0.2).refer("3", 0.1)
            .process("31 42"),
        Chronic("T86", {0, 0, 0, 2, 5, 10, 10}, {0, 0, 3, 10, 30, 40, 50})
            .visits(1, 2).drugs("H03AA01", 0.95).labs("14 15", 0.6).process("34"),
        Chronic("L90", {0, 0, 0, 5, 50, 120, 180}, {0, 0, 0, 5, 70, 160, 230})
            .symptoms("L15", 0.3).visits(1.5, 1).drugs("N02BE01 M01AB05", 0.6).labs("105", 0.08)
            .refer("F 9", 0.15).process("31 55"),
        Chronic("D84", {0, 0, 10, 30, 50, 60, 60}, {0, 0, 10, 28, 50, 62, 65})
            .visits(1, 2).drugs("A02BC01 A02BA02", 0.9).refer("1", 0.025).process("31"),
        Chronic("W11", {0, 0, 0, 0, 0, 0, 0}, {0, 15, 220, 180, 20, 0, 0})
            .visits(0.5, 2).drugs("G03AA07", 1).labs("30", 0.02).process("50"),
    };
    return conditions;
}

// Builds a new list on every call; the caller picks one entry at random.
QStringList PastHistoryCodes()
{
    return {QStringLiteral("K75"), QStringLiteral("L72"), QStringLiteral("D98")};
}
