// The sex-age window: which controls each kind of table shows, the
// standard choice refilling the grid, and the three charts, on dataframe
// "j" of the test registry (tools/TEST-REGISTRY.md). With TALLION_SHOT_DIR
// set, the windows are saved there as pictures.

#include "TestSupport.h"

#include "analyses/uAnalyses.h"
#include "main/fTopMain.h"
#include "main/uAnalysisCommands.h"
#include "state/uSelection.h"
#include "state/uSelectionText.h"
#include "windows/fFqSexAge.h"
#include "windows/fSexAgeGraph.h"
#include "windows/fTop40Chart.h"

#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QToolButton>
#include <QtTest>

#include <memory>

namespace {

// The rates and groups arguments fill fSexAgeType and fAgeGroups, and the pane texts are updated
// before the command runs; if the result window is not a sex-age window it is deleted by the
// unique_ptr and null is returned.
std::unique_ptr<TFrmFqSexAge> Open(const char *item, int rates = 0, int groups = kBands)
{
    TSelection selection = DefaultSelection(QLatin1Char('j'));
    selection.setting.fSexAgeType = rates;
    selection.setting.fAgeGroups = groups;
    UpdatePaneTexts(selection.setting, selection.frame);
    std::shared_ptr<TAnalysisResult> result = RunAnalysis(QString::fromLatin1(item), selection);
    std::unique_ptr<QDialog> window(NewResultWindow(nullptr, result));
    auto *sexAge = qobject_cast<TFrmFqSexAge *>(window.get());
    if (!sexAge)
        return nullptr;
    // Ownership moves from the QDialog pointer to the typed one; both point at the same object, so
    // it is deleted only once.
    window.release();
    std::unique_ptr<TFrmFqSexAge> opened(sexAge);
    opened->show();
    return opened;
}

void Shot(QWidget *window, const QString &name)
{
    const QString dir = qEnvironmentVariable("TALLION_SHOT_DIR");
    if (dir.isEmpty())
        return;
    // The folder is created when it is missing, so the variable can name a folder that does not
    // exist yet.
    QDir().mkpath(dir);
    QTest::qWait(200);  // charts build themselves after a change
    window->grab().save(dir + QLatin1Char('/') + name + QStringLiteral(".png"));
}

}  // namespace

class TestFqSexAge : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        InitSession(QLatin1Char('j'));
        REQUIRE_TEST_REGISTRY();
    }

    void events()
    {
        // Episodes open with the default groups and absolute numbers, and with every standard
        // control visible.
        auto w = Open("MiEpiNum");
        QVERIFY(w);
        QCOMPARE(w->windowTitle(), QStringLiteral("Sexage distribution episodetitles NX"));
        QVERIFY(w->CbStand->isVisible());
        QVERIFY(w->LbStand->isVisible());
        QVERIFY(w->BtStandGraph->isVisible());
        QVERIFY(w->BtChartPrev->isVisible());
        QCOMPARE(w->BtChartPrev->text(), QStringLiteral("C&hart ppy"));
        QCOMPARE(w->CbStand->count(), 17);
        QCOMPARE(w->GrResult->ColCount(), 10);
        QCOMPARE(w->GrResult->Cells(1, 9), QStringLiteral("3"));
        Shot(w.get(), QStringLiteral("sexage-events"));

        // Setting the index is enough here, without emitting activated: the grid header changes at
        // once to the standardised column and back again.
        w->CbStand->setCurrentIndex(3);
        QCOMPARE(w->GrResult->Cells(1, 0), QStringLiteral("Men paty"));
        QCOMPARE(w->Table().tableItem, 3);
        Shot(w.get(), QStringLiteral("sexage-standardised"));
        w->CbStand->setCurrentIndex(0);
        QCOMPARE(w->GrResult->Cells(1, 0), QStringLiteral("Men N"));

        // Each chart's title is the window title with a suffix, for example ", absolute numbers"
        // or " ppy".
        std::unique_ptr<TFrmSexAgeGraph> numbers(w->NewNumbersGraph());
        QCOMPARE(numbers->windowTitle(), w->windowTitle() + QStringLiteral(", absolute numbers"));
        numbers->resize(700, 520);
        numbers->show();
        Shot(numbers.get(), QStringLiteral("sexage-chart-numbers"));
        std::unique_ptr<TFrmSexAgeGraph> rates(w->NewRatesGraph());
        QCOMPARE(rates->windowTitle(), w->windowTitle() + QStringLiteral(" ppy"));
        rates->resize(700, 520);
        rates->show();
        Shot(rates.get(), QStringLiteral("sexage-chart-rates"));
        // The standards chart has 18 series of 13 points each, the first category being "1990".
        std::unique_ptr<TFrmTop40Chart> standards(w->NewStandardChart());
        QCOMPARE(standards->SeriesCount(), 18);
        QCOMPARE(standards->Series(0)->Count(), 13);
        QCOMPARE(standards->CategoryLabels().first(), QStringLiteral("1990"));
        standards->show();
        Shot(standards.get(), QStringLiteral("sexage-chart-standards"));
    }

    void population()
    {
        // The population table uses the broad age groups and hides all three standard controls;
        // its chart button reads per 1000.
        auto w = Open("MiPatNum", 0, kBroadGroups);
        QVERIFY(w);
        QVERIFY(w->CbStand->isHidden());
        QVERIFY(w->LbStand->isHidden());
        QVERIFY(w->BtStandGraph->isHidden());
        QCOMPARE(w->BtChartPrev->text(), QStringLiteral("Chart per &1000"));
        QCOMPARE(w->GrResult->ColCount(), 9);
        QCOMPARE(w->GrResult->Cells(3, 0), QStringLiteral("Men Row%"));
        Shot(w.get(), QStringLiteral("sexage-population"));
    }

    void newAndOld()
    {
        auto w = Open("MiEpiSexage", 0, kBroadGroups);
        QVERIFY(w);
        QVERIFY(w->CbStand->isHidden());
        QCOMPARE(w->BtChart->text(), QStringLiteral("&Chart numbers"));
        QCOMPARE(w->BtChartPrev->text(), QStringLiteral("C&hart p1000py"));
        QCOMPARE(w->GrResult->Cells(0, 1), QStringLiteral("N"));
        Shot(w.get(), QStringLiteral("sexage-new-old"));
        std::unique_ptr<TFrmSexAgeGraph> numbers(w->NewNumbersGraph());
        numbers->resize(700, 420);
        numbers->show();
        Shot(numbers.get(), QStringLiteral("sexage-new-old-chart"));
    }

    void yearly()
    {
        // Rate type 2 turns the standard box into an age-group choice, first "All ages", while the
        // label and the standards chart button stay hidden; the rows are years starting at 1996.
        auto w = Open("MiEncNum", 2, kBroadGroups);
        QVERIFY(w);
        QVERIFY(w->CbStand->isVisible());
        QVERIFY(w->LbStand->isHidden());
        QVERIFY(w->BtStandGraph->isHidden());
        QCOMPARE(w->CbStand->itemText(0), QStringLiteral("All ages"));
        QCOMPARE(w->CbStand->count(), 8);
        QCOMPARE(w->GrResult->Cells(0, 1), QStringLiteral("1996"));
        Shot(w.get(), QStringLiteral("sexage-yearly"));
        // With all ages the time chart has two series, one per sex, of three years each.
        std::unique_ptr<TFrmTop40Chart> all(w->NewTimeChart());
        QCOMPARE(all->SeriesCount(), 2);
        QCOMPARE(all->Series(0)->Count(), 3);
        QCOMPARE(all->Series(1)->Points().at(0).y, 2.0);  // women in 1996
        all->show();
        Shot(all.get(), QStringLiteral("sexage-chart-time"));
        w->CbStand->setCurrentIndex(6);  // 65-74: the woman of 67 only
        std::unique_ptr<TFrmTop40Chart> old(w->NewTimeChart());
        QCOMPARE(old->Series(1)->Points().at(2).y, 1.0);
        QCOMPARE(old->Series(0)->Points().at(0).y, 0.0);
    }

    // The menu commands open the window through the main window's command
    // wrapper.
    void menuCommands_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("caption");
        QTest::newRow("episodes") << "MiEpiNum" << "Sexage distribution episodetitles NX";
        QTest::newRow("patient-years") << "MiPatYears" << "Distribution patientyears";
        QTest::newRow("listed patients") << "MiPatNum" << "Distribution patients";
        QTest::newRow("active patients") << "MiPatAct" << "Sexage distribution active patients";
        QTest::newRow("sub-encounters") << "MiSubEncNum" << "Sexage distribution subencounters";
    }

    void menuCommands()
    {
        QFETCH(QString, item);
        QFETCH(QString, caption);
        // The close confirmation answers true for any widget, so closing asks no question while
        // the test runs.
        TFrmTopMain::SetCloseConfirmation([](QWidget *) { return true; });
        // Each row builds its own main window, deleted by the unique_ptr when the row ends.
        auto main = std::make_unique<TFrmTopMain>();
        main->SetHeadless(true);
        main->FormShow();
        // The command must report Ran and leave a sex-age window as the last result window,
        // captioned as the row says and with at least one table row.
        QCOMPARE(main->RunCommand(item).kind, TCommandOutcome::Ran);
        auto *window = qobject_cast<TFrmFqSexAge *>(main->LastResultWindow());
        QVERIFY(window);
        QCOMPARE(window->windowTitle(), caption);
        QVERIFY(window->Table().RowCount() > 0);
        window->close();
    }
};

QTEST_MAIN(TestFqSexAge)
#include "tst_fqsexage.moc"
