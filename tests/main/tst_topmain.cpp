// The main window: preferences in and out, dataframe loading, the command
// wrapper after database errors, closing.

#include "TestSupport.h"

#include "data/Datamod.h"
#include "main/fTopMain.h"
#include "state/uSetting.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QSettings>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStatusTipEvent>
#include <QTableWidget>
#include <QtTest>

namespace {

// A single settings store shared by every test through a function-local static. init empties it
// before each test, so a test sees only the values it writes itself.
QSettings &TestRegistry()
{
    static QSettings settings(QStringLiteral("Velmora"), QStringLiteral("Tallion"));
    return settings;
}

// A window as the program opens it, on the settings written beforehand.
std::unique_ptr<TFrmTopMain> OpenWindow()
{
    // Writes pending values to permanent storage before the window is built, so the window starts
    // from exactly what the test set.
    TestRegistry().sync();
    auto window = std::make_unique<TFrmTopMain>();
    window->FormShow();
    return window;
}

}  // namespace

class TestTopMain : public QObject {
    Q_OBJECT

private:
    // Messages the window passed to its error sink since the last Watch. Tests compare its size to
    // count how many commands reported an error.
    QStringList fErrors;

    void Watch(TFrmTopMain &window)
    {
        fErrors.clear();
        // The sink captures this, so the window must not call it after the test object is gone;
        // each window here lives only inside one test.
        window.SetErrorSink([this](const QString &message) { fErrors << message; });
    }

    // Selects ICPC codes as the selection dialog does.
    static void SelectCodes(TFrmTopMain &window, const QStringList &codes)
    {
        // Settings come first, then grid rows, then SelectActMenu, so the enabled items and the
        // size panel are worked out from the new codes. Each row's label comes from Dm().IcpcLab.
        Setting().fIcpcList = codes;
        Setting().fCodeType = 1;
        window.ClearSelectionGrid();
        for (const QString &code : codes)
            window.AddSelectionRow(code, Dm().IcpcLab(code));
        window.SelectActMenu();
    }

private slots:
    void initTestCase()
    {
        IsolateSettings();
        // Every close is confirmed, so closing never waits on a dialog. closingAsksFirst swaps
        // this answer and then puts it back.
        TFrmTopMain::SetCloseConfirmation([](QWidget *) { return true; });
    }

    void init()
    {
        // Clears before each test and each data row, so a bad value stored by one
        // badSettingsGiveDefaults row is gone for the next.
        TestRegistry().clear();
        TestRegistry().sync();
    }

    void settingsRoundTrip()
    {
        // Non-default values for each key checked below, so each one is seen to be read rather
        // than defaulted.
        TestRegistry().setValue(QStringLiteral("SelectionFile"), QStringLiteral("4"));
        TestRegistry().setValue(QStringLiteral("SelectionSexAgeType"), 2);
        TestRegistry().setValue(QStringLiteral("SelectionTop40Type"), 1);
        TestRegistry().setValue(QStringLiteral("SelectionStandardAgeGroups"), true);
        TestRegistry().setValue(QStringLiteral("SelectionComorbidityPeriod"), 30);
        TestRegistry().setValue(QStringLiteral("SelectionComorbidityBeforeAfter"), 1);
        TestRegistry().setValue(QStringLiteral("SelectionComorbidityPerPatient"), true);
        {
            auto window = OpenWindow();
            QCOMPARE(Practice().FRegType, QLatin1Char('4'));
            QVERIFY(window->Item(QStringLiteral("MiFileData4"))->isChecked());
            QCOMPARE(window->windowTitle(), QStringLiteral("Velmora Project Tallion; 4"));
            // SelectionSexAgeType 2 checks MiSelSexagePerYear, and SelectionTop40Type 1 checks
            // MiSelTopPerAge.
            QVERIFY(window->Item(QStringLiteral("MiSelSexagePerYear"))->isChecked());
            QVERIFY(window->Item(QStringLiteral("MiSelTopPerAge"))->isChecked());
            QVERIFY(!window->Item(QStringLiteral("MiSelAgeGroup5"))->isChecked());
            // With SelectionStandardAgeGroups true, fAgeGroups is 7 and MiSelAgeGroup5 is
            // unchecked. Triggering that item below makes it 18, the same value the defaults give.
            QCOMPARE(Setting().fAgeGroups, 7);
            QCOMPARE(Setting().fComorbPeriod, 30);
            QCOMPARE(Setting().fComorbVoorNa, 1);
            QVERIFY(Setting().fComorbPerPat);
            QCOMPARE(window->Item(QStringLiteral("MiSelTopPerPrak"))->text(),
                     QStringLiteral("Top 20 comparing practices"));

            // Each trigger changes a setting that the close writes back: SelectionSexAgeType
            // becomes 1, SelectionTop40Type 0 and SelectionStandardAgeGroups false.
            window->Item(QStringLiteral("MiSelAgeGroup5"))->trigger();
            window->Item(QStringLiteral("MiSelSexagePerPat"))->trigger();
            window->Item(QStringLiteral("MiSelTopNormal"))->trigger();
            QCOMPARE(Setting().fAgeGroups, 18);
            // Loading t before closing is what leaves SelectionFile as t in the stored settings.
            window->LoadDataframe(QLatin1Char('t'));
            window->CloseWithoutConfirmation();
            QVERIFY(!SessionStateExists());
        }
        // Reads back what the closed window wrote; the second window then starts from those
        // values.
        TestRegistry().sync();
        QCOMPARE(TestRegistry().value(QStringLiteral("SelectionFile")).toString(), QStringLiteral("t"));
        QCOMPARE(TestRegistry().value(QStringLiteral("SelectionSexAgeType")).toInt(), 1);
        QCOMPARE(TestRegistry().value(QStringLiteral("SelectionTop40Type")).toInt(), 0);
        QCOMPARE(TestRegistry().value(QStringLiteral("SelectionStandardAgeGroups")).toBool(), false);

        auto again = OpenWindow();
        QCOMPARE(Practice().FRegType, QLatin1Char('t'));
        QCOMPARE(again->windowTitle(), QStringLiteral("Velmora Project Tallion; 0"));
        QVERIFY(again->Item(QStringLiteral("MiSelSexagePerPat"))->isChecked());
    }

    // Each row stores one bad value. init has cleared the rest, so every other key is missing and
    // must fall back too.
    void badSettingsGiveDefaults_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("value");
        QTest::newRow("unknown dataframe") << "SelectionFile" << "zebra";
        QTest::newRow("empty dataframe") << "SelectionFile" << "";
        QTest::newRow("text row height") << "GridRowHeight" << "tall";
        QTest::newRow("empty font") << "FontName" << "";
        QTest::newRow("sex-age type out of range") << "SelectionSexAgeType" << "7";
        QTest::newRow("top type not a number") << "SelectionTop40Type" << "many";
        QTest::newRow("panel width not a number") << "FrmTopMainWidthICPCSelectionList" << "wide";
        QTest::newRow("negative period") << "SelectionComorbidityPeriod" << "-5";
        QTest::newRow("side out of range") << "SelectionComorbidityBeforeAfter" << "9";
        QTest::newRow("age groups not a boolean") << "SelectionStandardAgeGroups" << "maybe";
    }

    void badSettingsGiveDefaults()
    {
        QFETCH(QString, name);
        QFETCH(QString, value);
        TestRegistry().setValue(name, value);
        // Taken before the window exists, so a bad or empty FontName is seen to leave the
        // application font alone.
        const QFont before = QApplication::font();
        auto window = OpenWindow();
        // Defaults expected: dataframe 1, MiSelSexagePerPatyear, MiSelTopNormal and MiSelAgeGroup5
        // with fAgeGroups 18. Period and side only have to land in range, not on a fixed value.
        QCOMPARE(Practice().FRegType, QLatin1Char('1'));
        QVERIFY(window->Item(QStringLiteral("MiFileData1"))->isChecked());
        QVERIFY(window->Item(QStringLiteral("MiSelSexagePerPatyear"))->isChecked());
        QVERIFY(window->Item(QStringLiteral("MiSelTopNormal"))->isChecked());
        QVERIFY(window->Item(QStringLiteral("MiSelAgeGroup5"))->isChecked());
        QCOMPARE(Setting().fAgeGroups, 18);
        QVERIFY(Setting().fComorbPeriod >= 0);
        QVERIFY(Setting().fComorbVoorNa >= 0 && Setting().fComorbVoorNa <= 2);
        QCOMPARE(QApplication::font(), before);
        QCOMPARE(window->windowTitle(), QStringLiteral("Velmora Project Tallion; 1"));
    }

    // The base-population dataframe turns the restriction on; it stays on
    // after another dataframe is loaded, and the population pane says so.
    // Every pane says what it shows.
    void panesFollowTheSelection()
    {
        auto window = OpenWindow();
        REQUIRE_TEST_REGISTRY();
        // Each pane must have a tooltip; the pane's name is the failure message.
        for (const char *pane : {"StatusPaneRest", "StatusPaneDia", "StatusPaneEnc", "StatusPanePat", "StatusPaneTranch"})
            QVERIFY2(!window->findChild<QLabel *>(QString::fromLatin1(pane))->toolTip().isEmpty(), pane);
        QCOMPARE(window->PaneText(QStringLiteral("StatusPanePat")), QString());
        window->LoadDataframe(QLatin1Char('o'));
        QVERIFY(Setting().fBasePopState);
        QCOMPARE(window->PaneText(QStringLiteral("StatusPanePat")), QStringLiteral(" b"));
        QVERIFY(window->Item(QStringLiteral("MiSelSexagePerPat"))->isChecked());
        window->LoadDataframe(QLatin1Char('1'));
        QVERIFY(Setting().fBasePopState);
        QCOMPARE(window->PaneText(QStringLiteral("StatusPanePat")), QStringLiteral(" b"));
        QCOMPARE(window->PaneText(QStringLiteral("StatusPaneDia")), QStringLiteral("NXO"));
        QCOMPARE(window->PaneText(QStringLiteral("StatusPaneTranch")), QString());
    }

    void hintsGoToTheFirstPane()
    {
        auto window = OpenWindow();
        // A status tip event like the one hovering the compare item would send. The window must
        // show that tip in StatusPaneRest.
        QStatusTipEvent tip(window->Item(QStringLiteral("MiFileCompare"))->statusTip());
        QApplication::sendEvent(window.get(), &tip);
        QCOMPARE(window->PaneText(QStringLiteral("StatusPaneRest")),
                 QStringLiteral("Compare the numbers of all registrations"));
    }

    void deleteSelection()
    {
        auto window = OpenWindow();
        // Code type 30 with one code shows the size panel and turns MiEpi off, as in the
        // investigations row of the menu rules.
        Setting().fIcpcList = {QStringLiteral("101")};
        Setting().fCodeType = 30;
        window->AddSelectionRow(QStringLiteral("101"), QStringLiteral("Haemoglobin"));
        window->SelectActMenu();
        QVERIFY(window->SizePanelVisible());
        QVERIFY(!window->Item(QStringLiteral("MiEpi"))->isEnabled());
        // Deleting resets the list, the code type and the grid, hides the panel and recomputes the
        // menu, so MiEpi is on again.
        window->ActDelSelectie();
        QVERIFY(Setting().fIcpcList.isEmpty());
        QCOMPARE(Setting().fCodeType, 0);
        QCOMPARE(window->GrSelection()->rowCount(), 0);
        QVERIFY(!window->SizePanelVisible());
        QVERIFY(window->Item(QStringLiteral("MiEpi"))->isEnabled());
    }

    // Switching to an ICPC-2 dataframe keeps the codes that exist there, in
    // their order; choosing the loaded dataframe again changes nothing.
    void switchingDataframesChecksTheCodes()
    {
        auto window = OpenWindow();
        Watch(*window);
        REQUIRE_TEST_REGISTRY();
        const QStringList inBoth = {QStringLiteral("K86"), QStringLiteral("R74")};
        QString onlyIcpc1;
        // Looks for a code that has a label from IcpcLab but no title in table icpc2, keeping the
        // last match. If none matches, the check below fails the test instead of letting it pass
        // with nothing to drop.
        for (const QString &code : {QStringLiteral("A01"), QStringLiteral("K87"), QStringLiteral("R05"),
                                    QStringLiteral("T90"), QStringLiteral("L03"), QStringLiteral("S88"),
                                    QStringLiteral("H71"), QStringLiteral("P76")})
            if (!Dm().IcpcLab(code).isEmpty() &&
                Dm().SqS(QStringLiteral("select title from icpc2 where code=") + SqlQuoted(code)).isEmpty())
                onlyIcpc1 = code;
        QVERIFY2(!onlyIcpc1.isEmpty(), "the test registry has a code only in icpc1");
        // The code found only in icpc1 sits between the two shared ones, so the result shows both
        // the drop and the kept order: R74, then K86.
        SelectCodes(*window, {inBoth.at(1), onlyIcpc1, inBoth.at(0)});

        // Loading the dataframe that is already loaded keeps all three codes.
        window->LoadDataframe(QLatin1Char('1'));
        QCOMPARE(Setting().fIcpcList.size(), 3);
        QVERIFY(window->Item(QStringLiteral("MiFileData1"))->isChecked());

        window->LoadDataframe(QLatin1Char('m'));
        QVERIFY(fErrors.isEmpty());
        QCOMPARE(Practice().FRegType, QLatin1Char('m'));
        // Only the shared codes stay, in their original order, and the grid follows with two rows.
        QCOMPARE(Setting().fIcpcList, (QStringList{inBoth.at(1), inBoth.at(0)}));
        QCOMPARE(window->GrSelection()->rowCount(), 2);
        QCOMPARE(window->GrSelection()->item(1, 0)->text(), inBoth.at(0));
        QCOMPARE(Setting().fCodeType, 1);
        QVERIFY(Practice().SexAgeNr().first().isEmpty());

        // No code left: the selection kind goes back to none, the panel hides.
        window->LoadDataframe(QLatin1Char('1'));
        SelectCodes(*window, {onlyIcpc1});
        QVERIFY(window->SizePanelVisible());
        window->LoadDataframe(QLatin1Char('m'));
        QVERIFY(Setting().fIcpcList.isEmpty());
        QCOMPARE(Setting().fCodeType, 0);
        QVERIFY(!window->SizePanelVisible());
    }

    // With the server out of reach a command shows the client's message and
    // leaves everything as it was; the next command after the server is back
    // works without a restart.
    void serverDownAndBack()
    {
        auto window = OpenWindow();
        Watch(*window);
        REQUIRE_TEST_REGISTRY();
        SelectCodes(*window, {QStringLiteral("K86")});
        const TConnectionSettings good = Dm().ConnectionSettings();
        // A copy of the settings with port 1, so the connection attempt fails while the other
        // settings stay as they were.
        TConnectionSettings down = good;
        down.port = 1;
        Dm().SetConnectionSettings(down);

        // The failed command must leave the dataframe at 1, the selection at K86 and no override
        // cursor. It must also report exactly one message that mentions connecting.
        const TCommandOutcome outcome = window->RunCommand(QStringLiteral("MiFileDataM"));
        QCOMPARE(outcome.kind, TCommandOutcome::Failed);
        QCOMPARE(fErrors.size(), 1);
        QVERIFY2(fErrors.first().contains(QLatin1String("connect"), Qt::CaseInsensitive), qPrintable(fErrors.first()));
        QCOMPARE(Practice().FRegType, QLatin1Char('1'));
        QVERIFY(window->Item(QStringLiteral("MiFileData1"))->isChecked());
        QCOMPARE(Setting().fIcpcList, QStringList{QStringLiteral("K86")});
        QCOMPARE(QApplication::overrideCursor(), nullptr);

        // Only the connection settings are restored and the same window runs the command again.
        // fErrors still holding one entry shows that no new error was reported.
        Dm().SetConnectionSettings(good);
        QCOMPARE(window->RunCommand(QStringLiteral("MiFileDataM")).kind, TCommandOutcome::Ran);
        QCOMPARE(Practice().FRegType, QLatin1Char('m'));
        QCOMPARE(fErrors.size(), 1);
    }

    // A connection the server dropped is opened again by the next statement.
    void lostConnectionIsReopened()
    {
        // A session without a window; FreeSession at the end closes it.
        InitSession();
        REQUIRE_TEST_REGISTRY();
        // The id the server gave the session's connection, used to kill it and later to compare.
        const qint64 id = Dm().SqN(QStringLiteral("select connection_id()"));
        {
            // KILL goes through a separate named connection. The scope destroys the QSqlDatabase
            // and QSqlQuery objects before removeDatabase, which Qt expects when a connection is
            // removed.
            const TConnectionSettings c = Dm().ConnectionSettings();
            QSqlDatabase killer = QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), QStringLiteral("killer"));
            killer.setHostName(c.host);
            killer.setPort(c.port);
            killer.setUserName(c.user);
            killer.setPassword(c.password);
            killer.setDatabaseName(c.database);
            QVERIFY(killer.open());
            QSqlQuery kill(killer);
            QVERIFY2(kill.exec(QStringLiteral("KILL %1").arg(id)), qPrintable(kill.lastError().text()));
            killer.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("killer"));
        // The next statement has to succeed on a reopened connection; the different id confirms
        // that a new one was opened.
        QCOMPARE(Dm().SqN(QStringLiteral("select 41+1")), qint64(42));
        QVERIFY(Dm().SqN(QStringLiteral("select connection_id()")) != id);
        FreeSession();
    }

    void closingAsksFirst()
    {
        auto window = OpenWindow();
        window->show();
        bool asked = false;
        // The close is refused here: Escape must ask, keep the window open and keep the session
        // state.
        TFrmTopMain::SetCloseConfirmation([&asked](QWidget *) {
            asked = true;
            return false;
        });
        QTest::keyClick(window.get(), Qt::Key_Escape);
        QVERIFY(asked);
        QVERIFY(window->isVisible());
        QVERIFY(SessionStateExists());
        // Back to always confirming, which also keeps later tests from being stopped by a refused
        // close.
        TFrmTopMain::SetCloseConfirmation([](QWidget *) { return true; });
        QTest::keyClick(window.get(), Qt::Key_Escape);
        QVERIFY(!window->isVisible());
        QVERIFY(!SessionStateExists());
    }
};

QTEST_MAIN(TestTopMain)
#include "tst_topmain.moc"
