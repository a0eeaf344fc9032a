// Distributions of one value and their duration-window tables, against
// figures counted by hand on dataframes "s" and "9" of the test registry
// (tools/TEST-REGISTRY.md).

#include "TestSupport.h"

#include "analyses/uAnalyses.h"
#include "analyses/uValueDistribution.h"
#include "state/uSelection.h"

#include <QtTest>

namespace {

// Runs an item through RunAnalysis and narrows the result to a TValueResult. A null result, or one
// of another type, stops the whole run with qFatal, so callers can dereference the pointer without
// checking it.
std::shared_ptr<TValueResult> Run(const TSelection &selection, const char *item)
{
    std::shared_ptr<TAnalysisResult> result = RunAnalysis(QString::fromLatin1(item), selection);
    auto values = std::dynamic_pointer_cast<TValueResult>(result);
    if (!values)
        qFatal("%s gave no value distribution", item);
    return values;
}

// The non-zero cells as "value:count" texts.
QStringList Cells(const TValueResult &result)
{
    QStringList cells;
    // freqRij is indexed by value, so cell i holds how often value i was counted. Zero cells are
    // skipped, so {0, 3, 1} gives "1:3", "2:1" and expected lists stay short and sorted by value.
    for (int i = 0; i < result.freqRij.size(); ++i)
        if (result.freqRij.at(i) != 0)
            cells << QStringLiteral("%1:%2").arg(i).arg(result.freqRij.at(i));
    return cells;
}

// Reads one column top to bottom as text. Number cells go through QString::number, so 4.0 shows as
// "4"; text cells such as band labels, "Total" or "Mean: …" are taken as they are. One list can
// then check labels and counts alike.
QStringList Column(const TResultTable &table, int col)
{
    QStringList texts;
    for (int r = 0; r < table.RowCount(); ++r) {
        const TTableCell &cell = table.At(col, r);
        texts << (cell.IsNumber() ? QString::number(cell.number) : cell.text);
    }
    return texts;
}

// Builds a medication selection on a frame's default: code type 20, with the product codes placed
// in both fIcpcList and fMedList.
TSelection Medication(QChar frame, const QStringList &products)
{
    TSelection selection = DefaultSelection(frame);
    selection.setting.fCodeType = 20;
    selection.setting.fIcpcList = products;
    selection.setting.fMedList = products;
    return selection;
}

// Builds an investigation selection: code type 30, with the test codes only in fIcpcList.
TSelection Investigations(QChar frame, const QStringList &tests)
{
    TSelection selection = DefaultSelection(frame);
    selection.setting.fCodeType = 30;
    selection.setting.fIcpcList = tests;
    return selection;
}

// Builds a TValueResult by hand, without running an analysis, so grouping and tables can be
// checked on cells of a known shape. It carries the default selection of frame "s".
TValueResult Made(int kind, const TFreqInt &cells)
{
    TValueResult result;
    result.selection = DefaultSelection(QLatin1Char('s'));
    result.kind = kind;
    result.freqRij = cells;
    return result;
}

}  // namespace

class TestValueDistribution : public QObject {
    Q_OBJECT

private slots:
    // QtTest calls this once, before the first test slot.
    void initTestCase() { REQUIRE_TEST_REGISTRY(); }

    // Every kind against the hand-counted cells (value:count).
    void cells_data()
    {
        // The selection column reads "kind:codes". An empty text keeps the frame's default
        // selection; cells() shows how each kind is applied.
        QTest::addColumn<QString>("frame");
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("selection");
        QTest::addColumn<QStringList>("cells");
        // Durations: one-day episodes count 1; 2, 184, 262 and 92 days.
        QTest::newRow("duration of episodes") << "s" << "MiEpiDuration" << ""
                                              << QStringList{"1:3", "2:1", "92:1", "184:1", "262:1"};
        QTest::newRow("duration of R74 episodes") << "s" << "MiEpiDuration" << "icpc:R74"
                                                  << QStringList{"1:1", "2:1", "184:1"};
        // Two encounters of one episode on one day count as two.
        QTest::newRow("encounters per episode") << "s" << "MiEpiNumEncounters" << ""
                                                << QStringList{"1:3", "2:3", "3:1"};
        // Intervals within episodes: 1, 183, 0 and 261, 91.
        QTest::newRow("intervals in episodes") << "s" << "MiEpiInterval" << ""
                                               << QStringList{"0:1", "1:1", "91:1", "183:1", "261:1"};
        // R74 of patient 1: 22 March to 21 June.
        QTest::newRow("interval between episodes") << "s" << "MiEpiIntBetween" << "" << QStringList{"91:1"};
        // Patient 3 has no encounter: value 0.
        QTest::newRow("encounters per listed patient") << "s" << "MiEncPat" << ""
                                                       << QStringList{"0:1", "2:1", "4:2"};
        // The period in the join: patient 3 and the ones before April stay.
        QTest::newRow("encounters per listed patient from April") << "s" << "MiEncPat" << "from:01-04-2004"
                                                                  << QStringList{"0:1", "1:1", "2:2"};
        QTest::newRow("office encounters per listed patient") << "s" << "MiEncPat" << "encounters:1"
                                                              << QStringList{"0:1", "2:1", "3:2"};
        QTest::newRow("sub-encounters per listed patient") << "s" << "MiSubencPat" << ""
                                                           << QStringList{"0:1", "2:1", "5:2"};
        // Doses per patient, rounded per patient: 5.499, 3.0 (1.5 + 1.5), 0.
        QTest::newRow("doses per patient") << "9" << "MiMedDDPat" << "med:1001,1002,1003,1004"
                                           << QStringList{"0:1", "3:1", "5:1"};
        QTest::newRow("encounters with medication per patient")
            << "9" << "MiMedNumEncountersPat" << "med:1001,1002,1003,1004" << QStringList{"1:1", "2:1", "3:1"};
        // 5112 days + 1: beyond the first 4500 values.
        QTest::newRow("duration of medication") << "9" << "MiMedDurationPat" << "med:1001,1002,1003,1004"
                                                << QStringList{"1:2", "5113:1"};
        QTest::newRow("intervals of medication") << "9" << "MiMedIntervalPat" << "med:1001,1002,1003,1004"
                                                 << QStringList{"0:1", "1:1", "5111:1"};
        QTest::newRow("investigations per patient") << "9" << "MiLabNumEncountersPat" << "lab:1,6"
                                                    << QStringList{"1:1", "3:1"};
        QTest::newRow("duration of investigations") << "9" << "MiLabDurationPat" << "lab:1,6"
                                                    << QStringList{"1:1", "2:1"};
        QTest::newRow("intervals of investigations") << "9" << "MiLabIntervalPat" << "lab:1,6" << QStringList{"1:1"};
    }

    void cells()
    {
        QFETCH(QString, frame);
        QFETCH(QString, item);
        QFETCH(QString, selection);
        QFETCH(QStringList, cells);
        // Splits at the first colon, so "med:1001,1002" gives kind "med" and codes {"1001",
        // "1002"}. An empty selection gives kind "" and codes {""}; no branch matches, so the
        // default runs. For "from" and "encounters" the part after the colon is ignored and the
        // branch sets a fixed value.
        const QString kind = selection.section(QLatin1Char(':'), 0, 0);
        const QStringList codes = selection.section(QLatin1Char(':'), 1).split(QLatin1Char(','));
        TSelection sel = DefaultSelection(frame.at(0));
        // Medication and Investigations rebuild the selection from the default, replacing sel. The
        // other kinds change one setting of it.
        if (kind == QLatin1String("med"))
            sel = Medication(frame.at(0), codes);
        else if (kind == QLatin1String("lab"))
            sel = Investigations(frame.at(0), codes);
        else if (kind == QLatin1String("icpc")) {
            sel.setting.fCodeType = 1;
            sel.setting.fIcpcList = codes;
        } else if (kind == QLatin1String("from"))
            sel.setting.fDateFrom = QDate(2004, 4, 1);
        else if (kind == QLatin1String("encounters"))
            sel.setting.fEncState = 1;
        const auto result = Run(sel, qPrintable(item));
        // Cells lists values in ascending order, so each expected list must be sorted by value,
        // not by count.
        QCOMPARE(Cells(*result), cells);
    }

    // Encounters per day of 2004; 2 on 5 January (day 4), the last on 22
    // December (day 356), in periods of 14 days from 1 January.
    void timeSeries()
    {
        const auto result = Run(DefaultSelection(QLatin1Char('s')), "MiEncTime");
        // The series starts at the frame's first day. It ends at day 356, the last day with an
        // encounter, which gives 357 cells rather than a full year.
        QCOMPARE(result->dateMin, QDate(2004, 1, 1));
        QCOMPARE(result->freqRij.size(), 357);
        QCOMPARE(Cells(*result), (QStringList{"4:2", "59:1", "80:1", "81:1", "172:1", "181:1", "265:1", "355:1",
                                              "356:1"}));
        const TViewOptions view = result->InitialView();
        QCOMPARE(result->RegroupChoices().at(view.regroup), QStringLiteral("In 2 week periods"));
        const TResultTable table = result->Table(view);
        // 357 days in 14-day periods give 26 rows: 25 full periods cover 350 days, and the 26th
        // holds the last 7. Row 4 starts at day 56, which is 26 February.
        QCOMPARE(table.RowCount(), 27);  // 26 periods and "Total"; no mean
        QCOMPARE(table.At(0, 0).text, QStringLiteral("01-01-2004"));
        QCOMPARE(table.At(0, 4).text, QStringLiteral("26-02-2004"));
        QCOMPARE(table.At(0, 25).text, QStringLiteral("16-12-2004"));
        // Period 0 (days 0-13) holds the two encounters of day 4. Period 4 (days 56-69) holds day
        // 59, and period 5 (days 70-83) holds days 80 and 81.
        QCOMPARE(Column(table, 1).mid(0, 6), (QStringList{"2", "0", "0", "0", "1", "2"}));
        // Row 12 covers days 168-181 (172 and 181); row 25 covers days 350-356 (355 and 356). In
        // row 25, column 3 reaches 100.
        QCOMPARE(table.At(1, 12).Value(), 2.0);
        QCOMPARE(table.At(1, 25).Value(), 2.0);
        QCOMPARE(table.At(3, 25).Value(), 100.0);
        QCOMPARE(table.At(0, 26).text, QStringLiteral("Total"));
        // The cells add up to 2 + 8 × 1 = 10.
        QCOMPARE(table.At(1, 26).Value(), 10.0);
        // In days: one row per day from the first day of the frame.
        const TResultTable days = result->Table(TViewOptions{0, 0, 0});
        // Regroup 0 gives one row per day: 357 day rows plus "Total". Day 80 of leap year 2004 is
        // 21 March (31 + 29 = 60 days before 1 March).
        QCOMPARE(days.RowCount(), 358);
        QCOMPARE(days.At(0, 80).text, QStringLiteral("21-03-2004"));
    }

    // Prescriptions per day over fourteen years: from the frame's first day
    // to the last day with one.
    void longTimeSeries()
    {
        const auto result = Run(Medication(QLatin1Char('9'), {"1001", "1002", "1003", "1004"}), "MiMedTime");
        QCOMPARE(result->dateMin, QDate(1995, 1, 1));
        QCOMPARE(result->freqRij.value(0), 1);
        // One cell per day from 1 January 1995 to 30 December 2008 inclusive, hence daysTo + 1.
        // The first cell holds 1 and the last 2, out of 7 in all.
        QCOMPARE(result->freqRij.size(), int(QDate(1995, 1, 1).daysTo(QDate(2008, 12, 30))) + 1);
        QCOMPARE(result->freqRij.last(), 2);
        QCOMPARE(result->Total(), 7);
        QVERIFY(result->RegroupChoices().contains(QStringLiteral("In years")));
    }

    void captions()
    {
        TSelection selection = DefaultSelection(QLatin1Char('s'));
        selection.setting.fCodeType = 1;
        selection.setting.fIcpcList = {"R74", "K86"};
        // New and old episodes (N, X and O, or N and X): no status letter.
        QCOMPARE(Run(selection, "MiEpiDuration")->caption, QStringLiteral("Duration of episodes R74,K86"));
        QCOMPARE(Run(selection, "MiEpiTime")->caption, QStringLiteral("Episodes R74,K86 over time NXO"));
        // fNoxState 3 adds no letter; 1 adds "N" and 2 adds "X".
        selection.setting.fNoxState = 3;
        QCOMPARE(Run(selection, "MiEpiDuration")->caption, QStringLiteral("Duration of episodes R74,K86"));
        selection.setting.fNoxState = 1;
        QCOMPARE(Run(selection, "MiEpiDuration")->caption, QStringLiteral("Duration of episodes R74,K86 N"));
        selection.setting.fNoxState = 2;
        QCOMPARE(Run(selection, "MiEpiDuration")->caption, QStringLiteral("Duration of episodes R74,K86 X"));
    }

    // Nothing counted: the result is empty and opens no window.
    void emptyResult()
    {
        TSelection selection = DefaultSelection(QLatin1Char('s'));
        selection.setting.fAgeState = 1;  // 0-4: nobody
        const auto result = Run(selection, "MiEpiDuration");
        QVERIFY(result->Empty());
        // Even an empty result builds a table: the row before the last is "Total", with a count of
        // 0.
        const TResultTable table = result->Table(result->InitialView());
        QCOMPARE(table.At(0, table.RowCount() - 2).text, QStringLiteral("Total"));
        QCOMPARE(table.At(1, table.RowCount() - 2).Value(), 0.0);
    }

    // Fixed boundaries label every band, even where no value reaches it.
    void fixedBoundaries()
    {
        // The first six choices are not checked here. Choice 6 lists fixed boundaries, and its
        // BandWidth is 0.
        const auto result = Run(DefaultSelection(QLatin1Char('s')), "MiEpiDuration");
        const QStringList items = result->RegroupChoices();
        QCOMPARE(items.size(), 7);
        QCOMPARE(items.last(), QStringLiteral("0, 7, 15, 30, 60, 90, 180, 365, 730, 1095-"));
        QCOMPARE(result->BandWidth(6), 0);
        const TResultTable table = result->Table(TViewOptions{0, 6, 0});
        // Durations 1, 1, 1, 2, 92, 184 and 262 fall in 0-6 (four), 90-179 (one) and 180-364
        // (two). Their mean is 543 / 7 = 77.57, shown as 77.6.
        QCOMPARE(Column(table, 0), (QStringList{"0-6", "7-14", "15-29", "30-59", "60-89", "90-179", "180-364",
                                                "365-729", "730-1094", "1095-", "Total", "Mean: 77.6"}));
        QCOMPARE(Column(table, 1), (QStringList{"4", "0", "0", "0", "0", "1", "2", "0", "0", "0", "7", ""}));
    }

    // Width 5 over the values 0 to 12: 0-4, 5-9 and the open band 10-.
    void bandsOfFive()
    {
        // Values 0 to 12 are counted once each. Regroup choice 1 is "In groups of 5".
        const TValueResult result = Made(vkCount, TFreqInt{1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1});
        QCOMPARE(result.RegroupChoices(),
                 (QStringList{"Normal", "In groups of 5", "In groups of 10"}));
        const TResultTable table = result.Table(TViewOptions{0, 1, 0});
        // Values 10, 11 and 12 fall in the open band "10-", so it counts 3. The mean is 78 / 13 =
        // 6.0, and the mean row has no count.
        QCOMPARE(Column(table, 0), (QStringList{"0-4", "5-9", "10-", "Total", "Mean: 6.0"}));
        QCOMPARE(Column(table, 1), (QStringList{"5", "5", "3", "13", ""}));
        QCOMPARE(table.At(3, 1).Value(), 1000.0 / 13);
        QCOMPARE(table.rightAligned.value(0), true);
    }

    // The mean and the "Total: " of a listed-patient distribution do not
    // depend on the grouping.
    void meanUnderRegrouping()
    {
        // The "s" cells are 0:1, 2:1 and 4:2: four listed patients with 10 encounters in all, so
        // the mean is 10 / 4 = 2.5.
        const auto result = Run(DefaultSelection(QLatin1Char('s')), "MiEncPat");
        for (int item = 0; item < 3; ++item) {
            // For each of the first three groupings, the last row holds the mean and "Total: 10",
            // and the row before it holds the patient count 4.
            const TResultTable table = result->Table(TViewOptions{0, item, 0});
            const int last = table.RowCount() - 1;
            QCOMPARE(table.At(0, last).text, QStringLiteral("Mean: 2.5"));
            QCOMPARE(table.At(1, last).text, QStringLiteral("Total: 10"));
            QCOMPARE(table.At(1, last - 1).Value(), 4.0);
        }
    }
};

// QTEST_GUILESS_MAIN supplies a main that runs the slots without a GUI application. Because the
// class is declared in this .cpp, the .moc include brings in the meta-object code that Q_OBJECT
// needs.
QTEST_GUILESS_MAIN(TestValueDistribution)
#include "tst_valuedistribution.moc"
