/*
 * Turns the counts of a TChapterResult into a TResultTable of groups side by side, and builds
 * those results from a top-N result or from a season statement. ChapterBreakdown and
 * RunSeasonPattern fill freqRij, and for a component split they also keep the top list in codes.
 * Table then asks TypeOf for the type shown, GroupHeaders for the group columns and Counts for one
 * flat vector of counts. It lays each group out as a count column, with a column percentage except
 * per age group, and adds a total row and a total column. Throughout, a cell sits at group ×
 * RowsPerGroup + row.
 */
#include "uChapterTable.h"

#include "analyses/uMaakTop.h"
#include "analyses/uTopFunctions.h"
#include "data/Datamod.h"
#include "query/uMaakSql.h"
#include "state/uStrUtils.h"

#include <QElapsedTimer>

namespace {

// One letter per chapter row, read as kChapterLetters[r] for r below RowsPerGroup, so its 17
// letters must keep pace with kChapterCount.
const char kChapterLetters[] = "ABDFHKLNPRSTUWXYZ";
// Row labels of the season table, indexed by the season numbers 0-3 that SeasonExpression yields
// (0 winter to 3 autumn).
const QStringList kSeasons = {QStringLiteral("Winter"), QStringLiteral("Spring"), QStringLiteral("Summer"),
                              QStringLiteral("Autumn")};

// The positions 0, 1 and 2 of these choices equal ctComponents, ctRfeComponents and
// ctIntComponents, which is what lets TypeOf and InitialView use a choice index directly as a
// type.
const QStringList &SplitItems()
{
    static const QStringList items = {QStringLiteral("Comp.1, Comp.7"),
                                      QStringLiteral("Comp.1, Comp.2-6, Comp.7"),
                                      QStringLiteral("Comp.2, Comp.3, Comp.4-6")};
    return items;
}

// True for types 0 to 2 only; this relies on the three component types being consecutive in
// TChapterType.
bool ComponentType(int type)
{
    return type >= ctComponents && type <= ctIntComponents;
}

}  // namespace

// ---------------------------------------------------------------------------
// Choices and layout

QStringList TChapterResult::TableChoices() const
{
    // Only component results offer the three splits; every other type returns an empty list of
    // choices.
    return ComponentType(icpcType) ? SplitItems() : QStringList();
}

TViewOptions TChapterResult::InitialView() const
{
    TViewOptions view;
    view.rows = 0;
    // A component result opens on its own type, which is also its index among the choices; other
    // types keep table 0.
    view.table = ComponentType(icpcType) ? icpcType : 0;
    return view;
}

int TChapterResult::TypeOf(const TViewOptions &view) const
{
    if (!ComponentType(icpcType))
        return icpcType;
    // A chosen index outside 0-2 falls back to the result's own type, and so does any view of a
    // non-component result.
    return view.table >= 0 && view.table < SplitItems().size() ? view.table : icpcType;
}

QStringList TChapterResult::GroupHeaders(int type) const
{
    // The number of headers returned sets the number of groups in Table: two or three per
    // component split, two or one for seasons, and one per age label otherwise.
    switch (type) {
    case ctComponents:
        return {QStringLiteral("Comp.1"), QStringLiteral("Comp.7")};
    case ctRfeComponents:
        return {QStringLiteral("Comp.1"), QStringLiteral("Comp.2-6"), QStringLiteral("Comp.7")};
    case ctIntComponents:
        return {QStringLiteral("Comp.2"), QStringLiteral("Comp.3"), QStringLiteral("Comp.4-6")};
    case ctSeasons:
        return selectedGroup ? QStringList{QStringLiteral("Selected"), QStringLiteral("Other")}
                             : QStringList{QStringLiteral("Total")};
    default:
        return ageLabels;
    }
}

QVector<qint64> TChapterResult::Counts(int type) const
{
    // A component result recounts its kept top list under the split asked for, so switching splits
    // needs no new query; with no codes kept it falls back to freqRij.
    if (ComponentType(icpcType) && !codes.isEmpty())
        return ChapterCounters(codes, type);
    if (type == ctSeasons && !selectedGroup) {
        // Without a selection every row is an "other" row: one group.
        QVector<qint64> counts(kSeasonCount, 0);
        // These rows all carry Found 4 in RunSeasonPattern, so their counts sit in cells 4-7 and
        // are moved to 0-3; value() gives 0 past the end of a short vector.
        for (int s = 0; s < kSeasonCount; ++s)
            counts[s] = freqRij.value(kSeasonCount + s);
        return counts;
    }
    return freqRij;
}

bool ChapterColumnSortable(int type, int col, bool &descending)
{
    if (col < 0)
        return false;
    // Outside the age-group layout each group k takes a count column at 2k+2 and a Col% column at
    // 2k+3, so the odd columns from 3 up are the percentages that may not sort.
    if (type != ctAgeGroups && col >= 3 && col % 2 == 1)
        return false;
    descending = col == 1;
    return true;
}

// ---------------------------------------------------------------------------
// The table

TResultTable TChapterResult::Table(const TViewOptions &view) const
{
    const int type = TypeOf(view);
    const QStringList groups = GroupHeaders(type);
    const int g = int(groups.size());
    const int n = RowsPerGroup();
    const QVector<qint64> counts = Counts(type);
    // value() with a default of 0 makes a count vector shorter than groups × rows read as zeros
    // instead of running out of range.
    auto cell = [&counts, n](int group, int row) { return counts.value(group * n + row, 0); };

    // The group totals fill the total row and serve as the denominators of each Col% column;
    // grand, their sum, is the denominator of the total column's percentage.
    QVector<qint64> totals(g, 0);
    for (int k = 0; k < g; ++k)
        for (int r = 0; r < n; ++r)
            totals[k] += cell(k, r);
    qint64 grand = 0;
    for (const qint64 t : totals)
        grand += t;

    const bool ageGroups = type == ctAgeGroups;
    // The first column holds the row number with a blank header and the second holds the chapter
    // letter or season name; the group columns follow.
    QStringList headers = {QString(), type == ctSeasons ? QStringLiteral("Season") : QStringLiteral("Chapter")};
    for (const QString &group : groups) {
        headers << group;
        if (!ageGroups)
            headers << QStringLiteral("Col%");
    }
    // Age groups get one total column without a percentage; the other layouts add a total and its
    // Col% only when there are two or more groups, because a single group's total would repeat its
    // own column.
    if (ageGroups)
        headers << QStringLiteral("Total");
    else if (g > 1)
        headers << QStringLiteral("Total") << QStringLiteral("Col%");

    TResultTable table;
    table.SetSize(headers, n, true);
    table.entries = n;
    // Component results record the split they show; every other type records 0.
    table.tableItem = ComponentType(icpcType) ? type : 0;
    for (int col = 0; col < headers.size(); ++col) {
        table.rightAligned[col] = col >= 2;
        // One decimal for the Col% columns (the odd ones from 3 up outside the age layout), none
        // elsewhere; this is the same column rule that ChapterColumnSortable uses.
        table.decimals[col] = !ageGroups && col >= 3 && col % 2 == 1 ? 1 : 0;
    }
    // A group with no counts shows 0 % instead of dividing by zero; for example, 30 of a total of
    // 120 gives 25.
    auto percent = [](qint64 count, qint64 total) {
        return TTableCell::Num(total > 0 ? double(count) * 100.0 / double(total) : 0.0);
    };

    // Rows 0 to n-1 are the data rows and row n is the total row, which has no number, the label
    // "Total", the group totals and 100 in every percentage column.
    for (int r = 0; r <= n; ++r) {
        const bool totalRow = r == n;
        table.At(0, r) = totalRow ? TTableCell() : TTableCell::Num(r + 1);
        table.At(1, r) = TTableCell::Txt(totalRow          ? QStringLiteral("Total")
                                         : type == ctSeasons ? kSeasons.at(r)
                                                             : QString(QLatin1Char(kChapterLetters[r])));
        qint64 rowSum = 0;
        for (int k = 0; k < g; ++k) {
            const qint64 count = totalRow ? totals.at(k) : cell(k, r);
            rowSum += count;
            if (ageGroups) {
                table.At(k + 2, r) = TTableCell::Num(double(count));
            } else {
                // For example, group k = 1 puts its count in column 4 and its percentage in column
                // 5.
                table.At(2 * k + 2, r) = TTableCell::Num(double(count));
                table.At(2 * k + 3, r) = totalRow ? TTableCell::Num(100) : percent(count, totals.at(k));
            }
        }
        if (ageGroups) {
            table.At(g + 2, r) = TTableCell::Num(double(rowSum));
        } else if (g > 1) {
            // With g = 3 groups the groups fill columns 2 to 7, so the total lands in column 8 and
            // its percentage of grand in column 9.
            table.At(2 * g + 2, r) = TTableCell::Num(double(rowSum));
            table.At(2 * g + 3, r) = totalRow ? TTableCell::Num(100) : percent(rowSum, grand);
        }
    }
    return table;
}

// ---------------------------------------------------------------------------
// The chapter breakdown of a top list

int ChapterTypeOfCaption(const QString &caption)
{
    // The prefix test is case-sensitive: "RFE..." gives 1, "Int..." gives 2, and any other
    // caption, including an empty one, gives 0.
    if (caption.startsWith(QLatin1String("RFE")))
        return ctRfeComponents;
    if (caption.startsWith(QLatin1String("Int")))
        return ctIntComponents;
    return ctComponents;
}

bool HasChapterBreakdown(const TTopResult &top)
{
    // Plain lists qualify unless their kind is 4, 6, 7 or 8 or their caption starts with
    // "Referral"; age-group lists qualify only below kind 4; any other layout never qualifies.
    const int kind = top.kind;
    switch (top.Layout()) {
    case TTopLayout::Plain:
        // The chapters are those of ICPC: no referral provider types,
        // laboratory tests or drugs.
        return kind != 4 && kind != 6 && kind != 7 && kind != 8 &&
               !top.caption.startsWith(QLatin1String("Referral"));
    case TTopLayout::AgeGroups:
        return kind < 4;
    default:
        return false;
    }
}

TChapterResult ChapterBreakdown(const TTopResult &top)
{
    TChapterResult result;
    result.selection = top.selection;
    result.statements = top.statements;
    result.caption = top.caption;
    result.doneText = top.doneText;
    // Per age group the counts come from rijAge, and the number of groups taken from the selection
    // fixes both the labels and the counting.
    if (top.Layout() == TTopLayout::AgeGroups) {
        const int groups = top.selection.AgeGroups();
        result.icpcType = ctAgeGroups;
        result.ageLabels = AgeGroupLabels(groups);
        result.freqRij = ChapterCountersAge(top.rijAge, groups);
        return result;
    }
    // The caption chooses the initial split, and the whole top list is kept in codes so that
    // Counts can split it again in the other two ways.
    result.icpcType = ChapterTypeOfCaption(top.caption);
    result.codes = top.rij;
    result.freqRij = ChapterCounters(top.rij, result.icpcType);
    return result;
}

// ---------------------------------------------------------------------------
// Seasons

QString SeasonExpression()
{
    // The day 21 days earlier decides the season. For example, 10 January becomes 20 December:
    // month 12 % 12 = 0, winter. 22 March becomes 1 March: 3 / 3 = 1, spring. 21 March becomes 28
    // February: 2 / 3 floors to 0, still winter.
    return QStringLiteral("FLOOR((MONTH(DATE_SUB(c.encdatum,interval 21 DAY))%12)/3)");
}

TChapterResult RunSeasonPattern(const TSelection &selection, const QString &title, const QString &sql,
                                bool selectedGroup, bool doses)
{
    QElapsedTimer timer;
    timer.start();
    TChapterResult result;
    result.selection = selection;
    result.icpcType = ctSeasons;
    result.selectedGroup = selectedGroup;
    // The statement is grouped by its first two columns, or by its first five with doses, so that
    // each product and quantity forms its own row and can be weighted separately.
    const QString statement = sql + (doses ? QStringLiteral(" group by 1,2,3,4,5") : QStringLiteral(" group by 1,2"));
    result.statements << statement;

    // Eight cells indexed Season + Found; for example, season 2 (summer) with Found 4 adds to cell
    // 6.
    QVector<qint64> cells(2 * kSeasonCount, 0);
    TTopQuery query;
    query.SetSql(statement);
    query.Open();
    while (query.Next()) {
        // Rows with no season are skipped, and so is any Season + Found that falls outside 0-7, so
        // unexpected values never index past the cells.
        if (query.IsNull(QStringLiteral("Season")))
            continue;
        const qint64 index = query.AsInteger(QStringLiteral("Season")) + query.AsInteger(QStringLiteral("Found"));
        if (index < 0 || index >= cells.size())
            continue;
        qint64 amount = query.AsInteger(QStringLiteral("Aantal"));
        // With doses each row's count is multiplied by Dm().Dd1000 for its product and quantity;
        // the sums are scaled back by 1000 further down.
        if (doses)
            amount *= Dm().Dd1000(query.AsString(QStringLiteral("GpkNr")), query.AsString(QStringLiteral("HpkNr")),
                                  query.AsInteger(QStringLiteral("Hoeveel")));
        cells[int(index)] += amount;
    }
    query.Close();
    if (doses)
        for (qint64 &cell : cells)
            cell = RoundHalfEven(double(cell) / 1000.0);
    result.freqRij = cells;
    // The caption chains the title, the selected codes, " per season" and the selection text.
    result.caption = title + SelectedCodesText(selection) + QStringLiteral(" per season") +
                     SelectieTekst(selection, 1, true);
    result.doneText = QStringLiteral("Time elapsed: ") + ElapsedMinSec(timer.elapsed());
    return result;
}
