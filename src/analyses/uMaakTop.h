#pragma once

// Top-N frequency analysis: which codes occur most often. A subject
// statement that lists the code of every matching event becomes one grouped
// count; the counts come back as a frequency list, with the snapshot and
// the statements, for the top-N windows, whose tables are built here too.

#include "analyses/uAnalysisResult.h"

enum TTopMode { tmNormal = 0, tmPerAge = 1, tmPerPractice = 2 };

// The tables of the per-age window by table type.
enum TTopTableType {
    ttNumbers = 1,
    ttPromillages = 2,   // per-mille shares with their confidence term; row percentages for the classes
    ttStandardised = 3,  // directly standardised on a Dutch standard
    ttPer1000 = 4,       // per 1000 of the population of each age group
    ttSpecial = 5,       // percentages with their interval, and the standardised incidence
    ttIndexEvents = 6,   // per 1000 index events of each age group
};

// How the window lays its columns out.
enum class TTopLayout {
    Plain,      // code, label, N, rate, %, cumulative %
    AgeGroups,  // one column per age group
    Practices,  // crude count and standardised difference per practice
    Classes,    // prescriptions or doses per episode (kinds 9 and 10)
    Kind12,     // two counts per selected code
};

class TTopResult : public TAnalysisResult {
public:
    int mode = tmNormal;
    int kind = 0;
    QString title;
    TRijFreq rij;          // plain window
    TRijFreqAge rijAge;    // per age group, per practice, kind 12
    TFreqInt topAantal;    // per age group: the index events of each group
    qint32 topAantalTotal = 0;  // plain window: the denominator of kind 0 and of "Other " windows
    TRijFreqEpiGpk gpk;    // kinds 9 and 10: (episode, product, count), ordered by episode

    TTopLayout Layout() const;
    // The plain window (TFrmTop40Result) or the per-age window.
    bool PlainWindow() const { return Layout() == TTopLayout::Plain; }

    TResultTable Table(const TViewOptions &view) const override;
    QStringList TableChoices() const override;
    QStringList RegroupChoices() const override;
    TViewOptions InitialView() const override;
    bool HasRowChoice() const override { return true; }

    // The list as a table shows it: regrouped by the item and ranked.
    TRijFreq ShownList(int regroup) const;
    TRijFreqAge ShownAgeList(int regroup) const;
    // The table type of an item of TableChoices, and its standard ("N2000")
    // for the standardised and "Special" tables.
    int TableType(int item, QString *standard = nullptr) const;

private:
    mutable QHash<QString, double> fIncidence;  // the "Special" table's, once computed
    mutable bool fIncidenceDone = false;
    friend class TTopAgeTableBuilder;
};

// The grouped statement of a mode (the code column of kind 8 is GpkNr with
// HpkNr and Hoeveel).
QString TopStatement(const QString &sql, int kind, int mode);

// Runs the top-N analysis in the selection's top-20 mode. indexSql, when
// given, counts the index events per age band (rows AgeGroup, Aantal) for
// the per-age window's per-1000 table. The result keeps the selection with
// the denominators its rates divide by.
TTopResult MaakTop(const TSelection &selection, const QString &title, const QString &sql, const QString &column,
                   int kind, const QString &indexSql = QString());

// The caption of a top-N window: title, the selected codes unless the title
// begins with "Top", and the selection suffix.
QString TopCaption(const TSelection &selection, const QString &title);

// The practice comparison counts new and old episodes of dataframe "4" four
// times.
int PracticeMultiplier(const TSelection &selection);
