// The duration window and the chapter window: they render the core's
// tables, regroup without the database, sort with row numbers, chart what
// they show; and the "A..Z" buttons of the top-N windows open the chapter
// window. TALLION_SCREENSHOTS=<folder> saves a picture of each window.

#include "TestSupport.h"

#include "analyses/uAnalyses.h"
#include "analyses/uMaakTop.h"
#include "data/Datamod.h"
#include "main/fTopMain.h"
#include "main/uAnalysisCommands.h"
#include "state/uSelection.h"
#include "windows/fTop40Chart.h"
#include "windows/fTop40Result.h"
#include "windows/fTop40ResultAge.h"
#include "windows/fTopChapters.h"
#include "windows/fTopDuration.h"

#include <QComboBox>
#include <QHeaderView>
#include <QPushButton>
#include <QToolButton>
#include <QtTest>

namespace {

// Runs a command and downcasts its result; dynamic_pointer_cast gives a null pointer when the
// result is not a TResult.
template <class TResult>
std::shared_ptr<const TResult> Run(const TSelection &selection, const char *item)
{
    std::shared_ptr<TAnalysisResult> result = RunAnalysis(QString::fromLatin1(item), selection);
    return std::dynamic_pointer_cast<const TResult>(result);
}

// Does nothing unless TALLION_SCREENSHOTS is set; pending events are processed first so the grab
// shows the window as laid out and painted.
void Save(QWidget &window, const QString &name)
{
    const QString folder = qEnvironmentVariable("TALLION_SCREENSHOTS");
    if (folder.isEmpty())
        return;
    QApplication::processEvents();
    window.grab().save(folder + QLatin1Char('/') + name + QStringLiteral(".png"));
}

// A default selection for the given dataframe with code type 1 and the given code list, built
// without touching the session's Setting().
TSelection Icpc(QChar frame, const QStringList &codes)
{
    TSelection selection = DefaultSelection(frame);
    selection.setting.fCodeType = 1;
    selection.setting.fIcpcList = codes;
    return selection;
}

}  // namespace

class TestDurationChapters : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // The session lasts across test functions: chapterButtonAndSort switches it to '1', the
        // later functions keep that session, and fromTheMenu switches it back to 's'.
        InitSession(QLatin1Char('s'));
        REQUIRE_TEST_REGISTRY();
    }

    // Regrouping rebuilds the grid from the counts without a statement;
    // the mean stays.
    void durationRegroups()
    {
        auto result = Run<TValueResult>(DefaultSelection(QLatin1Char('s')), "MiEpiDuration");
        TFrmTopDuration window;
        window.SetResult(result);
        window.show();
        QCOMPARE(window.windowTitle(), QStringLiteral("Duration of episodes"));
        QCOMPARE(window.CbPeriod->count(), 7);
        TGrid &grid = *window.GrResult;
        QCOMPARE(grid.Cells(0, grid.RowCount() - 1), QStringLiteral("Mean: 77.6"));
        Save(window, QStringLiteral("duration-days"));

        // The statement count is read before regrouping and compared after it; any database
        // statement issued by the regrouping would raise it.
        const int statements = Dm().StatementCount();
        // setCurrentIndex does not emit activated, which Qt sends only for user choices, so the
        // test emits it itself to trigger the regrouping.
        window.CbPeriod->setCurrentIndex(6);
        emit window.CbPeriod->activated(6);
        QCOMPARE(Dm().StatementCount(), statements);
        // 13 rows: the header, ten groups from "0-6" to "1095-", and two more rows, the mean being
        // the last at row 12.
        QCOMPARE(grid.RowCount(), 1 + 10 + 2);
        QCOMPARE(grid.Cells(0, 1), QStringLiteral("0-6"));
        QCOMPARE(grid.Cells(0, 10), QStringLiteral("1095-"));
        QCOMPARE(grid.Cells(1, 7), QStringLiteral("2"));
        QCOMPARE(grid.Cells(0, 12), QStringLiteral("Mean: 77.6"));
        Save(window, QStringLiteral("duration-fixed"));

        std::unique_ptr<TFrmTop40Chart> chart(window.NewChart());
        QCOMPARE(chart->Series(0)->Count(), 10);
        // Point 6 is the seventh group, the one grid row 7 counts as 2; the chart plots 200.0/7
        // for it, not the raw count.
        QCOMPARE(chart->Series(0)->Points().at(6).y, 200.0 / 7);
        QCOMPARE(chart->Series(0)->Points().at(6).label, QStringLiteral("180-364"));
        QCOMPARE(chart->TitleLines().first(),
                 QStringLiteral("Duration of episodes 0, 7, 15, 30, 60, 90, 180, 365, 730, 1095-"));
        chart->resize(700, 450);
        chart->show();
        Save(*chart, QStringLiteral("duration-chart"));
    }

    // A time series opens in periods of 14 days, labelled by first day.
    void timeSeriesOpensInTwoWeeks()
    {
        // The rows start 14 days apart, so 26 periods fill grid rows 1 to 26 and the total follows
        // at row 27; the chart has one point per period.
        auto result = Run<TValueResult>(DefaultSelection(QLatin1Char('s')), "MiEncTime");
        TFrmTopDuration window;
        window.SetResult(result);
        window.show();
        QCOMPARE(window.CbPeriod->currentText(), QStringLiteral("In 2 week periods"));
        QCOMPARE(window.GrResult->Cells(0, 1), QStringLiteral("01-01-2004"));
        QCOMPARE(window.GrResult->Cells(0, 2), QStringLiteral("15-01-2004"));
        QCOMPARE(window.GrResult->Cells(0, 27), QStringLiteral("Total"));
        Save(window, QStringLiteral("time-series"));
        std::unique_ptr<TFrmTop40Chart> chart(window.NewChart());
        QCOMPARE(chart->Series(0)->Count(), 26);
        chart->resize(900, 450);
        chart->show();
        Save(*chart, QStringLiteral("time-series-chart"));
    }

    // Seasons with a selection: eight columns, chart of four seasons.
    void seasonWindow()
    {
        // With a code selected the season window hides the type choice and shows eight columns;
        // its chart has one series per season, each with a point labelled "Selected".
        auto result = Run<TChapterResult>(Icpc(QLatin1Char('s'), {"R74"}), "MiEpiSeason");
        TFrmTopChapters window;
        window.SetResult(result);
        window.show();
        QVERIFY(window.CbType->isHidden());
        QCOMPARE(window.GrResult->ColCount(), 8);
        QCOMPARE(window.GrResult->Cells(2, 2), QStringLiteral("2"));
        Save(window, QStringLiteral("season"));
        std::unique_ptr<TFrmTop40Chart> chart(window.NewChart());
        QCOMPARE(chart->SeriesCount(), 4);
        QCOMPARE(chart->Series(1)->Title(), QStringLiteral("Spring"));
        QCOMPARE(chart->Series(1)->Points().at(0).y, 40.0);
        QCOMPARE(chart->Series(1)->Points().at(0).label, QStringLiteral("Selected"));
        chart->show();
        Save(*chart, QStringLiteral("season-chart"));
    }

    // "A..Z" opens the chapter window; after a sort on a count column the
    // rows are numbered 1, 2, 3 ... again.
    void chapterButtonAndSort()
    {
        // Switches the session to dataframe '1'; it stays so for the later test functions.
        InitSession(QLatin1Char('1'));
        auto top = Run<TTopResult>(DefaultSelection(QLatin1Char('1')), "MiEpiTop");
        TFrmTop40Result topWindow;
        topWindow.SetResult(top);
        topWindow.show();
        QVERIFY(topWindow.BtChap->isVisible());
        // The click creates the chapter window as a child of the top window, which is how
        // findChild finds it.
        topWindow.BtChap->click();
        auto *window = topWindow.findChild<TFrmTopChapters *>();
        QVERIFY(window);
        QCOMPARE(window->IcpcType(), 0);
        QCOMPARE(window->windowTitle(), topWindow.windowTitle());
        TGrid &grid = *window->GrResult;
        // Column 4 sorts ascending on the first click and descending on the second; column 0 is
        // renumbered 1 to 17 after each sort, and the Total row stays last at row 18.
        emit grid.horizontalHeader()->sectionClicked(4);  // ascending first
        QCOMPARE(grid.Cells(4, 1), QStringLiteral("0"));
        emit grid.horizontalHeader()->sectionClicked(4);
        QCOMPARE(grid.Cells(4, 1), QStringLiteral("8"));
        for (int r = 1; r <= 17; ++r)
            QCOMPARE(grid.Cells(0, r), QString::number(r));
        QCOMPARE(grid.Cells(1, 18), QStringLiteral("Total"));
        Save(*window, QStringLiteral("chapters"));

        // Choosing the second type rebuilds the grid with 10 columns, and a chart built after that
        // has 3 series.
        window->CbType->setCurrentIndex(1);
        emit window->CbType->activated(1);
        QCOMPARE(grid.ColCount(), 10);
        std::unique_ptr<TFrmTop40Chart> chart(window->NewChart());
        QCOMPARE(chart->SeriesCount(), 3);
        QCOMPARE(chart->Series(2)->Title(), QStringLiteral("Comp.7"));
        chart->resize(900, 500);
        chart->show();
        Save(*chart, QStringLiteral("chapters-chart"));
        window->close();
    }

    // Per age group "A..Z" opens a modal chapter window with one column per
    // age group and a total column.
    void chapterButtonPerAgeGroup()
    {
        TSelection selection = DefaultSelection(QLatin1Char('1'));
        // Per age with 7 age groups the chapter window is modal and its chart has one series for
        // each of the 7 groups.
        selection.setting.fTop40Type = tmPerAge;
        selection.setting.fAgeGroups = 7;
        auto top = Run<TTopResult>(selection, "MiEpiTop");
        TFrmTop40ResultAge topWindow;
        topWindow.SetResult(top);
        topWindow.show();
        QVERIFY(topWindow.BtChap->isVisible());
        topWindow.BtChap->click();
        auto *window = topWindow.findChild<TFrmTopChapters *>();
        QVERIFY(window);
        QVERIFY(window->isModal());
        QCOMPARE(window->IcpcType(), 9);
        QCOMPARE(window->GrResult->ColCount(), 10);
        QCOMPARE(window->GrResult->Cells(9, 6), QStringLiteral("8"));
        Save(*window, QStringLiteral("chapters-age"));
        std::unique_ptr<TFrmTop40Chart> chart(window->NewChart());
        QCOMPARE(chart->SeriesCount(), 7);
        window->close();
    }

    // The main window opens the window of each kind of result, and none for
    // a distribution without any value.
    void resultWindows()
    {
        // Each result kind opens its own window class; with fAgeState set to 1 the time series
        // comes back empty and NewResultWindow returns null instead of a window.
        TSelection selection = DefaultSelection(QLatin1Char('s'));
        std::unique_ptr<QDialog> duration(
            NewResultWindow(nullptr, Run<TValueResult>(selection, "MiEncPat")));
        QVERIFY(qobject_cast<TFrmTopDuration *>(duration.get()));
        std::unique_ptr<QDialog> seasons(NewResultWindow(nullptr, Run<TChapterResult>(selection, "MiEncSeason")));
        QVERIFY(qobject_cast<TFrmTopChapters *>(seasons.get()));
        selection.setting.fAgeState = 1;
        auto empty = Run<TValueResult>(selection, "MiEncTime");
        QVERIFY(empty->Empty());
        QVERIFY(!NewResultWindow(nullptr, empty));
    }

    // From the menu: a time series opens its window; one without any row
    // runs through and opens none.
    void fromTheMenu()
    {
        // A headless main window runs the commands as the menu would; each one must report Ran,
        // even when no window opens.
        InitSession(QLatin1Char('s'));
        TFrmTopMain main;
        main.SetHeadless(true);
        main.FormShow();
        main.LoadDataframe(QLatin1Char('s'));
        QCOMPARE(main.RunCommand(QStringLiteral("MiEncTime")).kind, TCommandOutcome::Ran);
        auto *window = qobject_cast<TFrmTopDuration *>(main.LastResultWindow());
        QVERIFY(window);
        QCOMPARE(window->windowTitle(), QStringLiteral("Encounters over time"));
        // With fAgeState 1 the second time series has no row: it still reports Ran, but the last
        // result window stays the first one.
        Setting().fAgeState = 1;
        QCOMPARE(main.RunCommand(QStringLiteral("MiEncTime")).kind, TCommandOutcome::Ran);
        QCOMPARE(main.LastResultWindow(), window);
        QCOMPARE(main.RunCommand(QStringLiteral("MiEncSeason")).kind, TCommandOutcome::Ran);
        QVERIFY(qobject_cast<TFrmTopChapters *>(main.LastResultWindow()));
    }
};

QTEST_MAIN(TestDurationChapters)
#include "tst_durationchapters.moc"
