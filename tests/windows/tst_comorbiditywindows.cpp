// The comorbidity, comedication and per-episode commands open the top-N
// windows, which show the core's table of the result. With TALLION_PNG_DIR
// set each window saves a picture of itself there.

#include "TestSupport.h"

#include "analyses/uAnalyses.h"
#include "analyses/uMaakTop.h"
#include "main/uAnalysisCommands.h"
#include "state/uSelection.h"
#include "windows/fTop40Result.h"
#include "windows/fTop40ResultAge.h"

#include <QtTest>

#include <memory>

// Each data row runs one analysis command on the shared session and checks which of the two top-N
// window classes it gets, its caption, and the first code in both the core's table and the grid.
class TestComorbidityWindows : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // The session starts once for the whole test case, so every data row below works on the
        // same session and the same Setting() values.
        InitSession(QLatin1Char('6'));
        REQUIRE_TEST_REGISTRY();
    }
    void cleanupTestCase() { FreeSession(); }

    // "plain" true means the command must open a TFrmTop40Result, false a TFrmTop40ResultAge;
    // fTop40Type alone does not decide this, since "prescriptions per episode" runs with top 0 and
    // still expects the age window.
    void opensTheTopWindow_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<int>("top");
        QTest::addColumn<bool>("plain");
        QTest::addColumn<QString>("firstCode");
        QTest::newRow("comorbid episodes") << "MiEpiComEpiTitles" << 0 << true << "R74";
        QTest::newRow("comorbid episodes, per age") << "MiEpiComEpiTitles" << 1 << false << "R74";
        QTest::newRow("comorbid episodes, practices") << "MiEpiComEpiTitles" << 2 << false << "R74";
        QTest::newRow("comedication, practices") << "MiEpiComed" << 2 << false << "1001";
        QTest::newRow("comedication") << "MiEpiComed" << 0 << true << "1001";
        QTest::newRow("comedication in DDD") << "MiEpiComedDd" << 0 << true << "1001";
        QTest::newRow("other prevalent episodes") << "MiEpiOtherPrev" << 0 << true << "R74";
        QTest::newRow("interventions per episode") << "MiEpiIntEpi" << 0 << true << "*31";
        QTest::newRow("interventions per episode, per age") << "MiEpiIntEpi" << 1 << false << "*31";
        QTest::newRow("prescriptions per episode") << "MiEpiGenericEpi" << 0 << false << "1001";
        QTest::newRow("doses per episode") << "MiEpiDdEpi" << 0 << false << "1001";
    }

    void opensTheTopWindow()
    {
        QFETCH(QString, item);
        QFETCH(int, top);
        QFETCH(bool, plain);
        QFETCH(QString, firstCode);
        // All five settings are assigned on every row, before the selection is taken, so no row
        // inherits fTop40Type or the code list from the row before it.
        Setting().fIcpcList = {QStringLiteral("K86")};
        Setting().fCodeType = 1;
        Setting().fComorbPeriod = 30;
        Setting().fComorbVoorNa = 0;
        Setting().fTop40Type = top;
        const std::shared_ptr<const TAnalysisResult> result = RunAnalysis(item, TakeSelection());
        // NewResultWindow gets no parent, so the unique_ptr is what deletes the window at the end
        // of the row; a null return fails the QVERIFY below.
        std::unique_ptr<QDialog> dialog(NewResultWindow(nullptr, result));
        QVERIFY(dialog);
        // Exactly one of the two casts must succeed: for a plain row the first comparison wants a
        // non-null cast and the second wants a null one, and the reverse for the other rows.
        QCOMPARE(qobject_cast<TFrmTop40Result *>(dialog.get()) != nullptr, plain);
        QCOMPARE(qobject_cast<TFrmTop40ResultAge *>(dialog.get()) != nullptr, !plain);
        dialog->show();
        QCOMPARE(dialog->windowTitle(), result->caption);
        auto *grid = dialog->findChild<TGrid *>();
        QVERIFY(grid);
        // The table's row 0 appears as grid row 1, below the grid's header row, so At(1, 0) and
        // Cells(1, 1) must both hold firstCode, for example "R74" for the episode commands.
        const TResultTable table = result->Table(result->InitialView());
        QVERIFY(table.RowCount() > 0);
        QCOMPARE(table.At(1, 0).text, firstCode);
        QCOMPARE(grid->Cells(1, 1), firstCode);
        // The picture is named after the command and the top type, for example "MiEpiComed-2.png";
        // nothing is written when the variable is unset or empty.
        const QString dir = qEnvironmentVariable("TALLION_PNG_DIR");
        if (!dir.isEmpty())
            dialog->grab().save(dir + QStringLiteral("/%1-%2.png").arg(item).arg(top));
    }
};

QTEST_MAIN(TestComorbidityWindows)
#include "tst_comorbiditywindows.moc"
