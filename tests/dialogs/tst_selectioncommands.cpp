// The Selection and Help menu commands that open the selection dialogs:
// each opens its own dialog, modal on the main window with the normal
// cursor; the period command keeps the window in the settings whichever way
// the dialog closed.

#include "DialogTestSupport.h"

#include "dialogs/fIcpcSelect.h"
#include "windows/fStandard.h"

#include <QCursor>
#include <QDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QTreeWidget>

#include <functional>

namespace {

// Records what the timer callback saw on the dialog while it was open, for checks after the
// command returns.
struct TSeen {
    QString name;
    QString title;
    bool ownedByMain = false;
    bool normalCursor = false;
    QString current;  // the tree's current node
};

// Runs the menu command; while its dialog waits, `act` gets the dialog and
// closes it.
TCommandOutcome RunWithDialog(TFrmTopMain &window, const QString &item, TSeen &seen,
                              const std::function<void(QDialog &)> &act)
{
    // A zero timer fires once the event loop runs, which happens inside the modal dialog started
    // by RunCommand, so the callback finds that dialog as the active modal widget. If none is
    // found, seen stays empty and the later comparisons fail.
    QTimer::singleShot(0, &window, [&window, &seen, act] {
        auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        seen.name = dialog->objectName();
        seen.title = dialog->windowTitle();
        seen.ownedByMain = dialog->parentWidget() == &window;
        // Counts only when an override cursor is set and its shape is the arrow.
        seen.normalCursor = QApplication::overrideCursor() && QApplication::overrideCursor()->shape() == Qt::ArrowCursor;
        if (auto *tree = dialog->findChild<QTreeWidget *>(QStringLiteral("TreeView")))
            seen.current = tree->currentItem() ? tree->currentItem()->text(0) : QString();
        act(*dialog);
        // Rejects the dialog if act left it open, so that RunCommand can return.
        if (dialog->isVisible())
            dialog->reject();
    });
    // Returns only after the dialog has closed.
    return window.RunCommand(item);
}

QRadioButton *PeriodItem(QDialog &dialog, const QString &text)
{
    // Finds the item by its visible text and gives nullptr when no radio button matches.
    for (QRadioButton *button : dialog.findChildren<QRadioButton *>())
        if (button->text() == text)
            return button;
    return nullptr;
}

}  // namespace

class TestSelectionCommands : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { PrepareDialogTests(); }

    void itemsOpenTheirDialogs_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("dialog");
        QTest::addColumn<QString>("title");
        // ICPC codes and referrals open the same dialog class and differ only in title.
        QTest::newRow("ICPC codes") << "MiSelICPC" << "FrmIcpcSelect" << "Search in ICPC";
        QTest::newRow("referrals") << "MiSelProvider" << "FrmIcpcSelect" << "Select referrals";
        QTest::newRow("population") << "MiSelSexAge" << "FrmSexAgeSelect" << "Select denominator (population)";
        QTest::newRow("status") << "MiSelNox" << "FrmNoxSelect" << "Select status of episode/encounter";
        QTest::newRow("period") << "MiSelPeriodComed" << "FrmPeriodComed" << "Period for comorbidity/comedication";
        QTest::newRow("help structure") << "MiHelpStructIcpc" << "FrmIcpcTree" << "Structure ICPC";
    }

    void itemsOpenTheirDialogs()
    {
        QFETCH(QString, item);
        QFETCH(QString, dialog);
        QFETCH(QString, title);
        QStringList errors;
        auto window = OpenMainWindow(QLatin1Char('1'), &errors);
        REQUIRE_TEST_REGISTRY();
        TSeen seen;
        // An empty act leaves the dialog open, so RunWithDialog rejects it.
        const TCommandOutcome outcome = RunWithDialog(*window, item, seen, [](QDialog &) {});
        QCOMPARE(outcome.kind, TCommandOutcome::Ran);
        QVERIFY2(errors.isEmpty(), qPrintable(errors.join(QLatin1Char('\n'))));
        QCOMPARE(seen.name, dialog);
        QCOMPARE(seen.title, title);
        QVERIFY(seen.ownedByMain);
        QVERIFY(seen.normalCursor);
        if (dialog == QLatin1String("FrmIcpcTree"))
            QCOMPARE(seen.current, QStringLiteral("A01 Pain general/multiple sites"));
        // No override cursor is left set after the dialog closes.
        QCOMPARE(QApplication::overrideCursor(), nullptr);
    }

    // From the menu to the selection panel.
    void icpcCommandSelectsCodes()
    {
        auto window = OpenMainWindow(QLatin1Char('1'));
        REQUIRE_TEST_REGISTRY();
        TSeen seen;
        RunWithDialog(*window, QStringLiteral("MiSelICPC"), seen, [](QDialog &dialog) {
            auto &select = static_cast<TFrmIcpcSelect &>(dialog);
            // Ticks the K86 row before OK, so the setting holds exactly that code.
            ToggleRow(*select.GrLijst, RowOf(*select.GrLijst, 1, QStringLiteral("K86")));
            select.BtOk->click();
        });
        QCOMPARE(Setting().fIcpcList, QStringList{QStringLiteral("K86")});
        QCOMPARE(window->SelectionCaption(), QStringLiteral("Selected ICPC codes"));
        // After a selection, the command behind MiEpiTop becomes available.
        QVERIFY(window->IsItemAvailable(QStringLiteral("MiEpiTop")));
    }

    // The period is written to the settings after OK and after closing.
    void periodCommandKeepsTheWindow_data()
    {
        QTest::addColumn<bool>("ok");
        QTest::addColumn<int>("period");
        QTest::addColumn<int>("side");
        QTest::newRow("Ok with a year") << true << 365 << 2;
        QTest::newRow("closed") << false << 30 << 1;
    }

    void periodCommandKeepsTheWindow()
    {
        QFETCH(bool, ok);
        QFETCH(int, period);
        QFETCH(int, side);
        auto window = OpenMainWindow(QLatin1Char('1'));
        // The keys are removed so that a read returns -1 unless the command wrote them again.
        Registry().remove(QStringLiteral("SelectionComorbidityPeriod"));
        Registry().remove(QStringLiteral("SelectionComorbidityBeforeAfter"));
        Registry().remove(QStringLiteral("SelectionComorbidityPerPatient"));
        // The dialog then picks a year and after, which gives 365 and side 2 on OK. When the
        // dialog is closed without OK, the starting 30 and 1 are still written.
        Setting().fComorbPeriod = 30;
        Setting().fComorbVoorNa = 1;
        Setting().fComorbPerPat = true;
        TSeen seen;
        RunWithDialog(*window, QStringLiteral("MiSelPeriodComed"), seen, [ok](QDialog &dialog) {
            PeriodItem(dialog, QStringLiteral("Year (365)"))->click();
            PeriodItem(dialog, QStringLiteral("After and on same day"))->click();
            if (ok)
                static_cast<TFrmStandard &>(dialog).BtOk->click();
        });
        QCOMPARE(seen.name, QStringLiteral("FrmPeriodComed"));
        QCOMPARE(RegReadInteger(QStringLiteral("SelectionComorbidityPeriod"), -1), period);
        QCOMPARE(RegReadInteger(QStringLiteral("SelectionComorbidityBeforeAfter"), -1), side);
        // Per-patient was never clicked, so true is written on both paths.
        QCOMPARE(RegReadBool(QStringLiteral("SelectionComorbidityPerPatient"), false), true);
    }
};

QTEST_MAIN(TestSelectionCommands)
#include "tst_selectioncommands.moc"
