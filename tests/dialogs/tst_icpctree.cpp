// The ICPC structure tree: chapters, their components, the codes of a
// component from the loaded dataframe's ICPC table, the code it opens on,
// and closing.

#include "DialogTestSupport.h"

#include "dialogs/fIcpcTree.h"

#include <QPushButton>
#include <QTreeWidget>

namespace {

// Finds the top-level chapter whose text begins with the letter and then a space, so 'A' matches
// "A General and unspecified". Returns nullptr when no chapter matches, and callers use the result
// without checking it.
QTreeWidgetItem *Chapter(const TFrmIcpcTree &tree, QChar letter)
{
    for (int i = 0; i < tree.TreeView->topLevelItemCount(); ++i)
        if (tree.TreeView->topLevelItem(i)->text(0).startsWith(QString(letter) + QLatin1Char(' ')))
            return tree.TreeView->topLevelItem(i);
    return nullptr;
}

// Collects the column-0 texts of the direct children in tree order. A node without children gives
// an empty list.
QStringList ChildTexts(const QTreeWidgetItem *node)
{
    QStringList texts;
    for (int i = 0; i < node->childCount(); ++i)
        texts << node->child(i)->text(0);
    return texts;
}

// Keeps the first space-separated word of each child, so "A01 Pain general/multiple sites" becomes
// "A01". A child text without a space is kept whole.
QStringList Codes(const QTreeWidgetItem *component)
{
    QStringList codes;
    for (const QString &text : ChildTexts(component))
        codes << text.section(QLatin1Char(' '), 0, 0);
    return codes;
}

// The component titles in the order a chapter lists them. Tests compare a prefix of this list, so
// Z's six components are the first six titles and Z has no "Diagnosis/disease".
const QStringList kComponentTitles = {"Symptoms and complaints",
                                      "Diagnostic, screening and preventive procedures",
                                      "Treatment, procedures and medication",
                                      "Test results",
                                      "Administrative",
                                      "Referrals and other reasons for encounter",
                                      "Diagnosis/disease"};

}  // namespace

class TestIcpcTree : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { PrepareDialogTests(); }

    // Opened on A01: seventeen chapters in order; chapter A open on its
    // components, the first component open on its codes, the cursor on A01.
    void opensOnTheCode()
    {
        // The character passed here picks the dataframe to load. This test opens on '1', and the
        // component test varies it through its dataframe column.
        auto window = OpenMainWindow(QLatin1Char('1'));
        REQUIRE_TEST_REGISTRY();
        TMessageCatcher messages;
        TFrmIcpcTree tree(window.get());
        // The code is set before show() so that the tree opens already expanded on it and with the
        // cursor on it.
        tree.SetSelCode(QStringLiteral("A01"));
        tree.show();
        QCOMPARE(tree.windowTitle(), QStringLiteral("Structure ICPC"));
        QCOMPARE(tree.TreeView->topLevelItemCount(), 17);
        QString letters;
        // Reads only the first character of each chapter text, the chapter letter, to check the
        // order of all seventeen chapters.
        for (int i = 0; i < 17; ++i)
            letters += tree.TreeView->topLevelItem(i)->text(0).at(0);
        QCOMPARE(letters, QStringLiteral("ABDFHKLNPRSTUWXYZ"));
        QCOMPARE(tree.TreeView->topLevelItem(0)->text(0), QStringLiteral("A General and unspecified"));
        QCOMPARE(tree.TreeView->topLevelItem(13)->text(0),
                 QStringLiteral("W Pregnancy, chlid-bearing, family planning"));

        QTreeWidgetItem *a = Chapter(tree, QLatin1Char('A'));
        QVERIFY(a->isExpanded());
        QCOMPARE(ChildTexts(a), kComponentTitles);
        QVERIFY(a->child(0)->isExpanded());
        QCOMPARE(ChildTexts(a->child(0)),
                 (QStringList{"A01 Pain general/multiple sites", "A03 Fever", "A04 Weakness/tiredness general"}));
        QCOMPARE(tree.TreeView->currentItem()->text(0), QStringLiteral("A01 Pain general/multiple sites"));
        // The other components and chapters wait to be opened.
        QCOMPARE(a->child(6)->childCount(), 1);
        QVERIFY(!a->child(6)->isExpanded());
        QCOMPARE(Chapter(tree, QLatin1Char('K'))->childCount(), 1);
        // Building the tree and opening it on A01 must not raise any message.
        QVERIFY(messages.Messages().isEmpty());
    }

    // Opening a chapter shows its components: six for Z, seven for the others.
    void chapterOpensOnItsComponents_data()
    {
        QTest::addColumn<QChar>("letter");
        QTest::addColumn<int>("components");
        QTest::newRow("Z social problems") << QChar(QLatin1Char('Z')) << 6;
        QTest::newRow("K circulatory") << QChar(QLatin1Char('K')) << 7;
        QTest::newRow("B blood") << QChar(QLatin1Char('B')) << 7;
    }

    void chapterOpensOnItsComponents()
    {
        QFETCH(QChar, letter);
        QFETCH(int, components);
        auto window = OpenMainWindow(QLatin1Char('1'));
        REQUIRE_TEST_REGISTRY();
        TFrmIcpcTree tree(window.get());
        tree.SetSelCode(QStringLiteral("A01"));
        tree.show();
        QTreeWidgetItem *chapter = Chapter(tree, letter);
        // Expanding the chapter is what fills it with components. Before this it holds the single
        // child that the other tests check.
        chapter->setExpanded(true);
        // Comparing with a prefix of the titles means Z (6) gets the first six and K and B (7) get
        // all of them.
        QCOMPARE(ChildTexts(chapter), kComponentTitles.mid(0, components));
        // Each new component again holds a single child until it is opened itself.
        for (int i = 0; i < components; ++i)
            QCOMPARE(chapter->child(i)->childCount(), 1);
        // Opening again adds nothing.
        chapter->setExpanded(false);
        // Collapsing and then expanding a second time must not add the components again, so the
        // count stays at 6 or 7.
        chapter->setExpanded(true);
        QCOMPARE(chapter->childCount(), components);
    }

    // A component opens on the codes of its number range in the loaded
    // dataframe's ICPC table; codes without a chapter are in none.
    void componentOpensOnItsCodes_data()
    {
        QTest::addColumn<QChar>("dataframe");
        QTest::addColumn<QChar>("letter");
        QTest::addColumn<int>("component");
        QTest::addColumn<QStringList>("codes");
        // The same chapter and component give different codes per dataframe: '1' lists K86 and
        // K87, while 'm' lists only K86.
        QTest::newRow("ICPC-1 K diagnoses") << QChar(QLatin1Char('1')) << QChar(QLatin1Char('K')) << 7
                                            << QStringList{"K86", "K87"};
        QTest::newRow("ICPC-2 K diagnoses") << QChar(QLatin1Char('m')) << QChar(QLatin1Char('K')) << 7
                                            << QStringList{"K86"};
        QTest::newRow("ICPC-1 A procedures") << QChar(QLatin1Char('4')) << QChar(QLatin1Char('A')) << 2
                                             << QStringList{"A31"};
        QTest::newRow("A test results") << QChar(QLatin1Char('1')) << QChar(QLatin1Char('A')) << 4
                                        << QStringList{"A60"};
        QTest::newRow("A administrative") << QChar(QLatin1Char('1')) << QChar(QLatin1Char('A')) << 5
                                          << QStringList{"A62"};
        QTest::newRow("pre-ICPC R diagnoses") << QChar(QLatin1Char('t')) << QChar(QLatin1Char('R')) << 7
                                              << QStringList{"R74", "R78"};
        // "Z'1" has no number, so no component's range holds it.
        QTest::newRow("Z, code without a number") << QChar(QLatin1Char('1')) << QChar(QLatin1Char('Z')) << 1
                                                  << QStringList{};
        // Component 7 of chapter B is empty in dataframe '1', so opening it gives no children and
        // no message.
        QTest::newRow("no codes") << QChar(QLatin1Char('1')) << QChar(QLatin1Char('B')) << 7 << QStringList{};
    }

    void componentOpensOnItsCodes()
    {
        QFETCH(QChar, dataframe);
        QFETCH(QChar, letter);
        QFETCH(int, component);
        QFETCH(QStringList, codes);
        auto window = OpenMainWindow(dataframe);
        REQUIRE_TEST_REGISTRY();
        TMessageCatcher messages;
        TFrmIcpcTree tree(window.get());
        tree.SetSelCode(QStringLiteral("A01"));
        tree.show();
        QTreeWidgetItem *chapter = Chapter(tree, letter);
        chapter->setExpanded(true);
        // The component column counts from 1, so 7 becomes child index 6, "Diagnosis/disease", and
        // 1 becomes child 0, "Symptoms and complaints".
        QTreeWidgetItem *node = chapter->child(component - 1);
        node->setExpanded(true);
        // Opening a component, even one that gets no codes, must not raise a message.
        QVERIFY(messages.Messages().isEmpty());
        QCOMPARE(Codes(node), codes);
    }

    // A code without a number of two digits opens no component; an unknown
    // chapter letter opens no chapter.
    void oddCodesOpenNothingWrong_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("openChapter");
        // Each row gives the code to open on and the chapter expected open. An empty chapter means
        // all seventeen stay closed.
        QTest::newRow("quote in the number") << "Z'1" << "Z";
        QTest::newRow("no chapter") << "*30" << "";
        QTest::newRow("empty") << "" << "";
        QTest::newRow("one character") << "K" << "K";
        // The lower-case code still opens chapter K and, as checked further down, puts the cursor
        // on K86.
        QTest::newRow("lower case") << "k86" << "K";
    }

    void oddCodesOpenNothingWrong()
    {
        QFETCH(QString, code);
        QFETCH(QString, openChapter);
        auto window = OpenMainWindow(QLatin1Char('1'));
        REQUIRE_TEST_REGISTRY();
        TFrmIcpcTree tree(window.get());
        tree.SetSelCode(code);
        tree.show();
        QCOMPARE(tree.TreeView->topLevelItemCount(), 17);
        for (int i = 0; i < 17; ++i) {
            QTreeWidgetItem *chapter = tree.TreeView->topLevelItem(i);
            // left(1) of an empty openChapter is empty, so no chapter letter equals it and every
            // chapter must keep one child. For "Z'1" chapter Z is open, yet none of its components
            // is.
            const bool open = chapter->text(0).at(0) == openChapter.left(1);
            // An open chapter must hold all its components, counted by ComponentCount, while a
            // closed one holds one child.
            QCOMPARE(chapter->childCount(), open ? ComponentCount(chapter) : 1);
        }
        if (code == QLatin1String("k86")) {
            QCOMPARE(tree.TreeView->currentItem()->text(0), QStringLiteral("K86 Hypertension uncomplicated"));
        } else {
            // For every code except "k86" no code item is found, so the cursor falls back to the
            // first chapter, A.
            QCOMPARE(tree.TreeView->currentItem(), tree.TreeView->topLevelItem(0));
        }
    }

    // Both buttons and Escape close the tree.
    void buttonsAndEscapeClose_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("Ok") << "ok";
        QTest::newRow("Afsluiten") << "cancel";
        QTest::newRow("Escape") << "escape";
    }

    void buttonsAndEscapeClose()
    {
        QFETCH(QString, how);
        auto window = OpenMainWindow(QLatin1Char('1'));
        REQUIRE_TEST_REGISTRY();
        TFrmIcpcTree tree(window.get());
        tree.SetSelCode(QStringLiteral("A01"));
        tree.show();
        // The ampersands are the buttons' keyboard mnemonics, which makes Alt+O and Alt+F the
        // shortcuts.
        QCOMPARE(tree.BtOk->text(), QStringLiteral("&Ok"));
        QCOMPARE(tree.BtCancel->text(), QStringLiteral("A&fsluiten"));
        QVERIFY(tree.BtOk->isVisible() && tree.BtCancel->isVisible());
        // The data row picks one way of closing: a click on Ok, a click on Afsluiten, or Escape
        // pressed in the tree view.
        if (how == QLatin1String("ok"))
            QTest::mouseClick(tree.BtOk, Qt::LeftButton);
        else if (how == QLatin1String("cancel"))
            QTest::mouseClick(tree.BtCancel, Qt::LeftButton);
        else
            QTest::keyClick(tree.TreeView, Qt::Key_Escape);
        // Each way of closing has to hide the dialog. Which result it returns is not checked.
        QVERIFY(!tree.isVisible());
    }

private:
    // Expected component count of a chapter from its letter: six for Z and seven for the rest,
    // matching kComponentTitles.
    static int ComponentCount(const QTreeWidgetItem *chapter)
    {
        return chapter->text(0).startsWith(QLatin1Char('Z')) ? 6 : 7;
    }
};

// Creates the application and runs each private slot, data functions included. The moc include is
// needed because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TestIcpcTree)
#include "tst_icpctree.moc"
