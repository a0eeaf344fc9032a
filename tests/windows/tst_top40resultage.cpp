// The top-N per age group window: the table types per age group (numbers,
// promillages, rates per 1000, standardised rates, "Special", per 1000 index
// events), the practice comparison, the prescriptions-per-episode classes,
// the ordering of "±" cells and the charts; and the cell arithmetic behind
// them.

#include "TestSupport.h"

#include "analyses/uSexAgeNr.h"
#include "data/Datamod.h"
#include "analyses/uStandard.h"
#include "state/uSelection.h"
#include "dialogs/fDrugTree.h"
#include "windows/fTop40Chart.h"
#include "windows/fTop40ResultAge.h"
#include "analyses/uAnalyses.h"
#include "main/uAnalysisCommands.h"
#include "analyses/uTopFunctions.h"

#include <QApplication>
#include <QComboBox>
#include <QTimer>
#include <QHeaderView>
#include <QSpinBox>
#include <QToolButton>
#include <QtTest>

#include <memory>

namespace {

// The plus-minus sign that separates a value from its margin in cells such as "30±11".
const QString kPm = QStringLiteral("\u00B1");

// An age list of groups + 1 elements: element 0 the sum, then the counts.
TFreqAge AgeEntry(const QString &code, const QVector<qint32> &groups)
{
    // The vector length follows fAgeGroups at the moment of the call, which is why init sets
    // kBroadGroups before any test builds entries. AgeEntry("K86", {0, 0, 0, 4, 6}) gives element
    // 0 the sum 10, element 4 the value 4 and element 5 the value 6, with every other group 0.
    TFreqAge entry{code, QVector<qint32>(Setting().fAgeGroups + 1, 0)};
    for (int g = 0; g < groups.size(); ++g) {
        entry.Aantal[g + 1] = groups[g];
        entry.Aantal[0] += groups[g];
    }
    return entry;
}

// The defaults give a per-age episode window; each test sets only the fields it changes.
struct TOpen {
    int kind = 1;
    bool perAge = true;
    TRijFreqAge rij;
    TFreqInt totals;
    TRijFreqEpiGpk triples;
    QString caption = QStringLiteral("Top 20 of episodes");
};

std::unique_ptr<TFrmTop40ResultAge> Open(const TOpen &o)
{
    auto result = std::make_shared<TTopResult>();
    result->selection = TakeSelection();
    result->mode = o.perAge ? tmPerAge : tmPerPractice;
    result->kind = o.kind;
    result->rijAge = o.rij;
    // The totals per group, counted from group 0, are the denominators for the index-event and
    // generic tables.
    result->topAantal = o.totals;
    // The episode, product and count triples from which the classes kinds (9 and 10) build their
    // rows.
    result->gpk = o.triples;
    result->caption = o.caption;
    auto window = std::make_unique<TFrmTop40ResultAge>();
    window->SetResult(result);
    window->show();
    return window;
}

// The tests add element g and element 7 + g to get the population of broad group g.
TSexAge CurrentPopulation()
{
    TSelection selection = TakeSelection();
    return PopulationOf(selection);
}

void Choose(TFrmTop40ResultAge &window, const QString &item)
{
    // Looking the item up by text keeps the tests independent of item positions that depend on the
    // caption and settings.
    const int index = window.CbStandard->findText(item);
    QVERIFY2(index >= 0, qPrintable(item));
    window.CbStandard->setCurrentIndex(index);
}

int RowOf(const TFrmTop40ResultAge &window, const QString &code)
{
    // Searches only the data rows, between the header and the total row, and returns -1 when the
    // code is not shown.
    for (int r = 1; r < window.GrResult->RowCount() - 1; ++r)
        if (window.GrResult->Cells(1, r) == code)
            return r;
    return -1;
}

QStringList ColumnTexts(const TFrmTop40ResultAge &window, int col)
{
    QStringList texts;
    for (int r = 1; r < window.GrResult->RowCount() - 1; ++r)
        texts << window.GrResult->Cells(col, r);
    return texts;
}

int TotalRow(const TFrmTop40ResultAge &window)
{
    return window.GrResult->RowCount() - 1;
}

}  // namespace

class TestTop40ResultAge : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        InitSession(QLatin1Char('1'));
        REQUIRE_TEST_REGISTRY();
    }

    void init()
    {
        InitSession(QLatin1Char('1'));
        // kBroadGroups gives seven group columns, "0-4" to "75+", which numbersPerAgeGroup checks.
        Setting().fAgeGroups = kBroadGroups;
    }

    // --- cell arithmetic

    void promilleCells_data()
    {
        QTest::addColumn<qint64>("a");
        QTest::addColumn<qint64>("n");
        QTest::addColumn<QString>("text");
        // The margin becomes "?" at 4 and 5 and turns into a number from 6 on. A full share gives
        // a margin of 0, a count above the total gives "1200±-1", and a total of 0 gives no text.
        QTest::newRow("30 of 1000") << qint64(30) << qint64(1000) << "30" + kPm + "11";
        QTest::newRow("4 of 1000") << qint64(4) << qint64(1000) << "4" + kPm + "?";
        QTest::newRow("5 of 1000") << qint64(5) << qint64(1000) << "5" + kPm + "?";
        QTest::newRow("6 of 1000") << qint64(6) << qint64(1000) << "6" + kPm + "5";
        QTest::newRow("all") << qint64(1000) << qint64(1000) << "1000" + kPm + "0";
        QTest::newRow("more than the total") << qint64(12) << qint64(10) << "1200" + kPm + "-1";
        QTest::newRow("no total") << qint64(3) << qint64(0) << QString();
    }

    void promilleCells()
    {
        QFETCH(qint64, a);
        QFETCH(qint64, n);
        QFETCH(QString, text);
        QCOMPARE(PromilleText(a, n), text);
    }

    void specialCells_data()
    {
        QTest::addColumn<qint64>("a");
        QTest::addColumn<qint64>("s");
        QTest::addColumn<QString>("text");
        // Below 6 the cell is a dash and two spaces. From 6 on it shows a percentage with one
        // decimal and no leading zero: 30 of 1000 is "3.0", 6 of 2000 is ".3".
        QTest::newRow("below 6") << qint64(5) << qint64(1000) << "-  ";
        QTest::newRow("30 of 1000") << qint64(30) << qint64(1000) << "3.0" + kPm + "1.1";
        QTest::newRow("half") << qint64(500) << qint64(1000) << "50.0" + kPm + "3.1";
        QTest::newRow("below one per cent") << qint64(6) << qint64(2000) << ".3" + kPm + ".2";
    }

    void specialCells()
    {
        QFETCH(qint64, a);
        QFETCH(qint64, s);
        QFETCH(QString, text);
        QCOMPARE(SpecialText(a, s), text);
    }

    void oneDecimal_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        // The zero before the decimal point is dropped, for negative values too, and 0.04 rounds
        // to ".0".
        QTest::newRow("half") << 0.5 << ".5";
        QTest::newRow("rounded") << 12.34 << "12.3";
        QTest::newRow("almost zero") << 0.04 << ".0";
        QTest::newRow("negative") << -0.5 << "-.5";
        QTest::newRow("whole") << 100.0 << "100.0";
    }

    void oneDecimal()
    {
        QFETCH(double, value);
        QFETCH(QString, text);
        QCOMPARE(OneDecimal(value), text);
    }

    void compareCells_data()
    {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<int>("order");  // sign for an ascending sort, 2 for no own ordering
        // Cells compare by their rate first and then by the margin, with "?" counting as -1. A
        // cell with "±" sorts above "-  ". The numbers compare as numbers, so 12.5 comes above 3.0
        // even though "12.5" sorts below "3.0" as text. When neither cell can be read,
        // CompareTopCells returns no value.
        QTest::newRow("by the rate") << "98" + kPm + "20" << "120" + kPm + "15" << -1;
        QTest::newRow("by the rate, reversed") << "120" + kPm + "15" << "98" + kPm + "20" << 1;
        QTest::newRow("then by the term") << "98" + kPm + "20" << "98" + kPm + "15" << 1;
        QTest::newRow("unknown term as -1") << "4" + kPm + "?" << "4" + kPm + "3" << -1;
        QTest::newRow("equal") << "7" + kPm + "?" << "7" + kPm + "?" << 0;
        QTest::newRow("with above without") << "5" + kPm + "?" << "-  " << 1;
        QTest::newRow("without below with") << "-  " << "5" + kPm + "?" << -1;
        QTest::newRow("decimals") << "12.5" + kPm + "1.0" << "3.0" + kPm + ".5" << 1;
        QTest::newRow("neither") << "abc" << "def" << 2;
    }

    void compareCells()
    {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(int, order);
        const std::optional<int> result = CompareTopCells(a, b);
        if (order == 2) {
            QVERIFY(!result);
            return;
        }
        QVERIFY(result);
        // Reduces the result to its sign, so any positive or negative value matches 1 or -1.
        QCOMPARE((*result > 0) - (*result < 0), order);
    }

    void episodeClasses_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QVector<int>>("counts");  // per episode, product 1001
        QTest::addColumn<QVector<qint32>>("entry");
        // Element 0 is the sum of the counts, 73. The rest count episodes per class: 3 and 4 share
        // a class, as do 5 and 9, while 10, 19 and 20 each land in a different one.
        QTest::newRow("prescriptions") << 9 << QVector<int>({1, 2, 3, 4, 5, 9, 10, 19, 20})
                                       << QVector<qint32>({73, 1, 1, 2, 2, 1, 1, 1});
        // The counts are thousandths, and the pairs 6999/7000 and 1094999/1095000 each fall into
        // neighbouring classes, which marks where those class limits lie. Element 0 is 2204.
        QTest::newRow("defined daily doses") << 10 << QVector<int>({6999, 7000, 1094999, 1095000})
                                             << QVector<qint32>({2204, 1, 1, 0, 0, 0, 0, 0, 0, 1, 1});
    }

    void episodeClasses()
    {
        QFETCH(int, kind);
        QFETCH(QVector<int>, counts);
        QFETCH(QVector<qint32>, entry);
        TRijFreqEpiGpk triples;
        for (int e = 0; e < counts.size(); ++e) {
            // Split over two rows of the same episode, and one product the map drops.
            triples.push_back({e + 1, QStringLiteral("1001"), counts[e] / 2});
            triples.push_back({e + 1, QStringLiteral("1001"), counts[e] - counts[e] / 2});
            triples.push_back({e + 1, QStringLiteral("9999"), 1});
        }
        // The lambda maps 9999 to an empty code, and only 1001 comes back, so rows with an empty
        // mapped code are dropped. The two halves of one episode still add up before classing,
        // since every episode falls into exactly one class.
        const TRijFreqAge result = EpisodeClasses(triples, kind, [](const QString &code) {
            return code == QLatin1String("9999") ? QString() : code;
        });
        QCOMPARE(result.size(), 1);
        QCOMPARE(result.first().Code, QStringLiteral("1001"));
        QCOMPARE(result.first().Aantal, entry);
    }

    // --- per age group

    void numbersPerAgeGroup()
    {
        TOpen o;
        o.rij = {AgeEntry("R78", {1, 0, 2}), AgeEntry("K86", {0, 0, 0, 4, 6})};
        auto window = Open(o);
        const TGrid &grid = *window->GrResult;
        // Four fixed columns come before the seven group columns.
        QCOMPARE(grid.ColCount(), 7 + 4);
        QCOMPARE(grid.Cells(4, 0), QStringLiteral("0-4"));
        QCOMPARE(grid.Cells(10, 0), QStringLiteral("75+"));
        QCOMPARE(ColumnTexts(*window, 1), QStringList({"K86", "R78"}));
        QCOMPARE(grid.Floats(3, 1), 10.0);
        // K86's 6 sits in group 5, which is column 3 + 5 = 8.
        QCOMPARE(grid.Floats(8, 1), 6.0);
        QCOMPARE(grid.Cells(2, 1), Dm().IcpcLab(QStringLiteral("K86")));
        QCOMPARE(grid.Floats(3, TotalRow(*window)), 13.0);
        // The total for group 3 (column 6) is R78's 2 plus K86's 0.
        QCOMPARE(grid.Floats(6, TotalRow(*window)), 2.0);
        QVERIFY(!window->BtChap->isHidden());
        // BtChartPM belongs to the per-practice window and is hidden per age group; CbType is
        // hidden for kind 1.
        QVERIFY(window->BtChartPM->isHidden());
        QVERIFY(window->CbType->isHidden());
    }

    void standardItems_data()
    {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<int>("sexAgeType");
        QTest::addColumn<QString>("rateItem");
        QTest::addColumn<QString>("lastItem");
        QTest::newRow("plain") << "Top 20 of episodes" << 0 << "p1000py" << "Special";
        QTest::newRow("per patients") << "Top 20 of episodes" << 1 << "p1000pat" << "Special";
        // The last item follows the caption. For a caption that could fit more than one type, the
        // row expects "Per 1000 episodes".
        QTest::newRow("RFE") << "Interventions for RFE K86" << 0 << "p1000py" << "Per 1000 RFEs";
        QTest::newRow("history") << "Diagnoses for history R96" << 0 << "p1000py" << "Per 1000 RFE-histories";
        QTest::newRow("first match") << "Medication for episode for diagnose" << 0 << "p1000py" << "Per 1000 episodes";
    }

    void standardItems()
    {
        QFETCH(QString, caption);
        QFETCH(int, sexAgeType);
        QFETCH(QString, rateItem);
        QFETCH(QString, lastItem);
        Setting().fSexAgeType = sexAgeType;
        TOpen o;
        o.caption = caption;
        o.rij = {AgeEntry("K86", {1})};
        auto window = Open(o);
        const QComboBox *box = window->CbStandard;
        QCOMPARE(box->itemText(0), QStringLiteral("Numbers"));
        QCOMPARE(box->itemText(1), QStringLiteral("Promillages"));
        QCOMPARE(box->itemText(2), rateItem);
        // Item 4 lies between 1990 and 2000 and is not checked; items 6 to 15 run up to "2050
        // exp.".
        QCOMPARE(box->itemText(3), QStringLiteral("Standardize to 1990"));
        QCOMPARE(box->itemText(5), QStringLiteral("Standardize to 2000"));
        QCOMPARE(box->itemText(6), QStringLiteral("Standardize to 2005 exp."));
        QCOMPARE(box->itemText(15), QStringLiteral("Standardize to 2050 exp."));
        QCOMPARE(box->itemText(box->count() - 1), lastItem);
    }

    void promillages()
    {
        TOpen o;
        // Group 1 adds up to 30 + 4 + 966 = 1000 and group 2 to 10 + 10 = 20, so each cell is a
        // count per 1000 of its group's total.
        o.rij = {AgeEntry("K86", {30, 10}), AgeEntry("R78", {4}), AgeEntry("A03", {966, 10})};
        auto window = Open(o);
        Choose(*window, QStringLiteral("Promillages"));
        QCOMPARE(window->TabType(), int(ttPromillages));
        const TGrid &grid = *window->GrResult;
        QCOMPARE(grid.Cells(4, RowOf(*window, "K86")), "30" + kPm + "11");
        QCOMPARE(grid.Cells(4, RowOf(*window, "R78")), "4" + kPm + "?");
        // Column 3 against the 1020 of all groups: 40 per 1020.
        QCOMPARE(grid.Cells(3, RowOf(*window, "K86")), "39" + kPm + "12");
        // R78 has 0 of group 2's 20. Group 3 has a total of 0, so its cell is empty, as in the "no
        // total" case.
        QCOMPARE(grid.Cells(5, RowOf(*window, "R78")), "0" + kPm + "?");
        QCOMPARE(grid.Cells(6, RowOf(*window, "R78")), QString());
        QCOMPARE(grid.Floats(4, TotalRow(*window)), 1000.0);
    }

    void promillagesSortByTheirNumbers()
    {
        TOpen o;
        // All three entries fall in group 1, which totals 1000, so the promillages are 98, 120 and
        // 782. As text, "98" would sort last.
        o.rij = {AgeEntry("A", {98}), AgeEntry("B", {120}), AgeEntry("C", {782})};
        auto window = Open(o);
        Choose(*window, QStringLiteral("Promillages"));
        emit window->GrResult->horizontalHeader()->sectionClicked(4);
        QCOMPARE(window->GrResult->SortOrder(), Qt::AscendingOrder);
        QCOMPARE(ColumnTexts(*window, 1), QStringList({"A", "B", "C"}));
        emit window->GrResult->horizontalHeader()->sectionClicked(4);
        QCOMPARE(ColumnTexts(*window, 1), QStringList({"C", "B", "A"}));
    }

    // Each rate is per 1000 of the group's population, so multiplying back by population / 1000
    // must give the count again, and groups without population are left empty.
    void ratesPerThousandOfTheAgeGroup()
    {
        TOpen o;
        o.rij = {AgeEntry("K86", {0, 0, 0, 3, 5, 1, 2}), AgeEntry("R78", {1, 0, 0, 1})};
        auto window = Open(o);
        Choose(*window, QStringLiteral("p1000py"));
        const TSexAge population = CurrentPopulation();
        const TGrid &grid = *window->GrResult;
        const int row = RowOf(*window, "K86");
        double all = 0;
        for (int g = 0; g < 7; ++g) {
            const double groupPopulation = population[g] + population[7 + g];
            all += groupPopulation;
            if (groupPopulation > 0)
                QCOMPARE(qRound(grid.Floats(g + 4, row) * groupPopulation / 1000.0), int(window->Result().ShownAgeList(0).at(row - 1).Aantal[g + 1]));
            else
                QCOMPARE(grid.Cells(g + 4, row), QString());
        }
        QVERIFY(all > 0);
        // Column 3 relates K86's 3 + 5 + 1 + 2 = 11 to the population of all groups, and the total
        // row adds R78's 2 to reach 13.
        QCOMPARE(qRound(grid.Floats(3, row) * all / 1000.0), 11);
        QCOMPARE(qRound(grid.Floats(3, TotalRow(*window)) * all / 1000.0), 13);
    }

    void standardisedToAYear()
    {
        TOpen o;
        o.rij = {AgeEntry("R78", {1, 0, 0, 1}), AgeEntry("K86", {0, 0, 0, 3, 5, 1, 2})};
        auto window = Open(o);
        Choose(*window, QStringLiteral("Standardize to 2000"));
        QCOMPARE(window->TabType(), int(ttStandardised));
        const TSexAge population = CurrentPopulation();
        // The standard population is converted to the seven broad groups so it lines up with
        // population[g] + population[7 + g].
        const TSexAge standard = ConvertSexAge(ZoekStand(QStringLiteral("N2000"), true), 7);
        const TGrid &grid = *window->GrResult;
        for (const TFreqAge &entry : o.rij) {
            double expected = 0;
            for (int g = 0; g < 7; ++g) {
                const double groupPopulation = population[g] + population[7 + g];
                if (groupPopulation > 0)
                    expected += entry.Aantal[g + 1] * (standard[g] + standard[7 + g]) / groupPopulation;
            }
            QVERIFY(expected > 0);
            QCOMPARE(grid.Floats(3, RowOf(*window, entry.Code)), expected);
        }
        // Rows come out in descending order of the standardised value.
        QVERIFY(grid.Floats(3, 1) >= grid.Floats(3, 2));
    }

    void specialTable()
    {
        TOpen o;
        o.rij = {AgeEntry("K86", {3, 0, 0, 40, 60}), AgeEntry("R78", {120, 10, 0, 4}), AgeEntry("T90", {98, 0, 0, 6}),
                 AgeEntry("A03", {779})};
        auto window = Open(o);
        Choose(*window, QStringLiteral("Special"));
        QCOMPARE(window->TabType(), int(ttSpecial));
        const TGrid &grid = *window->GrResult;
        // Four fixed columns, seven groups and one extra column 11.
        QCOMPARE(grid.ColCount(), 12);
        const int k86 = RowOf(*window, "K86");
        // K86 has only 3 in group 1, below 6, so it shows the dash. R78 has 120 of the group's
        // 1000 (3 + 120 + 98 + 779), which is 12.0%.
        QCOMPARE(grid.Cells(4, k86), QStringLiteral("-  "));
        QCOMPARE(grid.Cells(4, RowOf(*window, "R78")), "12.0" + kPm + "2.0");
        TSelection selection = TakeSelection();
        QCOMPARE(grid.Cells(11, k86), OneDecimal(CalcIncGew(selection, QStringLiteral("K86"), 1995) / 10.0));
        // Guards against both sides of the column-11 comparison being the zero text.
        QVERIFY(grid.Cells(11, k86) != OneDecimal(0));

        // Ascending: the cell without "±" first, then by the percentage (9.8
        // before 12.0 before 77.9, which as text would come last).
        emit grid.horizontalHeader()->sectionClicked(4);
        QCOMPARE(ColumnTexts(*window, 1), QStringList({"K86", "T90", "R78", "A03"}));
    }

    void perThousandIndexEvents()
    {
        TOpen o;
        o.caption = QStringLiteral("Interventions for RFE K86");
        o.rij = {AgeEntry("K31", {30, 2}), AgeEntry("*50", {5})};
        // The seven totals are group 1 with 1000, group 2 with 40, and the rest 0.
        o.totals = {1000, 40, 0, 0, 0, 0, 0};
        auto window = Open(o);
        Choose(*window, QStringLiteral("Per 1000 RFEs"));
        QCOMPARE(window->TabType(), int(ttIndexEvents));
        const TGrid &grid = *window->GrResult;
        const int row = RowOf(*window, "K31");
        QCOMPARE(grid.Cells(4, row), "30" + kPm + "11");
        // K31's 2 of 40 is 50 per 1000, and because the count is below 6 the margin is "?". Group
        // 3 has a total of 0, so its cell is empty.
        QCOMPARE(grid.Cells(5, row), "50" + kPm + "?");
        QCOMPARE(grid.Cells(6, row), QString());
        // Column 3 uses the summed counts, 30 + 2 = 32, against the summed totals, 1000 + 40 =
        // 1040.
        QCOMPARE(grid.Cells(3, row), IndexRateText(32, 1040));
    }

    void genericKindShowsPercentagesOfTheGroupTotals()
    {
        TOpen o;
        o.kind = 0;
        o.caption = QStringLiteral("Percentage of episode with intervention");
        o.rij = {AgeEntry("*31", {3, 0, 5})};
        o.totals = {12, 0, 20, 0, 0, 0, 0};
        auto window = Open(o);
        const TGrid &grid = *window->GrResult;
        QVERIFY(window->CbStandard->isHidden());
        // 3 of 12 and 5 of 20 are both 25%. Group 2 has a total of 0, so it shows "-", and column
        // 3 is 8 of 32, again 25%.
        QCOMPARE(grid.Floats(4, 1), 25.0);
        QCOMPARE(grid.Cells(5, 1), QStringLiteral("-"));
        QCOMPARE(grid.Floats(6, 1), 25.0);
        QCOMPARE(grid.Floats(3, 1), 25.0);
    }

    void spinEditSteps()
    {
        TOpen o;
        for (int i = 0; i < 35; ++i)
            o.rij << AgeEntry(QStringLiteral("C%1").arg(i, 2, 10, QLatin1Char('0')), {100 - i});
        auto window = Open(o);
        QCOMPARE(window->ShownRows(), 20);
        window->RzSpinNum->stepUp();
        QCOMPARE(window->ShownRows(), 35);
        QVERIFY(!window->BtAll->isEnabled());
        Choose(*window, QStringLiteral("Promillages"));
        // Changing the table keeps the 35 rows chosen before.
        QCOMPARE(window->ShownRows(), 35);
    }

    void referralSettingsPerAgeGroup()
    {
        TOpen o;
        o.kind = 4;
        o.caption = QStringLiteral("Top 20 of referrals");
        o.rij = {AgeEntry("F", {2, 1}), AgeEntry("3", {4}), AgeEntry("10", {0, 1})};
        auto window = Open(o);
        // Index 2 keeps "3" and "10" (4 + 1 = 5), and index 1 keeps F.
        window->CbType->setCurrentIndex(2);
        QCOMPARE(ColumnTexts(*window, 1), QStringList({"3", "10"}));
        QCOMPARE(window->GrResult->Floats(3, TotalRow(*window)), 5.0);
        window->CbType->setCurrentIndex(1);
        QCOMPARE(ColumnTexts(*window, 1), QStringList({"F"}));
    }

    // --- per practice

    void practiceComparison_data()
    {
        QTest::addColumn<QChar>("frame");
        QTest::addColumn<int>("noxState");
        QTest::addColumn<double>("m");
        // m is the factor that the rates of this frame and fNoxState get on top of the raw
        // per-practice values.
        QTest::newRow("years") << QChar('1') << 7 << 1.0;
        QTest::newRow("new and old episodes of practices") << QChar('4') << 3 << 4.0;
    }

    void practiceComparison()
    {
        QFETCH(QChar, frame);
        QFETCH(int, noxState);
        QFETCH(double, m);
        InitSession(frame);
        Setting().fNoxState = noxState;
        const int practices = int(Practice().fPrakList.size());
        QVERIFY(practices >= 2);
        // Element 0 is the standardised total, elements 1 to practices hold the counts per
        // practice, and the elements after those hold each practice's standardised value. A stored
        // 1200000 shows as 12.0 * m.
        auto entry = [practices](const QString &code, int first, int second, int standardised) {
            TFreqAge e{code, QVector<qint32>(2 * practices + 1, 0)};
            e.Aantal[1] = first;
            e.Aantal[2] = second;
            e.Aantal[0] = standardised;
            e.Aantal[practices + 1] = standardised + 250000;
            e.Aantal[practices + 2] = standardised - 50000;
            return e;
        };
        TOpen o;
        o.perAge = false;
        o.caption = QStringLiteral("Compare sexage-standardized rates of Top 20 of episodes");
        o.rij = {entry("K86", 4, 6, 1200000), entry("R78", 1, 2, 300000)};
        auto window = Open(o);
        const TGrid &grid = *window->GrResult;
        QCOMPARE(grid.ColCount(), 2 * practices + 5);
        QCOMPARE(grid.Cells(5, 0), Practice().fPrakList.at(0));
        QCOMPARE(grid.Cells(7, 0), Practice().fPrakList.at(1));
        QVERIFY(window->CbStandard->isHidden());
        QVERIFY(!window->BtChartPM->isHidden());

        QCOMPARE(grid.Cells(1, 1), QStringLiteral("K86"));
        QCOMPARE(grid.Floats(3, 1), 10.0);
        QCOMPARE(grid.Floats(4, 1), 12.0 * m);
        QCOMPARE(grid.Floats(5, 1), 4.0);
        // A practice's standardised column shows its difference from the row total: 1450000
        // against 1200000 gives 2.5 * m, and 1150000 gives -0.5 * m.
        QCOMPARE(grid.Floats(6, 1), 2.5 * m);
        QCOMPARE(grid.Floats(7, 1), 6.0);
        QCOMPARE(grid.Floats(8, 1), -0.5 * m);
        // The third practice's standardised value is 0, so column 10 shows 0 - 12.0.
        QCOMPARE(grid.Floats(10, 1), -12.0 * m);

        const int total = TotalRow(*window);
        QCOMPARE(grid.Floats(3, total), 13.0);
        // The total row adds the rows: 12 + 3 = 15, 2.5 + 2.5 = 5, and the counts 4 + 1 and 6 + 2.
        QCOMPARE(grid.Floats(4, total), 15.0 * m);
        QCOMPARE(grid.Floats(5, total), 5.0);
        QCOMPARE(grid.Floats(6, total), 5.0 * m);
        QCOMPARE(grid.Floats(7, total), 8.0);

        window->BtChartPM->click();
        auto *chart = window->findChild<TFrmTop40Chart *>();
        QVERIFY(chart);
        // The chart draws one series per practice, up to 18, and each series holds the practices'
        // differences.
        QCOMPARE(chart->SeriesCount(), std::min(practices, 18));
        QCOMPARE(chart->Series(0)->Title(), Practice().fPrakList.at(0));
        QCOMPARE(chart->Series(1)->Points().first().y, -0.5 * m);
        QVERIFY(chart->CbType->isHidden());
        QCOMPARE(chart->BarLayout(), TFrmTop40Chart::TBarLayout::SideBySide);
    }

    // --- classes per episode

    void prescriptionsPerEpisode_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("columns");
        QTest::addColumn<QString>("lastClass");
        QTest::newRow("number of prescriptions") << 9 << 12 << "20+";
        QTest::newRow("defined daily doses") << 10 << 15 << "1095-";
    }

    void prescriptionsPerEpisode()
    {
        QFETCH(int, kind);
        QFETCH(int, columns);
        QFETCH(QString, lastClass);
        TOpen o;
        o.kind = kind;
        o.perAge = false;
        o.caption = QStringLiteral("Distribution episodes by number of prescriptions");
        // Kind 10 counts in thousandths, so 8000 falls in the same class as a count of 8 for kind
        // 9, and N reports 16 for both.
        const int unit = kind == 10 ? 1000 : 1;
        // 1001: two episodes of 1; 1002: two episodes of 8 (class "5-9" or "7-15").
        o.triples = {{1, "1001", 1 * unit}, {2, "1001", 1 * unit}, {2, "1002", 8 * unit}, {3, "1002", 8 * unit}};
        auto window = Open(o);
        const TGrid &grid = *window->GrResult;
        QCOMPARE(grid.ColCount(), columns);
        QCOMPARE(grid.Cells(3, 0), QStringLiteral("Total ep."));
        // Four fixed columns, the classes and N give 12 columns for 7 classes and 15 for 10.
        QCOMPARE(grid.Cells(columns - 2, 0), lastClass);
        QCOMPARE(grid.Cells(columns - 1, 0), QStringLiteral("N"));
        QCOMPARE(window->CbStandard->itemText(1), QStringLiteral("Row percentages"));
        QVERIFY(!window->BtBoom->isHidden());

        const int row = RowOf(*window, "1002");
        QCOMPARE(grid.Floats(3, row), 2.0);
        QCOMPARE(grid.Floats(columns - 1, row), 16.0);
        QCOMPARE(grid.Cells(2, row), Dm().GpkLab(QStringLiteral("1002")));
        QCOMPARE(grid.Floats(3, TotalRow(*window)), 4.0);

        window->CbStandard->setCurrentIndex(1);
        const int first = RowOf(*window, "1001");
        QCOMPARE(grid.Floats(4, first), 100.0);
        // 1001's two episodes both fall into the first class, 100% of its row. In the total row
        // that is 2 of the 4 episodes, 50%.
        QCOMPARE(grid.Floats(4, TotalRow(*window)), 50.0);

        // One ATC group: the products of episode 2 add up to one count of 9.
        window->CbType->setCurrentIndex(5);
        QCOMPARE(ColumnTexts(*window, 1), QStringList({"C"}));
        QCOMPARE(grid.Floats(3, 1), 3.0);
        QCOMPARE(grid.Floats(columns - 1, 1), 18.0);
    }

    void twoCountsPerSelectedCode()
    {
        Setting().fIcpcList = {QStringLiteral("K86"), QStringLiteral("T90")};
        TOpen o;
        o.kind = 12;
        o.perAge = false;
        o.rij = {{QStringLiteral("1002"), {3, 1, 0, 2, 0}}, {QStringLiteral("1001"), {7, 2, 1, 3, 1}},
                 {QStringLiteral("1003"), {1, 0, 0, 1, 0}}};
        auto window = Open(o);
        const TGrid &grid = *window->GrResult;
        // Four fixed columns plus two counts for each of the two codes in fIcpcList; "K86 1" and
        // "K86 2" come before "T90 1" and "T90 2".
        QCOMPARE(grid.ColCount(), 8);
        QCOMPARE(grid.Cells(3, 0), QStringLiteral("Total"));
        QCOMPARE(grid.Cells(4, 0), QStringLiteral("K86 1"));
        QCOMPARE(grid.Cells(7, 0), QStringLiteral("T90 2"));
        // Rows are ordered by element 0: 1001 with 7, 1002 with 3, 1003 with 1.
        QCOMPARE(ColumnTexts(*window, 1), QStringList({"1001", "1002", "1003"}));
        QCOMPARE(grid.Floats(6, 1), 3.0);
        QCOMPARE(grid.Floats(3, TotalRow(*window)), 11.0);

        // ATC codes: 1 character puts the three products under "C".
        window->CbType->setCurrentIndex(5);
        QCOMPARE(ColumnTexts(*window, 1), QStringList({"C"}));
        // Column 6, "T90 1", adds 2 + 3 + 1 = 6 over the three products.
        QCOMPARE(grid.Floats(6, 1), 6.0);
    }

    // A window's refills use the selection it was opened with: showing all
    // rows, choosing another table or changing the session's selection
    // changes none of its figures.
    void refillsKeepTheirNumbers()
    {
        InitSession(QLatin1Char('4'));
        Setting().fTop40Type = tmPerPractice;
        std::shared_ptr<const TAnalysisResult> result = RunAnalysis(QStringLiteral("MiEpiTop"), TakeSelection());
        std::unique_ptr<QDialog> dialog(NewResultWindow(nullptr, result));
        auto *window = qobject_cast<TFrmTop40ResultAge *>(dialog.get());
        QVERIFY(window);
        window->show();
        const int row = RowOf(*window, "R74");
        const double standardised = window->GrResult->Floats(4, row);
        QVERIFY(standardised > 0);
        Setting().fNoxState = 7;
        Setting().fSexState = 2;
        // The fNoxState and fSexState changes above would alter a fresh analysis, yet the refill
        // from BtAll must keep R74's figure.
        window->BtAll->click();
        QCOMPARE(window->GrResult->Floats(4, RowOf(*window, "R74")), standardised);

        InitSession(QLatin1Char('1'));
        Setting().fTop40Type = tmPerAge;
        // kBands gives 18 group columns, so column 4 + 9 is the tenth group.
        Setting().fAgeGroups = kBands;
        result = RunAnalysis(QStringLiteral("MiDiaTop"), TakeSelection());
        dialog.reset(NewResultWindow(nullptr, result));
        auto *ages = qobject_cast<TFrmTop40ResultAge *>(dialog.get());
        ages->show();
        Choose(*ages, QStringLiteral("p1000py"));
        const QStringList rates = ColumnTexts(*ages, 4 + 9);
        Setting().fAgeGroups = kBroadGroups;
        Setting().fSexAgeType = 1;
        // Going to Numbers and back makes the rate table rebuild after the settings changed, and
        // it still shows 18 groups with the same rates.
        Choose(*ages, QStringLiteral("Numbers"));
        Choose(*ages, QStringLiteral("p1000py"));
        QCOMPARE(ages->GrResult->ColCount(), 18 + 4);
        QCOMPARE(ColumnTexts(*ages, 4 + 9), rates);
    }

    void chartPerAgeGroup()
    {
        TOpen o;
        for (int i = 0; i < 12; ++i)
            o.rij << AgeEntry(QStringLiteral("C%1").arg(i, 2, 10, QLatin1Char('0')), {50 - i, i});
        auto window = Open(o);
        Choose(*window, QStringLiteral("Promillages"));
        window->BtChart->click();
        auto *chart = window->findChild<TFrmTop40Chart *>();
        QVERIFY(chart);
        QCOMPARE(chart->SeriesCount(), 7);
        QCOMPARE(chart->Series(1)->Title(), QStringLiteral("5-14"));
        // Series 0 has 10 bars although all 12 rows are shown, and each bar takes the number in
        // front of the "±" in its cell.
        QCOMPARE(chart->Series(0)->Count(), 10);
        QCOMPARE(chart->Series(0)->Points().first().label, QStringLiteral("C00"));
        QCOMPARE(chart->Series(0)->Points().first().y, CellNumber(window->GrResult->Cells(4, 1)));
        QVERIFY(chart->LegendVisible());
    }

    // The ATC button opens the ATC tree on the current row's generic
    // product, or on its ATC group once the rows are regrouped.
    void atcButtonOpensTheTree()
    {
        TOpen o;
        o.kind = 9;
        o.perAge = false;
        o.caption = QStringLiteral("Distribution episodes by number of prescriptions");
        o.triples = {{1, "1001", 1}, {2, "1002", 8}};
        auto window = Open(o);
        // Same modal pattern as the result-window test: the timer fires inside the tree's event
        // loop, reads the current text and rejects the tree so click() returns.
        auto currentInTree = [&window] {
            QString shown;
            QTimer::singleShot(0, [&shown] {
                if (auto *tree = qobject_cast<TFrmDrugTree *>(QApplication::activeModalWidget())) {
                    shown = tree->CurrentText();
                    tree->reject();
                }
            });
            window->BtBoom->click();
            return shown;
        };
        window->GrResult->SetCurrentCell(1, RowOf(*window, "1002"));
        QCOMPARE(currentInTree(), QStringLiteral("1002 Enalapril tablet 15mg"));
        // Index 5 regroups to one ATC character, so row 1 becomes the "C" group.
        window->CbType->setCurrentIndex(5);
        window->GrResult->SetCurrentCell(1, 1);
        QCOMPARE(currentInTree(), QStringLiteral("C Cardiovascular system"));
    }
};

QTEST_MAIN(TestTop40ResultAge)
#include "tst_top40resultage.moc"
