// The top-N result window: ranking, the rows shown by the spin edit and
// "&All", the regrouping choices, rates and percentages, the total row,
// header sorting and the chart; and the list helpers behind it.

#include "TestSupport.h"

#include "analyses/uSexAgeNr.h"
#include "data/Datamod.h"
#include "state/uSelection.h"
#include "dialogs/fDrugTree.h"
#include "windows/fTop40Chart.h"
#include "windows/fTop40Result.h"
#include "analyses/uTopFunctions.h"

#include <QApplication>
#include <QComboBox>
#include <QTimer>
#include <QHeaderView>
#include <QLineEdit>
#include <QSpinBox>
#include <QToolButton>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

// count codes "C001".. with distinct counts, the largest first.
TRijFreq Codes(int count)
{
    // Each i from 1 to count gives a code padded to three digits and the count 1000 - i. C001 gets
    // 999, C002 gets 998, and so on, so the list is already in descending order with no ties. The
    // counts stay positive only while count is below 1000.
    TRijFreq rij;
    for (int i = 1; i <= count; ++i)
        rij.push_back({QStringLiteral("C%1").arg(i, 3, 10, QLatin1Char('0')), 1000 - i});
    return rij;
}

// Keeps the entries in the order given and does no sorting, so the tests can check how the window
// itself orders and regroups them.
TRijFreq Rij(std::initializer_list<std::pair<const char *, int>> entries)
{
    TRijFreq rij;
    for (const auto &[code, count] : entries)
        rij.push_back({QString::fromLatin1(code), count});
    return rij;
}

// Builds a shared TTopResult from the session's selection and the given kind, list, caption and
// aantal, then hands it to a new window and shows it. aantal goes into topAantalTotal, which the
// rate tests use as the denominator for "Other" and generic captions. The unique_ptr closes the
// window when the test ends.
std::unique_ptr<TFrmTop40Result> Open(int kind, const TRijFreq &rij,
                                      const QString &caption = QStringLiteral("Top 20 of episodes"), int aantal = 0)
{
    auto result = std::make_shared<TTopResult>();
    result->selection = TakeSelection();
    result->kind = kind;
    result->rij = rij;
    result->topAantalTotal = aantal;
    result->caption = caption;
    auto window = std::make_unique<TFrmTop40Result>();
    // The tests read GrResult right after Open returns, so the grid has to be filled by the time
    // SetResult and show have run.
    window->SetResult(result);
    window->show();
    return window;
}

// The rows of the table before the total row.
int DataRows(const TFrmTop40Result &window)
{
    // Row 0 is the header and the last row is the total, so an empty list gives 0 data rows;
    // emptyListShowsOnlyTheTotal checks that such a grid has exactly two rows.
    return window.GrResult->RowCount() - 2;
}

int TotalRow(const TFrmTop40Result &window)
{
    return window.GrResult->RowCount() - 1;
}

QStringList ShownCodes(const TFrmTop40Result &window)
{
    // Reads column 1 of the data rows from 1 to DataRows, in the order they are shown, so the
    // result reflects any sorting or regrouping.
    QStringList codes;
    for (int r = 1; r <= DataRows(window); ++r)
        codes << window.GrResult->Cells(1, r);
    return codes;
}

// Sums the first row of PatSexAgeNr when patientYears is true, and of SexAgeNr otherwise.
// ratesPerPopulationOrDenominator uses this sum as the base that the per-1000 column is expected
// to divide by.
double PopulationSum(bool patientYears)
{
    TSelection selection = TakeSelection();
    // The frame's tables are read only after this call, so it has to run before the lookup below.
    TelPatSexAgeNr(selection);
    const TRijSexAge &rows = patientYears ? selection.frame.PatSexAgeNr() : selection.frame.SexAgeNr();
    double sum = 0;
    for (double cell : rows.first())
        sum += cell;
    return sum;
}

}  // namespace

class TestTop40Result : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        InitSession(QLatin1Char('1'));
        REQUIRE_TEST_REGISTRY();
    }

    // Every test function starts from a fresh session on frame '1', so a setting changed by one
    // test, such as fSexAgeType, does not leak into the next.
    void init() { InitSession(QLatin1Char('1')); }

    // --- list helpers

    void exchangeSortDecidesTheOrderOfTies()
    {
        // A stable sort would give D, B, C, A: the exchanges put C before B.
        TRijFreq rij = Rij({{"A", 1}, {"B", 2}, {"C", 2}, {"D", 3}});
        ExchangeSort(rij);
        QStringList codes;
        for (const TFreq &entry : rij)
            codes << entry.Code;
        QCOMPARE(codes, QStringList({"D", "C", "B", "A"}));
    }

    // item is the component choice passed to IcpcComponentCode. With item 1, A31 5 and K31 3
    // become one row "*31 8", while K86 and R05 stay as they are.
    void icpcComponents_data()
    {
        QTest::addColumn<int>("item");
        QTest::addColumn<QStringList>("codes");
        // List: K86 10, A31 5, R05 4, K31 3, A62 2.
        QTest::newRow("Interventions -> *") << 1 << QStringList({"K86 10", "*31 8", "R05 4", "*62 2"});
        QTest::newRow("Only component 1,7") << 2 << QStringList({"K86 10", "R05 4"});
        QTest::newRow("Only component 2-6") << 3 << QStringList({"A31 5", "K31 3", "A62 2"});
        QTest::newRow("Only component 2-6 -> *") << 4 << QStringList({"*31 8", "*62 2"});
    }

    void icpcComponents()
    {
        QFETCH(int, item);
        QFETCH(QStringList, codes);
        const TRijFreq rij = Rij({{"K86", 10}, {"A31", 5}, {"R05", 4}, {"K31", 3}, {"A62", 2}});
        QStringList result;
        // RegroupFreq maps every code through the lambda and adds up the counts of codes that map
        // to the same result, which is how "*31" reaches 8.
        for (const TFreq &entry : RegroupFreq(rij, [item](const QString &code) { return IcpcComponentCode(code, item); }))
            result << entry.Code + QLatin1Char(' ') + QString::number(entry.Aantal);
        QCOMPARE(result, codes);
    }

    // --- rows shown

    void spinEditSteps()
    {
        // With 35 codes the window first shows 20 rows, and BtAll is enabled because 15 rows stay
        // hidden.
        auto window = Open(1, Codes(35));
        QCOMPARE(DataRows(*window), 20);
        QVERIFY(window->BtAll->isEnabled());

        // A single step goes from 20 straight to all 35 rows and then disables BtAll; a step down
        // returns to 20. The spin box therefore moves by shown-row levels, not by one.
        window->RzSpinNum->stepUp();
        QCOMPARE(DataRows(*window), 35);
        QCOMPARE(window->RzSpinNum->value(), 35);
        QVERIFY(!window->BtAll->isEnabled());

        window->RzSpinNum->stepDown();
        QCOMPARE(DataRows(*window), 20);
        QVERIFY(window->BtAll->isEnabled());

        auto hundred = Open(1, Codes(100));
        QSpinBox *spin = hundred->RzSpinNum;
        spin->setFocus();
        // Selecting the text first makes the typed "47" replace the current value instead of being
        // added to it.
        spin->findChild<QLineEdit *>()->selectAll();
        QTest::keyClicks(spin, QStringLiteral("47"));
        QTest::keyClick(spin, Qt::Key_Return);
        // The typed 47 leaves 40 rows and a spin value of 40. BtAll stays enabled because 60 of
        // the 100 rows are still hidden.
        QCOMPARE(DataRows(*hundred), 40);
        QCOMPARE(spin->value(), 40);
        QVERIFY(hundred->BtAll->isEnabled());

        hundred->BtAll->click();
        QCOMPARE(DataRows(*hundred), 100);
        QCOMPARE(spin->value(), 100);
        QVERIFY(!hundred->BtAll->isEnabled());
    }

    void emptyListShowsOnlyTheTotal()
    {
        // Even an empty list keeps the header row and the total row. The total count is 0, the
        // spin box is at 0 and BtAll is disabled.
        auto window = Open(1, TRijFreq());
        QCOMPARE(window->GrResult->RowCount(), 2);
        QCOMPARE(window->GrResult->Cells(1, 0), QStringLiteral("Code"));
        QCOMPARE(window->GrResult->Cells(2, 1), QStringLiteral("Total"));
        QCOMPARE(window->GrResult->Floats(3, 1), 0.0);
        QCOMPARE(window->RzSpinNum->value(), 0);
        QVERIFY(!window->BtAll->isEnabled());
    }

    void totalAndCumulativePercentage()
    {
        // The sum over all 35 codes, 999 down to 965, is 34370. It is computed here so the total
        // row can be compared against the whole list.
        const TRijFreq rij = Codes(35);
        qint64 total = 0;
        for (const TFreq &entry : rij)
            total += entry.Aantal;
        auto window = Open(1, rij);
        const TGrid &grid = *window->GrResult;
        QCOMPARE(grid.Cells(6, 0), QStringLiteral("Cum. %"));
        QCOMPARE(grid.Floats(3, TotalRow(*window)), double(total));
        QCOMPARE(grid.Floats(6, TotalRow(*window)), 100.0);
        // The total row holds the sum of the whole list while only 20 rows are shown. Cum. % is
        // taken against that total, so row 20 reaches 19790 of 34370, about 57.6%, and not 100.
        QVERIFY(grid.Floats(6, 20) < 99.95);
        // Column 5 is the row's own share: 999 * 100 / 34370, about 2.91%.
        QCOMPARE(grid.Floats(5, 1), rij.first().Aantal * 100.0 / double(total));

        window->BtAll->click();
        QCOMPARE(grid.Floats(6, 35), 100.0);
        // Column 0 numbers the data rows and is left empty in the total row.
        QCOMPARE(grid.Cells(0, TotalRow(*window)), QString());
        QCOMPARE(grid.Cells(0, 35), QStringLiteral("35"));
    }

    // --- rates

    void ratesPerPopulationOrDenominator_data()
    {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<int>("sexAgeType");
        QTest::addColumn<QString>("header");
        // The per-1000 header follows fSexAgeType (0 gives p1000py, 1 gives p1000pat). A caption
        // starting with "Other " gives p1000pat even when the type is 0.
        QTest::newRow("patient-years") << "Top 20 of episodes" << 0 << "p1000py";
        QTest::newRow("patients") << "Top 20 of episodes" << 1 << "p1000pat";
        QTest::newRow("Other window") << "Other diagnoses for episode" << 0 << "p1000pat";
    }

    void ratesPerPopulationOrDenominator()
    {
        QFETCH(QString, caption);
        QFETCH(int, sexAgeType);
        QFETCH(QString, header);
        // The setting is changed before Open so the new window picks it up when it builds its
        // columns.
        Setting().fSexAgeType = sexAgeType;
        const bool other = caption.startsWith(QLatin1String("Other "));
        const int denominator = 250;
        // For an "Other " caption the rates are per 1000 of the denominator 250, so K86 12 shows
        // as 48, because 48 * 250 / 1000 = 12. Otherwise the base is the population sum.
        const double base = other ? denominator : PopulationSum(sexAgeType == 0);
        QVERIFY(base > 0);

        auto window = Open(1, Rij({{"K86", 12}, {"R78", 5}}), caption, denominator);
        const TGrid &grid = *window->GrResult;
        QCOMPARE(grid.Cells(4, 0), header);
        QCOMPARE(grid.Floats(4, 1) * base / 1000.0, 12.0);
        QCOMPARE(grid.Floats(4, 2) * base / 1000.0, 5.0);
        // The total row's rate works out back to 12 + 5 = 17.
        QCOMPARE(grid.Floats(4, 3) * base / 1000.0, 17.0);
    }

    void genericKindTakesThePercentageOfTheDenominator()
    {
        // Kind 0 has six columns, and its percentages are taken of the denominator 200: 30/200 =
        // 15%, 10/200 = 5%, and the total 40/200 = 20%. It has no regrouping box.
        auto window = Open(0, Rij({{"*31", 30}, {"*50", 10}}), QStringLiteral("Percentage of episode with intervention"), 200);
        const TGrid &grid = *window->GrResult;
        QCOMPARE(grid.ColCount(), 6);
        QCOMPARE(grid.Floats(5, 1), 15.0);
        QCOMPARE(grid.Floats(5, 2), 5.0);
        QCOMPARE(grid.Floats(5, 3), 20.0);
        QVERIFY(window->CbType->isHidden());
    }

    // --- regrouping

    void reasonsOpenWithInterventionsMerged()
    {
        // Kind 2 with an RFE caption opens with "Interventions -> *" already chosen. A31 5 and K31
        // 3 become "*31" with 8, shown between K86 10 and R05 4.
        auto window = Open(2, Rij({{"A31", 5}, {"K86", 10}, {"R05", 4}, {"K31", 3}}), QStringLiteral("Top 20 of RFEs"));
        QCOMPARE(window->CbType->currentText(), QStringLiteral("Interventions -> *"));
        QCOMPARE(ShownCodes(*window), QStringList({"K86", "*31", "R05"}));
        QCOMPARE(window->GrResult->Floats(3, 2), 8.0);

        // Index 0 brings back the original codes, ordered by count.
        window->CbType->setCurrentIndex(0);
        QCOMPARE(ShownCodes(*window), QStringList({"K86", "A31", "R05", "K31"}));
    }

    void referralSettings_data()
    {
        QTest::addColumn<int>("item");
        QTest::addColumn<QStringList>("codes");
        QTest::addColumn<double>("total");
        // The rows are ordered by count: 3 11, F 9, 10 8, D 7, 5 1. The primary-care filter keeps
        // F and D (9 + 7 = 16); the specialist filter keeps 3, 10 and 5 (11 + 8 + 1 = 20).
        QTest::newRow("All referrals") << 0 << QStringList({"3", "F", "10", "D", "5"}) << 36.0;
        QTest::newRow("Primary care") << 1 << QStringList({"F", "D"}) << 16.0;
        QTest::newRow("Specialist") << 2 << QStringList({"3", "10", "5"}) << 20.0;
    }

    void referralSettings()
    {
        QFETCH(int, item);
        QFETCH(QStringList, codes);
        QFETCH(double, total);
        auto window = Open(4, Rij({{"F", 9}, {"3", 11}, {"D", 7}, {"10", 8}, {"5", 1}}),
                           QStringLiteral("Referrals for episodetitles"));
        // Kind 4 hides BtChap.
        QVERIFY(window->BtChap->isHidden());
        window->CbType->setCurrentIndex(item);
        QCOMPARE(ShownCodes(*window), codes);
        const TGrid &grid = *window->GrResult;
        QCOMPARE(grid.Floats(3, TotalRow(*window)), total);
        // The last shown row reaches 100% under every filter, so Cum. % is taken against the
        // filtered total and not the full 36.
        QCOMPARE(grid.Floats(6, DataRows(*window)), 100.0);
        QCOMPARE(grid.Cells(2, 1), Dm().RefLab(codes.first()));
    }

    void drugsByAtcLevel_data()
    {
        QTest::addColumn<int>("item");
        QTest::addColumn<QStringList>("rows");
        // In the ATC rows 1001, 1002, 1004 and 1003 appear as C07AB02, C09AA02, J01CA04 and
        // C03AA03, and 9999 is absent with its count of 1. At one character, C adds 6 + 4 + 2 =
        // 12.
        QTest::newRow("Generic drugs") << 0 << QStringList({"1001 6", "1002 4", "1004 3", "1003 2", "9999 1"});
        QTest::newRow("ATC codes: complete") << 1 << QStringList({"C07AB02 6", "C09AA02 4", "J01CA04 3", "C03AA03 2"});
        QTest::newRow("ATC codes: 3 characters") << 4 << QStringList({"C07 6", "C09 4", "J01 3", "C03 2"});
        QTest::newRow("ATC codes: 1 character") << 5 << QStringList({"C 12", "J 3"});
    }

    void drugsByAtcLevel()
    {
        QFETCH(int, item);
        QFETCH(QStringList, rows);
        auto window = Open(7, Rij({{"1002", 4}, {"1001", 6}, {"9999", 1}, {"1003", 2}, {"1004", 3}}),
                           QStringLiteral("Medication for episode"));
        // Kind 7 shows the ATC tree button BtBoom and hides BtChap.
        QVERIFY(!window->BtBoom->isHidden());
        QVERIFY(window->BtChap->isHidden());
        window->CbType->setCurrentIndex(item);
        QStringList shown;
        for (int r = 1; r <= DataRows(*window); ++r)
            shown << window->GrResult->Cells(1, r) + QLatin1Char(' ') + window->GrResult->Cells(3, r);
        QCOMPARE(shown, rows);
        const QString first = window->GrResult->Cells(1, 1);
        // Product rows take their label from GpkLab and ATC rows from AtcLab. The next line rules
        // out a match where both sides are empty.
        QCOMPARE(window->GrResult->Cells(2, 1), item == 0 ? Dm().GpkLab(first) : Dm().AtcLab(first));
        QVERIFY(!window->GrResult->Cells(2, 1).isEmpty());
        const Qt::Alignment codeAlignment = window->GrResult->CellAlignment(1, 1);
        // Only the product codes of item 0 are right-aligned; ATC codes are not.
        QCOMPARE(bool(codeAlignment & Qt::AlignRight), item == 0);
    }

    void laboratoryTestTypes_data()
    {
        QTest::addColumn<int>("item");
        QTest::addColumn<QStringList>("codes");
        // 1 and 12 both types, 6 and 103 order types, 11 a result type.
        QTest::newRow("Both, order and result types") << 0 << QStringList({"1", "6", "11", "12", "103"});
        // The list is given in descending count order (9, 8, 7, 6, 5), so each filter keeps that
        // order.
        QTest::newRow("Both and order types") << 1 << QStringList({"1", "6", "12", "103"});
        QTest::newRow("only both types") << 2 << QStringList({"1", "12"});
        QTest::newRow("only order types") << 3 << QStringList({"6", "103"});
        QTest::newRow("only result types") << 4 << QStringList({"11"});
    }

    void laboratoryTestTypes()
    {
        QFETCH(int, item);
        QFETCH(QStringList, codes);
        auto window = Open(6, Rij({{"1", 9}, {"6", 8}, {"11", 7}, {"12", 6}, {"103", 5}}),
                           QStringLiteral("investigations with referral"));
        window->CbType->setCurrentIndex(item);
        QCOMPARE(ShownCodes(*window), codes);
    }

    // --- grid and chart

    void headerSortingOnTheFirstFourColumns()
    {
        auto window = Open(1, Rij({{"K86", 12}, {"R78", 5}, {"A03", 9}}));
        TGrid &grid = *window->GrResult;
        QHeaderView *header = grid.horizontalHeader();
        // A click on column 4 sorts by column 3, the count, which gives descending order: K86 12,
        // A03 9, R78 5.
        emit header->sectionClicked(4);
        QCOMPARE(grid.SortColumn(), 3);
        QCOMPARE(ShownCodes(*window), QStringList({"K86", "A03", "R78"}));
        // Column 3 is already the sort column, so this click turns the order around to ascending.
        emit header->sectionClicked(3);
        QCOMPARE(ShownCodes(*window), QStringList({"R78", "A03", "K86"}));
        // Sorting by code puts the codes in descending order: R78, K86, A03.
        emit header->sectionClicked(1);
        QCOMPARE(grid.SortOrder(), Qt::DescendingOrder);
        QCOMPARE(ShownCodes(*window), QStringList({"R78", "K86", "A03"}));
        // The total row stays last whatever the sort.
        QCOMPARE(grid.Cells(2, TotalRow(*window)), QStringLiteral("Total"));
    }

    // "Save as CSV" writes numbers as numbers, as tallion-cli does, and the
    // provenance beside them.
    void csvHoldsTheNumbers()
    {
        // A count of 3302 shows whether the CSV writes numbers without separators or quotes.
        auto window = Open(1, Rij({{"K86", 3302}, {"R78", 5}}));
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("episodes.csv"));
        window->SaveAsCsv(file);
        QFile csv(file);
        QVERIFY(csv.open(QIODevice::ReadOnly));
        // Lines are split on CRLF, and empty parts are dropped so a trailing line break is not
        // counted. The four lines are the header, two data rows and the total row.
        const QStringList lines = QString::fromUtf8(csv.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 4);
        // The first header field is empty and sits over the row-number column.
        QCOMPARE(lines.first(), QStringLiteral(",Code,Label,N,p1000py,%,Cum. %"));
        const TResultTable &table = window->Table();
        for (int r = 0; r < 2; ++r) {
            const QStringList cells = lines.at(r + 1).split(QLatin1Char(','));
            // The N column must equal QString::number of the value exactly; the other numeric
            // columns are compared as doubles.
            QCOMPARE(cells.at(3), QString::number(table.At(3, r).Value()));
            for (int col : {3, 4, 5, 6})
                QCOMPARE(cells.at(col).toDouble(), table.At(col, r).Value());
        }
        QVERIFY(lines.at(1).contains(QLatin1String(",3302,")));
        QVERIFY(!lines.join(QString()).contains(QLatin1Char('"')));
        // The provenance file sits next to the CSV under the same base name with the .txt
        // extension.
        QFile provenance(dir.filePath(QStringLiteral("episodes.txt")));
        QVERIFY(provenance.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(provenance.readAll());
        QVERIFY(text.startsWith(QLatin1String("Caption: Top 20 of episodes\nDataframe 1 (")));
    }

    void chartOfTheFirstTwentyRates()
    {
        // With 25 codes and 20 shown, the chart plots only the shown rows: one series of 20 bars
        // taken from rate column 4, with x running from 1 to 20.
        auto window = Open(1, Codes(25));
        window->BtChart->click();
        // The chart window is created as a child of the result window, which is why findChild
        // finds it.
        auto *chart = window->findChild<TFrmTop40Chart *>();
        QVERIFY(chart);
        QCOMPARE(chart->SeriesCount(), 1);
        const TBarSeries *series = chart->Series(0);
        QCOMPARE(series->Count(), 20);
        QCOMPARE(series->Points().first().label, QStringLiteral("C001"));
        QCOMPARE(series->Points().first().y, window->GrResult->Floats(4, 1));
        QCOMPARE(series->Points().last().x, 20.0);
        QCOMPARE(chart->TitleLines(), QStringList({window->windowTitle(), QStringLiteral("Rows 1-20 of 25")}));
        QVERIFY(chart->CbType->isHidden());
    }

    // The ATC button opens the ATC tree on the current row: the generic
    // product under its ATC code, or the ATC code of a regrouped row.
    void atcButtonOpensTheTree_data()
    {
        QTest::addColumn<int>("item");
        QTest::addColumn<QString>("current");
        QTest::newRow("Generic drugs") << 0 << "1001 Metoprolol tablet 100mg";
        QTest::newRow("ATC codes: 3 characters") << 4 << "C07 Beta blocking agents";
    }
    void atcButtonOpensTheTree()
    {
        QFETCH(int, item);
        QFETCH(QString, current);
        auto window = Open(7, Rij({{"1002", 4}, {"1001", 6}, {"1003", 2}}), QStringLiteral("Medication for episode"));
        window->CbType->setCurrentIndex(item);
        // Row 1 is 1001, the product with the highest count, 6.
        window->GrResult->SetCurrentCell(1, 1);
        QString shown;
        // The tree opens modally, so click() does not return until the tree closes. The zero-delay
        // timer runs inside the tree's event loop, reads its current text and rejects it so
        // click() can return. If no TFrmDrugTree is the active modal widget, shown stays empty.
        QTimer::singleShot(0, [&shown] {
            if (auto *tree = qobject_cast<TFrmDrugTree *>(QApplication::activeModalWidget())) {
                shown = tree->CurrentText();
                tree->reject();
            }
        });
        window->BtBoom->click();
        QCOMPARE(shown, current);
    }
};

QTEST_MAIN(TestTop40Result)
#include "tst_top40result.moc"
