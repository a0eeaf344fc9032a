// The tables of the two top-N windows, built from a top-N result, the
// selection snapshot it keeps and the window's view options.

#include "analyses/uMaakTop.h"

#include "analyses/uSexAgeNr.h"
#include "analyses/uStandard.h"
#include "analyses/uTopFunctions.h"
#include "data/Datamod.h"

#include <algorithm>

namespace {

// Builds the result tables for the two top-N windows from a top-N result. TTopResult's choice
// methods (Layout, RegroupChoices, TableChoices, TableType) turn the view options' regroup and
// table indices into a layout, a regrouped and sorted list, and a table type. Table sends the
// plain window to PlainTable and every other window to TTopAgeTableBuilder. The builder settles
// the table type and any population or standard first. It then sums each element column over the
// whole list and fills the shown rows and a total row, layout by layout. Incidences for the
// special table are stored on the result through fIncidence and fIncidenceDone, so later builds
// reuse them.
constexpr int kIncidenceYear = 1995;
const QString kStandardize = QStringLiteral("Standardize to ");
const QString kPer1000 = QStringLiteral("Per 1000 ");

// The per 1000 index-event item of a caption, empty when it has none.
QString IndexEventItem(const QString &caption)
{
    // Fragments are tested in this order and the first one found wins; a caption containing " for
    // episode" gives "Per 1000 episodes". Every item starts with kPer1000, which TableType uses to
    // choose ttIndexEvents.
    static const QPair<const char *, const char *> items[] = {
        {" for RFE", "Per 1000 RFEs"},
        {" for intervention", "Per 1000 interventions"},
        {" for episode", "Per 1000 episodes"},
        {" for diagnose", "Per 1000 diagnoses"},
        {" for history", "Per 1000 RFE-histories"},
    };
    for (const auto &[part, item] : items)
        if (caption.contains(QLatin1String(part)))
            return QLatin1String(item);
    return QString();
}

// Kind 10 gets the eleven range headers and every other kind gets the eight count headers. Both
// lists end with N, which sits over the column that FillClassRow fills with element 0 after the
// classes.
const QStringList &ClassHeaders(int kind)
{
    static const QStringList counts = {QStringLiteral("1"),   QStringLiteral("2"),     QStringLiteral("3-4"),
                                       QStringLiteral("5-9"), QStringLiteral("10-14"), QStringLiteral("15-19"),
                                       QStringLiteral("20+"), QStringLiteral("N")};
    static const QStringList doses = {QStringLiteral("0-7"),     QStringLiteral("7-15"),    QStringLiteral("15-30"),
                                      QStringLiteral("30-60"),   QStringLiteral("60-90"),   QStringLiteral("90-180"),
                                      QStringLiteral("180-365"), QStringLiteral("365-730"), QStringLiteral("730-1095"),
                                      QStringLiteral("1095-"),   QStringLiteral("N")};
    return kind == 10 ? doses : counts;
}

// An element past the end of Aantal reads as 0, so a shorter vector never goes out of range.
qint64 Element(const TFreqAge &entry, int j)
{
    return entry.Aantal.value(j, 0);
}

TTableCell Num(double value)
{
    return TTableCell::Num(value);
}

// A text cell that stands for the number before its "±".
TTableCell PlusMinus(const QString &text)
{
    // Empty text gives an empty cell instead of a figure.
    return text.isEmpty() ? TTableCell() : TTableCell::Figure(text, CellNumber(text));
}

// Decides the alignment of the code column. Kind 4 is always right aligned; kinds 7 and above are
// right aligned only while unregrouped (regroup 0).
bool NumericCodes(int kind, int regroup)
{
    return kind == 4 || ((kind == 7 || kind == 8 || kind > 8) && regroup == 0);
}

// The map of a regrouping item for a kind of list.
TCodeMap RegroupMap(int kind, int item)
{
    // Kinds above 6 use the drug map. Kinds 4 and 6 keep a code only when it matches the item and
    // give an empty string otherwise. Every other kind, 5 included, maps to an ICPC component
    // code.
    if (kind > 6)
        return DrugCodeMap(item);
    if (kind == 4)
        return [item](const QString &code) { return ReferralSettingMatch(code, item) ? code : QString(); };
    if (kind == 6)
        return [item](const QString &code) { return LabTypeKept(Dm().LabCodeAub(code), item) ? code : QString(); };
    return [item](const QString &code) { return IcpcComponentCode(code, item); };
}

int Clamp(int item, int count)
{
    // An index outside [0, count) falls back to item 0, the first choice; Clamp(5, 3) gives 0, and
    // any item gives 0 when count is 0.
    return item < 0 || item >= count ? 0 : item;
}

}  // namespace

// ---------------------------------------------------------------------------
// Choices

TTopLayout TTopResult::Layout() const
{
    // Kinds 9, 10 and 12 are tested before the mode, so for these kinds the per-age or
    // per-practice mode never decides the layout.
    if (kind == 9 || kind == 10)
        return TTopLayout::Classes;
    if (kind == 12)
        return TTopLayout::Kind12;
    if (mode == tmPerAge)
        return TTopLayout::AgeGroups;
    if (mode == tmPerPractice)
        return TTopLayout::Practices;
    return TTopLayout::Plain;
}

QStringList TTopResult::RegroupChoices() const
{
    if (PlainWindow())
        return RegroupItems(kind);
    // The per-age window has no laboratory test types; the episode classes
    // regroup their drugs.
    return kind == 6 ? QStringList() : RegroupItems(kind > 6 ? 7 : kind);
}

QStringList TTopResult::TableChoices() const
{
    // Only the Classes and AgeGroups layouts offer choices. Every other layout returns an empty
    // list, so TableType answers ttNumbers for them.
    QStringList items;
    switch (Layout()) {
    case TTopLayout::Classes:
        return {QStringLiteral("Numbers"), QStringLiteral("Row percentages")};
    case TTopLayout::AgeGroups:
        if (kind == 0)
            return items;
        items << QStringLiteral("Numbers") << QStringLiteral("Promillages")
              << (selection.setting.perPatientYears() ? QStringLiteral("p1000py") : QStringLiteral("p1000pat"));
        // This loop adds thirteen years, 1990 to 2050 in steps of 5. From 2005 on an " exp."
        // suffix is added, e.g. "Standardize to 2010 exp.". TableType reads only the four digits
        // after the prefix, so the suffix never reaches the standard's name.
        for (int year = 1990; year <= 2050; year += 5)
            items << kStandardize + QString::number(year) + (year >= 2005 ? QStringLiteral(" exp.") : QString());
        items << QStringLiteral("Special");
        if (!IndexEventItem(caption).isEmpty())
            items << IndexEventItem(caption);
        return items;
    default:
        return items;
    }
}

TViewOptions TTopResult::InitialView() const
{
    TViewOptions view;
    // Reasons for encounter open with their process codes merged.
    view.regroup = PlainWindow() && kind == 2 ? 1 : 0;
    return view;
}

int TTopResult::TableType(int item, QString *standard) const
{
    const QStringList items = TableChoices();
    // Item 0, a negative item, or an item past the list (including any item when the list is
    // empty) shows plain numbers.
    if (item <= 0 || item >= items.size())
        return ttNumbers;
    // The only nonzero Classes item is "Row percentages", which FillClassRow draws whenever the
    // type is ttPromillages.
    if (Layout() == TTopLayout::Classes)
        return ttPromillages;
    const QString text = items.at(item);
    if (text == QLatin1String("Promillages"))
        return ttPromillages;
    if (text == QLatin1String("p1000py") || text == QLatin1String("p1000pat"))
        return ttPer1000;
    if (text.startsWith(kStandardize)) {
        // "Standardize to 1995" gives the standard "N1995".
        if (standard)
            *standard = QLatin1Char('N') + text.mid(kStandardize.size(), 4);
        return ttStandardised;
    }
    if (text == QLatin1String("Special")) {
        // The special table always asks for the N2000 standard, whatever year the other items
        // offer.
        if (standard)
            *standard = QStringLiteral("N2000");
        return ttSpecial;
    }
    if (text.startsWith(kPer1000))
        return ttIndexEvents;
    return ttNumbers;
}

TRijFreq TTopResult::ShownList(int regroup) const
{
    // The regroup index is checked against this window's own choices, so an index stored for
    // another window falls back to the unregrouped list.
    const int item = Clamp(regroup, int(RegroupChoices().size()));
    TRijFreq list = item == 0 ? rij : RegroupFreq(rij, RegroupMap(kind, item));
    ExchangeSort(list);
    return list;
}

TRijFreqAge TTopResult::ShownAgeList(int regroup) const
{
    const int item = Clamp(regroup, int(RegroupChoices().size()));
    TRijFreqAge list;
    // Episode classes are rebuilt from gpk with the drug map of the item, even for item 0. Other
    // per-age lists regroup kinds above 6 through the kind 7 map.
    if (Layout() == TTopLayout::Classes)
        list = EpisodeClasses(gpk, kind, DrugCodeMap(item));
    else if (item == 0)
        list = rijAge;
    else
        list = RegroupFreqAge(rijAge, RegroupMap(kind > 6 ? 7 : kind, item));
    ExchangeSort(list);
    return list;
}

// ---------------------------------------------------------------------------
// The plain window

namespace {

TResultTable PlainTable(const TTopResult &result, const TViewOptions &view)
{
    const int kind = result.kind;
    const int regroup = Clamp(view.regroup, int(result.RegroupChoices().size()));
    const TRijFreq list = result.ShownList(regroup);
    qint64 total = 0;
    // The total covers the whole list, not only the shown rows, so shares and cumulative shares
    // refer to all entries.
    for (const TFreq &entry : list)
        total += entry.Aantal;
    const TRowsToShow show = RowsToShow(view.rows, view.rows, int(list.size()));

    TSelection selection = result.selection;
    // Captions starting with "Other " take topAantalTotal as the per-1000 base. Every other
    // caption takes the sum of the selection's population cells.
    const bool other = result.caption.startsWith(QLatin1String("Other "));
    double base = double(result.topAantalTotal);
    if (!other) {
        const TSexAge population = PopulationOf(selection);
        base = 0;
        for (double cell : population)
            base += cell;
    }
    // The rate header is p1000pat unless the selection counts per patient-year and the caption is
    // not an "Other " one.
    const bool perPatient = other || !selection.setting.perPatientYears();
    QStringList headers = {QString(), QStringLiteral("Code"), QStringLiteral("Label"), QStringLiteral("N"),
                           perPatient ? QStringLiteral("p1000pat") : QStringLiteral("p1000py"), QStringLiteral("%")};
    // Kind 0 gets no cumulative column, and its % is measured against topAantalTotal instead of
    // the list total.
    if (kind != 0)
        headers << QStringLiteral("Cum. %");

    TResultTable table;
    table.SetSize(headers, show.rows, true);
    table.entries = int(list.size());
    table.decimals = QVector<int>(headers.size(), 1);
    // Rank, code and N are whole numbers; every other column gets one decimal.
    table.decimals[0] = table.decimals[1] = table.decimals[3] = 0;
    for (int col = 0; col < 3; ++col)
        table.rightAligned[col] = false;
    // Rank, code and label were just left aligned; the code column is then set again by
    // NumericCodes.
    table.rightAligned[1] = NumericCodes(kind, regroup);
    const QString icpcType = selection.frame.FIcpcType;

    qint64 running = 0;
    for (int r = 0; r < show.rows; ++r) {
        const TFreq &entry = list.at(r);
        QVector<TTableCell> &row = table.rows[r];
        row[0] = Num(r + 1);
        row[1] = TTableCell::Txt(entry.Code);
        row[2] = TTableCell::Txt(TopCodeLabel(kind, regroup, entry.Code, icpcType));
        row[3] = Num(entry.Aantal);
        // A rate per 1000 of the base: 25 with a base of 50000 gives 0.5. The cell stays empty
        // when the base is not positive.
        if (base > 0)
            row[4] = Num(entry.Aantal * 1000.0 / base);
        if (kind != 0) {
            running += entry.Aantal;
            if (total > 0) {
                // Counts 60, 30 and 10 with a total of 100 give the shares 60, 30 and 10 and the
                // cumulative shares 60, 90 and 100.
                row[5] = Num(entry.Aantal * 100.0 / double(total));
                row[6] = Num(double(running) * 100.0 / double(total));
            }
        } else if (result.topAantalTotal > 0) {
            // A share of the index events; 30 of a topAantalTotal of 200 gives 15.
            row[5] = Num(entry.Aantal * 100.0 / result.topAantalTotal);
        }
    }
    QVector<TTableCell> &last = table.total;
    last[2] = TTableCell::Txt(QStringLiteral("Total"));
    last[3] = Num(double(total));
    if (base > 0)
        last[4] = Num(double(total) * 1000.0 / base);
    if (kind != 0) {
        if (total > 0) {
            // The two share columns read 100 only when something was counted; with a zero total
            // they stay empty.
            last[5] = Num(100);
            last[6] = Num(100);
        }
    } else if (result.topAantalTotal > 0) {
        // For kind 0 the total share is the list total over topAantalTotal, not a fixed 100.
        last[5] = Num(double(total) * 100.0 / result.topAantalTotal);
    }
    // Column 3 is N, the count column.
    table.sortColumn = 3;
    table.sortDescending = true;
    return table;
}

}  // namespace

// ---------------------------------------------------------------------------
// The per-age window

class TTopAgeTableBuilder {
public:
    // The selection is copied into the builder, while the result is held by reference, so the
    // builder must not outlive it.
    TTopAgeTableBuilder(const TTopResult &result, const TViewOptions &view)
        : r(result), fSelection(result.selection), fLayout(result.Layout()), fGroups(result.selection.AgeGroups())
    {
        fRegroup = Clamp(view.regroup, int(r.RegroupChoices().size()));
        // With an empty choice list the bound becomes 1, so any table index becomes 0; Clamp(3, 1)
        // gives 0.
        fItem = Clamp(view.table, std::max(1, int(r.TableChoices().size())));
        fRows = view.rows;
    }

    TResultTable Build()
    {
        // The order matters here. ChooseTableType may reset fItem and add a message; Headers needs
        // the final type for the special column; fMessages is copied only after ChooseTableType
        // and Incidences have added theirs.
        fList = r.ShownAgeList(fRegroup);
        ChooseTableType();
        if (fTabType == ttStandardised || fTabType == ttPer1000)
            fPopulation = PopulationOf(fSelection);
        if (fTabType == ttSpecial)
            Incidences();

        const int elements = Elements();
        // Column sums over the whole list, not just the shown rows. They serve as the promillage
        // denominators and as the values of the total row.
        fSums = QVector<qint64>(elements, 0);
        for (const TFreqAge &entry : fList)
            for (int j = 0; j < elements; ++j)
                fSums[j] += Element(entry, j);
        const TRowsToShow show = RowsToShow(fRows, fRows, int(fList.size()));

        // The row after the shown rows, index show.rows, is the one that receives the totals
        // below.
        fTable.SetSize(Headers(), show.rows, true);
        fTable.entries = int(fList.size());
        fTable.tableItem = fItem;
        fTable.messages = fMessages;
        Formats();
        const QString icpcType = fSelection.frame.FIcpcType;
        for (int r0 = 0; r0 < show.rows; ++r0) {
            const TFreqAge &entry = fList.at(r0);
            fTable.At(0, r0) = Num(r0 + 1);
            fTable.At(1, r0) = TTableCell::Txt(entry.Code);
            fTable.At(2, r0) = TTableCell::Txt(TopCodeLabel(r.kind, fRegroup, entry.Code, icpcType));
            // The element vector widened to 64 bits, with missing elements as 0.
            QVector<qint64> values(elements, 0);
            for (int j = 0; j < elements; ++j)
                values[j] = Element(entry, j);
            FillRow(r0, entry, values);
        }
        const int last = show.rows;
        fTable.At(2, last) = TTableCell::Txt(QStringLiteral("Total"));
        FillTotal(last);
        // Only the standardised table is sorted again, on column 3, which holds the standardised
        // figure.
        if (fTabType == ttStandardised)
            fTable.SortRows(3, true, true);
        return fTable;
    }

private:
    void ChooseTableType()
    {
        QString standard;
        // TableType fills standard only for the standardise and special items. For every other
        // item it stays empty and the method returns below.
        fTabType = r.TableType(fItem, &standard);
        if (fLayout != TTopLayout::AgeGroups && fLayout != TTopLayout::Classes)
            fTabType = ttNumbers;
        if (standard.isEmpty())
            return;
        const TSexAge cells = ZoekStand(standard, true);
        // An empty result counts as a missing standard.
        if (cells.isEmpty()) {
            // Without its standard the table falls back to the numbers.
            fMessages << MissingStandardMessage(standard);
            fTabType = ttNumbers;
            // fItem goes back to 0 so that tableItem reports the Numbers choice that is actually
            // drawn.
            fItem = 0;
            return;
        }
        // Weight reads the converted cells as two halves of fGroups cells each, adding the two
        // cells of a group together.
        fStandard = fSelection.Convert(cells);
    }

    void Incidences()
    {
        // Incidences exist only for kinds 1 to 3 and are computed once per result. A later build
        // with fIncidenceDone set skips even the check for a missing standard.
        if (r.kind < 1 || r.kind > 3 || r.fIncidenceDone)
            return;
        const QString standard = QStringLiteral("N%1").arg(kIncidenceYear);
        if (ZoekStand(standard, true).isEmpty()) {
            // The percentages stand; the incidence column stays empty.
            fMessages << MissingStandardMessage(standard);
            fNoIncidence = true;
            return;
        }
        r.fIncidence = CalcIncGewAll(fSelection, kIncidenceYear);
        r.fIncidenceDone = true;
    }

    int Elements() const
    {
        // The first entry fixes the width. An empty list falls back to the width its layout
        // expects, always with element 0 as the total; five age groups give 6 elements.
        if (!fList.isEmpty())
            return int(fList.first().Aantal.size());
        switch (fLayout) {
        case TTopLayout::Practices:
            return 2 * int(fSelection.frame.fPrakList.size()) + 1;
        case TTopLayout::Kind12:
            return 2 * int(fSelection.setting.fIcpcList.size()) + 1;
        case TTopLayout::Classes:
            return EpisodeClassCount(r.kind) + 1;
        default:
            return fGroups + 1;
        }
    }

    // Practice values hold the standardised total, then P crude counts, then P standardised
    // counts, so 7 elements give 3 practices. With no elements the count is 0 instead of negative.
    int PracticeCount() const { return std::max(0, (Elements() - 1) / 2); }

    QStringList Headers() const
    {
        QStringList h = {QString(), QStringLiteral("Code"), QStringLiteral("Label"), QStringLiteral("Total")};
        switch (fLayout) {
        case TTopLayout::Classes:
            h[3] = QStringLiteral("Total ep.");
            h << ClassHeaders(r.kind);
            break;
        case TTopLayout::Practices: {
            const QStringList &names = fSelection.frame.fPrakList;
            // This gives columns 3 (crude total), 4 (Std.), and then for practice p a name at 2p+5
            // and a "+/-" at 2p+6, matching FillPracticeRow.
            h << QStringLiteral("Std.");
            for (int p = 0; p < PracticeCount(); ++p)
                h << names.value(p, QString::number(p + 1)) << QStringLiteral("+/-");
            break;
        }
        case TTopLayout::Kind12: {
            const QStringList &codes = fSelection.setting.fIcpcList;
            for (int j = 1; j < Elements(); ++j) {
                const int i = (j - 1) / 2;
                // Element j belongs to code (j-1)/2 with suffix 1 or 2. A missing code falls back
                // to a letter by index, so j = 3 with a one-code list gives "B 1".
                const QString name = codes.value(i, QString(QChar(QLatin1Char('A').unicode() + i % 26)));
                h << name + QLatin1Char(' ') + QString::number((j - 1) % 2 + 1);
            }
            break;
        }
        default:
            h << AgeGroupLabels(fGroups);
            if (fTabType == ttSpecial)
                h << QStringLiteral("Inc. %1").arg(kIncidenceYear);
            break;
        }
        return h;
    }

    void Formats()
    {
        const int columns = fTable.ColumnCount();
        for (int col = 0; col < columns; ++col) {
            // The rate tables and the class row percentages keep two decimals. Numbers show one
            // decimal for kind 0, whose cells are percentages, and for the Practices Std. and +/-
            // columns; otherwise they show none.
            int decimals = 2;
            if (col <= 1)
                decimals = 0;
            else if (fLayout == TTopLayout::AgeGroups && (fTabType == ttPromillages || fTabType == ttSpecial))
                decimals = 0;  // texts, with whole counts in the total row
            else if (fTabType == ttNumbers) {
                if (fLayout == TTopLayout::AgeGroups && r.kind == 0)
                    decimals = 1;
                else if (fLayout == TTopLayout::Practices && (col == 4 || (col >= 6 && col % 2 == 0)))
                    decimals = 1;
                else
                    decimals = 0;
            }
            fTable.decimals[col] = decimals;
            // Rank, code and label are left aligned; the code column is then set again by
            // NumericCodes.
            fTable.rightAligned[col] = col >= 3;
        }
        fTable.rightAligned[1] = NumericCodes(r.kind, fRegroup);
    }

    double Population(int group) const
    {
        // A group's population is the sum of its cells in the two halves; missing cells count as
        // 0.
        return fPopulation.value(group, 0) + fPopulation.value(fGroups + group, 0);
    }

    // The standard population of an age group per person-year of the group.
    double Weight(int group) const
    {
        const double population = Population(group);
        if (population <= 0)
            return 0;
        // With standard cells 2000 and 2100 and a population of 820, the weight is 5, so 10 events
        // in that group add 50 to the standardised figure.
        return (fStandard.value(group, 0) + fStandard.value(fGroups + group, 0)) / population;
    }

    // Index events per age group; a group past topAantal counts as 0.
    qint64 IndexTotal(int group) const { return r.topAantal.value(group, 0); }

    bool ComorbidWindow() const
    {
        // For these captions the promillages are measured against the index events instead of the
        // column sums.
        return r.caption.startsWith(QLatin1String("Patients with comorbid")) ||
               r.caption.startsWith(QLatin1String("Patients with new comorbid"));
    }

    void FillRow(int row, const TFreqAge &entry, const QVector<qint64> &values)
    {
        // Practice and class rows work from the widened values. Age rows read the entry itself,
        // because FillAgeTotal passes a synthetic entry of sums.
        switch (fLayout) {
        case TTopLayout::AgeGroups:
            FillAgeRow(row, entry);
            break;
        case TTopLayout::Practices:
            FillPracticeRow(row, values);
            break;
        case TTopLayout::Classes:
            FillClassRow(row, values);
            break;
        case TTopLayout::Kind12:
        case TTopLayout::Plain:
            for (int j = 0; j < values.size(); ++j)
                fTable.At(j + 3, row) = Num(double(values[j]));
            break;
        }
    }

    void FillTotal(int row)
    {
        // Practices and Classes run their row fillers on the column sums, so the total row follows
        // the same arithmetic as the rows.
        switch (fLayout) {
        case TTopLayout::AgeGroups:
            FillAgeTotal(row);
            break;
        case TTopLayout::Practices:
            FillPracticeRow(row, fSums);
            break;
        case TTopLayout::Classes:
            FillClassRow(row, fSums);
            break;
        default:
            for (int j = 0; j < fSums.size(); ++j)
                fTable.At(j + 3, row) = Num(double(fSums[j]));
            break;
        }
    }

    void Percentage(int col, int row, qint64 value, qint64 total)
    {
        // A zero total shows "-" instead of dividing by zero.
        fTable.At(col, row) =
            total > 0 ? Num(double(value) * 100.0 / double(total)) : TTableCell::Txt(QStringLiteral("-"));
    }

    void FillAgeRow(int row, const TFreqAge &entry)
    {
        // Column 3 takes element 0 (all ages), and group g takes element g+1 in column g+4.
        const int groups = fGroups;
        switch (fTabType) {
        case ttPromillages:
            if (ComorbidWindow()) {
                qint64 all = 0;
                // The comorbid denominator of the total column is the sum of the per-group index
                // events, not topAantal's element 0.
                for (int g = 0; g < groups; ++g)
                    all += IndexTotal(g);
                fTable.At(3, row) = PlusMinus(PromilleText(Element(entry, 0), all));
                for (int g = 0; g < groups; ++g)
                    fTable.At(g + 4, row) = PlusMinus(PromilleText(Element(entry, g + 1), IndexTotal(g)));
            } else {
                // Element j is measured against its own column sum, j = 0 being the all-ages
                // total.
                for (int j = 0; j <= groups; ++j)
                    fTable.At(j + 3, row) = PlusMinus(PromilleText(Element(entry, j), fSums.value(j)));
            }
            break;
        case ttStandardised: {
            double standardised = 0;
            for (int g = 0; g < groups; ++g) {
                // The total column adds up count times weight. The group columns show crude rates
                // per 1000, so 10 events in a population of 2000 give 5.
                standardised += double(Element(entry, g + 1)) * Weight(g);
                if (Population(g) > 0)
                    fTable.At(g + 4, row) = Num(double(Element(entry, g + 1)) * 1000.0 / Population(g));
            }
            fTable.At(3, row) = Num(standardised);
            break;
        }
        case ttPer1000: {
            double all = 0;
            for (int g = 0; g < groups; ++g) {
                // The total column divides element 0 by the summed population, so 30 events over
                // 12000 give 2.5. A group with no population leaves its cell empty.
                all += Population(g);
                if (Population(g) > 0)
                    fTable.At(g + 4, row) = Num(double(Element(entry, g + 1)) * 1000.0 / Population(g));
            }
            if (all > 0)
                fTable.At(3, row) = Num(double(Element(entry, 0)) * 1000.0 / all);
            break;
        }
        case ttSpecial: {
            for (int j = 0; j <= groups; ++j)
                fTable.At(j + 3, row) = PlusMinus(SpecialText(Element(entry, j), fSums.value(j)));
            if (r.kind >= 1 && r.kind <= 3 && !fNoIncidence && row < fTable.RowCount()) {
                // The incidence is looked up by code, is 0 when absent, and is divided by 10; a
                // stored 123 shows as 12.3.
                const double incidence = r.fIncidence.value(entry.Code, 0.0) / 10.0;
                fTable.At(groups + 4, row) = TTableCell::Figure(OneDecimal(incidence), incidence);
            }
            break;
        }
        case ttIndexEvents: {
            qint64 all = 0;
            for (int g = 0; g < groups; ++g) {
                // Every group cell gets a text, even when its index total is zero. The total
                // column uses element 0 over the sum of the index totals.
                all += IndexTotal(g);
                fTable.At(g + 4, row) = PlusMinus(IndexRateText(Element(entry, g + 1), double(IndexTotal(g))));
            }
            fTable.At(3, row) = PlusMinus(IndexRateText(Element(entry, 0), double(all)));
            break;
        }
        default:
            // For kind 0 the numbers are percentages of the index events; element 0 at 15 of 300
            // index events gives 5 in column 3.
            if (r.kind == 0) {
                qint64 all = 0;
                for (int g = 0; g < groups; ++g) {
                    all += IndexTotal(g);
                    Percentage(g + 4, row, Element(entry, g + 1), IndexTotal(g));
                }
                if (all > 0)
                    fTable.At(3, row) = Num(double(Element(entry, 0)) * 100.0 / double(all));
            } else {
                // Other kinds show the sum of the group elements in column 3, not element 0.
                qint64 total = 0;
                for (int g = 0; g < groups; ++g) {
                    total += Element(entry, g + 1);
                    fTable.At(g + 4, row) = Num(double(Element(entry, g + 1)));
                }
                fTable.At(3, row) = Num(double(total));
            }
            break;
        }
    }

    // The total row: counts under the count and share tables, the rate of
    // the totals under the rate tables.
    void FillAgeTotal(int row)
    {
        // Promillage and special tables total plain counts. The rate tables, and kind 0 numbers,
        // instead take the rate of the column sums as if they were one entry.
        const bool rates = fTabType == ttStandardised || fTabType == ttPer1000 || fTabType == ttIndexEvents ||
                           (fTabType == ttNumbers && r.kind == 0);
        if (!rates) {
            for (int j = 0; j <= fGroups; ++j)
                fTable.At(j + 3, row) = Num(double(fSums.value(j)));
            return;
        }
        TFreqAge total;
        total.Aantal = QVector<qint32>(fSums.size());
        for (int j = 0; j < fSums.size(); ++j)
            total.Aantal[j] = qint32(std::clamp<qint64>(fSums[j], INT32_MIN, INT32_MAX));
        FillAgeRow(row, total);
    }

    // One practice row, or the total row from the column sums: the crude
    // counts and their sum, the standardised total and each practice's
    // difference from it.
    void FillPracticeRow(int row, const QVector<qint64> &values)
    {
        const int practices = PracticeCount();
        // Each figure in the Std. and +/- columns is scaled by the multiplier over 100000; a
        // standard total of 250000 with a multiplier of 2 gives 5.
        const double m = PracticeMultiplier(fSelection);
        const double standardTotal = double(values.value(0));
        qint64 crude = 0;
        for (int p = 0; p < practices; ++p) {
            crude += values.value(p + 1);
            fTable.At(2 * p + 5, row) = Num(double(values.value(p + 1)));
            // The difference is the practice's standardised count minus the standardised total,
            // scaled the same way.
            fTable.At(2 * p + 6, row) = Num((double(values.value(practices + p + 1)) - standardTotal) * m / 100000.0);
        }
        fTable.At(3, row) = Num(double(crude));
        fTable.At(4, row) = Num(standardTotal * m / 100000.0);
    }

    void FillClassRow(int row, const QVector<qint64> &values)
    {
        const int classes = EpisodeClassCount(r.kind);
        // Column 3 holds the sum of the class elements, not element 0, which goes to the final N
        // column.
        qint64 episodes = 0;
        for (int c = 1; c <= classes; ++c)
            episodes += values.value(c);
        for (int c = 1; c <= classes; ++c) {
            if (fTabType == ttPromillages) {
                // Row percentages over the episodes: classes of 30 and 10 give 75 and 25. A row
                // with no episodes leaves its class cells empty.
                if (episodes > 0)
                    fTable.At(c + 3, row) = Num(double(values.value(c)) * 100.0 / double(episodes));
            } else {
                fTable.At(c + 3, row) = Num(double(values.value(c)));
            }
        }
        fTable.At(3, row) = Num(double(episodes));
        fTable.At(classes + 4, row) = Num(double(values.value(0)));
    }

    // Incidences are written through this reference, so the result keeps them for the next build.
    const TTopResult &r;
    TSelection fSelection;
    TTopLayout fLayout;
    int fGroups;
    int fRegroup = 0;
    int fItem = 0;
    int fRows = 20;
    int fTabType = ttNumbers;
    // Set when the N1995 standard is missing; it keeps the incidence column empty.
    bool fNoIncidence = false;
    TSexAge fStandard;
    TSexAge fPopulation;
    TRijFreqAge fList;
    // These sums are 64-bit so that adding up a long list cannot overflow the 32-bit elements.
    QVector<qint64> fSums;
    QStringList fMessages;
    TResultTable fTable;
};

TResultTable TTopResult::Table(const TViewOptions &view) const
{
    // PlainWindow decides the window; every other result goes through the per-age builder,
    // whatever its layout.
    if (PlainWindow())
        return PlainTable(*this, view);
    return TTopAgeTableBuilder(*this, view).Build();
}
