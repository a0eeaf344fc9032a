// The seasonal patterns and the ICPC chapter breakdowns of top lists, built
// in the core, against figures counted by hand on the test registry
// (tools/TEST-REGISTRY.md).

#include "TestSupport.h"

#include "analyses/uAnalyses.h"
#include "analyses/uChapterTable.h"
#include "analyses/uMaakTop.h"
#include "state/uSelection.h"

#include <QtTest>

namespace {

std::shared_ptr<TChapterResult> Seasons(const TSelection &selection, const char *item)
{
    auto result = std::dynamic_pointer_cast<TChapterResult>(
        std::shared_ptr<TAnalysisResult>(RunAnalysis(QString::fromLatin1(item), selection)));
    if (!result)
        qFatal("%s gave no season table", item);
    return result;
}

QVector<double> Row(const TResultTable &table, int row)
{
    QVector<double> values;
    for (int col = 2; col < table.ColumnCount(); ++col)
        values << table.At(col, row).Value();
    return values;
}

QVector<double> Column(const TResultTable &table, int col, bool withTotal = true)
{
    QVector<double> values;
    for (int r = 0; r < table.RowCount() + (withTotal ? 1 : 0); ++r)
        values << table.At(col, r).Value();
    return values;
}

TSelection Icpc(QChar frame, const QStringList &codes)
{
    TSelection selection = DefaultSelection(frame);
    selection.setting.fCodeType = 1;
    selection.setting.fIcpcList = codes;
    return selection;
}

}  // namespace

class TestChapterTables : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { REQUIRE_TEST_REGISTRY(); }

    // Encounters of 2004 in "s": 21 March is winter, 22 March spring;
    // without a selection one "Total" group.
    void encountersPerSeason()
    {
        const auto result = Seasons(DefaultSelection(QLatin1Char('s')), "MiEncSeason");
        QCOMPARE(result->caption, QStringLiteral("Encounters per season NXO"));
        const TResultTable table = result->Table(result->InitialView());
        QCOMPARE(table.header, (QStringList{QString(), "Season", "Total", "Col%"}));
        QCOMPARE(Column(table, 2), (QVector<double>{5, 2, 1, 2, 10}));
        QCOMPARE(Column(table, 3), (QVector<double>{50, 20, 10, 20, 100}));
        QCOMPARE(table.At(1, 0).text, QStringLiteral("Winter"));
        QCOMPARE(table.At(1, 3).text, QStringLiteral("Autumn"));
        QCOMPARE(table.At(1, 4).text, QStringLiteral("Total"));
    }

    // Episode lines with R74 selected: the other titles count in "Other".
    void selectedAndOther()
    {
        const auto result = Seasons(Icpc(QLatin1Char('s'), {"R74"}), "MiEpiSeason");
        QCOMPARE(result->caption, QStringLiteral("Episodes R74 per season NXO"));
        const TResultTable table = result->Table(result->InitialView());
        QCOMPARE(table.header,
                 (QStringList{QString(), "Season", "Selected", "Col%", "Other", "Col%", "Total", "Col%"}));
        QCOMPARE(Column(table, 2), (QVector<double>{1, 2, 1, 1, 5}));
        QCOMPARE(Column(table, 4), (QVector<double>{4, 0, 0, 3, 7}));
        QCOMPARE(Column(table, 6), (QVector<double>{5, 2, 1, 4, 12}));
        QCOMPARE(Column(table, 3), (QVector<double>{20, 40, 20, 20, 100}));
        QCOMPARE(table.At(5, 0).Value(), 400.0 / 7);
        QCOMPARE(table.At(7, 3).Value(), 400.0 / 12);
    }

    // A selection that no row matches: "Selected" shows 0 everywhere, the
    // total column the shares of "Other".
    void selectionWithoutRows()
    {
        const auto result = Seasons(Icpc(QLatin1Char('s'), {"U71"}), "MiEpiSeason");
        const TResultTable table = result->Table(result->InitialView());
        QCOMPARE(Column(table, 2), (QVector<double>{0, 0, 0, 0, 0}));
        QCOMPARE(Column(table, 3, false), (QVector<double>{0, 0, 0, 0}));
        QCOMPARE(Column(table, 7), Column(table, 5));
    }

    // Nothing counted: zeros, and no division by zero.
    void emptySeasons()
    {
        TSelection selection = DefaultSelection(QLatin1Char('s'));
        selection.setting.fAgeState = 1;
        const auto result = Seasons(selection, "MiEncSeason");
        const TResultTable table = result->Table(result->InitialView());
        QCOMPARE(Column(table, 2), (QVector<double>{0, 0, 0, 0, 0}));
        QCOMPARE(Column(table, 3, false), (QVector<double>{0, 0, 0, 0}));
    }

    // Prescriptions of 1001 in "9" against the others.
    void medicationSeasons()
    {
        TSelection selection = DefaultSelection(QLatin1Char('9'));
        selection.setting.fCodeType = 20;
        selection.setting.fIcpcList = {"1001"};
        selection.setting.fMedList = {"1001"};
        const auto result = Seasons(selection, "MiMedSeason");
        const TResultTable table = result->Table(result->InitialView());
        QCOMPARE(Column(table, 2), (QVector<double>{2, 1, 0, 0, 3}));
        QCOMPARE(Column(table, 4), (QVector<double>{2, 2, 0, 0, 4}));
    }

    // Defined daily doses per season, rounded per season: winter 5.499 -> 5,
    // spring 3.0, summer and autumn none.
    void dosesPerSeason()
    {
        const auto result = Seasons(DefaultSelection(QLatin1Char('9')), "MiMedSeasonDD");
        QCOMPARE(result->caption, QStringLiteral("Prescribed DD's per season NXO"));
        const TResultTable table = result->Table(result->InitialView());
        QCOMPARE(Column(table, 2), (QVector<double>{5, 3, 0, 0, 8}));
    }

    // The top 20 of episodes in "1" (N and X lines) by chapter: L03 is
    // component 1, the others component 7.
    void chaptersByComponent()
    {
        auto top = std::dynamic_pointer_cast<TTopResult>(
            std::shared_ptr<TAnalysisResult>(RunAnalysis(QStringLiteral("MiEpiTop"), DefaultSelection(QLatin1Char('1')))));
        QVERIFY(top && HasChapterBreakdown(*top));
        const TChapterResult chapters = ChapterBreakdown(*top);
        QCOMPARE(chapters.icpcType, int(ctComponents));
        const TResultTable table = chapters.Table(chapters.InitialView());
        QCOMPARE(table.header, (QStringList{QString(), "Chapter", "Comp.1", "Col%", "Comp.7", "Col%", "Total", "Col%"}));
        QCOMPARE(table.RowCount(), 17);
        const int k = 5;  // A B D F H K
        QCOMPARE(table.At(1, k).text, QStringLiteral("K"));
        QCOMPARE(Row(table, k), (QVector<double>{0, 0, 8, 32, 8, 800.0 / 27}));
        QCOMPARE(Row(table, 6), (QVector<double>{2, 100, 0, 0, 2, 200.0 / 27}));
        QCOMPARE(Row(table, 17), (QVector<double>{2, 100, 25, 100, 27, 100}));
        QCOMPARE(chapters.TableChoices().size(), 3);
    }

    // The three-component split has 10 columns, whatever the age groups.
    void tenColumns()
    {
        auto top = std::dynamic_pointer_cast<TTopResult>(
            std::shared_ptr<TAnalysisResult>(RunAnalysis(QStringLiteral("MiEpiTop"), DefaultSelection(QLatin1Char('1')))));
        QCOMPARE(top->selection.AgeGroups(), 18);
        const TChapterResult chapters = ChapterBreakdown(*top);
        QCOMPARE(chapters.Table(TViewOptions{0, 0, 1}).ColumnCount(), 10);
        QCOMPARE(chapters.Table(TViewOptions{0, 0, 2}).ColumnCount(), 10);
    }

    // Per age group: one column per group and a total column.
    void chaptersPerAgeGroup()
    {
        TSelection selection = DefaultSelection(QLatin1Char('1'));
        selection.setting.fTop40Type = tmPerAge;
        selection.setting.fAgeGroups = 7;
        auto top = std::dynamic_pointer_cast<TTopResult>(
            std::shared_ptr<TAnalysisResult>(RunAnalysis(QStringLiteral("MiEpiTop"), selection)));
        QVERIFY(HasChapterBreakdown(*top));
        const TChapterResult chapters = ChapterBreakdown(*top);
        QCOMPARE(chapters.icpcType, int(ctAgeGroups));
        const TResultTable table = chapters.Table(chapters.InitialView());
        QCOMPARE(table.ColumnCount(), 7 + 3);
        QCOMPARE(table.At(9, 5).Value(), 8.0);   // K: 8 in all
        QCOMPARE(table.At(9, 17).Value(), 27.0);
    }

    // Which columns sort: every column per age group, no "Col%" otherwise.
    void sortableColumns()
    {
        bool descending = false;
        QVERIFY(ChapterColumnSortable(ctComponents, 1, descending));
        QVERIFY(descending);
        QVERIFY(ChapterColumnSortable(ctComponents, 4, descending));
        QVERIFY(!descending);
        QVERIFY(!ChapterColumnSortable(ctComponents, 3, descending));
        QVERIFY(!ChapterColumnSortable(ctSeasons, 5, descending));
        QVERIFY(ChapterColumnSortable(ctAgeGroups, 3, descending));
    }
};

QTEST_GUILESS_MAIN(TestChapterTables)
#include "tst_chaptertables.moc"
