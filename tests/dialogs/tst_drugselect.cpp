// The medication selection: the nine types and their lists, search, ticks
// and OK with what it writes (the generic products under ATC codes), the
// reopening on the type used last, Cancel, the list of trade products of a
// generic drug, and the ATC tree with its start codes.

#include "DialogTestSupport.h"

#include "dialogs/fDrugSelect.h"
#include "dialogs/fDrugTree.h"
#include "dialogs/fGenDrugs.h"

#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <QTreeWidget>

#include <algorithm>

namespace {

// Rows start at 1 because row 0 of a TGrid holds the headers. The texts come back in the grid's
// current sort order.
QStringList ListColumn(const TGrid &grid, int col)
{
    QStringList texts;
    for (int r = 1; r <= grid.LastDataRow(); ++r)
        texts << grid.Cells(col, r);
    return texts;
}

// Unlike TGrid, the selection panel has no header row, so its rows start at 0.
QStringList PanelColumn(const TFrmTopMain &window, int col)
{
    QStringList texts;
    for (int r = 0; r < window.GrSelection()->rowCount(); ++r)
        texts << window.GrSelection()->item(r, col)->text();
    return texts;
}

// setCurrentIndex does not emit activated, which Qt sends only on a user's choice. The signal is
// emitted by hand so that the dialog's type-change handling runs and loads the list.
void Choose(TFrmDrugSelect &dialog, int index)
{
    dialog.CbSelectType->setCurrentIndex(index);
    emit dialog.CbSelectType->activated(index);
}

// Each code is clicked once, so a code that is already ticked becomes unticked. The reopened
// dialogs rely on this, for example Tick(third, {"10021"}) clears the only tick. A failed QVERIFY2
// leaves only this helper, though the failure is still recorded.
void Tick(TFrmDrugSelect &dialog, const QStringList &codes)
{
    for (const QString &code : codes) {
        const int row = RowOf(*dialog.GrLijst, 1, code);
        QVERIFY2(row > 0, qPrintable(code));
        ClickRow(*dialog.GrLijst, row);
    }
}

// Sorts a copy, for lists whose order the dialog does not fix.
QStringList Sorted(QStringList list)
{
    std::sort(list.begin(), list.end());
    return list;
}

// Runs `check` on the modal window that `open` opens, then closes it.
template <class TOpen, class TCheck>
void InModal(TOpen open, TCheck check)
{
    // open() blocks in the modal's own event loop. The zero-delay timer therefore fires while the
    // modal is active, runs check on it and rejects it, which lets open() return.
    bool seen = false;
    QTimer::singleShot(0, [&] {
        QWidget *modal = QApplication::activeModalWidget();
        if (modal) {
            seen = true;
            check(modal);
            static_cast<QDialog *>(modal)->reject();
        }
    });
    open();
    // If no modal window appeared, check never ran, and the test fails here.
    QVERIFY(seen);
}

}  // namespace

class TestDrugSelect : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { PrepareDialogTests(); }

    // Each type: its list, headers, sort mark, search label and case, and
    // the captions and visibility of the side buttons.
    void types_data()
    {
        // index is the position in CbSelectType, and the dialog stores 20 + index as fCodeType.
        // sortColumn is 2 (label) for products and 1 (code) for ATC lists, so the codes appear in
        // label order for products. For example, the generic rows read 1004, 1002, 1003, 1001.
        QTest::addColumn<int>("index");
        QTest::addColumn<QStringList>("headers");
        QTest::addColumn<QStringList>("codes");
        QTest::addColumn<int>("sortColumn");
        QTest::addColumn<QString>("searchLabel");
        QTest::addColumn<QString>("genDrugs");
        QTest::addColumn<bool>("treeShown");
        QTest::newRow("generic") << 0 << QStringList{"GpkNr", "Label", "ATC code"}
                                 << QStringList{"1004", "1002", "1003", "1001"} << 2 << "&Search text" << "Trade &names"
                                 << true;
        QTest::newRow("prk") << 1 << QStringList{"Prk nr", "Label", "Gen.nr"}
                             << QStringList{"5004", "5002", "5003", "5001"} << 2 << "&Search text" << "Ge&neric drugs"
                             << false;
        QTest::newRow("trade") << 2 << QStringList{"Trade nr", "Label", "Gen.nr"}
                               << QStringList{"10041", "10021", "10022", "10031", "10011", "10012"} << 2
                               << "&Search text" << "Generic &name" << true;
        QTest::newRow("ATC 3 characters") << 7 << QStringList{"ATC code", "Label", ""}
                                          << QStringList{"C03", "C07", "C09", "J01", "N02"} << 1 << "&Search ATC code"
                                          << "Ge&neric drugs" << true;
        QTest::newRow("ATC 1 character") << 8 << QStringList{"ATC code", "Label", ""}
                                         << QStringList{"C", "J", "N"} << 1 << "&Search ATC code" << "Ge&neric drugs"
                                         << true;
    }
    // Only five of the nine types have a data row.
    void types()
    {
        QFETCH(int, index);
        QFETCH(QStringList, headers);
        QFETCH(QStringList, codes);
        QFETCH(int, sortColumn);
        QFETCH(QString, searchLabel);
        QFETCH(QString, genDrugs);
        QFETCH(bool, treeShown);
        auto window = OpenMainWindow(QLatin1Char('1'));
        REQUIRE_TEST_REGISTRY();
        TMessageCatcher messages;
        TFrmDrugSelect dialog(window.get());
        dialog.show();
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Select drug"));
        Choose(dialog, index);
        QVERIFY(messages.Messages().isEmpty());
        // Choosing a type changes the session's code type at once, before OK; index 7 gives 27.
        QCOMPARE(Setting().fCodeType, 20 + index);
        QCOMPARE(dialog.GrLijst->ColCount(), 4);
        // Column 0 holds the check boxes, so the three visible headers are columns 1 to 3 of row
        // 0.
        QCOMPARE((QStringList{dialog.GrLijst->Cells(1, 0), dialog.GrLijst->Cells(2, 0), dialog.GrLijst->Cells(3, 0)}),
                 headers);
        QCOMPARE(ListColumn(*dialog.GrLijst, 1), codes);
        QCOMPARE(dialog.GrLijst->SortColumn(), sortColumn);
        QCOMPARE(dialog.LbZoek->text(), searchLabel);
        QCOMPARE(dialog.BtGenDrugs->text(), genDrugs);
        // isHidden reports an explicit hide, so it does not depend on whether the dialog itself is
        // shown.
        QCOMPARE(!dialog.BtAtcTree->isHidden(), treeShown);
        QCOMPARE(dialog.SelectedText(), QStringLiteral("Selected: 0"));

        // ATC codes are searched in upper case.
        dialog.EdZoek->setFocus();
        // Keys are typed one by one so that the box's own key handling runs. For the ATC types
        // (index 3 and up) "c0" is shown as "C0"; the product types keep the case that was typed.
        QTest::keyClicks(dialog.EdZoek, QStringLiteral("c0"));
        QCOMPARE(dialog.EdZoek->text(), index >= 3 ? QStringLiteral("C0") : QStringLiteral("c0"));
    }

    // ATC codes are found by any part of the code, products by the start of
    // their label.
    void search_data()
    {
        // An empty code means nothing matches, and the cursor must stay where it started.
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("code");
        // Type 3 matches anywhere in the code: "02" is found in the middle of C07AB02, and "be5"
        // is upper-cased and found inside N02BE51.
        QTest::newRow("digits inside an ATC code") << 3 << "02" << "C07AB02";
        QTest::newRow("letters inside an ATC code") << 3 << "be5" << "N02BE51";
        QTest::newRow("start of a label") << 0 << "hydro" << "1003";
        // The quotes and "=" must be matched as plain text, which finds no label.
        QTest::newRow("quote") << 0 << "x' or '1'='1" << "";
    }
    void search()
    {
        QFETCH(int, index);
        QFETCH(QString, text);
        QFETCH(QString, code);
        auto window = OpenMainWindow(QLatin1Char('1'));
        REQUIRE_TEST_REGISTRY();
        TFrmDrugSelect dialog(window.get());
        dialog.show();
        Choose(dialog, index);
        // The cursor starts on row 1, so the no-match case expects row 1's code.
        dialog.GrLijst->SetCurrentCell(0, 1);
        dialog.EdZoek->setFocus();
        QTest::keyClicks(dialog.EdZoek, text);
        const QString expected = code.isEmpty() ? dialog.GrLijst->Cells(1, 1) : code;
        QCOMPARE(dialog.GrLijst->Cells(1, dialog.GrLijst->Row()), expected);
    }

    // Two overlapping ATC groups: the panel lists each code once, the
    // product list repeats the shared products, a group without products
    // says so; the medication menu runs on them.
    void okWithAtcGroups()
    {
        auto window = OpenMainWindow(QLatin1Char('1'));
        REQUIRE_TEST_REGISTRY();
        TFrmDrugSelect dialog(window.get());
        dialog.show();
        // C and C07 overlap, so a product under both is counted twice: the sorted medication list
        // holds 1001 twice. The panel still lists each ATC code once, in code order, whatever
        // order they were ticked in.
        Choose(dialog, 3);
        Tick(dialog, {"C07", "C", "N02"});
        QCOMPARE(dialog.SelectedText(), QStringLiteral("Selected: 3"));
        QTest::mouseClick(dialog.BtOk, Qt::LeftButton);
        QVERIFY(!dialog.isVisible());

        QCOMPARE(Setting().fCodeType, 23);
        QCOMPARE(Setting().fIcpcList, QStringList({"C", "C07", "N02"}));
        QCOMPARE(Sorted(Setting().fMedList), QStringList({"1001", "1001", "1002", "1003"}));
        QCOMPARE(PanelColumn(*window, 0), QStringList({"C", "C07", "N02"}));
        QCOMPARE(window->GrSelection()->item(1, 1)->text(), QStringLiteral("Beta blocking agents"));
        // N02 has no generic products, and its row says so instead of showing a label.
        QVERIFY(window->GrSelection()->item(2, 1)->text().contains(QLatin1String("no generic products")));
        QCOMPARE(window->SelectionCaption(), QStringLiteral("Selected ATC codes"));
        // The medication menu is on because the product list is not empty; the episode menu stays
        // off for this kind.
        QVERIFY(window->Item(QStringLiteral("MiMed"))->isEnabled());
        QVERIFY(!window->Item(QStringLiteral("MiEpi"))->isEnabled());

        // A group without products alone counts nothing: the menu is off.
        TFrmDrugSelect again(window.get());
        again.show();
        QCOMPARE(again.CbSelectType->currentIndex(), 3);
        QCOMPARE(again.TickedCodes(), QStringList({"C", "C07", "N02"}));
        Tick(again, {"C", "C07"});
        QTest::mouseClick(again.BtOk, Qt::LeftButton);
        QCOMPARE(Setting().fIcpcList, QStringList{"N02"});
        QVERIFY(Setting().fMedList.isEmpty());
        QVERIFY(!window->Item(QStringLiteral("MiMed"))->isEnabled());
    }

    // Generic drugs: the product list is a list of its own with the same
    // numbers.
    void genericListsAreSeparate()
    {
        auto window = OpenMainWindow(QLatin1Char('1'));
        REQUIRE_TEST_REGISTRY();
        TFrmDrugSelect dialog(window.get());
        dialog.show();
        Choose(dialog, 0);
        Tick(dialog, {"1001", "1003"});
        QTest::mouseClick(dialog.BtOk, Qt::LeftButton);
        QCOMPARE(Setting().fCodeType, 20);
        // For generic drugs the product numbers are the codes themselves.
        QCOMPARE(Setting().fMedList, Setting().fIcpcList);
        // Codes follow list order, not tick order: the list is sorted by label (1004, 1002, 1003,
        // 1001), so 1003 comes before 1001.
        QCOMPARE(Setting().fIcpcList, QStringList({"1003", "1001"}));
        QCOMPARE(window->SelectionCaption(), QStringLiteral("Selected generic drugs"));
        QCOMPARE(window->GrSelection()->item(0, 1)->text(), QStringLiteral("Hydrochlorothiazide tablet 12.5mg"));
        // Clearing the product list leaves the code list whole, which shows they are separate
        // lists.
        Setting().fMedList.clear();
        QCOMPARE(Setting().fIcpcList.size(), 2);
    }

    // The dialog reopens on the type used last, its codes ticked; Enter in
    // the list applies and leaves the dialog open.
    void reopensOnTradeDrugs()
    {
        auto window = OpenMainWindow(QLatin1Char('1'));
        REQUIRE_TEST_REGISTRY();
        {
            // The inner block destroys the first dialog before the second is built, so the second
            // one reads what was saved.
            TFrmDrugSelect dialog(window.get());
            dialog.show();
            Choose(dialog, 2);
            Tick(dialog, {"10022"});
            dialog.GrLijst->setFocus();
            // Return in the list applies the ticks without closing; the checks that follow show
            // the session and panel already updated.
            QTest::keyClick(dialog.GrLijst, Qt::Key_Return);
            QVERIFY(dialog.isVisible());
            QCOMPARE(Setting().fIcpcList, QStringList{"10022"});
            QCOMPARE(Setting().fMedList, QStringList{"10022"});
            QCOMPARE(window->SelectionCaption(), QStringLiteral("Selected trade drugs"));
            QCOMPARE(window->GrSelection()->item(0, 1)->text(), QStringLiteral("Enalapril tablet 15mg Orvanta"));
            dialog.reject();
        }
        TFrmDrugSelect dialog(window.get());
        dialog.show();
        // The combo text and the list header show that type 2 was restored on opening.
        QCOMPARE(dialog.CbSelectType->currentText(), QStringLiteral("Trade drugs"));
        QCOMPARE(dialog.GrLijst->Cells(1, 0), QStringLiteral("Trade nr"));
        QCOMPARE(dialog.TickedCodes(), QStringList{"10022"});
        QCOMPARE(dialog.SelectedText(), QStringLiteral("Selected: 1"));
    }

    // Cancel after another type leaves the selection's kind as it was: its
    // numbers stay trade product numbers.
    void cancelKeepsTheSelectionsKind()
    {
        auto window = OpenMainWindow(QLatin1Char('1'));
        REQUIRE_TEST_REGISTRY();
        TFrmDrugSelect dialog(window.get());
        dialog.show();
        Choose(dialog, 2);
        Tick(dialog, {"10021"});
        QTest::mouseClick(dialog.BtOk, Qt::LeftButton);
        TFrmDrugSelect second(window.get());
        second.show();
        // Choosing type 0 writes 20 at once; Cancel has to put back 22, so the trade numbers in
        // fMedList keep their meaning.
        Choose(second, 0);
        QCOMPARE(Setting().fCodeType, 20);
        QTest::mouseClick(second.BtCancel, Qt::LeftButton);
        QCOMPARE(Setting().fCodeType, 22);
        QCOMPARE(Setting().fMedList, QStringList{"10021"});

        // Nothing ticked: the selection is emptied.
        TFrmDrugSelect third(window.get());
        third.show();
        Tick(third, {"10021"});
        QTest::mouseClick(third.BtOk, Qt::LeftButton);
        QCOMPARE(Setting().fCodeType, 0);
        QVERIFY(Setting().fIcpcList.isEmpty() && Setting().fMedList.isEmpty());
        QCOMPARE(window->GrSelection()->rowCount(), 0);
    }

    // "Trade names" of a generic drug; the generic drug of a trade product;
    // the entries under an ATC code; nothing for an empty product number.
    void genDrugsButton_data()
    {
        // code is the row the cursor is put on before the button is pressed. A trade or prk number
        // is shown as its generic drug (10011 → 1001, 5003 → 1003), and for the ATC list (index 5)
        // the caption names the ATC code itself.
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("label");
        QTest::newRow("generic") << 0 << "1002" << "Tradenames for generic drug 1002" << "Enalapril tablet 15mg";
        QTest::newRow("trade") << 2 << "10011" << "Tradenames for generic drug 1001" << "Metoprolol tablet 100mg";
        QTest::newRow("prk") << 1 << "5003" << "Tradenames for generic drug 1003"
                             << "Hydrochlorothiazide tablet 12.5mg";
        QTest::newRow("ATC") << 5 << "N02BE" << "Generic drugs for ATC code N02BE" << "Anilides";
    }
    void genDrugsButton()
    {
        QFETCH(int, index);
        QFETCH(QString, code);
        QFETCH(QString, caption);
        QFETCH(QString, label);
        auto window = OpenMainWindow(QLatin1Char('1'));
        REQUIRE_TEST_REGISTRY();
        TFrmDrugSelect dialog(window.get());
        dialog.show();
        Choose(dialog, index);
        // The button acts on the current row, so the cursor is moved to the code's row first.
        dialog.GrLijst->SetCurrentCell(1, RowOf(*dialog.GrLijst, 1, code));
        InModal([&] { QTest::mouseClick(dialog.BtGenDrugs, Qt::LeftButton); },
                [&](QWidget *modal) {
                    // The button opens TFrmGenDrugs modally. InModal checks its caption and
                    // selection label, then rejects it.
                    auto *list = qobject_cast<TFrmGenDrugs *>(modal);
                    QVERIFY(list);
                    QCOMPARE(list->windowTitle(), caption);
                    QCOMPARE(list->LbSel->text(), label);
                });
    }

    // A withdrawn product in red, the others in the normal colour; the
    // footer counts the rows; the code column is hidden.
    void genDrugsWindow()
    {
        auto window = OpenMainWindow(QLatin1Char('1'));
        REQUIRE_TEST_REGISTRY();
        TFrmGenDrugs list(window.get());
        // Type 0 takes a generic drug number; type 2 (below) takes an ATC code. SetSelMed runs
        // before show, so the list is loaded for that selection.
        list.SetTypeNr(0);
        list.SetSelMed(QStringLiteral("1002"));
        list.show();
        TGrid &grid = *list.GrLijst;
        QCOMPARE(ListColumn(grid, 0), QStringList({"Enalapril maleate 15 mg", "Enalapril maleate 15 mg (withdrawn)"}));
        // Column 1 holds the codes and is hidden. Column 0 shows the labels, and a withdrawn entry
        // is marked in its text and in red.
        QVERIFY(grid.IsHiddenColumn(1));
        QCOMPARE(grid.item(1, 0)->foreground().color(), QColor(Qt::red));
        QVERIFY(grid.item(0, 0)->foreground().color() != QColor(Qt::red));
        // The footer row holds the number of data rows: 2 here, 3 for N02BE.
        QCOMPARE(grid.Cells(0, grid.FooterRow()), QStringLiteral("2"));

        TFrmGenDrugs atc(window.get());
        atc.SetTypeNr(2);
        atc.SetSelMed(QStringLiteral("N02BE"));
        atc.show();
        QCOMPARE(ListColumn(*atc.GrLijst, 0), QStringList({"Anilides", "Paracetamol", "Paracetamol, combinations"}));
        QCOMPARE(atc.GrLijst->item(2, 0)->foreground().color(), QColor(Qt::red));
        QCOMPARE(atc.GrLijst->Cells(0, atc.GrLijst->FooterRow()), QStringLiteral("3"));
    }

    // The tree opens on an ATC code, on a generic product under its code, or
    // at the top; it loads a level when it is opened.
    void drugTree_data()
    {
        // typeNr is the kind of the start code: 0 for an ATC code, 1 for a generic product and 2
        // for none. An unknown code opens at the first top node, C, with a note. A partly known
        // code opens at its longest known start: C07XY opens at C07.
        QTest::addColumn<QString>("code");
        QTest::addColumn<int>("typeNr");
        QTest::addColumn<QString>("current");
        QTest::addColumn<QString>("note");
        QTest::newRow("ATC code") << "C07AB02" << 0 << "C07AB02 Metoprolol" << "";
        QTest::newRow("ATC group") << "N02" << 0 << "N02 Analgesics" << "";
        QTest::newRow("generic product") << "1003" << 1 << "1003 Hydrochlorothiazide tablet 12.5mg" << "";
        QTest::newRow("Help menu") << "" << 2 << "C Cardiovascular system" << "";
        QTest::newRow("unknown code") << "24686" << 0 << "C Cardiovascular system"
                                      << "24686 is not in the ATC classification";
        QTest::newRow("partly known") << "C07XY" << 0 << "C07 Beta blocking agents"
                                      << "C07XY is not in the ATC classification";
    }
    void drugTree()
    {
        QFETCH(QString, code);
        QFETCH(int, typeNr);
        QFETCH(QString, current);
        QFETCH(QString, note);
        auto window = OpenMainWindow(QLatin1Char('1'));
        REQUIRE_TEST_REGISTRY();
        TMessageCatcher messages;
        TFrmDrugTree tree(window.get());
        tree.SetStart(code, typeNr);
        tree.show();
        QVERIFY(messages.Messages().isEmpty());
        QCOMPARE(tree.windowTitle(), QStringLiteral("Tree of drugs in ATC classification"));
        // The three top nodes are C, J and N, matching the one-character ATC list.
        QCOMPARE(tree.TreeView->topLevelItemCount(), 3);
        QCOMPARE(tree.CurrentText(), current);
        QCOMPARE(tree.Note(), note);

        // Opening N loads its level; a code with nothing below has no child.
        QTreeWidgetItem *n = tree.TreeView->topLevelItem(2);
        n->setExpanded(true);
        QCOMPARE(n->childCount(), 1);
        QCOMPARE(n->child(0)->text(0), QStringLiteral("N02 Analgesics"));
        QTreeWidgetItem *node = n->child(0);
        while (node->childCount() > 0) {
            node->setExpanded(true);
            node = node->child(0);
        }
        QCOMPARE(node->text(0), QStringLiteral("N02BE01 Paracetamol"));
    }

    // The Selection and Help menus open the dialogs.
    void menus_data()
    {
        // item is the name of a menu action that RunCommand runs; title is the caption of the
        // modal window it opens.
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("title");
        QTest::newRow("Medication") << "MiSelMed" << "Select drug";
        QTest::newRow("Investigations") << "MiSelTest" << "Select investigations";
        QTest::newRow("Structure ATC") << "MiHelpStructAtc" << "Tree of drugs in ATC classification";
    }
    void menus()
    {
        QFETCH(QString, item);
        QFETCH(QString, title);
        auto window = OpenMainWindow(QLatin1Char('1'));
        REQUIRE_TEST_REGISTRY();
        QVERIFY(window->Item(item)->isEnabled());
        // RunCommand opens the dialog modally, so it is checked and rejected inside InModal.
        InModal([&] { window->RunCommand(item); },
                [&](QWidget *modal) { QCOMPARE(modal->windowTitle(), title); });
    }
};

QTEST_MAIN(TestDrugSelect)
#include "tst_drugselect.moc"
