// The comorbidity period dialog: the item it opens on, the rules between
// its groups, what OK stores, and that closing otherwise stores nothing.

#include "DialogTestSupport.h"

#include "dialogs/fPeriodComed.h"
#include "dialogs/uChoiceGroups.h"

#include <QCheckBox>
#include <QPushButton>
#include <QRadioButton>

namespace {

// These are indexes into RgPeriod's eight items. The items between them are used by number only,
// for example 5 for 182 days.
constexpr int kSameDay = 0;
constexpr int kWeek = 1;
constexpr int kMonth = 3;
constexpr int kYear = 6;
constexpr int kTotal = 7;

// A click on the button's mark, where the user clicks.
void Click(QAbstractButton *button)
{
    // QTest clicks the centre by default, which on a wide check or radio button can miss the area
    // the button responds to. Eight pixels from the left at half height lands on the mark.
    QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, QPoint(8, button->height() / 2));
}

}  // namespace

class TestPeriodComed : public QObject {
    Q_OBJECT

private slots:
    // Runs once before the first test slot.
    void initTestCase() { PrepareDialogTests(); }

    // The stored window selects its item; 9999 is the total period with all
    // codes required, an unlisted number the total period.
    void opensOnTheStoredPeriod_data()
    {
        QTest::addColumn<int>("period");
        QTest::addColumn<int>("voorNa");
        QTest::addColumn<bool>("perPatient");
        QTest::addColumn<int>("item");
        QTest::addColumn<bool>("allCodes");
        QTest::addColumn<bool>("sideEnabled");
        // Same day and the total period disable the before/after group, while the other periods
        // enable it.
        QTest::newRow("month") << 30 << 1 << true << kMonth << false << true;
        QTest::newRow("same day") << 0 << 2 << false << kSameDay << false << false;
        QTest::newRow("half a year") << 182 << 0 << false << 5 << false << true;
        // 5000 opens on the total period without all codes; only 9999 ticks the all-codes box.
        QTest::newRow("total period") << 5000 << 2 << true << kTotal << false << false;
        QTest::newRow("total period, all codes") << 9999 << 2 << false << kTotal << true << false;
        // 60 days matches no item, so the dialog falls back to the total period.
        QTest::newRow("typed number") << 60 << 0 << false << kTotal << false << false;
    }

    void opensOnTheStoredPeriod()
    {
        QFETCH(int, period);
        QFETCH(int, voorNa);
        QFETCH(bool, perPatient);
        QFETCH(int, item);
        QFETCH(bool, allCodes);
        QFETCH(bool, sideEnabled);
        auto window = OpenMainWindow(QLatin1Char('1'));
        Setting().fComorbPeriod = period;
        Setting().fComorbVoorNa = voorNa;
        Setting().fComorbPerPat = perPatient;
        TFrmPeriodComed dialog(window.get());
        dialog.show();
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Period for comorbidity/comedication"));
        QCOMPARE(dialog.RgPeriod->Count(), 8);
        QCOMPARE(dialog.RgPeriod->Button(kTotal)->text(), QStringLiteral("Total period"));
        QCOMPARE(dialog.RgPeriod->ItemIndex(), item);
        QCOMPARE(dialog.CBoxAllCodes->isChecked(), allCodes);
        // The all-codes box is usable only while the total period is selected.
        QCOMPARE(dialog.CBoxAllCodes->isEnabled(), item == kTotal);
        QCOMPARE(dialog.RgVoorNa->isEnabled(), sideEnabled);
        QCOMPARE(dialog.RgVoorNa->ItemIndex(), voorNa);
        QCOMPARE(dialog.CBoxPatient->isChecked(), perPatient);
        QCOMPARE(dialog.BtOk->text(), QStringLiteral("&Ok"));
        QCOMPARE(dialog.BtCancel->text(), QStringLiteral("A&fsluiten"));
    }

    // Clicks and what OK then stores: days (9999 for the total period with
    // all codes), side and per-patient counting.
    void okStoresTheWindow_data()
    {
        QTest::addColumn<QList<int>>("clicks");
        QTest::addColumn<bool>("tickAllCodes");
        QTest::addColumn<int>("side");
        QTest::addColumn<int>("period");
        QTest::addColumn<bool>("allCodesEnabled");
        QTest::addColumn<bool>("sideEnabled");
        // A side of -1 marks rows where the side group is disabled, so it is not clicked and the
        // stored side stays 0.
        QTest::newRow("week after") << QList<int>{kWeek} << false << 2 << 7 << false << true;
        QTest::newRow("year before") << QList<int>{kYear} << false << 1 << 365 << false << true;
        QTest::newRow("same day") << QList<int>{kSameDay} << false << -1 << 0 << false << false;
        QTest::newRow("total period") << QList<int>{kTotal} << false << -1 << 5000 << true << false;
        QTest::newRow("total period, all codes") << QList<int>{kTotal} << true << -1 << 9999 << true << false;
        // Another period unticks the all-codes box.
        QTest::newRow("total, all codes, then a month") << QList<int>{kTotal, kMonth} << true << 0 << 30 << false << true;
    }

    void okStoresTheWindow()
    {
        QFETCH(QList<int>, clicks);
        QFETCH(bool, tickAllCodes);
        QFETCH(int, side);
        QFETCH(int, period);
        QFETCH(bool, allCodesEnabled);
        QFETCH(bool, sideEnabled);
        auto window = OpenMainWindow(QLatin1Char('1'));
        // Per-patient starts true, so the single click on its box below must store false.
        Setting().fComorbPeriod = 91;
        Setting().fComorbVoorNa = 0;
        Setting().fComorbPerPat = true;
        TFrmPeriodComed dialog(window.get());
        dialog.show();
        for (int i = 0; i < clicks.size(); ++i) {
            Click(dialog.RgPeriod->Button(clicks.at(i)));
            // All codes is ticked only after the first period click, while the total period is
            // still selected.
            if (i == 0 && tickAllCodes) {
                QVERIFY(dialog.CBoxAllCodes->isEnabled());
                Click(dialog.CBoxAllCodes);
            }
        }
        QCOMPARE(dialog.CBoxAllCodes->isEnabled(), allCodesEnabled);
        QCOMPARE(dialog.RgVoorNa->isEnabled(), sideEnabled);
        if (!allCodesEnabled)
            QVERIFY(!dialog.CBoxAllCodes->isChecked());
        if (side >= 0)
            Click(dialog.RgVoorNa->Button(side));
        Click(dialog.CBoxPatient);
        QTest::mouseClick(dialog.BtOk, Qt::LeftButton);

        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(Setting().fComorbPeriod, period);
        // When no side was clicked, the stored side keeps its starting 0.
        QCOMPARE(Setting().fComorbVoorNa, side >= 0 ? side : 0);
        QCOMPARE(Setting().fComorbPerPat, false);
    }

    // "A&fsluiten" and Escape store nothing.
    void closingStoresNothing_data()
    {
        QTest::addColumn<bool>("escape");
        QTest::newRow("A&fsluiten") << false;
        QTest::newRow("Escape") << true;
    }

    void closingStoresNothing()
    {
        QFETCH(bool, escape);
        auto window = OpenMainWindow(QLatin1Char('1'));
        // The clicks below would change all three values, so unchanged values show that nothing
        // was stored.
        Setting().fComorbPeriod = 14;
        Setting().fComorbVoorNa = 1;
        Setting().fComorbPerPat = false;
        TFrmPeriodComed dialog(window.get());
        dialog.show();
        Click(dialog.RgPeriod->Button(kTotal));
        Click(dialog.CBoxAllCodes);
        Click(dialog.CBoxPatient);
        if (escape)
            QTest::keyClick(&dialog, Qt::Key_Escape);
        else
            QTest::mouseClick(dialog.BtCancel, Qt::LeftButton);
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        QVERIFY(!dialog.isVisible());
        QCOMPARE(Setting().fComorbPeriod, 14);
        QCOMPARE(Setting().fComorbVoorNa, 1);
        QCOMPARE(Setting().fComorbPerPat, false);
    }
};

QTEST_MAIN(TestPeriodComed)
#include "tst_periodcomed.moc"
