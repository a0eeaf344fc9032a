// The status dialog: its start from the session, the status and encounter
// pane texts, the OK rules, the dates and their range, the keys for the
// encounter types, leaving the date group, and Cancel.

#include "DialogTestSupport.h"

#include "dialogs/fNoxSelect.h"
#include "dialogs/uChoiceGroups.h"
#include "state/uStrUtils.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QPushButton>

namespace {

using TIndexes = QList<int>;

// Clicks each box whose tick differs from whether its index is listed, so afterwards exactly the
// listed boxes are ticked. Because it clicks instead of setting the state, the dialog reacts as it
// does to a user. An empty list unticks the whole group, and listed indexes at or past Count() are
// ignored.
void ClickTo(TCheckGroup &group, const TIndexes &indexes)
{
    for (int i = 0; i < group.Count(); ++i)
        if (group.Checked(i) != indexes.contains(i))
            group.Box(i)->click();
}

// True only when the first entry of both sex-age tables is empty. The tests use it after
// FillCaches to see whether applying the dialog dropped the cached denominators.
bool CachesEmpty()
{
    return Practice().SexAgeNr().first().isEmpty() && Practice().PatSexAgeNr().first().isEmpty();
}

void FillCaches()
{
    // Any non-empty entry in each table is enough for CachesEmpty to turn false, so a later true
    // result shows the dialog cleared them.
    Practice().SetSexAgeNr({TSexAge(36, 1.0)});
    Practice().SetPatSexAgeNr({TSexAge(36, 2.0)});
}

// A shown and active dialog, so that focus moves as with a user.
void ShowActive(TFrmNoxSelect &dialog)
{
    // Without an active window, setFocus does not move the focus, so the focus-out checks on the
    // date edits would never run.
    dialog.show();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
}

}  // namespace

class TestNoxSelect : public QObject {
    Q_OBJECT

private slots:
    // Runs once before the first test slot, not before each one.
    void initTestCase() { PrepareDialogTests(); }

    // The status pane: the ticked status letters, then one certainty of
    // episode (C/U) and one of diagnosis (c/u); both ticked add nothing.
    void statusPane_data()
    {
        // Each group is given as the list of box indexes to leave ticked. For example, the row
        // "follow-ups, certain episode" ticks status boxes 1 and 2 (X, O), only the first episode
        // box (C) and both diagnosis boxes (nothing), which gives "XOC".
        QTest::addColumn<TIndexes>("nox");
        QTest::addColumn<TIndexes>("certEpi");
        QTest::addColumn<TIndexes>("certDia");
        QTest::addColumn<QString>("pane");
        QTest::newRow("everything") << TIndexes{0, 1, 2} << TIndexes{0, 1} << TIndexes{0, 1} << "NXO";
        QTest::newRow("new only") << TIndexes{0} << TIndexes{0, 1} << TIndexes{0, 1} << "N";
        QTest::newRow("follow-ups, certain episode") << TIndexes{1, 2} << TIndexes{0} << TIndexes{0, 1} << "XOC";
        QTest::newRow("uncertain episode") << TIndexes{0, 1, 2} << TIndexes{1} << TIndexes{0, 1} << "NXOU";
        QTest::newRow("uncertain diagnosis") << TIndexes{0, 1, 2} << TIndexes{0, 1} << TIndexes{1} << "NXOu";
        QTest::newRow("other, both single") << TIndexes{2} << TIndexes{0} << TIndexes{0} << "OCc";
    }

    void statusPane()
    {
        QFETCH(TIndexes, nox);
        QFETCH(TIndexes, certEpi);
        QFETCH(TIndexes, certDia);
        QFETCH(QString, pane);
        // Every test opens its own main window, so the session settings start from that window's
        // defaults.
        auto window = OpenMainWindow(QLatin1Char('1'));
        TFrmNoxSelect dialog(window.get());
        dialog.show();
        // The groups are set by clicks before OK, so OK sees the state the dialog built from those
        // clicks.
        ClickTo(*dialog.ChGroupNox, nox);
        ClickTo(*dialog.ChGroupCertEpi, certEpi);
        ClickTo(*dialog.ChGroupCertDia, certDia);
        QTest::mouseClick(dialog.BtOk, Qt::LeftButton);
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        // The pane text is checked twice, once on the main window and once as stored in the
        // session settings.
        QCOMPARE(window->PaneText(QStringLiteral("StatusPaneDia")), pane);
        QCOMPARE(Setting().fPaneDia, pane);
        // Each group is stored as a bitmask with bit i for ticked box i. For example, all three
        // status boxes give 7, which the other tests expect as the starting fNoxState.
        QCOMPARE(Setting().fNoxState, int(CheckGroupToMask(*dialog.ChGroupNox)));
        QCOMPARE(Setting().fCtEpState, int(CheckGroupToMask(*dialog.ChGroupCertEpi)));
        QCOMPARE(Setting().fCtDiaState, int(CheckGroupToMask(*dialog.ChGroupCertDia)));
    }

    // The encounter pane: initials of the ticked types the dataframe has,
    // empty when all five are ticked.
    void encounterPane_data()
    {
        QTest::addColumn<QChar>("dataframe");
        QTest::addColumn<TIndexes>("types");
        QTest::addColumn<QString>("pane");
        // When all five types are ticked the pane is empty, not a list of five initials.
        QTest::newRow("all") << QChar(QLatin1Char('1')) << TIndexes{0, 1, 2, 3, 4} << "";
        QTest::newRow("office and house calls") << QChar(QLatin1Char('1')) << TIndexes{0, 1} << "O,H";
        QTest::newRow("office and administrative") << QChar(QLatin1Char('1')) << TIndexes{0, 4} << "O,A";
        QTest::newRow("telephone and repeat") << QChar(QLatin1Char('1')) << TIndexes{2, 3} << "T,R";
        QTest::newRow("pre-ICPC, all") << QChar(QLatin1Char('t')) << TIndexes{0, 1, 2, 3, 4} << "";
        // Bit 3 is set, but the pre-ICPC dataframe lacks that type, so only H reaches the pane.
        QTest::newRow("pre-ICPC, house calls") << QChar(QLatin1Char('t')) << TIndexes{1, 3} << "H";
    }

    void encounterPane()
    {
        QFETCH(QChar, dataframe);
        QFETCH(TIndexes, types);
        QFETCH(QString, pane);
        auto window = OpenMainWindow(dataframe);
        TFrmNoxSelect dialog(window.get());
        dialog.show();
        // Ticking goes by the mask here, as a disabled item cannot be clicked.
        qint64 mask = 0;
        for (int i : types)
            mask |= qint64(1) << i;
        // Sets the ticks straight from the mask, which also reaches boxes that are disabled in the
        // pre-ICPC dataframe.
        MaskToCheckGroup(*dialog.ChGroupType, mask);
        QTest::mouseClick(dialog.BtOk, Qt::LeftButton);
        // The stored state is the whole mask, including bits of types the dataframe lacks. The
        // pane only shows initials of the types it has.
        QCOMPARE(Setting().fEncState, int(mask));
        QCOMPARE(window->PaneText(QStringLiteral("StatusPaneEnc")), pane);
        QCOMPARE(Setting().fPaneEnc, pane);
    }

    // OK needs a tick in every group and an until date not before the from
    // date; it comes back as soon as both hold.
    void okNeedsEveryGroupAndOrderedDates_data()
    {
        QTest::addColumn<QString>("what");
        QTest::newRow("status") << "nox";
        QTest::newRow("certainty of episode") << "epi";
        QTest::newRow("certainty of diagnosis") << "dia";
        QTest::newRow("encounter types") << "type";
        QTest::newRow("until before from") << "dates";
    }

    void okNeedsEveryGroupAndOrderedDates()
    {
        QFETCH(QString, what);
        auto window = OpenMainWindow(QLatin1Char('1'));
        TFrmNoxSelect dialog(window.get());
        dialog.show();
        // With the session defaults every group has ticks and the dates are in order, so OK starts
        // enabled.
        QVERIFY(dialog.BtOk->isEnabled());
        // The "dates" row matches no group, leaves the pointer null and takes the date branch
        // below.
        TCheckGroup *group = what == QLatin1String("nox")    ? dialog.ChGroupNox
                             : what == QLatin1String("epi")  ? dialog.ChGroupCertEpi
                             : what == QLatin1String("dia")  ? dialog.ChGroupCertDia
                             : what == QLatin1String("type") ? dialog.ChGroupType
                                                             : nullptr;
        if (group) {
            // An empty list unticks every box of the chosen group.
            ClickTo(*group, {});
        } else {
            // Sets until one day before from, which breaks the date order that OK needs.
            dialog.DatePick1->setDate(QDate(2000, 6, 1));
            dialog.DatePick2->setDate(QDate(2000, 5, 31));
        }
        QVERIFY(!dialog.BtOk->isEnabled());
        // A change in another group keeps it off.
        dialog.ChGroupNox->Box(0)->click();
        dialog.ChGroupNox->Box(0)->click();
        QVERIFY(!dialog.BtOk->isEnabled());
        // Return does not accept while OK is off: the dialog stays open and the settings keep
        // their defaults.
        QTest::keyClick(&dialog, Qt::Key_Return);
        QVERIFY(dialog.isVisible());
        QCOMPARE(Setting().fNoxState, 7);
        QCOMPARE(Setting().fDateUntil, Practice().fDateMax);

        // One tick again, or an until date equal to the from date, is enough; equal dates count as
        // being in order.
        if (group)
            group->Box(0)->click();
        else
            dialog.DatePick2->setDate(QDate(2000, 6, 1));
        QVERIFY(dialog.BtOk->isEnabled());
    }

    // The dialog starts from the session; OK stores what it shows, with the
    // dates, and drops the cached denominators.
    void okStoresTheChoices()
    {
        auto window = OpenMainWindow(QLatin1Char('1'));
        TSetting &s = Setting();
        // The values are set before the dialog is built because it reads the session when it
        // starts.
        s.fNoxState = 3;
        s.fCtEpState = 1;
        s.fCtDiaState = 2;
        s.fEncState = 5;
        s.fDateFrom = QDate(1997, 1, 1);
        s.fDateUntil = QDate(1999, 1, 1);
        // The caches are filled so the end of the test can show that OK emptied them.
        FillCaches();
        TFrmNoxSelect dialog(window.get());
        dialog.show();
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Select status of episode/encounter"));
        QCOMPARE(dialog.BtOk->text(), QStringLiteral("&Ok"));
        QCOMPARE(dialog.BtCancel->text(), QStringLiteral("A&nnuleer"));
        QCOMPARE(dialog.ChGroupNox->ItemText(0), QStringLiteral("Start/incident episode                           N"));
        // The ticks mirror the stored masks, for example 3 ticks status boxes 0 and 1.
        QCOMPARE(CheckGroupToMask(*dialog.ChGroupNox), qint64(3));
        QCOMPARE(CheckGroupToMask(*dialog.ChGroupCertEpi), qint64(1));
        QCOMPARE(CheckGroupToMask(*dialog.ChGroupCertDia), qint64(2));
        QCOMPARE(CheckGroupToMask(*dialog.ChGroupType), qint64(5));
        QCOMPARE(dialog.DatePick1->date(), QDate(1997, 1, 1));
        QCOMPARE(dialog.DatePick2->date(), QDate(1999, 1, 1));
        // The date edit shows its date as day-month-year with dashes.
        QCOMPARE(dialog.DatePick1->text(), QStringLiteral("01-01-1997"));

        dialog.DatePick2->setDate(QDate(2001, 7, 1));
        // Type mask 5 (boxes 0 and 2) plus box 1 gives 7, which the pane shows as "O,H,T".
        dialog.ChGroupType->Box(1)->click();
        QTest::mouseClick(dialog.BtOk, Qt::LeftButton);
        // The from date was not touched, so OK stores it unchanged.
        QCOMPARE(s.fDateFrom, QDate(1997, 1, 1));
        QCOMPARE(s.fDateUntil, QDate(2001, 7, 1));
        QCOMPARE(s.fEncState, 7);
        QCOMPARE(window->PaneText(QStringLiteral("StatusPaneEnc")), QStringLiteral("O,H,T"));
        // Status 3 gives N and X, episode mask 1 keeps only C, and diagnosis mask 2 keeps only u,
        // which gives "NXCu".
        QCOMPARE(window->PaneText(QStringLiteral("StatusPaneDia")), QStringLiteral("NXCu"));
        QVERIFY(CachesEmpty());
    }

    // Cancel and Escape change nothing.
    void cancelChangesNothing_data()
    {
        QTest::addColumn<bool>("escape");
        QTest::newRow("A&nnuleer") << false;
        QTest::newRow("Escape") << true;
    }

    void cancelChangesNothing()
    {
        QFETCH(bool, escape);
        auto window = OpenMainWindow(QLatin1Char('1'));
        FillCaches();
        TFrmNoxSelect dialog(window.get());
        // The dialog must be active so that Escape and the focus changes reach it as they would
        // from a user.
        ShowActive(dialog);
        // Focus is put on a check box so that Escape is handled by the dialog and not from inside
        // a date edit.
        dialog.ChGroupNox->Box(0)->setFocus();
        dialog.ChGroupNox->Box(0)->click();
        dialog.DatePick1->setDate(QDate(1996, 1, 1));
        if (escape)
            QTest::keyClick(&dialog, Qt::Key_Escape);
        else
            QTest::mouseClick(dialog.BtCancel, Qt::LeftButton);
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        // Status 7 and the dataframe's earliest date are the defaults, so nothing from the ticks
        // or the date was kept.
        QCOMPARE(Setting().fNoxState, 7);
        QCOMPARE(Setting().fDateFrom, Practice().fDateMin);
        QCOMPARE(window->PaneText(QStringLiteral("StatusPaneDia")), QStringLiteral("NXO"));
        // The caches filled above survive, since Cancel applies nothing.
        QVERIFY(!CachesEmpty());
    }

    // Leaving a date edit with a date outside the dataframe's range shows
    // the message and puts the nearest bound in the edit.
    void dateOutsideTheRangeIsCorrected_data()
    {
        QTest::addColumn<bool>("untilEdit");
        QTest::addColumn<QDate>("typed");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QDate>("corrected");
        // Dataframe '1' gives the range 01-01-1995 to 01-01-2015 in the messages. Both bounds are
        // allowed, as the "the end itself" row shows.
        QTest::newRow("until after the end") << true << QDate(2016, 3, 1) << "Date must be before or equal 01-01-2015"
                                             << QDate(2015, 1, 1);
        QTest::newRow("from before the start") << false << QDate(1990, 5, 5) << "Date must be after or equal 01-01-1995"
                                               << QDate(1995, 1, 1);
        QTest::newRow("from after the end") << false << QDate(2020, 1, 1) << "Date must be before or equal 01-01-2015"
                                            << QDate(2015, 1, 1);
        QTest::newRow("the end itself") << true << QDate(2015, 1, 1) << "" << QDate(2015, 1, 1);
        QTest::newRow("inside") << false << QDate(2003, 2, 28) << "" << QDate(2003, 2, 28);
    }

    void dateOutsideTheRangeIsCorrected()
    {
        QFETCH(bool, untilEdit);
        QFETCH(QDate, typed);
        QFETCH(QString, message);
        QFETCH(QDate, corrected);
        auto window = OpenMainWindow(QLatin1Char('1'));
        // Collects the messages the dialog shows so that they can be compared instead of shown.
        TMessageCatcher messages;
        TFrmNoxSelect dialog(window.get());
        ShowActive(dialog);
        QDateEdit *edit = untilEdit ? dialog.DatePick2 : dialog.DatePick1;
        QDateEdit *other = untilEdit ? dialog.DatePick1 : dialog.DatePick2;
        edit->setFocus();
        edit->setDate(typed);
        // Moving the focus with a Tab reason leaves the edit the way a user would, which triggers
        // the range check.
        other->setFocus(Qt::TabFocusReason);
        // An empty expected message stands for no message at all, not for one empty string.
        QCOMPARE(messages.Messages(), message.isEmpty() ? QStringList() : QStringList{message});
        QCOMPARE(edit->date(), corrected);

        // Closing with Escape from the edit checks nothing.
        messages.Clear();
        // The out-of-range date is put back before Escape, so only the way of closing differs from
        // the check above.
        edit->setFocus();
        edit->setDate(typed);
        QTest::keyClick(edit, Qt::Key_Escape);
        QVERIFY(!dialog.isVisible());
        QCOMPARE(messages.Messages(), QStringList());
    }

    // Leaving the date group for another control applies everything as OK
    // does, and Cancel then keeps it; dates that OK would refuse are not
    // applied.
    void leavingTheDateGroupApplies()
    {
        auto window = OpenMainWindow(QLatin1Char('1'));
        FillCaches();
        TFrmNoxSelect dialog(window.get());
        ShowActive(dialog);
        dialog.ChGroupCertEpi->Box(1)->click();
        dialog.DatePick1->setFocus();
        dialog.DatePick1->setDate(QDate(1998, 1, 1));
        // Moving from one date edit to the other stays inside the date group, so nothing is
        // applied yet.
        dialog.DatePick2->setFocus(Qt::TabFocusReason);
        QCOMPARE(Setting().fDateFrom, Practice().fDateMin);  // still inside the group

        // Leaving the group for a type box applies everything: the from date, the episode mask and
        // the panes, and it drops the caches.
        dialog.ChGroupType->Box(0)->setFocus(Qt::TabFocusReason);
        QCOMPARE(Setting().fDateFrom, QDate(1998, 1, 1));
        QCOMPARE(Setting().fCtEpState, 1);
        // Clicking box 1 unticked the uncertain episode and left mask 1, which adds C to "NXO".
        QCOMPARE(window->PaneText(QStringLiteral("StatusPaneDia")), QStringLiteral("NXOC"));
        QVERIFY(CachesEmpty());

        dialog.DatePick2->setFocus();
        // An until date before the from date turns OK off. Leaving the group then applies nothing,
        // so the until date stays at the maximum.
        dialog.DatePick2->setDate(QDate(1997, 1, 1));
        QVERIFY(!dialog.BtOk->isEnabled());
        dialog.ChGroupNox->Box(0)->setFocus(Qt::TabFocusReason);
        QCOMPARE(Setting().fDateUntil, Practice().fDateMax);

        // Cancel does not undo what leaving the group already applied.
        QTest::mouseClick(dialog.BtCancel, Qt::LeftButton);
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        QCOMPARE(Setting().fDateFrom, QDate(1998, 1, 1));
        QCOMPARE(Setting().fDateUntil, Practice().fDateMax);
    }

    // Ctrl+A ticks every encounter type and Ctrl+N none, wherever the focus is.
    void ctrlAandCtrlN_data()
    {
        QTest::addColumn<QString>("focus");
        QTest::newRow("status item") << "nox";
        QTest::newRow("date edit") << "date";
        QTest::newRow("encounter type") << "type";
    }

    void ctrlAandCtrlN()
    {
        QFETCH(QString, focus);
        auto window = OpenMainWindow(QLatin1Char('1'));
        TFrmNoxSelect dialog(window.get());
        ShowActive(dialog);
        // Covers the three kinds of focus: a status box, a date edit and an encounter type box.
        QWidget *target = focus == QLatin1String("nox")    ? static_cast<QWidget *>(dialog.ChGroupNox->Box(1))
                          : focus == QLatin1String("date") ? static_cast<QWidget *>(dialog.DatePick1)
                                                           : static_cast<QWidget *>(dialog.ChGroupType->Box(2));
        target->setFocus();
        // Ctrl+N unticks every type, which turns OK off, and leaves the status group at 7.
        QTest::keyClick(target, Qt::Key_N, Qt::ControlModifier);
        QCOMPARE(CheckGroupToMask(*dialog.ChGroupType), qint64(0));
        QVERIFY(!dialog.BtOk->isEnabled());
        QCOMPARE(CheckGroupToMask(*dialog.ChGroupNox), qint64(7));
        QTest::keyClick(target, Qt::Key_A, Qt::ControlModifier);
        // Ctrl+A ticks all five types, giving 31 (bits 0 to 4).
        QCOMPARE(CheckGroupToMask(*dialog.ChGroupType), qint64(31));
        QVERIFY(dialog.BtOk->isEnabled());
        // With another modifier the keys do nothing here.
        QTest::keyClick(target, Qt::Key_N, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(CheckGroupToMask(*dialog.ChGroupType), qint64(31));
    }

    // The pre-ICPC dataframe has no telephone consultations and no repeat
    // prescriptions.
    void preIcpcDataframeLacksTwoTypes()
    {
        auto window = OpenMainWindow(QLatin1Char('t'));
        TFrmNoxSelect dialog(window.get());
        dialog.show();
        for (int i = 0; i < 5; ++i)
            QCOMPARE(dialog.ChGroupType->ItemEnabled(i), i != 2 && i != 3);
        // On dataframe 't' the dialog opens on the dates 1985-01-01 and 2003-01-01.
        QCOMPARE(dialog.DatePick1->date(), QDate(1985, 1, 1));
        QCOMPARE(dialog.DatePick2->date(), QDate(2003, 1, 1));
    }
};

QTEST_MAIN(TestNoxSelect)
#include "tst_noxselect.moc"
