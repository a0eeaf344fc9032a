// The population dialog: its start from the session, the pane texts of
// population and tranches, the OK rules, what OK and Cancel leave behind,
// and what differs per dataframe.

#include "DialogTestSupport.h"

#include "dialogs/fSexAgeSelect.h"
#include "dialogs/uChoiceGroups.h"

#include <QAction>
#include <QCheckBox>
#include <QPushButton>

namespace {

using TIndexes = QList<int>;

// Sets bit i of the mask for each index, so duplicates change nothing and an empty list gives 0.
// For example, {0, 5} gives 1 + 32 = 33. This is the same form the session stores for sex, age and
// tranche states.
qint64 MaskOf(const TIndexes &indexes)
{
    qint64 mask = 0;
    for (int i : indexes)
        mask |= qint64(1) << i;
    return mask;
}

// Makes the group's ticks those of the indexes, clicking as the user does.
void ClickTo(TCheckGroup &group, const TIndexes &indexes)
{
    // Clicks only the boxes whose tick differs from the wanted state, so each change goes through
    // the box's click signal as a user's would. Indexes at or beyond Count() are ignored.
    for (int i = 0; i < group.Count(); ++i)
        if (group.Checked(i) != indexes.contains(i))
            group.Box(i)->click();
}

// True when both denominator lists are back to a single empty entry. Together with FillCaches,
// this tells whether OK dropped the cached denominators.
bool CachesEmpty()
{
    return Practice().SexAgeNr().size() == 1 && Practice().SexAgeNr().first().isEmpty() &&
           Practice().PatSexAgeNr().size() == 1 && Practice().PatSexAgeNr().first().isEmpty();
}

// Puts one non-empty entry in each cached list so that CachesEmpty() turns false. Clearing by OK
// then shows up, and leaving them alone on cancel does too.
void FillCaches()
{
    Practice().SetSexAgeNr({TSexAge(36, 1.0)});
    Practice().SetPatSexAgeNr({TSexAge(36, 2.0)});
}

// The 18 age groups, index 0 to 17, matching the 18 boxes the dialog shows.
const TIndexes kAllAges = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17};

}  // namespace

// Each test opens a main window on a dataframe and builds the dialog over it. It then drives the
// check groups as a user would and reads the outcome back from Setting() and the status panes.
class TestSexAgeSelect : public QObject {
    Q_OBJECT

private slots:
    // Runs once, before any test opens a window.
    void initTestCase() { PrepareDialogTests(); }

    // The population pane sums up sex, age groups (adjacent groups merged)
    // and the base population.
    void populationPane_data()
    {
        // Sex index 0 is men and 1 is women, as the "M" and "F" rows show. Ticking both sexes adds
        // no letter to the pane.
        QTest::addColumn<TIndexes>("sexes");
        QTest::addColumn<TIndexes>("ages");
        QTest::addColumn<bool>("basePop");
        QTest::addColumn<QString>("pane");
        // With both sexes, every age and no base population, the pane is empty.
        QTest::newRow("everybody") << TIndexes{0, 1} << kAllAges << false << "";
        QTest::newRow("everybody, base population") << TIndexes{0, 1} << kAllAges << true << " b";
        // Adjacent groups merge: 0, 1 and 2 become "0-14". Since the last group is open-ended, 13
        // to 17 become "65+".
        QTest::newRow("women young and old") << TIndexes{1} << TIndexes{0, 1, 2, 13, 14, 15, 16, 17} << false
                                             << "F0-14,65+";
        QTest::newRow("women young and old, base population")
            << TIndexes{1} << TIndexes{0, 1, 2, 13, 14, 15, 16, 17} << true << "F0-14,65+ b";
        QTest::newRow("old men") << TIndexes{0} << TIndexes{17} << false << "M85+";
        QTest::newRow("men, all ages") << TIndexes{0} << kAllAges << false << "M";
        // Groups with gaps each keep their own five-year range: index 2 covers 10-14 and index 16
        // covers 80-84.
        QTest::newRow("single groups") << TIndexes{0, 1} << TIndexes{0, 2, 16} << false << "0-4,10-14,80-84";
        // Indexes 10 and 11 are adjacent, so they print as one range, "50-59".
        QTest::newRow("first group and the fifties") << TIndexes{0, 1} << TIndexes{0, 10, 11} << false << "0-4,50-59";
        QTest::newRow("first group and 55-59") << TIndexes{1} << TIndexes{0, 11} << false << "F0-4,55-59";
        // A run that reaches the last group ends in "+", so 16 and 17 print as "80+".
        QTest::newRow("up to 85+") << TIndexes{0, 1} << TIndexes{16, 17} << false << "80+";
        QTest::newRow("all but the first") << TIndexes{0, 1} << kAllAges.mid(1) << false << "5+";
        // Every group but 85+ merges into one closed range, "0-84".
        QTest::newRow("all but the last") << TIndexes{0, 1} << kAllAges.mid(0, 17) << false << "0-84";
    }

    void populationPane()
    {
        QFETCH(TIndexes, sexes);
        QFETCH(TIndexes, ages);
        QFETCH(bool, basePop);
        QFETCH(QString, pane);
        auto window = OpenMainWindow(QLatin1Char('4'));
        TFrmSexAgeSelect dialog(window.get());
        dialog.show();
        ClickTo(*dialog.ChGroupSex, sexes);
        ClickTo(*dialog.ChGroupAge, ages);
        // The checkbox starts from the session, so it is clicked only when it differs from the
        // wanted value.
        if (dialog.CbBasePop->isChecked() != basePop)
            dialog.CbBasePop->click();
        // Every row ticks at least one sex and one age group, which OK needs to be enabled.
        QVERIFY(dialog.BtOk->isEnabled());
        QTest::mouseClick(dialog.BtOk, Qt::LeftButton);

        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        // OK writes the same text to the status pane and to Setting(), and stores the ticks as
        // masks.
        QCOMPARE(window->PaneText(QStringLiteral("StatusPanePat")), pane);
        QCOMPARE(Setting().fPanePat, pane);
        // The cast makes both sides of the comparison the same type.
        QCOMPARE(qint64(Setting().fSexState), MaskOf(sexes));
        QCOMPARE(Setting().fAgeState, MaskOf(ages));
        QCOMPARE(Setting().fBasePopState, basePop);
    }

    // The tranche pane names the chosen years or practices, when not all.
    void tranchePane_data()
    {
        QTest::addColumn<QChar>("dataframe");
        QTest::addColumn<TIndexes>("tranches");
        QTest::addColumn<QString>("pane");
        // An empty list stands for every tranche ticked, and then the pane stays empty.
        QTest::newRow("all years") << QChar(QLatin1Char('1')) << TIndexes{} << "";
        // Indexes 1 to 3 merge into one range, while 6 stands alone after the gap.
        QTest::newRow("years with a gap") << QChar(QLatin1Char('1')) << TIndexes{1, 2, 3, 6} << "1996-1998,2001";
        QTest::newRow("one year") << QChar(QLatin1Char('j')) << TIndexes{1} << "1997";
        // In dataframe t the first item starts at 1985, so the adjacent indexes 0 and 1 merge into
        // "1985-1995".
        QTest::newRow("period before 1995") << QChar(QLatin1Char('t')) << TIndexes{0, 1, 3} << "1985-1995,1997";
        // Practices are numbered from 1, and a single practice uses the singular word (see the
        // next row).
        QTest::newRow("practices") << QChar(QLatin1Char('4')) << TIndexes{0, 1, 3} << "practices 1-2,4";
        QTest::newRow("one practice") << QChar(QLatin1Char('n')) << TIndexes{3} << "practice 4";
    }

    void tranchePane()
    {
        QFETCH(QChar, dataframe);
        QFETCH(TIndexes, tranches);
        QFETCH(QString, pane);
        auto window = OpenMainWindow(dataframe);
        QCOMPARE(Practice().FRegType, dataframe);
        // A stale text is set first so the test proves OK rewrites the pane, including rewriting
        // it to empty when all tranches are ticked.
        window->SetPaneTranch(QStringLiteral("stale"));
        TFrmSexAgeSelect dialog(window.get());
        dialog.show();
        const int n = dialog.ChGroupTranch->Count();
        // The tranche boxes are made one per entry of the practice list.
        QCOMPARE(n, Practice().fPrakList.size());
        // Expands the empty row to every index, so the stored mask is that of all tranches.
        TIndexes ticks = tranches;
        if (ticks.isEmpty())
            for (int i = 0; i < n; ++i)
                ticks << i;
        ClickTo(*dialog.ChGroupTranch, ticks);
        QTest::mouseClick(dialog.BtOk, Qt::LeftButton);
        QCOMPARE(Setting().fTranchState, MaskOf(ticks));
        QCOMPARE(window->PaneText(QStringLiteral("StatusPaneTranch")), pane);
        QCOMPARE(Setting().fPaneTranch, pane);
    }

    // OK needs a sex, an age group and a tranche; the context menus tick and
    // untick a whole group.
    void okNeedsEveryGroup_data()
    {
        // Which group the test empties: sex by clicking its boxes, age and years through their
        // context menu actions.
        QTest::addColumn<QString>("emptied");
        QTest::newRow("sex") << "sex";
        QTest::newRow("age by menu") << "age";
        QTest::newRow("years by menu") << "years";
    }

    void okNeedsEveryGroup()
    {
        QFETCH(QString, emptied);
        auto window = OpenMainWindow(QLatin1Char('1'));
        TFrmSexAgeSelect dialog(window.get());
        dialog.show();
        // The session defaults on dataframe 1 leave every group with a tick, so OK starts enabled.
        QVERIFY(dialog.BtOk->isEnabled());
        TCheckGroup *group = nullptr;
        if (emptied == QLatin1String("sex")) {
            group = dialog.ChGroupSex;
            ClickTo(*group, {});
        } else if (emptied == QLatin1String("age")) {
            group = dialog.ChGroupAge;
            dialog.PuAgeDeselectAll->trigger();
        } else {
            group = dialog.ChGroupTranch;
            dialog.PuYearsDeselectAll->trigger();
        }
        // A zero mask confirms the group has no tick left.
        QCOMPARE(CheckGroupToMask(*group), qint64(0));
        QVERIFY(!dialog.BtOk->isEnabled());
        // Enter does not get round it.
        QTest::keyClick(&dialog, Qt::Key_Return);
        QVERIFY(dialog.isVisible());
        // The stored sex state is still 3 (bits 0 and 1, both sexes), so nothing was written.
        QCOMPARE(Setting().fSexState, 3);

        // One tick anywhere in the emptied group is enough to enable OK again.
        group->Box(group->Count() - 1)->click();
        QVERIFY(dialog.BtOk->isEnabled());
        // Deselect and then select all must leave every age band ticked, whatever the group held
        // before.
        dialog.PuAgeDeselectAll->trigger();
        dialog.PuAgeSelectAll->trigger();
        QCOMPARE(CheckGroupToMask(*dialog.ChGroupAge), kAllAgeBands);
        dialog.PuYearsSelectAll->trigger();
        // Select all on the years of dataframe 1 ticks 20 items, giving the 20 low bits: (1 << 20)
        // - 1 = 1048575.
        QCOMPARE(CheckGroupToMask(*dialog.ChGroupTranch), (qint64(1) << 20) - 1);
        QVERIFY(dialog.BtOk->isEnabled());
    }

    // The dialog starts from the session; OK stores what it shows and drops
    // the cached denominators, "A&fsluiten" and Escape change nothing.
    void startsFromTheSessionAndCloses_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("Ok") << "ok";
        QTest::newRow("Afsluiten") << "cancel";
        QTest::newRow("Escape") << "escape";
    }

    void startsFromTheSessionAndCloses()
    {
        QFETCH(QString, how);
        auto window = OpenMainWindow(QLatin1Char('6'));
        TSetting &s = Setting();
        // Session state before opening: sex 2 is bit 1 (women), three age groups, tranches 0 and
        // 5, and base population on.
        s.fSexState = 2;
        s.fAgeState = MaskOf({3, 4, 17});
        s.fTranchState = MaskOf({0, 5});
        s.fBasePopState = true;
        window->SetPanePat(QStringLiteral("before"));
        // The caches are filled so that their clearing by OK can be told apart from cancel.
        FillCaches();

        TFrmSexAgeSelect dialog(window.get());
        dialog.show();
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Select denominator (population)"));
        QCOMPARE(dialog.BtOk->text(), QStringLiteral("&Ok"));
        QCOMPARE(dialog.BtCancel->text(), QStringLiteral("A&fsluiten"));
        QCOMPARE(dialog.ChGroupAge->Count(), 18);
        QCOMPARE(dialog.ChGroupAge->ItemText(0), QStringLiteral("0-4"));
        QCOMPARE(dialog.ChGroupAge->ItemText(16), QStringLiteral("80-84"));
        QCOMPARE(dialog.ChGroupAge->ItemText(17), QStringLiteral("85+"));
        QCOMPARE(CheckGroupToMask(*dialog.ChGroupSex), qint64(2));
        QCOMPARE(CheckGroupToMask(*dialog.ChGroupAge), MaskOf({3, 4, 17}));
        QCOMPARE(CheckGroupToMask(*dialog.ChGroupTranch), MaskOf({0, 5}));
        QVERIFY(dialog.CbBasePop->isChecked());
        // Focus is checked only when the dialog is the active window, since the test platform may
        // not activate it.
        QVERIFY(dialog.ChGroupAge->isAncestorOf(QApplication::focusWidget()) || !dialog.isActiveWindow());

        // Adds age group 0 and tranche 1 to the session's ticks before closing.
        dialog.ChGroupAge->Box(0)->click();
        dialog.ChGroupTranch->Box(1)->click();
        if (how == QLatin1String("ok")) {
            QTest::mouseClick(dialog.BtOk, Qt::LeftButton);
            // OK stores the masks with the added ticks.
            QCOMPARE(s.fAgeState, MaskOf({0, 3, 4, 17}));
            QCOMPARE(s.fTranchState, MaskOf({0, 1, 5}));
            // Ages 3 and 4 merge into "15-24". The "b" comes from the base population tick.
            QCOMPARE(window->PaneText(QStringLiteral("StatusPanePat")), QStringLiteral("F0-4,15-24,85+ b"));
            // Tranches 0, 1 and 5 become practices 1-2 and 6.
            QCOMPARE(window->PaneText(QStringLiteral("StatusPaneTranch")), QStringLiteral("practices 1-2,6"));
            QVERIFY(CachesEmpty());
        } else {
            // Cancel is tried both by the button and by the Escape key.
            if (how == QLatin1String("cancel"))
                QTest::mouseClick(dialog.BtCancel, Qt::LeftButton);
            else
                QTest::keyClick(&dialog, Qt::Key_Escape);
            // A rejected dialog stores nothing, keeps the old pane and leaves the caches filled.
            QCOMPARE(dialog.result(), int(QDialog::Rejected));
            QCOMPARE(s.fAgeState, MaskOf({3, 4, 17}));
            QCOMPARE(s.fTranchState, MaskOf({0, 5}));
            QCOMPARE(window->PaneText(QStringLiteral("StatusPanePat")), QStringLiteral("before"));
            QVERIFY(!CachesEmpty());
        }
        // The dialog is hidden in each of the three ways it was closed.
        QVERIFY(!dialog.isVisible());
    }

    // Years or practices, the practice without data in dataframe 6, the
    // fixed base population of dataframe o, no tranches in dataframe s.
    void dataframeDifferences_data()
    {
        QTest::addColumn<QChar>("dataframe");
        QTest::addColumn<QString>("caption");
        // The index of the one tranche that must be disabled, or -1 for none.
        QTest::addColumn<int>("disabledItem");
        QTest::addColumn<bool>("basePopEnabled");
        QTest::newRow("years") << QChar(QLatin1Char('1')) << "Years" << -1 << true;
        QTest::newRow("4 practices") << QChar(QLatin1Char('4')) << "Practices" << -1 << true;
        // Dataframe 6 disables its third practice.
        QTest::newRow("6 practices") << QChar(QLatin1Char('6')) << "Practices" << 2 << true;
        QTest::newRow("11-year practices") << QChar(QLatin1Char('9')) << "Practices" << -1 << true;
        QTest::newRow("Malta practices") << QChar(QLatin1Char('n')) << "Practices" << -1 << true;
        // In dataframe o the base population cannot be changed.
        QTest::newRow("base population frame") << QChar(QLatin1Char('o')) << "Practices" << -1 << false;
        QTest::newRow("Malta years") << QChar(QLatin1Char('m')) << "Years" << -1 << true;
    }

    void dataframeDifferences()
    {
        QFETCH(QChar, dataframe);
        QFETCH(QString, caption);
        QFETCH(int, disabledItem);
        QFETCH(bool, basePopEnabled);
        auto window = OpenMainWindow(dataframe);
        TFrmSexAgeSelect dialog(window.get());
        dialog.show();
        QCOMPARE(dialog.ChGroupTranch->title(), caption);
        QCOMPARE(dialog.ChGroupTranch->Count(), Practice().fPrakList.size());
        for (int i = 0; i < dialog.ChGroupTranch->Count(); ++i) {
            QCOMPARE(dialog.ChGroupTranch->ItemText(i), Practice().fPrakList.at(i));
            // An index of -1 matches no item, so then every item must be enabled.
            QCOMPARE(dialog.ChGroupTranch->ItemEnabled(i), i != disabledItem);
        }
        QCOMPARE(dialog.CbBasePop->isEnabled(), basePopEnabled);
        if (!basePopEnabled) {
            // The fixed base population is ticked and disabled. OK with the defaults then yields a
            // pane holding only " b".
            QVERIFY(dialog.CbBasePop->isChecked());
            QTest::mouseClick(dialog.BtOk, Qt::LeftButton);
            QCOMPARE(window->PaneText(QStringLiteral("StatusPanePat")), QStringLiteral(" b"));
        }
    }

    // Serbia has no tranches: the population can still be chosen.
    void dataframeWithoutTranches()
    {
        auto window = OpenMainWindow(QLatin1Char('s'));
        // Dataframe s has an empty practice list, so there are no tranches.
        QVERIFY(Practice().fPrakList.isEmpty());
        TFrmSexAgeSelect dialog(window.get());
        dialog.show();
        // With no tranches, the tranche group is hidden. It therefore does not block OK.
        QVERIFY(!dialog.ChGroupTranch->isVisible());
        ClickTo(*dialog.ChGroupSex, {0});
        QVERIFY(dialog.BtOk->isEnabled());
        QTest::mouseClick(dialog.BtOk, Qt::LeftButton);
        // Men only gives sex mask 1. The tranche mask stays 0 and the tranche pane stays empty.
        QCOMPARE(Setting().fSexState, 1);
        QCOMPARE(Setting().fTranchState, qint64(0));
        QCOMPARE(window->PaneText(QStringLiteral("StatusPanePat")), QStringLiteral("M"));
        QCOMPARE(window->PaneText(QStringLiteral("StatusPaneTranch")), QString());
    }
};

QTEST_MAIN(TestSexAgeSelect)
#include "tst_sexageselect.moc"
