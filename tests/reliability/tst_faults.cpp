// Faults of the server under the running program, on a throwaway server of
// the test's own (the shared one is never stopped): the server stopped
// between two commands and started again, killed during a statement, a
// dataframe whose tables are missing, and reference rows with NULL codes
// and an intervention code that is no number. Each time the command says
// what happened, the cursor and the selection come back, and the program
// goes on without a restart.

#include "CommandSweep.h"
#include "ScratchServer.h"
#include "TestSupport.h"

#include "../dialogs/DialogTestSupport.h"

#include "analyses/uAnalyses.h"
#include "analyses/uCompareData.h"
#include "data/Datamod.h"
#include "dialogs/fDrugSelect.h"
#include "main/fTopMain.h"
#include "state/uErrors.h"
#include "state/uSetting.h"
#include "windows/fCompareData.h"

#include <QAction>
#include <QComboBox>
#include <QPushButton>
#include <QDialog>
#include <QSettings>
#include <QtTest>

#include <atomic>
#include <csignal>
#include <cstdio>
#include <thread>

namespace {

// What a command leaves of the selection state; equal before and after a
// failed command.
QString SelectionFingerprint()
{
    const TSetting &s = Setting();
    return QStringLiteral("%1|%2|%3|%4|%5|%6|%7|%8")
        .arg(Practice().FRegType)
        .arg(s.fCodeType)
        .arg(s.fIcpcList.join(QLatin1Char(',')))
        .arg(s.fNoxState)
        .arg(s.fVzkState)
        .arg(s.fEncState)
        .arg(s.fAgeState)
        .arg(s.fTranchState);
}

// Runs a shell command and returns its first output line.
QString Shell(const QString &command)
{
    FILE *pipe = ::popen(command.toLocal8Bit().constData(), "r");
    if (!pipe)
        return QString();
    char line[256] = {};
    const bool read = std::fgets(line, sizeof line, pipe) != nullptr;
    ::pclose(pipe);
    return read ? QString::fromLocal8Bit(line).trimmed() : QString();
}

}  // namespace

class TestFaults : public QObject {
    Q_OBJECT

private:
    TScratchServer fServer;
    QStringList fErrors;
    std::unique_ptr<TFrmTopMain> fWindow;

    void OpenWindow()
    {
        QSettings(QStringLiteral("Velmora"), QStringLiteral("Tallion")).clear();
        fWindow = std::make_unique<TFrmTopMain>();
        fWindow->SetHeadless(true);
        fWindow->FormShow();
        fErrors.clear();
        fWindow->SetErrorSink([this](const QString &message) { fErrors << message; });
    }

    // Sessions that hold the lock of the test and wait.
    QString LockHolders() const
    {
        QString out;
        fServer.Admin(QStringLiteral("select count(*) from information_schema.processlist "
                                     "where info like 'SELECT SLEEP%'"),
                      &out);
        return out;
    }

    TCommandOutcome Run(const QString &item)
    {
        const TCommandOutcome outcome = fWindow->RunCommand(item);
        if (QWidget *window = fWindow->LastResultWindow())
            window->close();
        return outcome;
    }

private slots:
    void initTestCase()
    {
        IsolateSettings();
        TFrmTopMain::SetCloseConfirmation([](QWidget *) { return true; });
        const QString failure = fServer.Create();
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        fServer.ExportConnection();
        Dm().SetConnectionSettings(ReadConnectionSettings());
        QCOMPARE(Dm().ConnectionSettings().port, fServer.Port());
    }

    void init() { OpenWindow(); }
    void cleanup()
    {
        if (fWindow)
            fWindow->CloseWithoutConfirmation();
        fWindow.reset();
        QVERIFY(fServer.Start());
    }

    // Stopped between two commands: the next command fails with the
    // client's message; once the server is back the one after it runs, on a
    // new connection, without a restart.
    void serverStoppedBetweenCommands()
    {
        QVERIFY(fServer.Running());
        TCommandOutcome outcome = Run(QStringLiteral("MiEpiTop"));
        QVERIFY2(outcome.kind == TCommandOutcome::Ran, qPrintable(outcome.message));
        const QString before = SelectionFingerprint();

        fServer.Stop();
        outcome = Run(QStringLiteral("MiEpiTop"));
        QCOMPARE(outcome.kind, TCommandOutcome::Failed);
        QCOMPARE(fErrors.size(), 1);
        QCOMPARE(fErrors.first(), outcome.message);
        QVERIFY2(outcome.message.contains(QLatin1String("server"), Qt::CaseInsensitive), qPrintable(outcome.message));
        QVERIFY(!QApplication::overrideCursor());
        QCOMPARE(SelectionFingerprint(), before);
        QVERIFY(fWindow->IsItemAvailable(QStringLiteral("MiEpiTop")));
        qInfo("server stopped: %s", qPrintable(outcome.message));

        QVERIFY(fServer.Start());
        outcome = Run(QStringLiteral("MiEpiTop"));
        QVERIFY2(outcome.kind == TCommandOutcome::Ran, qPrintable(outcome.message));
        QCOMPARE(fErrors.size(), 1);
    }

    // Killed while a statement waits on the server (another session holds a
    // write lock on the diagnosis lines): the command fails with a message,
    // the cursor and the selection (the command clears a status bit for its
    // own statement) are as before, and the program runs the next command
    // once the server is back.
    void serverKilledDuringStatement()
    {
        QVERIFY2(Run(QStringLiteral("MiEpiTop")).kind == TCommandOutcome::Ran, qPrintable(fErrors.join(' ')));
        const QString before = SelectionFingerprint();

        QProcess locker;
        locker.start(QStringLiteral("mariadb"),
                     {QStringLiteral("--no-defaults"), QStringLiteral("--socket=") + fServer.Socket(),
                      QStringLiteral("--user=root"), TScratchServer::Database(), QStringLiteral("-e"),
                      QStringLiteral("LOCK TABLES diaregel1 WRITE; SELECT SLEEP(120)")});
        QVERIFY(locker.waitForStarted());
        QTRY_COMPARE_WITH_TIMEOUT(LockHolders(), QStringLiteral("1"), 10000);

        // The killer waits until the program's statement is held by the lock.
        std::atomic<bool> sawWaiting{false};
        const QString socket = fServer.Socket();
        const qint64 pid = fServer.Pid();
        QVERIFY(pid > 0);
        std::thread killer([&] {
            const QString probe = QStringLiteral("mariadb --no-defaults --socket=%1 --user=root -N -B -e "
                                                 "\"select count(*) from information_schema.processlist "
                                                 "where user='reader' and state like 'Waiting for table%'\" 2>/dev/null")
                                      .arg(socket);
            for (int i = 0; i < 200 && !sawWaiting; ++i) {
                if (Shell(probe) == QLatin1String("1"))
                    sawWaiting = true;
                else
                    std::this_thread::sleep_for(std::chrono::milliseconds(50));
            }
            ::kill(pid_t(pid), SIGKILL);
        });
        const TCommandOutcome outcome = Run(QStringLiteral("MiEpiTop"));
        killer.join();
        locker.waitForFinished(10000);
        fServer.Kill();  // reaps the process

        QVERIFY(sawWaiting);
        QCOMPARE(outcome.kind, TCommandOutcome::Failed);
        QCOMPARE(fErrors.size(), 1);
        QVERIFY2(outcome.message.contains(QLatin1String("Lost connection")), qPrintable(outcome.message));
        qInfo("server killed: %s", qPrintable(outcome.message));
        QVERIFY(!QApplication::overrideCursor());
        QCOMPARE(SelectionFingerprint(), before);

        QVERIFY(fServer.Start());
        const TCommandOutcome again = Run(QStringLiteral("MiEpiTop"));
        QVERIFY2(again.kind == TCommandOutcome::Ran, qPrintable(again.message));
    }

    // The OK of the drug selection resolves ATC codes to products on the
    // server. With the server gone the dialog says so and stays open with
    // its ticks; the selection is as it was.
    void dialogOkWithServerStopped()
    {
        QStringList messages;
        SetErrorMessageHandler([&messages](const QString &, const QString &text) { messages << text; });
        TFrmDrugSelect dialog(fWindow.get());
        dialog.show();
        dialog.CbSelectType->setCurrentIndex(3);
        emit dialog.CbSelectType->activated(3);
        // Choosing the kind of code is the dialog's own change.
        const QString before = SelectionFingerprint();
        const int row = RowOf(*dialog.GrLijst, 1, QStringLiteral("C07"));
        QVERIFY(row > 0);
        ClickRow(*dialog.GrLijst, row);
        Dm().ClearCaches();
        fServer.Stop();
        QTest::mouseClick(dialog.BtOk, Qt::LeftButton);
        SetErrorMessageHandler(nullptr);
        QCOMPARE(messages.size(), 1);
        QVERIFY2(messages.first().contains(QLatin1String("server")), qPrintable(messages.first()));
        QVERIFY(dialog.isVisible());
        QCOMPARE(dialog.TickedCodes(), QStringList{QStringLiteral("C07")});
        QCOMPARE(SelectionFingerprint(), before);
        QVERIFY(!QApplication::overrideCursor());
        dialog.reject();
    }

    // Reference rows with NULL codes, and items and codes that are no
    // numbers where numbers are expected: every command still runs through,
    // and the code lists and lookups answer.
    void nullAndNonNumericCodes()
    {
        const QString error = fServer.Admin(QStringLiteral(
            "ALTER TABLE icpc1 DROP PRIMARY KEY, MODIFY code VARCHAR(8) NULL;"
            "INSERT INTO icpc1 VALUES (NULL, 'No code', 1), (NULL, 'No code either', 2);"
            "ALTER TABLE icpct DROP PRIMARY KEY, MODIFY code VARCHAR(8) NULL;"
            "INSERT INTO icpct VALUES (NULL, 'No code', 1);"
            "ALTER TABLE stam_referral_provtyp DROP PRIMARY KEY, MODIFY code VARCHAR(8) NULL;"
            "INSERT INTO stam_referral_provtyp VALUES (NULL, 'No code', 2);"
            "ALTER TABLE atccode DROP PRIMARY KEY, MODIFY atcode VARCHAR(8) NULL;"
            "INSERT INTO atccode VALUES (NULL, 'No code', 0);"
            "ALTER TABLE gpknew MODIFY atcode VARCHAR(8) NULL;"
            "INSERT INTO gpknew VALUES (1099, 'No ATC code', NULL);"
            "ALTER TABLE item1 MODIFY code VARCHAR(8) NULL;"
            "INSERT INTO item1 (id, diaid, itemtype, code) SELECT max(id)+1, 1, 40, 'K3x' FROM item1;"
            "INSERT INTO item1 (id, diaid, itemtype, code) SELECT max(id)+1, 1, 40, '*xy' FROM item1;"
            "INSERT INTO item1 (id, diaid, itemtype, code) SELECT max(id)+1, 2, 40, NULL FROM item1;"
            "INSERT INTO item1 (id, diaid, itemtype, code) SELECT max(id)+1, 2, 0, NULL FROM item1"));
        QVERIFY2(error.isEmpty(), qPrintable(error));
        Dm().ClearCaches();

        // The sweep makes sessions of its own.
        fWindow->CloseWithoutConfirmation();
        fWindow.reset();
        const TSweepOutcome outcome = RunEveryCommand(SweepSelections());
        QVERIFY2(outcome.failures.isEmpty(), qPrintable(outcome.failures.join(QLatin1Char('\n'))));
        QVERIFY(outcome.ran.contains(QStringLiteral("MiIntTop")));

        // Through the menu as well: the top of interventions with its
        // regrouping by component, and the chapter breakdown.
        OpenWindow();
        for (const char *item : {"MiIntTop", "MiRfeTop", "MiRefTop", "MiIntSeason"}) {
            const TCommandOutcome run = Run(QLatin1String(item));
            QVERIFY2(run.kind == TCommandOutcome::Ran, qPrintable(QLatin1String(item) + QLatin1Char(' ') + run.message));
        }
        QVERIFY2(fErrors.isEmpty(), qPrintable(fErrors.join(QLatin1Char('\n'))));
    }

    // Dataframe "o" without its tables: loading it works (its properties
    // are the program's own), a command on it fails with the server's
    // message, and the comparison of the dataframes leaves its cells empty.
    void dataframeTablesMissing()
    {
        const QString error = fServer.Admin(QStringLiteral(
            "DROP TABLE patiento, contacto, diaregelo, itemo, referralo"));
        QVERIFY2(error.isEmpty(), qPrintable(error));

        fWindow->LoadDataframe(QLatin1Char('o'));
        QCOMPARE(Practice().FRegType, QLatin1Char('o'));
        const QString before = SelectionFingerprint();
        const TCommandOutcome outcome = Run(QStringLiteral("MiEpiTop"));
        QCOMPARE(outcome.kind, TCommandOutcome::Failed);
        QVERIFY2(outcome.message.contains(QLatin1String("doesn't exist")), qPrintable(outcome.message));
        qInfo("tables missing: %s", qPrintable(outcome.message));
        QCOMPARE(SelectionFingerprint(), before);

        const TCommandOutcome compare = fWindow->RunCommand(QStringLiteral("MiFileCompare"));
        QVERIFY2(compare.kind == TCommandOutcome::Ran, qPrintable(compare.message));
        auto *window = qobject_cast<TFrmCompareData *>(fWindow->LastResultWindow());
        QVERIFY(window);
        const int oColumn = 1 + int(CompareDataframeCodes().indexOf(QLatin1Char('o')));
        const int oneColumn = 1 + int(CompareDataframeCodes().indexOf(QLatin1Char('1')));
        for (int row = crPatients; row <= crMeasurements; ++row)
            QVERIFY2(window->GrResult->Cells(oColumn, 1 + row).isEmpty(), qPrintable(QString::number(row)));
        QCOMPARE(window->GrResult->Cells(oneColumn, 1 + crPatients), QStringLiteral("12"));
        QVERIFY(!window->Result().Failures().isEmpty());
        window->close();
    }

    void cleanupTestCase()
    {
        FreeSession();
        fServer.Kill();
    }
};

QTEST_MAIN(TestFaults)
#include "tst_faults.moc"
