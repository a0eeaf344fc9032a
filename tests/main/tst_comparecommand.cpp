// "Compare datafiles" in the File menu: it opens the comparison on the test
// registry, leaves the loaded dataframe with its practice list and chosen
// practices as they were, and with the server out of reach shows the
// client's message instead of an empty table.

#include "TestSupport.h"

#include "analyses/uCompareData.h"
#include "data/Datamod.h"
#include "main/fTopMain.h"
#include "state/uSetting.h"
#include "windows/fCompareData.h"

#include <QAction>
#include <QElapsedTimer>
#include <QSettings>
#include <QtTest>

class TestCompareCommand : public QObject {
    Q_OBJECT

private:
    QStringList fErrors;

    std::unique_ptr<TFrmTopMain> OpenWindow()
    {
        QSettings(QStringLiteral("Velmora"), QStringLiteral("Tallion")).clear();
        auto window = std::make_unique<TFrmTopMain>();
        window->SetHeadless(true);
        window->FormShow();
        fErrors.clear();
        window->SetErrorSink([this](const QString &message) { fErrors << message; });
        return window;
    }

private slots:
    void initTestCase()
    {
        IsolateSettings();
        TFrmTopMain::SetCloseConfirmation([](QWidget *) { return true; });
    }

    void opensTheComparisonAndKeepsTheSession()
    {
        auto window = OpenWindow();
        REQUIRE_TEST_REGISTRY();
        QVERIFY(window->Item(QStringLiteral("MiFileCompare"))->isEnabled());
        window->LoadDataframe(QLatin1Char('4'));
        QCOMPARE(Practice().FRegType, QLatin1Char('4'));
        Setting().fTranchState = 0b010011;
        const QStringList practices = Practice().fPrakList;
        QCOMPARE(practices.size(), 6);

        const TCommandOutcome outcome = window->RunCommand(QStringLiteral("MiFileCompare"));
        QVERIFY2(outcome.kind == TCommandOutcome::Ran, qPrintable(outcome.message));
        QVERIFY(fErrors.isEmpty());
        auto *compare = qobject_cast<TFrmCompareData *>(window->LastResultWindow());
        QVERIFY(compare);
        QCOMPARE(compare->windowTitle(), QStringLiteral("Compare datafiles"));
        // Patients of dataframe "1" and "4", by hand: 12 and 7.
        QCOMPARE(compare->GrResult->Cells(2, 1 + crPatients), QStringLiteral("12"));
        QCOMPARE(compare->GrResult->Cells(3, 1 + crPatients), QStringLiteral("7"));
        compare->close();

        QCOMPARE(Practice().FRegType, QLatin1Char('4'));
        QCOMPARE(Practice().fPrakList, practices);
        QCOMPARE(Setting().fTranchState, qint64(0b010011));
        QVERIFY(window->Item(QStringLiteral("MiFileData4"))->isChecked());
        window->CloseWithoutConfirmation();
    }

    // A server that refuses the connection fails the command at once with
    // its message; the session stays on its dataframe.
    void serverOutOfReach()
    {
        auto window = OpenWindow();
        REQUIRE_TEST_REGISTRY();
        const TConnectionSettings good = Dm().ConnectionSettings();
        TConnectionSettings down = good;
        down.port = 1;
        Dm().SetConnectionSettings(down);

        QElapsedTimer timer;
        timer.start();
        const TCommandOutcome outcome = window->RunCommand(QStringLiteral("MiFileCompare"));
        Dm().SetConnectionSettings(good);
        QCOMPARE(outcome.kind, TCommandOutcome::Failed);
        QCOMPARE(fErrors.size(), 1);
        QVERIFY2(fErrors.first().contains(QLatin1String("connect"), Qt::CaseInsensitive), qPrintable(fErrors.first()));
        QVERIFY(timer.elapsed() < 20000);
        QCOMPARE(Practice().FRegType, QLatin1Char('1'));
        window->CloseWithoutConfirmation();
    }
};

QTEST_MAIN(TestCompareCommand)
#include "tst_comparecommand.moc"
