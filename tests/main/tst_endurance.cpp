// Long runs: hundreds of commands through the core routines and hundreds of
// result windows opened and closed through the menus' own path. Memory must
// stay flat once everything has been used once, and a closed window must
// leave no widget behind.

#include "TestSupport.h"

#include "analyses/uAnalyses.h"
#include "analyses/uCodeLists.h"
#include "analyses/uSelectActMenu.h"
#include "main/fTopMain.h"
#include "state/uErrors.h"
#include "state/uSelection.h"
#include "state/uSetting.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QPointer>
#include <QtTest>

#include <algorithm>

#include <malloc.h>
#include <unistd.h>

#if defined(__SANITIZE_ADDRESS__)
#define TALLION_UNDER_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TALLION_UNDER_ASAN 1
#endif
#endif

namespace {

constexpr int kCommands = 500;
constexpr int kWindows = 200;
constexpr double kMaxGrowth = 0.10;

// Resident memory in bytes, with the freed heap given back first so that
// only memory still held counts.
qint64 ResidentBytes()
{
    malloc_trim(0);
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return -1;
    const QList<QByteArray> fields = statm.readAll().simplified().split(' ');
    return fields.size() > 1 ? fields.at(1).toLongLong() * sysconf(_SC_PAGESIZE) : -1;
}

// Checks that resident memory grew less than the allowed share. Under
// AddressSanitizer freed memory sits in quarantine and the shadow grows,
// so there the figure is only reported; its leak checker takes over.
void CheckFlat(const char *what, qint64 before, qint64 after)
{
    QVERIFY(before > 0 && after > 0);
    const double growth = double(after - before) / double(before);
    qInfo("%s: resident %.1f MB before, %.1f MB after, growth %.1f %%", what, before / 1048576.0,
          after / 1048576.0, growth * 100.0);
#ifndef TALLION_UNDER_ASAN
    QVERIFY2(growth < kMaxGrowth, qPrintable(QStringLiteral("%1: memory grew by %2 %")
                                                 .arg(QString::fromLatin1(what))
                                                 .arg(growth * 100.0, 0, 'f', 1)));
#endif
}

TSelection WithCodes(TSelection selection, const char *kind, const QStringList &codes)
{
    const TCodeSelection resolved =
        ResolveCodeSelection(CodeTypeFromName(QString::fromLatin1(kind)), codes, selection.frame.FIcpcType);
    ApplyCodeSelection(selection.setting, resolved);
    return selection;
}

// A mix of selections: no codes, diagnosis codes, drugs by ATC code,
// investigations, referrals, top 20 per age group, the sex-age tables per
// patient, and a dataframe of several years.
QVector<TSelection> Selections()
{
    const TSelection one = DefaultSelection(QLatin1Char('1'));
    QVector<TSelection> selections;
    selections << one;
    selections << WithCodes(one, "icpc", {QStringLiteral("K86"), QStringLiteral("R74")});
    selections << WithCodes(one, "atc3", {QStringLiteral("C07"), QStringLiteral("C09")});
    selections << WithCodes(one, "lab", {QStringLiteral("1"), QStringLiteral("6")});
    selections << WithCodes(one, "referral", {QStringLiteral("F"), QStringLiteral("3")});
    TSelection perAge = WithCodes(one, "icpc", {QStringLiteral("K86")});
    perAge.setting.fTop40Type = 1;
    selections << perAge;
    TSelection perPatient = one;
    perPatient.setting.fSexAgeType = 1;
    perPatient.setting.fAgeGroups = kBroadGroups;
    selections << perPatient;
    selections << DefaultSelection(QLatin1Char('4'));
    return selections;
}

// One command: the item and the selection it runs on.
struct TRun {
    QString item;
    int selection;
};

// Every analysis each selection enables, in menu order.
QVector<TRun> Runs(const QVector<TSelection> &selections)
{
    QVector<TRun> runs;
    const QStringList items = AnalysisItems();
    for (int s = 0; s < selections.size(); ++s) {
        const TMenuEnableState state = MenuStateFor(selections.at(s));
        for (const QString &item : items)
            if (IsItemAvailable(state, item))
                runs << TRun{item, s};
    }
    return runs;
}

QString Describe(const TRun &run)
{
    return QStringLiteral("%1 on selection %2").arg(run.item).arg(run.selection);
}

// The widgets of the application, and those that are windows.
struct TWidgetCount {
    int all = 0;
    int topLevel = 0;
};

TWidgetCount CountWidgets()
{
    // Windows closed with delete-on-close go at the next deferred delete.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return {int(QApplication::allWidgets().size()), int(QApplication::topLevelWidgets().size())};
}

// The offscreen platform warns on every window that cannot pass on its
// size hints; hundreds of windows would bury the test's own output.
QtMessageHandler gPreviousHandler = nullptr;

void QuietHandler(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (!message.contains(QLatin1String("propagateSizeHints")))
        gPreviousHandler(type, context, message);
}

}  // namespace

class TestEndurance : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        IsolateSettings();
        gPreviousHandler = qInstallMessageHandler(QuietHandler);
        TFrmTopMain::SetCloseConfirmation([](QWidget *) { return true; });
        REQUIRE_TEST_REGISTRY();
    }

    void commandsKeepMemoryFlat()
    {
        const QVector<TSelection> selections = Selections();
        const QVector<TRun> runs = Runs(selections);
        QVERIFY(runs.size() > 50);
        QSet<QString> items;
        for (const TRun &run : runs)
            items << run.item;
        qInfo("%d commands over %d selections (%d analyses)", int(runs.size()), int(selections.size()),
              int(items.size()));

        auto runOne = [&](const TRun &run) {
            try {
                const std::unique_ptr<TAnalysisResult> result = RunAnalysis(run.item, selections.at(run.selection));
                if (!result)
                    return QStringLiteral("%1 gave no result").arg(Describe(run));
                // What a window or the command-line tool does with it:
                // every table it offers, and the provenance line.
                TViewOptions view = result->InitialView();
                const int tables = std::max(1, int(result->TableChoices().size()));
                for (view.table = 0; view.table < tables; ++view.table)
                    (void)result->Table(view);
                (void)result->Provenance();
            } catch (const ETallionError &error) {
                return QStringLiteral("%1: %2").arg(Describe(run), error.Message());
            }
            return QString();
        };

        // Warm-up: every command once, so that caches, the connection and
        // the statement texts are made before measuring.
        for (const TRun &run : runs) {
            const QString failure = runOne(run);
            QVERIFY2(failure.isEmpty(), qPrintable(failure));
        }
        const qint64 before = ResidentBytes();
        QElapsedTimer timer;
        timer.start();
        for (int n = 0; n < kCommands; ++n) {
            const QString failure = runOne(runs.at(n % runs.size()));
            QVERIFY2(failure.isEmpty(), qPrintable(failure));
        }
        qInfo("%d commands in %lld ms", kCommands, timer.elapsed());
        CheckFlat("commands", before, ResidentBytes());
    }

    void windowsLeaveNothingBehind()
    {
        TFrmTopMain main;
        main.SetHeadless(true);
        main.FormShow(false);
        QStringList errors;
        main.SetErrorSink([&errors](const QString &message) { errors << message; });
        main.show();

        // The windows of the menus on two selections: none, and diagnosis
        // codes (top lists, sex-age tables, cross tables, distributions,
        // charts and the dataframe comparison).
        QStringList plain;
        QStringList withCodes;
        for (const QString &item : main.AnalysisItems())
            if (main.IsItemAvailable(item))
                plain << item;
        const TCodeSelection k86 =
            ResolveCodeSelection(CodeTypeFromName(QStringLiteral("icpc")),
                                 {QStringLiteral("K86"), QStringLiteral("R74")}, Practice().FIcpcType);
        auto select = [&](bool codes) {
            if (codes)
                main.ApplyCodeSelection(k86);
            else
                main.ActDelSelectie();
        };
        select(true);
        for (const QString &item : main.AnalysisItems())
            if (main.IsItemAvailable(item))
                withCodes << item;
        QVERIFY(!plain.isEmpty() && !withCodes.isEmpty());

        int opened = 0;
        auto openAndClose = [&](bool codes, const QString &item) {
            select(codes);
            const TCommandOutcome outcome = main.RunCommand(item);
            if (outcome.kind != TCommandOutcome::Ran)
                return QStringLiteral("%1: %2 %3").arg(item).arg(outcome.kind).arg(outcome.message);
            QPointer<QWidget> window = main.LastResultWindow();
            // A distribution that counts nothing opens no window.
            if (!window)
                return QString();
            ++opened;
            QCoreApplication::processEvents();
            window->close();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            if (window)
                return QStringLiteral("%1: the window is still there after closing").arg(item);
            return QString();
        };
        // Opens windows round the items until the count is reached.
        auto openRound = [&](int count) {
            const int target = opened + count;
            for (int i = 0; opened < target; i = (i + 1) % (plain.size() + withCodes.size())) {
                const bool codes = i >= plain.size();
                const QString failure = openAndClose(codes, codes ? withCodes.at(i - plain.size()) : plain.at(i));
                if (!failure.isEmpty())
                    return failure;
            }
            return QString();
        };

        // Warm-up: each kind of window once.
        QString failure = openRound(plain.size() + withCodes.size());
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        QVERIFY2(errors.isEmpty(), qPrintable(errors.join(QLatin1Char('\n'))));
        const TWidgetCount widgetsBefore = CountWidgets();
        const int objectsBefore = int(main.findChildren<QObject *>().size());
        const qint64 before = ResidentBytes();

        opened = 0;
        QElapsedTimer timer;
        timer.start();
        failure = openRound(kWindows);
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        qInfo("%d windows opened and closed in %lld ms", opened, timer.elapsed());
        QVERIFY2(errors.isEmpty(), qPrintable(errors.join(QLatin1Char('\n'))));

        const TWidgetCount widgetsAfter = CountWidgets();
        QCOMPARE(widgetsAfter.topLevel, widgetsBefore.topLevel);
        QCOMPARE(widgetsAfter.all, widgetsBefore.all);
        // Nor any object (actions, timers, models) hanging on the main window.
        QCOMPARE(int(main.findChildren<QObject *>().size()), objectsBefore);
        CheckFlat("windows", before, ResidentBytes());
        main.CloseWithoutConfirmation();
    }
};

QTEST_MAIN(TestEndurance)
#include "tst_endurance.moc"
