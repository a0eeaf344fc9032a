// The ICPC and referral code dialog: the type chooser and its lists, OK and
// what it writes into the session and the main window, Cancel, the search
// box, the keys of the box and the list, the find dialog, failures.

#include "DialogTestSupport.h"

#include "analyses/uCodeLists.h"
#include "data/Datamod.h"
#include "dialogs/fIcpcSelect.h"

#include <QAction>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>

namespace {

// Values for SetKind. kIcpc makes the dialog offer ICPC code types (code types 1 to 4); kReferral
// makes it offer referral types (10 to 12).
constexpr int kIcpc = 0;
constexpr int kReferral = 1;

// Rows start at 1, below the header row 0, and are read in the list's current sort order.
QStringList ListColumn(const TGrid &grid, int col)
{
    QStringList texts;
    for (int r = 1; r <= grid.LastDataRow(); ++r)
        texts << grid.Cells(col, r);
    return texts;
}

// The panel has no header row, so its rows start at 0.
QStringList SelectionPanelCodes(const TFrmTopMain &window)
{
    QStringList codes;
    for (int r = 0; r < window.GrSelection()->rowCount(); ++r)
        codes << window.GrSelection()->item(r, 0)->text();
    return codes;
}

// Chooses a type in the drop-down list with the keyboard, as the user does
// (the type shown is chosen again by moving away and back).
void ChooseType(TFrmIcpcSelect &dialog, int index)
{
    // The combo box needs focus for the arrow keys to reach it.
    dialog.CbSelectType->setFocus();
    // Arrow keys fire activated only on a change, so a type that is already shown is first left
    // and then chosen again. For example, at index 0 with target 0, Down goes to 1 and the second
    // loop goes Up back to 0; at 3 with target 3, Up goes to 2 and the first loop goes Down to 3.
    if (dialog.CbSelectType->currentIndex() == index)
        QTest::keyClick(dialog.CbSelectType, index == 0 ? Qt::Key_Down : Qt::Key_Up);
    while (dialog.CbSelectType->currentIndex() < index)
        QTest::keyClick(dialog.CbSelectType, Qt::Key_Down);
    while (dialog.CbSelectType->currentIndex() > index)
        QTest::keyClick(dialog.CbSelectType, Qt::Key_Up);
}

// A code selection as an earlier use of a dialog left it.
void PresetSelection(TFrmTopMain &window, int codeType, const QStringList &codes, const QString &caption)
{
    // Writes the session's codes and kind, fills the panel with labels built from the codes, and
    // sets its caption. SelectActMenu then enables the menus that fit the new selection, as the
    // dialogs do after OK.
    Setting().fIcpcList = codes;
    Setting().fCodeType = codeType;
    window.ClearSelectionGrid();
    for (const QString &code : codes)
        window.AddSelectionRow(code, QStringLiteral("label of ") + code);
    window.SetSelectionCaption(caption);
    window.SelectActMenu();
}

}  // namespace

class TestIcpcSelect : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { PrepareDialogTests(); }

    // The dialog opens on the first type of its mode; each type sets the
    // selection kind at once and lists its own codes, in code order (ICPC)
    // or text order (referral), nothing ticked.
    void typeChoiceLoadsItsList_data()
    {
        // kind picks the dialog's mode; index is the combo position; codeType is the session kind
        // that the type writes.
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("codeType");
        QTest::addColumn<QString>("textHeader");
        QTest::addColumn<QStringList>("expected");
        // Diagnostic codes, sorted by code; the quote in "Z'1" must survive being loaded.
        const QStringList diagnostic = {"A01", "A03", "A04", "A97", "H01", "H71", "K86", "K87", "L03", "P76",
                                        "R05", "R74", "R78", "R96", "S88", "T90", "U01", "U71", "Z'1"};
        QTest::newRow("diagnostic codes") << kIcpc << 0 << 1 << "Title" << diagnostic;
        QTest::newRow("without chapter") << kIcpc << 1 << 2 << "Title" << QStringList{"*30", "*50", "*60"};
        QTest::newRow("with chapter") << kIcpc << 2 << 3 << "Title"
                                      << QStringList{"A31", "A50", "A60", "A62", "A63", "K31", "K50", "R31"};
        // "all codes" merges the three ICPC lists, in code order.
        QTest::newRow("all codes") << kIcpc << 3 << 4 << "Title"
                                   << QStringList{"*30", "*50", "*60", "A01", "A03", "A04", "A31", "A50", "A60", "A62",
                                                  "A63", "A97", "H01", "H71", "K31", "K50", "K86", "K87", "L03", "P76",
                                                  "R05", "R31", "R74", "R78", "R96", "S88", "T90", "U01", "U71", "Z'1"};
        // Referral lists are sorted by their text, so the codes are not in code order, for example
        // 3, D, 5, 10, F, P.
        QTest::newRow("all referrals") << kReferral << 0 << 10 << "text"
                                       << QStringList{"3", "D", "5", "10", "F", "P"};
        QTest::newRow("primary care") << kReferral << 1 << 11 << "text" << QStringList{"D", "F", "P"};
        QTest::newRow("specialists") << kReferral << 2 << 12 << "text" << QStringList{"3", "5", "10"};
    }

    void typeChoiceLoadsItsList()
    {
        QFETCH(int, kind);
        QFETCH(int, index);
        QFETCH(int, codeType);
        QFETCH(QString, textHeader);
        QFETCH(QStringList, expected);
        auto window = OpenMainWindow(QLatin1Char('1'));
        REQUIRE_TEST_REGISTRY();
        TMessageCatcher messages;
        TFrmIcpcSelect dialog(window.get());
        dialog.SetKind(kind);
        dialog.show();
        QCOMPARE(dialog.windowTitle(), kind == kIcpc ? QStringLiteral("Search in ICPC") : QStringLiteral("Select referrals"));
        QCOMPARE(dialog.CbSelectType->currentIndex(), 0);
        // Opening alone already writes the first type's kind: 1 for ICPC, 10 for referrals.
        QCOMPARE(Setting().fCodeType, kind == kIcpc ? 1 : 10);

        // Tick something first: a new type starts unticked.
        ToggleRow(*dialog.GrLijst, 1);
        ChooseType(dialog, index);
        QVERIFY(messages.Messages().isEmpty());
        QCOMPARE(dialog.Typ(), index);
        QCOMPARE(Setting().fCodeType, codeType);
        QCOMPARE(ListColumn(*dialog.GrLijst, 1), expected);
        QCOMPARE(dialog.GrLijst->Cells(1, 0), QStringLiteral("Code"));
        QCOMPARE(dialog.GrLijst->Cells(2, 0), textHeader);
        const int r = dialog.GrLijst->LastDataRow();
        // The last row's text matches the label lookup of its code, so column 2 holds the table
        // text for the code.
        QCOMPARE(dialog.GrLijst->Cells(2, r), kind == kIcpc ? Dm().IcpcLab(expected.last()) : Dm().RefLab(expected.last()));
        for (int row = 1; row <= r; ++row)
            QVERIFY(dialog.GrLijst->HasCheckBox(0, row) && !dialog.GrLijst->CheckBoxState(0, row));
        // ICPC lists sort on the code column (1), referral lists on the text column (2).
        QCOMPARE(dialog.GrLijst->SortColumn(), kind == kIcpc ? 1 : 2);
        QCOMPARE(dialog.GrLijst->SortOrder(), Qt::AscendingOrder);
        QCOMPARE(dialog.SelectedText(), QStringLiteral("Selected: 0"));
        QVERIFY(dialog.BtIcpcTree->isHidden());
        // When the window is not active, no widget gets focus, so a null focus widget is also
        // accepted.
        QVERIFY(dialog.EdZoek->hasFocus() || QApplication::focusWidget() == nullptr);
    }

    // Ticked rows become the code selection in list order: session, panel,
    // caption, and the menus that fit them.
    void okAppliesTheTickedCodes_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("index");
        QTest::addColumn<QStringList>("ticks");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<int>("codeType");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("enabledMenu");
        QTest::addColumn<QString>("disabledMenu");
        // Ticks in any order are applied in list order: R74, A03, K86 become A03, K86, R74.
        QTest::newRow("three diagnoses") << kIcpc << 0 << QStringList{"R74", "A03", "K86"}
                                         << QStringList{"A03", "K86", "R74"} << 1 << "Selected ICPC codes" << "MiEpi"
                                         << "MiRef";
        QTest::newRow("interventions") << kIcpc << 2 << QStringList{"K50"} << QStringList{"K50"} << 3
                                       << "Selected ICPC codes" << "MiInt" << "MiEpi";
        QTest::newRow("specialists") << kReferral << 2 << QStringList{"5", "3"} << QStringList{"3", "5"} << 12
                                     << "Selected referral codes" << "MiRef" << "MiEpi";
    }

    void okAppliesTheTickedCodes()
    {
        QFETCH(int, kind);
        QFETCH(int, index);
        QFETCH(QStringList, ticks);
        QFETCH(QStringList, expected);
        QFETCH(int, codeType);
        QFETCH(QString, caption);
        QFETCH(QString, enabledMenu);
        QFETCH(QString, disabledMenu);
        auto window = OpenMainWindow(QLatin1Char('1'));
        REQUIRE_TEST_REGISTRY();
        // A medication selection is replaced by the codes.
        PresetSelection(*window, 20, {QStringLiteral("N02BE01")}, QStringLiteral("Selected drugs"));
        Setting().fMedList = QStringList{QStringLiteral("12345")};
        window->SelectActMenu();
        QVERIFY(!window->Item(enabledMenu)->isEnabled());

        TFrmIcpcSelect dialog(window.get());
        dialog.SetKind(kind);
        dialog.show();
        ChooseType(dialog, index);
        // The first by mouse, the others by keyboard.
        for (const QString &code : ticks) {
            const int row = RowOf(*dialog.GrLijst, 1, code);
            QVERIFY2(row > 0, qPrintable(code));
            // The first code is ticked by mouse and the rest by Space, so both ways are covered.
            if (code == ticks.first())
                ClickRow(*dialog.GrLijst, row);
            else
                ToggleRow(*dialog.GrLijst, row);
            QVERIFY(dialog.GrLijst->CheckBoxState(0, row));
        }
        QCOMPARE(dialog.TickedCount(), ticks.size());
        QCOMPARE(dialog.SelectedText(), QStringLiteral("Selected: %1").arg(ticks.size()));
        QTest::mouseClick(dialog.BtOk, Qt::LeftButton);

        // OK accepts and closes the dialog.
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QVERIFY(!dialog.isVisible());
        QCOMPARE(Setting().fIcpcList, expected);
        QVERIFY(Setting().fMedList.isEmpty());
        QCOMPARE(Setting().fCodeType, codeType);
        QCOMPARE(SelectionPanelCodes(*window), expected);
        const QString firstTitle = kind == kIcpc ? Dm().IcpcLab(expected.first()) : Dm().RefLab(expected.first());
        QCOMPARE(window->GrSelection()->item(0, 1)->text(), firstTitle);
        QCOMPARE(window->SelectionCaption(), caption);
        // The size panel shows only while the selection holds codes.
        QVERIFY(window->SizePanelVisible());
        QVERIFY(window->Item(enabledMenu)->isEnabled());
        QVERIFY(!window->Item(disabledMenu)->isEnabled());
    }

    // Reopened, the dialog shows the current selection of its kind: its type,
    // its codes ticked and counted, so that OK keeps it.
    void reopeningShowsTheSelection_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("codeType");
        QTest::addColumn<QStringList>("codes");
        QTest::addColumn<int>("index");
        // The last column is the type the dialog should reopen on: code type 1 gives type 0, 4
        // gives 3, and referral code type 12 gives type 2.
        QTest::newRow("diagnoses") << kIcpc << 1 << QStringList{"K86", "T90"} << 0;
        QTest::newRow("all codes") << kIcpc << 4 << QStringList{"A03", "K50"} << 3;
        QTest::newRow("specialists") << kReferral << 12 << QStringList{"3", "5"} << 2;
    }

    void reopeningShowsTheSelection()
    {
        QFETCH(int, kind);
        QFETCH(int, codeType);
        QFETCH(QStringList, codes);
        QFETCH(int, index);
        auto window = OpenMainWindow(QLatin1Char('1'));
        REQUIRE_TEST_REGISTRY();
        // The caption comes from SelectionCaption, as after a real OK for that code type.
        PresetSelection(*window, codeType, codes, SelectionCaption(codeType));
        TFrmIcpcSelect dialog(window.get());
        dialog.SetKind(kind);
        dialog.show();
        QCOMPARE(dialog.CbSelectType->currentIndex(), index);
        QCOMPARE(dialog.SelectedText(), QStringLiteral("Selected: 2"));
        for (const QString &code : codes)
            QVERIFY(dialog.GrLijst->CheckBoxState(0, RowOf(*dialog.GrLijst, 1, code)));
        // OK with the reopened ticks keeps the selection unchanged.
        QTest::mouseClick(dialog.BtOk, Qt::LeftButton);
        QCOMPARE(Setting().fIcpcList, codes);
        QCOMPARE(Setting().fCodeType, codeType);
        QCOMPARE(SelectionPanelCodes(*window), codes);
    }

    // OK with nothing ticked empties the selection and sets the kind to 0;
    // the panel's caption stays as it was.
    void okWithNothingTickedClearsTheSelection()
    {
        auto window = OpenMainWindow(QLatin1Char('1'));
        REQUIRE_TEST_REGISTRY();
        // The preset is of referral kind 10, but the dialog opens in ICPC mode. It therefore shows
        // no ticks, and OK with nothing ticked empties the selection.
        PresetSelection(*window, 10, {QStringLiteral("F")}, QStringLiteral("Selected referral codes"));
        TFrmIcpcSelect dialog(window.get());
        dialog.SetKind(kIcpc);
        dialog.show();
        QTest::mouseClick(dialog.BtOk, Qt::LeftButton);
        QVERIFY(Setting().fIcpcList.isEmpty());
        QCOMPARE(Setting().fCodeType, 0);
        QCOMPARE(window->GrSelection()->rowCount(), 0);
        QCOMPARE(window->SelectionCaption(), QStringLiteral("Selected referral codes"));
        QVERIFY(!window->SizePanelVisible());
        QVERIFY(window->Item(QStringLiteral("MiRef"))->isEnabled());
    }

    // Cancel keeps the selection as it was: the codes, the panel, its caption
    // and their kind, whatever type was shown (ICPC codes read as referral
    // providers would count nothing).
    void cancelKeepsTheSelection_data()
    {
        // index is the type shown before cancelling, which already changed fCodeType. escape picks
        // Escape or the button.
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("index");
        QTest::addColumn<bool>("escape");
        QTest::newRow("ICPC as opened, Escape") << kIcpc << 0 << true;
        QTest::newRow("ICPC all codes, button") << kIcpc << 3 << false;
        QTest::newRow("referral as opened, button") << kReferral << 0 << false;
        QTest::newRow("specialists, Escape") << kReferral << 2 << true;
    }

    void cancelKeepsTheSelection()
    {
        QFETCH(int, kind);
        QFETCH(int, index);
        QFETCH(bool, escape);
        auto window = OpenMainWindow(QLatin1Char('1'));
        REQUIRE_TEST_REGISTRY();
        const QStringList codes = {QStringLiteral("K86"), QStringLiteral("T90")};
        PresetSelection(*window, 1, codes, QStringLiteral("Selected ICPC codes"));
        TFrmIcpcSelect dialog(window.get());
        dialog.SetKind(kind);
        dialog.show();
        // Choosing a type rewrites fCodeType at once, and the tick is not applied; Cancel must
        // undo the first and drop the second.
        ChooseType(dialog, index);
        ToggleRow(*dialog.GrLijst, 1);
        if (escape)
            QTest::keyClick(&dialog, Qt::Key_Escape);
        else
            QTest::mouseClick(dialog.BtCancel, Qt::LeftButton);
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        QVERIFY(!dialog.isVisible());
        // The Cancel button's caption is checked as it stands.
        QCOMPARE(dialog.BtCancel->text(), QStringLiteral("A&nnuleer"));
        QCOMPARE(Setting().fIcpcList, codes);
        QCOMPARE(SelectionPanelCodes(*window), codes);
        QCOMPARE(window->SelectionCaption(), QStringLiteral("Selected ICPC codes"));
        QCOMPARE(Setting().fCodeType, 1);
    }

    // Typing searches the loaded list only: ICPC codes from their start in
    // upper case, provider texts anywhere in lower case. The cursor is where
    // the last text that matched put it (unmoved when none did); no
    // statement is sent.
    void searchBoxFindsInTheList_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("found");
        // ICPC text is upper-cased and matched from the start of the code. "86" never matches
        // because the codes start with a letter.
        QTest::newRow("letter and digit") << kIcpc << "k8" << "K8" << "K86";
        QTest::newRow("one letter") << kIcpc << "r" << "R" << "R05";
        QTest::newRow("code with a quote") << kIcpc << "z'" << "Z'" << "Z'1";
        QTest::newRow("not the middle of a code") << kIcpc << "86" << "86" << "";
        QTest::newRow("SQL wildcard") << kIcpc << "%" << "%" << "";
        // Matching runs after each key. "K" moves the cursor to the first K code, K31. "K_" and
        // "K_6" then match nothing, because the underscore is plain text, so the cursor stays on
        // K31.
        QTest::newRow("underscore") << kIcpc << "k_6" << "K_6" << "K31";
        QTest::newRow("quote and comment") << kIcpc << "'--" << "'--" << "";
        // The box keeps 10 characters. "A" finds A01, and the longer texts find nothing, so the
        // cursor stays on A01.
        QTest::newRow("long text is cut") << kIcpc << "abcdefghijklmnopqrstuvwxyz" << "ABCDEFGHIJ" << "A01";
        // Provider texts are lower-cased and matched anywhere in the text. "10" is a code, not
        // text, so it finds nothing.
        QTest::newRow("middle of a provider") << kReferral << "ology" << "ology" << "3";
        QTest::newRow("upper case typed") << kReferral << "RHINO" << "rhino" << "5";
        QTest::newRow("end of a provider") << kReferral << "therapist" << "therapist" << "F";
        QTest::newRow("provider code is no text") << kReferral << "10" << "10" << "";
        // "p" finds provider 10; "p%" matches nothing, so the cursor stays there.
        QTest::newRow("provider wildcard") << kReferral << "p%" << "p%" << "10";
    }

    void searchBoxFindsInTheList()
    {
        QFETCH(int, kind);
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        QFETCH(QString, found);
        auto window = OpenMainWindow(QLatin1Char('1'));
        REQUIRE_TEST_REGISTRY();
        TFrmIcpcSelect dialog(window.get());
        dialog.SetKind(kind);
        dialog.show();
        // The widest list of each mode, so every expected code is present.
        ChooseType(dialog, kind == kIcpc ? 3 : 0);
        // Starting on row 2 rather than row 1 lets an unmoved cursor be told apart from a
        // first-row match.
        const int startRow = 2;
        dialog.GrLijst->SetCurrentCell(1, startRow);
        // The statement count is unchanged after typing, so the search works only on rows already
        // loaded.
        const int statements = Dm().StatementCount();

        dialog.EdZoek->setFocus();
        QTest::keyClicks(dialog.EdZoek, typed);
        QCOMPARE(dialog.EdZoek->text(), shown);
        QCOMPARE(Dm().StatementCount(), statements);
        if (found.isEmpty()) {
            QCOMPARE(dialog.GrLijst->Row(), startRow);
        } else {
            QCOMPARE(dialog.GrLijst->Cells(1, dialog.GrLijst->Row()), found);
            // A match puts the cursor in column 0, the check box column.
            QCOMPARE(dialog.GrLijst->Col(), 0);
        }
    }

    // Entering the box empties it.
    void enteringTheSearchBoxEmptiesIt()
    {
        auto window = OpenMainWindow(QLatin1Char('1'));
        REQUIRE_TEST_REGISTRY();
        TFrmIcpcSelect dialog(window.get());
        dialog.show();
        // Focus events arrive only in an active window, so the test waits until the dialog is
        // active.
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        dialog.EdZoek->setFocus();
        QTest::keyClicks(dialog.EdZoek, QStringLiteral("r7"));
        // Leaving the box keeps its text, and R7 has moved the cursor to R74.
        dialog.GrLijst->setFocus(Qt::TabFocusReason);
        QCOMPARE(dialog.EdZoek->text(), QStringLiteral("R7"));
        // Entering again by Tab clears the box, while the cursor stays on R74.
        dialog.EdZoek->setFocus(Qt::TabFocusReason);
        QCOMPARE(dialog.EdZoek->text(), QString());
        QCOMPARE(dialog.GrLijst->Cells(1, dialog.GrLijst->Row()), QStringLiteral("R74"));
    }

    // Enter and the movement keys take the focus to the list; the movement
    // keys move its cursor too. Enter neither closes nor applies.
    void keysOfTheSearchBox_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("rowStep");
        // rowStep is how far the list cursor moves from the found row. The value 2 for Page Down
        // means "more than one row", because a page depends on the dialog's height.
        QTest::newRow("Enter") << int(Qt::Key_Return) << 0;
        QTest::newRow("keypad Enter") << int(Qt::Key_Enter) << 0;
        QTest::newRow("Down") << int(Qt::Key_Down) << 1;
        QTest::newRow("Up") << int(Qt::Key_Up) << -1;
        QTest::newRow("Page Down") << int(Qt::Key_PageDown) << 2;
    }

    void keysOfTheSearchBox()
    {
        QFETCH(int, key);
        QFETCH(int, rowStep);
        auto window = OpenMainWindow(QLatin1Char('1'));
        REQUIRE_TEST_REGISTRY();
        PresetSelection(*window, 1, {QStringLiteral("K86")}, QStringLiteral("Selected ICPC codes"));
        TFrmIcpcSelect dialog(window.get());
        // A fixed small height makes the list taller than its view, so Page Down moves by several
        // rows.
        dialog.resize(425, 200);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        // A tick in the list checks that these keys do not apply it: the preset K86 must remain
        // the selection.
        ToggleRow(*dialog.GrLijst, 1);
        dialog.EdZoek->setFocus();
        // "h" finds H01; each key is measured from there.
        QTest::keyClicks(dialog.EdZoek, QStringLiteral("h"));
        const int found = dialog.GrLijst->Row();
        QCOMPARE(dialog.GrLijst->Cells(1, found), QStringLiteral("H01"));

        QTest::keyClick(dialog.EdZoek, Qt::Key(key));
        QVERIFY(dialog.GrLijst->hasFocus());
        QVERIFY(dialog.isVisible());
        QCOMPARE(Setting().fIcpcList, QStringList{QStringLiteral("K86")});
        if (rowStep > 1)
            QVERIFY(dialog.GrLijst->Row() > found + 1);
        else
            QCOMPARE(dialog.GrLijst->Row(), found + rowStep);
    }

    // Enter in the list applies the ticked codes as OK does and leaves the
    // dialog open; Ctrl+S ticks the current row alone.
    void keysOfTheList()
    {
        auto window = OpenMainWindow(QLatin1Char('1'));
        REQUIRE_TEST_REGISTRY();
        TFrmIcpcSelect dialog(window.get());
        dialog.show();
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        // The dialog opens on diagnostic codes (kind 1), so A01 and R96 are in the list.
        for (const QString &code : {QStringLiteral("A01"), QStringLiteral("R96")})
            ToggleRow(*dialog.GrLijst, RowOf(*dialog.GrLijst, 1, code));
        // The ticks are applied as OK applies them, but the dialog stays open.
        QTest::keyClick(dialog.GrLijst, Qt::Key_Return);
        QVERIFY(dialog.isVisible());
        QCOMPARE(Setting().fIcpcList, (QStringList{QStringLiteral("A01"), QStringLiteral("R96")}));
        QCOMPARE(window->SelectionCaption(), QStringLiteral("Selected ICPC codes"));
        QCOMPARE(SelectionPanelCodes(*window), Setting().fIcpcList);

        dialog.GrLijst->SetCurrentCell(1, RowOf(*dialog.GrLijst, 1, QStringLiteral("T90")));
        // Ctrl+S leaves T90 as the only tick, dropping A01 and R96 without applying anything.
        QTest::keyClick(dialog.GrLijst, Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(dialog.TickedCount(), 1);
        QVERIFY(dialog.GrLijst->CheckBoxState(0, RowOf(*dialog.GrLijst, 1, QStringLiteral("T90"))));
        QCOMPARE(dialog.SelectedText(), QStringLiteral("Selected: 1"));
        // The list keeps the applied codes until the next apply.
        QCOMPARE(Setting().fIcpcList.size(), 2);

        // Nothing ticked and applied, then a code ticked and applied: the
        // kind follows the codes again.
        ToggleRow(*dialog.GrLijst, dialog.GrLijst->Row());
        // Applying with no ticks sets kind 0 and empties the selection.
        QTest::keyClick(dialog.GrLijst, Qt::Key_Return);
        QCOMPARE(Setting().fCodeType, 0);
        // Ticking T90 again and applying sets the kind of the type shown, 1, once more.
        ToggleRow(*dialog.GrLijst, dialog.GrLijst->Row());
        QTest::keyClick(dialog.GrLijst, Qt::Key_Return);
        QCOMPARE(Setting().fIcpcList, QStringList{QStringLiteral("T90")});
        QCOMPARE(Setting().fCodeType, 1);
        QVERIFY(dialog.isVisible());
    }

    // "&Find" opens the grid's find dialog on the list.
    void findButtonSearchesTheList()
    {
        auto window = OpenMainWindow(QLatin1Char('1'));
        REQUIRE_TEST_REGISTRY();
        TFrmIcpcSelect dialog(window.get());
        dialog.show();
        QString title;
        // The find dialog is modal, and the button blocks in its event loop. The zero-delay timer
        // runs inside that loop, enters "bronchitis" and accepts, which lets the click return.
        QTimer::singleShot(0, this, [&title] {
            QWidget *find = QApplication::activeModalWidget();
            QVERIFY(find);
            title = find->windowTitle();
            auto *text = find->findChild<QComboBox *>();
            QVERIFY(text);
            text->setCurrentText(QStringLiteral("bronchitis"));
            qobject_cast<QDialog *>(find)->accept();
        });
        QTest::mouseClick(dialog.BfFind, Qt::LeftButton);
        QCOMPARE(title, QStringLiteral("Find text"));
        // The find moves the cursor to the matching row and leaves the dialog open.
        QCOMPARE(dialog.GrLijst->Cells(1, dialog.GrLijst->Row()), QStringLiteral("R78"));
        QVERIFY(dialog.isVisible());
    }

    // Every dataframe lists the codes of its own ICPC table.
    void listComesFromTheDataframesIcpcTable_data()
    {
        // Each dataframe letter picks its own ICPC table.
        QTest::addColumn<QChar>("dataframe");
        QTest::addColumn<QString>("table");
        QTest::newRow("ICPC-1") << QChar(QLatin1Char('4')) << "icpc1";
        QTest::newRow("ICPC-2") << QChar(QLatin1Char('m')) << "icpc2";
        QTest::newRow("pre-ICPC") << QChar(QLatin1Char('t')) << "icpct";
    }

    void listComesFromTheDataframesIcpcTable()
    {
        QFETCH(QChar, dataframe);
        QFETCH(QString, table);
        auto window = OpenMainWindow(dataframe);
        REQUIRE_TEST_REGISTRY();
        // Loading the dataframe sets the practice's register type to its letter.
        QCOMPARE(Practice().FRegType, dataframe);
        TFrmIcpcSelect dialog(window.get());
        dialog.show();
        ChooseType(dialog, 3);
        QStringList expected;
        // The expected codes are read straight from the table in code order, the order the list
        // uses for ICPC.
        for (const QStringList &row : Dm().Fetch(QStringLiteral("select code from ") + table + QStringLiteral(" order by code")).rows)
            expected << row.first();
        QCOMPARE(ListColumn(*dialog.GrLijst, 1), expected);

        const int row = RowOf(*dialog.GrLijst, 1, QStringLiteral("R74"));
        QVERIFY(row > 0);
        ToggleRow(*dialog.GrLijst, row);
        QTest::mouseClick(dialog.BtOk, Qt::LeftButton);
        QCOMPARE(Setting().fIcpcList, QStringList{QStringLiteral("R74")});
        // The panel label comes from the same lookup as the dialog's labels.
        QCOMPARE(window->GrSelection()->item(0, 1)->text(), Dm().IcpcLab(QStringLiteral("R74")));
    }

    // A list that cannot be read is reported in the dialog; nothing escapes
    // and the cursor comes back.
    void unreadableListIsReported()
    {
        auto window = OpenMainWindow(QLatin1Char('1'));
        REQUIRE_TEST_REGISTRY();
        TMessageCatcher messages;
        const TConnectionSettings good = Dm().ConnectionSettings();
        TConnectionSettings down = good;
        // Port 1 makes every list query fail while the dialog loads.
        down.port = 1;
        Dm().SetConnectionSettings(down);
        {
            TFrmIcpcSelect dialog(window.get());
            dialog.show();
            // The failure is reported once through the message sink; the list stays empty and the
            // busy cursor is removed. The kind of the first type is still written.
            QCOMPARE(messages.Messages().size(), 1);
            QCOMPARE(dialog.GrLijst->LastDataRow(), 0);
            QCOMPARE(QApplication::overrideCursor(), nullptr);
            QCOMPARE(Setting().fCodeType, 1);
        }
        // The dialog has been destroyed in the block above, so the working settings can be put
        // back for the later tests.
        Dm().SetConnectionSettings(good);
    }
};

QTEST_MAIN(TestIcpcSelect)
#include "tst_icpcselect.moc"
