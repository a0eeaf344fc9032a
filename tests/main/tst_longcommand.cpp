// A long command: its statement runs on a worker thread while the window
// goes on, the progress window offers Cancel, Cancel stops the statement on
// the server, and closing the window during a command ends it cleanly.

#include "TestSupport.h"

#include "analyses/uAnalyses.h"
#include "analyses/uResultTable.h"
#include "data/Datamod.h"
#include "data/uCommandWorker.h"
#include "main/fTopMain.h"
#include "main/uAnalysisCommands.h"
#include "main/uCommandProgress.h"
#include "state/uSelection.h"
#include "state/uSetting.h"
#include "windows/fTop40Result.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QtTest>

namespace {

const QString kItem = QStringLiteral("MiEpiTop");
// The statement that stands in for a long one; the marker finds it in the
// server's process list.
const QString kSlowStatement = QStringLiteral("select sleep(30) as tallionslowmarker");

// Statements of the server's process list that carry the marker, other
// than the look-up itself.
qint64 SlowStatementsOnServer()
{
    return Dm().SqN(QStringLiteral("select count(*) from information_schema.processlist where info like "
                                   "'%tallionslowmarker%' and info not like '%processlist%'"));
}

qint64 ConnectionsWithId(qint64 id)
{
    return Dm().SqN(QStringLiteral("select count(*) from information_schema.processlist where id=%1").arg(id));
}

// Runs a statement on a connection of the test's own.
QString RunElsewhere(const QString &sql)
{
    const TConnectionSettings c = Dm().ConnectionSettings();
    QString failure;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), QStringLiteral("test-other"));
        db.setHostName(c.host);
        db.setPort(c.port);
        db.setUserName(c.user);
        db.setPassword(c.password);
        db.setDatabaseName(c.database);
        if (!db.open()) {
            failure = db.lastError().text();
        } else {
            QSqlQuery query(db);
            if (!query.exec(sql))
                failure = query.lastError().text();
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("test-other"));
    return failure;
}

// Waits, with the event loop going, until the condition holds.
bool WaitFor(const std::function<bool()> &condition, int msecs)
{
    QElapsedTimer clock;
    clock.start();
    while (!condition()) {
        if (clock.elapsed() > msecs)
            return false;
        QTest::qWait(20);
    }
    return true;
}

TFrmCommandProgress *ProgressWindow(QWidget &owner)
{
    return owner.findChild<TFrmCommandProgress *>(QStringLiteral("FrmCommandProgress"));
}

QString TableText(const TAnalysisResult &result)
{
    return TableToDelimited(result.Table(result.InitialView()), QLatin1Char(','));
}

}  // namespace

class TestLongCommand : public QObject {
    Q_OBJECT

private:
    QStringList fErrors;

    std::unique_ptr<TFrmTopMain> OpenWindow()
    {
        auto window = std::make_unique<TFrmTopMain>();
        window->FormShow(false);
        window->show();
        fErrors.clear();
        window->SetErrorSink([this](const QString &message) { fErrors << message; });
        return window;
    }

    // The command's statements replaced by the slow statement.
    static void MakeSlow(TFrmTopMain &window)
    {
        window.SetHandler(
            kItem,
            [&window] {
                RunCommandWork(window, kItem, [] { Dm().SqN(kSlowStatement); });
            },
            true);
    }

private slots:
    void initTestCase()
    {
        IsolateSettings();
        TFrmTopMain::SetCloseConfirmation([](QWidget *) { return true; });
    }

    // Cancel in the progress window stops the statement on the server within
    // a second; the command ends as cancelled with the state restored, and
    // the next command runs at once with the right table.
    void cancelStopsTheStatement()
    {
        auto window = OpenWindow();
        REQUIRE_TEST_REGISTRY();
        QVERIFY(window->IsItemAvailable(kItem));
        const TSetting before = Setting();
        MakeSlow(*window);

        qint64 connectionId = 0;
        qint64 runningBefore = -1;
        bool blocked = false;
        bool painted = false;
        bool busyCursor = false;
        QString caption;
        QElapsedTimer sinceClick;
        QTimer::singleShot(0, window.get(), [&] {
            // The window goes on while the statement runs; the progress
            // window comes after about a second.
            if (!WaitFor([&] { return ProgressWindow(*window) && ProgressWindow(*window)->isVisible(); }, 3000))
                return;
            TFrmCommandProgress *progress = ProgressWindow(*window);
            blocked = !window->Item(kItem)->isEnabled() && !window->Item(QStringLiteral("MiFileDataM"))->isEnabled();
            connectionId = window->RunningWorker()->ConnectionId();
            runningBefore = SlowStatementsOnServer();
            caption = progress->findChild<QLabel *>(QStringLiteral("LbCaption"))->text();
            painted = !window->grab().isNull();
            busyCursor = QApplication::overrideCursor() && QApplication::overrideCursor()->shape() == Qt::BusyCursor;
            QTest::qWait(1100);
            progress->grab().save(QStringLiteral("progress-window.png"));
            sinceClick.start();
            QTest::mouseClick(progress->CancelButton(), Qt::LeftButton);
        });
        const TCommandOutcome outcome = window->RunCommand(kItem);
        const qint64 stopMs = sinceClick.isValid() ? sinceClick.elapsed() : -1;

        QCOMPARE(outcome.kind, TCommandOutcome::Cancelled);
        QVERIFY(connectionId > 0);
        QCOMPARE(runningBefore, qint64(1));
        QVERIFY(blocked);
        QVERIFY(painted);
        QVERIFY(busyCursor);
        QCOMPARE(caption, window->ItemCaption(kItem));
        QVERIFY2(stopMs >= 0 && stopMs < 1000, qPrintable(QString::number(stopMs)));
        QCOMPARE(SlowStatementsOnServer(), qint64(0));
        // The worker's connection closes with it; the server lets it go soon after.
        QVERIFY(WaitFor([&] { return ConnectionsWithId(connectionId) == 0; }, 2000));
        QCOMPARE(window->PaneText(QStringLiteral("StatusPaneRest")), QStringLiteral("Cancelled"));
        QVERIFY(fErrors.isEmpty());
        QCOMPARE(QApplication::overrideCursor(), nullptr);
        QVERIFY(!window->LastResultWindow());
        QVERIFY(!ProgressWindow(*window));
        QVERIFY(window->Item(kItem)->isEnabled());
        QVERIFY(window->Item(QStringLiteral("MiFileDataM"))->isEnabled());
        QCOMPARE(Setting().fEncState, before.fEncState);
        QCOMPARE(Setting().fDateFrom, before.fDateFrom);

        // The next command: its own statements, the right table.
        RegisterAnalysisCommands(*window);
        QElapsedTimer next;
        next.start();
        QCOMPARE(window->RunCommand(kItem).kind, TCommandOutcome::Ran);
        auto *shown = qobject_cast<TFrmTop40Result *>(window->LastResultWindow());
        QVERIFY(shown);
        const std::unique_ptr<TAnalysisResult> direct = RunAnalysis(kItem, TakeSelection());
        QCOMPARE(TableText(shown->Result()), TableText(*direct));
        QVERIFY(!TableText(*direct).isEmpty());
        QVERIFY(fErrors.isEmpty());
        delete window->LastResultWindow();
    }

    // Closing the main window while a command runs cancels it and closes
    // the window once the statement stopped.
    void closingDuringACommand()
    {
        auto window = OpenWindow();
        REQUIRE_TEST_REGISTRY();
        MakeSlow(*window);
        qint64 connectionId = 0;
        QElapsedTimer sinceClose;
        QTimer::singleShot(0, window.get(), [&] {
            if (!WaitFor([&] { return window->RunningWorker() && window->RunningWorker()->ConnectionId() > 0; }, 3000))
                return;
            connectionId = window->RunningWorker()->ConnectionId();
            WaitFor([] { return SlowStatementsOnServer() == 1; }, 2000);
            sinceClose.start();
            window->close();
        });
        const TCommandOutcome outcome = window->RunCommand(kItem);
        QCOMPARE(outcome.kind, TCommandOutcome::Cancelled);
        QVERIFY(connectionId > 0);
        QVERIFY2(sinceClose.elapsed() < 1000, qPrintable(QString::number(sinceClose.elapsed())));
        QVERIFY(!window->isVisible());
        QVERIFY(!SessionStateExists());
        QVERIFY(fErrors.isEmpty());
        QCOMPARE(QApplication::overrideCursor(), nullptr);
        QCOMPARE(SlowStatementsOnServer(), qint64(0));
        QVERIFY(WaitFor([&] { return ConnectionsWithId(connectionId) == 0; }, 2000));
    }

    // A connection lost during a command ends it with the server's message,
    // as any failed command.
    void lostConnectionFails()
    {
        auto window = OpenWindow();
        REQUIRE_TEST_REGISTRY();
        MakeSlow(*window);
        QString killFailure;
        QTimer::singleShot(0, window.get(), [&] {
            // Each connection the command opens is killed, a retry's too.
            qint64 killed = 0;
            QElapsedTimer clock;
            clock.start();
            while (window->RunningWorker() && clock.elapsed() < 10000) {
                const qint64 id = window->RunningWorker()->ConnectionId();
                if (id > 0 && id != killed && SlowStatementsOnServer() == 1) {
                    killFailure = RunElsewhere(QStringLiteral("KILL %1").arg(id));
                    killed = id;
                }
                QTest::qWait(50);
            }
        });
        const TCommandOutcome outcome = window->RunCommand(kItem);
        QVERIFY2(killFailure.isEmpty(), qPrintable(killFailure));
        QCOMPARE(outcome.kind, TCommandOutcome::Failed);
        QCOMPARE(fErrors.size(), 1);
        qInfo() << "lost connection:" << fErrors.first();
        QVERIFY2(fErrors.first().contains(QLatin1String("connection"), Qt::CaseInsensitive) ||
                     fErrors.first().contains(QLatin1String("gone away"), Qt::CaseInsensitive),
                 qPrintable(fErrors.first()));
        QCOMPARE(QApplication::overrideCursor(), nullptr);
        QVERIFY(window->Item(kItem)->isEnabled());
        QCOMPARE(SlowStatementsOnServer(), qint64(0));
    }
};

QTEST_MAIN(TestLongCommand)
#include "tst_longcommand.moc"
