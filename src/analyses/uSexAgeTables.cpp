// The tables and charts of the sex-age window, built from a sex-age result:
// per age group the numbers of men, women and both with their column
// percentages and rates (or row percentages for a population), in blocks
// for new and old episodes or for each year, and the table standardised
// directly on a standard population.

#include "analyses/uToonSexAge.h"

#include "analyses/uStandard.h"

namespace {

// Suffix of the year items after 2005 in TableChoices; StandardCode reads only the first four
// characters of an item, so the suffix does not change the code.
const QString kExpected = QStringLiteral(" exp.");

// An empty cell, not a zero, when there is no denominator: 1000 * 30 / 6000 gives 5, and a
// denominator of 0 gives a blank.
TTableCell RateCell(double multiplier, double number, double denominator)
{
    return denominator > 0 ? TTableCell::Num(multiplier * number / denominator) : TTableCell();
}

// Percentage of a whole, blank when the whole is not positive: 30 of 120 gives 25.
TTableCell ShareCell(double part, double whole)
{
    return whole > 0 ? TTableCell::Num(part * 100.0 / whole) : TTableCell();
}

double Cell(const TRijSexAge &rows, int slot, int cell)
{
    // QVector::value gives an empty slot, or 0, for an index out of range, so missing slots and
    // cells read as 0.
    return rows.value(slot).value(cell, 0.0);
}

// Men and women of one slot, per age group.
struct TBlock {
    // One value per age group. Men take cells 0 to groups - 1 of a TSexAge, and women take cells
    // groups to 2 * groups - 1.
    QVector<double> men;
    QVector<double> women;
    QVector<double> menBase;    // denominators
    QVector<double> womenBase;

    double Sum(const QVector<double> &v) const
    {
        double sum = 0;
        for (double x : v)
            sum += x;
        return sum;
    }
};

// Splits the sex-age cells into men and women per group. Cells the vectors lack read as 0, so a
// short or empty population gives zero denominators and blank rates.
TBlock Block(const TSexAge &numbers, const TSexAge &population, int groups)
{
    TBlock block;
    for (int g = 0; g < groups; ++g) {
        block.men << numbers.value(g, 0.0);
        block.women << numbers.value(groups + g, 0.0);
        block.menBase << population.value(g, 0.0);
        block.womenBase << population.value(groups + g, 0.0);
    }
    return block;
}

// Adds the slots cell by cell. A slot shorter than cells adds to its own cells only, so the sum
// always has cells entries.
TSexAge SlotSum(const TRijSexAge &rows, int cells)
{
    TSexAge sum(cells, 0.0);
    for (const TSexAge &slot : rows)
        for (int c = 0; c < cells && c < slot.size(); ++c)
            sum[c] += slot[c];
    return sum;
}

// Builds one TResultTable: Headers fixes the columns, then Build appends label rows, age-group
// rows and total rows block by block. f is held by reference, so the figures must outlive the
// builder; SexAgeTable builds and drops it in one expression.
class TSexAgeTableBuilder {
public:
    explicit TSexAgeTableBuilder(const TSexAgeFigures &figures)
        : f(figures), fLabels(AgeGroupLabels(figures.groups)), fMultiplier(SexAgeMultiplier(figures))
    {
    }

    TResultTable Build()
    {
        const int cells = 2 * f.groups;
        Headers();
        // New and old episodes: each slot gets a label row and an age-group block, both measured
        // against the first population slot, with their total rows in the body. A grand block of
        // New plus Old becomes the table's total.
        if (f.kind == skNewOld) {
            const TSexAge base = f.population.value(0);
            const QStringList names = f.episodeCaption ? QStringList{QStringLiteral("N"), QStringLiteral("X")}
                                                       : QStringList{QStringLiteral("New"), QStringLiteral("Old")};
            for (int slot = 0; slot < 2; ++slot) {
                Label(names.at(slot));
                const QVector<TTableCell> total =
                    AddBlock(Block(f.numbers.value(slot), base, f.groups), QStringLiteral("Total"));
                fTable.rows << total;
            }
            Label(QStringLiteral("Total"));
            fTable.total = AddBlock(Block(SlotSum(f.numbers, cells), base, f.groups), QStringLiteral("Total"));
        } else if (f.perYear) {
            for (int slot = 0; slot < f.numbers.size(); ++slot) {
                Label(QString::number(f.firstYear + slot));
                const TBlock year = Block(f.numbers.at(slot), f.population.value(slot), f.groups);
                const QVector<TTableCell> total = AddBlock(year, QStringLiteral(" Total year"));
                fTable.rows << total;
            }
            // The sums over all years against the summed denominators.
            const TBlock all = Block(SlotSum(f.numbers, cells), SlotSum(f.population, cells), f.groups);
            fTable.total = TotalRow(all, QStringLiteral("Total"));
        } else {
            // Otherwise a single block whose total row is the table's total; no label row is
            // added.
            const TBlock block = Block(f.numbers.value(0), f.population.value(0), f.groups);
            fTable.total = AddBlock(block, QStringLiteral("Total"));
        }
        fTable.entries = fTable.RowCount();
        return fTable;
    }

private:
    void Headers()
    {
        // Columns: 0 is the age, 1-3 men, 4-6 women, 7-8 the total N and Col%, and for events a
        // total rate in 9. A population has 9 columns, events have 10.
        const QString third = f.kind == skPopulation ? QStringLiteral("Row%") : SexAgeRateHeader(f);
        QStringList h = {QStringLiteral("Age")};
        for (const QString &sex : {QStringLiteral("Men"), QStringLiteral("Women")})
            h << sex + QStringLiteral(" N") << sex + QStringLiteral(" Col%") << sex + QLatin1Char(' ') + third;
        h << QStringLiteral("Total N") << QStringLiteral("Total Col%");
        if (f.kind != skPopulation)
            h << QStringLiteral("Total ") + third;
        fTable.header = h;
        const int columns = int(h.size());
        fTable.decimals = QVector<int>(columns, 1);
        fTable.rightAligned = QVector<bool>(columns, true);
        fTable.rightAligned[0] = false;
        fTable.decimals[0] = 0;
        // Counts have no decimals unless they are doses.
        for (int col : {1, 4, 7})
            fTable.decimals[col] = f.doses ? 1 : 0;
        // Rates with multiplier 1 get two decimals; rates per 1000 keep one.
        if (f.kind != skPopulation && fMultiplier == 1)
            for (int col : {3, 6, 9})
                fTable.decimals[col] = 2;
    }

    QVector<TTableCell> EmptyRow() const { return QVector<TTableCell>(fTable.ColumnCount()); }

    void Label(const QString &text)
    {
        QVector<TTableCell> row = EmptyRow();
        row[0] = TTableCell::Txt(text);
        fTable.rows << row;
    }

    QVector<TTableCell> Row(const QString &label, double men, double women, double menBase, double womenBase,
                            double menTotal, double womenTotal) const
    {
        QVector<TTableCell> row = EmptyRow();
        row[0] = TTableCell::Txt(label);
        row[1] = TTableCell::Num(men);
        row[4] = TTableCell::Num(women);
        row[7] = TTableCell::Num(men + women);
        // Col% divides by the block's totals: men 30 and women 10 against totals 120 and 80 give
        // 25, 12.5 and 40 / 200 = 20.
        row[2] = ShareCell(men, menTotal);
        row[5] = ShareCell(women, womenTotal);
        row[8] = ShareCell(men + women, menTotal + womenTotal);
        // A population has no denominator, so columns 3 and 6 show each sex's share of the age
        // group (30 and 10 give 75 and 25), and column 9 stays empty.
        if (f.kind == skPopulation) {
            row[3] = ShareCell(men, men + women);
            row[6] = ShareCell(women, men + women);
        } else {
            row[3] = RateCell(fMultiplier, men, menBase);
            row[6] = RateCell(fMultiplier, women, womenBase);
            row[9] = RateCell(fMultiplier, men + women, menBase + womenBase);
        }
        return row;
    }

    QVector<TTableCell> TotalRow(const TBlock &block, const QString &label) const
    {
        const double men = block.Sum(block.men);
        const double women = block.Sum(block.women);
        // The row's own sums serve as the Col% wholes, so a total row's Col% is 100 wherever it
        // has any count.
        return Row(label, men, women, block.Sum(block.menBase), block.Sum(block.womenBase), men, women);
    }

    // The age-group rows of a block appended to the table; returns its total
    // row.
    QVector<TTableCell> AddBlock(const TBlock &block, const QString &totalLabel)
    {
        const double menTotal = block.Sum(block.men);
        const double womenTotal = block.Sum(block.women);
        for (int g = 0; g < f.groups; ++g)
            fTable.rows << Row(fLabels.value(g), block.men.at(g), block.women.at(g), block.menBase.at(g),
                               block.womenBase.at(g), menTotal, womenTotal);
        return TotalRow(block, totalLabel);
    }

    const TSexAgeFigures &f;
    const QStringList fLabels;
    const double fMultiplier;
    TResultTable fTable;
};

// Expected numbers of men and women per age group in a standard.
struct TExpected {
    QVector<double> men;
    QVector<double> women;
};

// Applies the observed rate of each cell to the standard population: 12 events in a population of
// 4000, with a standard of 50000, give 150 expected. A cell without population expects 0.
TExpected Expected(const TSexAgeFigures &figures, const TSexAge &standard)
{
    const int groups = figures.groups;
    const TSexAge numbers = figures.numbers.value(0);
    const TSexAge base = figures.population.value(0);
    TExpected e;
    for (int g = 0; g < groups; ++g)
        for (int sex = 0; sex < 2; ++sex) {
            const int cell = sex * groups + g;
            const double population = base.value(cell, 0.0);
            const double value = population > 0 ? standard.value(cell, 0.0) * numbers.value(cell, 0.0) / population : 0;
            (sex == 0 ? e.men : e.women) << value;
        }
    return e;
}

double Sum(const QVector<double> &values)
{
    double sum = 0;
    for (double v : values)
        sum += v;
    return sum;
}

// 1990, 1995, ... 2050: thirteen years, each standing for a standard coded 'N' plus the year.
QStringList DutchYears()
{
    QStringList years;
    for (int year = 1990; year <= 2050; year += 5)
        years << QString::number(year);
    return years;
}

}  // namespace

QString SexAgeRateHeader(const TSexAgeFigures &figures)
{
    // The header follows the multiplier and whether the denominators are patient-years: codes
    // selected with patient-years give p1000py.
    const bool per1000 = SexAgeMultiplier(figures) == 1000;
    if (figures.perPatientYears)
        return per1000 ? QStringLiteral("p1000py") : QStringLiteral("ppy");
    return per1000 ? QStringLiteral("p1000pat") : QStringLiteral("ppat");
}

double SexAgeMultiplier(const TSexAgeFigures &figures)
{
    // Per 1000 when codes are selected or for new and old episodes; otherwise per one.
    return figures.codesSelected || figures.kind == skNewOld ? 1000.0 : 1.0;
}

TResultTable SexAgeTable(const TSexAgeFigures &figures)
{
    return TSexAgeTableBuilder(figures).Build();
}

QVector<double> ExpectedPerGroup(const TSexAgeFigures &figures, const TSexAge &standard)
{
    const TExpected e = Expected(figures, standard);
    QVector<double> both;
    for (int g = 0; g < figures.groups; ++g)
        both << e.men.at(g) + e.women.at(g);
    return both;
}

TResultTable StandardisedSexAgeTable(const TSexAgeFigures &figures, const TSexAge &standard)
{
    const int groups = figures.groups;
    // Always per 1000, whatever SexAgeMultiplier would pick for the figures.
    const QString rate = figures.perPatientYears ? QStringLiteral("p1000py") : QStringLiteral("p1000pat");
    TResultTable table;
    QStringList h = {QStringLiteral("Age")};
    for (const QString &part : {QStringLiteral("Men"), QStringLiteral("Women"), QStringLiteral("Total")})
        h << part + QStringLiteral(" paty") << part + QStringLiteral(" %") << part + QLatin1Char(' ') + rate;
    table.SetSize(h, groups, true);
    table.decimals.fill(1);
    table.decimals[0] = 0;
    table.rightAligned[0] = false;
    table.entries = groups;

    // Per sex the columns hold the standard population ("paty"), each group's share of the
    // expected numbers, and the expected numbers per 1000 of the standard. That last one equals
    // the observed rate: 1000 * 150 / 50000 = 3 = 1000 * 12 / 4000.
    const TExpected e = Expected(figures, standard);
    const double sumMen = Sum(e.men);
    const double sumWomen = Sum(e.women);
    double standardMen = 0;
    double standardWomen = 0;
    const QStringList labels = AgeGroupLabels(groups);
    for (int g = 0; g < groups; ++g) {
        const double sm = standard.value(g, 0.0);
        const double sw = standard.value(groups + g, 0.0);
        standardMen += sm;
        standardWomen += sw;
        table.At(0, g) = TTableCell::Txt(labels.value(g));
        table.At(1, g) = TTableCell::Num(sm);
        table.At(4, g) = TTableCell::Num(sw);
        table.At(7, g) = TTableCell::Num(sm + sw);
        table.At(2, g) = ShareCell(e.men.at(g), sumMen);
        table.At(5, g) = ShareCell(e.women.at(g), sumWomen);
        table.At(8, g) = ShareCell(e.men.at(g) + e.women.at(g), sumMen + sumWomen);
        table.At(3, g) = RateCell(1000, e.men.at(g), sm);
        table.At(6, g) = RateCell(1000, e.women.at(g), sw);
        table.At(9, g) = RateCell(1000, e.men.at(g) + e.women.at(g), sm + sw);
    }
    // The row after the age groups holds the totals. Its rates are the directly standardised ones:
    // all expected numbers over the whole standard population.
    const int last = groups;
    table.At(0, last) = TTableCell::Txt(QStringLiteral("Total"));
    table.At(1, last) = TTableCell::Num(standardMen);
    table.At(4, last) = TTableCell::Num(standardWomen);
    table.At(7, last) = TTableCell::Num(standardMen + standardWomen);
    // The shares of the expected numbers add up to 100 by construction.
    for (int col : {2, 5, 8})
        table.At(col, last) = TTableCell::Num(100);
    table.At(3, last) = RateCell(1000, sumMen, standardMen);
    table.At(6, last) = RateCell(1000, sumWomen, standardWomen);
    table.At(9, last) = RateCell(1000, sumMen + sumWomen, standardMen + standardWomen);
    return table;
}

// ---------------------------------------------------------------------------
// The result

QStringList TSexAgeResult::TableChoices() const
{
    // Yearly results offer the age groups to TimeChart, whose item 0 is all ages.
    if (figures.perYear)
        return QStringList{QStringLiteral("All ages")} + AgeGroupLabels(figures.groups);
    if (!Standardisable())
        return QStringList();
    QStringList items = {QStringLiteral("None")};
    for (const QString &year : DutchYears())
        items << year + (year.toInt() > 2005 ? kExpected : QString());
    items << QStringLiteral("USA 2000") << QStringLiteral("Malta 2002") << QStringLiteral("EU 2005");
    return items;
}

QString TSexAgeResult::StandardCode(int item) const
{
    const QStringList items = TableChoices();
    // Item 0 (None) and out-of-range items give no code, as does any result that cannot be
    // standardised.
    if (!Standardisable() || item <= 0 || item >= items.size())
        return QString();
    const QString text = items.at(item);
    if (text.startsWith(QLatin1String("US")))
        return QStringLiteral("U2000");
    if (text.startsWith(QLatin1String("Malta")))
        return QStringLiteral("M2002");
    if (text.startsWith(QLatin1String("EU")))
        return QStringLiteral("E2005");
    // Year items: "2010 exp." gives N2010.
    return QLatin1Char('N') + text.left(4);
}

TResultTable TSexAgeResult::Table(const TViewOptions &view) const
{
    const int items = int(TableChoices().size());
    // A view item out of range falls back to 0, the plain table.
    const int item = view.table > 0 && view.table < items ? view.table : 0;
    const QString code = StandardCode(item);
    if (!code.isEmpty()) {
        const TSexAge standard = ZoekStand(code, true);
        // An empty standard leaves the plain table with a message naming the code.
        if (!standard.isEmpty()) {
            TResultTable table = StandardisedSexAgeTable(figures, selection.Convert(standard));
            table.tableItem = item;
            return table;
        }
        // Without its standard the plain table stands.
        TResultTable table = SexAgeTable(figures);
        table.messages << MissingStandardMessage(code);
        return table;
    }
    TResultTable table = SexAgeTable(figures);
    table.tableItem = item;
    return table;
}

TRijSexAge TSexAgeResult::NumbersGraph() const
{
    // The first two slots. A single slot gets a row of zeros as its second, for the chart's two
    // series.
    TRijSexAge rows = figures.numbers.mid(0, 2);
    if (rows.size() < 2)
        rows << TSexAge(2 * figures.groups, 0.0);
    return rows;
}

QString TSexAgeResult::NumbersGraphCaption() const
{
    return caption + QStringLiteral(", absolute numbers");
}

namespace {

// A population rather than events: its pyramid shows shares per 1000.
bool PopulationCaption(const QString &caption)
{
    // Decided from the caption's words alone: "... active patients" or "... patients" make a
    // population, while "... patients with ..." does not.
    return caption.contains(QLatin1String(" active patients")) ||
           (caption.contains(QLatin1String(" patients")) && !caption.contains(QLatin1String(" patients with"))) ||
           caption.contains(QLatin1String(" patientyears"));
}

}  // namespace

TRijSexAge TSexAgeResult::RatesGraph() const
{
    const int cells = 2 * figures.groups;
    // Yearly blocks chart the whole period: all years against all
    // denominators.
    const TSexAge numbers = figures.perYear ? SlotSum(figures.numbers, cells) : figures.numbers.value(0);
    const TSexAge base = figures.perYear ? SlotSum(figures.population, cells) : figures.population.value(0);
    TRijSexAge rows(2, TSexAge(cells, 0.0));
    // A population is shown as shares per 1000 of its total over all cells, so 50 of 2000 gives
    // 25; the second row stays zero.
    if (PopulationCaption(caption)) {
        double sum = 0;
        for (double v : numbers)
            sum += v;
        for (int c = 0; c < cells; ++c)
            rows[0][c] = sum > 0 ? numbers.value(c) * 1000.0 / sum : 0;
        return rows;
    }
    // Cells with no denominator stay 0. The second row is filled only for a result that is not
    // yearly and has a second slot, such as old episodes, against the same denominators.
    const double multiplier = SexAgeMultiplier(figures);
    for (int c = 0; c < cells; ++c) {
        const double d = base.value(c, 0.0);
        if (d <= 0)
            continue;
        rows[0][c] = multiplier * numbers.value(c, 0.0) / d;
        if (!figures.perYear && figures.numbers.size() > 1)
            rows[1][c] = multiplier * Cell(figures.numbers, 1, c) / d;
    }
    return rows;
}

QString TSexAgeResult::RatesGraphCaption() const
{
    if (PopulationCaption(caption))
        return caption + QStringLiteral(", per 1000 overall");
    const QString header = SexAgeRateHeader(figures);
    QString text = header;
    // Only the per-patient headers are spelled out; p1000py and ppy are used as they are.
    if (header == QLatin1String("p1000pat"))
        text = QStringLiteral("per 1000 patients");
    else if (header == QLatin1String("ppat"))
        text = QStringLiteral("per patient");
    return caption + QLatin1Char(' ') + text;
}

TAgeSeriesChart TSexAgeResult::TimeChart(int item) const
{
    const int groups = figures.groups;
    const QStringList labels = AgeGroupLabels(groups);
    // Item 0 is All ages in TableChoices, so item g + 1 charts age group g alone.
    const int group = item - 1;  // -1: all ages
    TAgeSeriesChart chart;
    chart.title = QStringLiteral("Distribution in time");
    if (group >= 0 && group < groups)
        chart.title += QStringLiteral(", ") + labels.at(group);
    chart.seriesTitles = QStringList{QStringLiteral("Male"), QStringLiteral("Female")};
    chart.values = QVector<QVector<double>>(2);
    // One point per slot, labelled firstYear + slot, with the sum over the chosen groups for men
    // and for women.
    for (int slot = 0; slot < figures.numbers.size(); ++slot) {
        const TSexAge &cells = figures.numbers.at(slot);
        double men = 0;
        double women = 0;
        for (int g = 0; g < groups; ++g)
            if (group < 0 || g == group) {
                men += cells.value(g, 0.0);
                women += cells.value(groups + g, 0.0);
            }
        chart.pointLabels << QString::number(figures.firstYear + slot);
        chart.values[0] << men;
        chart.values[1] << women;
    }
    chart.statements = statements;
    return chart;
}

TAgeSeriesChart TSexAgeResult::ExpectedOverTime() const
{
    TAgeSeriesChart chart;
    chart.title = caption;
    chart.leftAxisTitle = QStringLiteral("Expected per 1000 persons");
    chart.seriesTitles = AgeGroupLabels(figures.groups);
    chart.values = QVector<QVector<double>>(figures.groups);
    // One point per year of DutchYears. Each point holds the expected numbers per age group on
    // that year's standard and the statement that standard came from.
    for (const QString &year : DutchYears()) {
        const QString code = QLatin1Char('N') + year;
        const QVector<double> expected = ExpectedPerGroup(figures, selection.Convert(RequireStand(code, true)));
        for (int g = 0; g < figures.groups; ++g)
            chart.values[g] << expected.at(g);
        chart.pointLabels << year;
        chart.statements << StandardStatement(code);
    }
    return chart;
}
