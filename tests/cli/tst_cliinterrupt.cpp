// tallion-cli: Ctrl+C (SIGINT) while a command's statement runs stops the
// statement on the server, and the tool ends with status 130.

#include "TestSupport.h"

#include "cli/uCli.h"
#include "data/Datamod.h"
#include "data/uStatementControl.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QTextStream>
#include <QThread>
#include <QtTest>

#include <signal.h>
#include <sys/types.h>
#include <unistd.h>

namespace {

// Keeps the server busy for 30 seconds. The column alias is the marker that SlowStatementsOnServer
// searches for.
const QString kSlowStatement = QStringLiteral("select sleep(30) as tallionclimarker");

qint64 SlowStatementsOnServer()
{
    // Counts the server's running statements whose text holds the marker. The second condition
    // leaves out this counting query itself, because its own text contains the marker too.
    return Dm().SqN(QStringLiteral("select count(*) from information_schema.processlist where info like "
                                   "'%tallionclimarker%' and info not like '%processlist%'"));
}

}  // namespace

class TestCliInterrupt : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { IsolateSettings(); }

    void interruptCancelsTheStatement()
    {
        REQUIRE_TEST_REGISTRY();
        // A thread of the test watches the server and presses Ctrl+C once
        // the statement runs.
        QElapsedTimer sinceSignal;
        bool seen = false;
        // Polls every 20 ms for up to 5 seconds until exactly one marked statement is running. It
        // then starts the clock and sends SIGINT to this process; the signal is sent even on
        // timeout, and seen records whether the statement was ever found.
        std::unique_ptr<QThread> presser(QThread::create([&] {
            QElapsedTimer clock;
            clock.start();
            while (clock.elapsed() < 5000 && !(seen = SlowStatementsOnServer() == 1))
                QThread::msleep(20);
            Dm().Disconnect();
            sinceSignal.start();
            ::kill(::getpid(), SIGINT);
        }));
        presser->start();
        bool cancelled = false;
        try {
            // RunInterruptibly must turn the SIGINT into an ECancelled exception; an early return
            // without one leaves cancelled false.
            RunInterruptibly([] { Dm().SqN(kSlowStatement); });
        } catch (const ECancelled &) {
            cancelled = true;
        }
        // Read right after the call returns, this is the time from the signal to the end of the
        // work; it must be well under the statement's 30 seconds.
        const qint64 stopMs = sinceSignal.elapsed();
        presser->wait();
        QVERIFY(seen);
        QVERIFY(cancelled);
        QVERIFY2(stopMs < 1000, qPrintable(QString::number(stopMs)));
        // No marked statement may still run on the server, which shows the cancel reached the
        // server and did not merely stop waiting on the client side.
        QCOMPARE(SlowStatementsOnServer(), qint64(0));

        // The next command runs at once.
        QString out;
        QString err;
        QTextStream outStream(&out);
        QTextStream errStream(&err);
        // A full command run right after the interrupt must succeed, so the interrupt leaves
        // nothing behind that blocks the next statement.
        const int status = RunCli({QStringLiteral("MiEpiTop"), QStringLiteral("--database"),
                                   qEnvironmentVariable("TALLION_DB_NAME", QStringLiteral("tallion_test"))},
                                  outStream, errStream);
        errStream.flush();
        QVERIFY2(status == ceOk, qPrintable(err));
    }

    // The tool itself: Ctrl+C during a long command on a large registry
    // (the benchmark's, where it is loaded) ends it with status 130.
    void interruptedToolExitsWith130()
    {
        REQUIRE_TEST_REGISTRY();
        const QString large = QStringLiteral("tallion_scale12");
        // Skips unless the schema tallion_scale12 exists on the server.
        if (Dm().SqN(QStringLiteral("select count(*) from information_schema.schemata where schema_name='%1'").arg(large)) == 0)
            QSKIP("the large registry is not loaded (scripts/load-registry scaled 12)");
        QProcess process;
        process.start(QStringLiteral(TALLION_CLI_PATH), {QStringLiteral("MiEpiNum"), QStringLiteral("--database"), large});
        QVERIFY(process.waitForStarted());
        // A command that ends within a second leaves nothing to interrupt, so the test is skipped
        // rather than failed.
        if (process.waitForFinished(1000))
            QSKIP("the command ended within a second");
        QElapsedTimer sinceSignal;
        sinceSignal.start();
        ::kill(pid_t(process.processId()), SIGINT);
        QVERIFY(process.waitForFinished(5000));
        const QString err = QString::fromUtf8(process.readAllStandardError());
        QVERIFY2(sinceSignal.elapsed() < 1000, qPrintable(QString::number(sinceSignal.elapsed())));
        QCOMPARE(process.exitStatus(), QProcess::NormalExit);
        QVERIFY2(process.exitCode() == ceCancelled, qPrintable(err));
        QVERIFY2(err.contains(QLatin1String("Cancelled")), qPrintable(err));
    }

    // Without Ctrl+C the work's own failure comes through.
    void failureComesThrough()
    {
        REQUIRE_TEST_REGISTRY();
        // With no signal sent, the statement's own EDatabaseError must come out of
        // RunInterruptibly unchanged.
        QVERIFY_THROWS_EXCEPTION(EDatabaseError, RunInterruptibly([] { Dm().SqN(QStringLiteral("select nothing from nowhere")); }));
    }
};

QTEST_GUILESS_MAIN(TestCliInterrupt)
#include "tst_cliinterrupt.moc"
