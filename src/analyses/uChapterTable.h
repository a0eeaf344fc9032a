#pragma once

// Small tables of counts in groups side by side, with column percentages
// and a total column: the ICPC chapters of a top list split by component
// or by age group, and the seasonal pattern of a subject split into the
// rows that match the code selection and the others. The chapter window
// renders them; tallion-cli writes them.

#include "analyses/uAnalysisResult.h"

class TTopResult;

// The layouts by the window's type.
enum TChapterType {
    ctComponents = 0,     // "Comp.1", "Comp.7"
    ctRfeComponents = 1,  // "Comp.1", "Comp.2-6", "Comp.7"
    ctIntComponents = 2,  // "Comp.2", "Comp.3", "Comp.4-6"
    ctSeasons = 5,        // "Winter" .. "Autumn", selected and other rows
    ctAgeGroups = 9,      // chapters per age group
};

constexpr int kChapterCount = 17;  // "ABDFHKLNPRSTUWXYZ"
constexpr int kSeasonCount = 4;

class TChapterResult : public TAnalysisResult {
public:
    int icpcType = ctComponents;
    // The counts, cell = group x rows + row: per season cells 0-3 the
    // selected rows and 4-7 the others; per age group the chapters of each
    // group in turn.
    QVector<qint64> freqRij;
    // Seasons: whether the rows were split by a code selection.
    bool selectedGroup = false;
    // Chapters by component: the top list the counts come from, so that the
    // table can split it in any of the three ways.
    TRijFreq codes;
    // Chapters per age group: the labels of the groups.
    QStringList ageLabels;

    // Chapters by component: the three splits; the window opens on the one
    // its top list suggests.
    QStringList TableChoices() const override;
    TViewOptions InitialView() const override;
    TResultTable Table(const TViewOptions &view) const override;

    // The type a view shows (one of the splits, or the result's own type).
    int TypeOf(const TViewOptions &view) const;
    // The header of each group of counts under a view.
    QStringList GroupHeaders(int type) const;
    // The counts under a type: freqRij, or the top list split that way.
    QVector<qint64> Counts(int type) const;
    int RowsPerGroup() const { return icpcType == ctSeasons ? kSeasonCount : kChapterCount; }
};

// Whether a header click on a column may sort the table of a type, and the
// direction a newly chosen sort column starts with: every column per age
// group; otherwise no "Col%" column. The label column starts descending,
// the others ascending.
bool ChapterColumnSortable(int type, int col, bool &descending);

// The chapter type of a top list's caption: RFEs 1, interventions 2,
// anything else 0.
int ChapterTypeOfCaption(const QString &caption);
// Whether a top-N result offers the chapter breakdown (its "A..Z" button):
// ICPC codes only, not per practice; per age group only for episodes,
// diagnoses, RFEs and interventions.
bool HasChapterBreakdown(const TTopResult &top);
// The chapter breakdown of a top-N result: every entry of its list (not
// regrouped, not cut to the rows shown), by component, or per age group.
TChapterResult ChapterBreakdown(const TTopResult &top);

// The seasonal pattern: the statement's rows (Found 0 or 4, Season 0-3,
// Aantal) grouped by Found and Season. doses weighs rows (with GpkNr,
// HpkNr, Hoeveel) by defined daily doses, rounded per cell.
TChapterResult RunSeasonPattern(const TSelection &selection, const QString &title, const QString &sql,
                                bool selectedGroup, bool doses = false);

// The season of a day: the day 21 days earlier, its month mod 12, div 3
// (0 winter from 22 December, 1 spring from 22 March, 2 summer from 22
// June, 3 autumn from 22 September), as the statements compute it.
QString SeasonExpression();
