// Filling a grid from a statement: header, rows, check boxes, the footer,
// a second fill over a first, and a failing statement.

#include "TestSupport.h"

#include "data/Datamod.h"
#include "state/uErrors.h"
#include "state/uSetting.h"
#include "windows/uGrid.h"
#include "windows/uVulGrid.h"

#include <QApplication>
#include <QtTest>

class TestVulGrid : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        InitSession();
    }

    void fillsFromTheStatement_data()
    {
        QTest::addColumn<bool>("checkBoxes");
        QTest::addColumn<bool>("footer");
        QTest::newRow("plain") << false << false;
        QTest::newRow("check boxes") << true << false;
        QTest::newRow("check boxes and footer") << true << true;
        QTest::newRow("footer") << false << true;
    }

    // The grid shows the statement's fields as headers and its records in
    // order, after the check-box column when there is one; the footer stays
    // an empty last row.
    void fillsFromTheStatement()
    {
        QFETCH(bool, checkBoxes);
        QFETCH(bool, footer);
        REQUIRE_TEST_REGISTRY();
        TGrid grid;
        grid.SetFloatingFooter(footer);
        // A first fill that is wider and longer than the second.
        VulGrid(grid, QStringLiteral("select code, title, component, code as again, title as more from icpc1"), false);

        VulGrid(grid, QStringLiteral("Select Code,Title From icpc1 where code like 'K%' Order By 1"), checkBoxes);
        const int c = checkBoxes ? 1 : 0;
        const QStringList codes = {QStringLiteral("K31"), QStringLiteral("K50"), QStringLiteral("K86"),
                                   QStringLiteral("K87")};
        QCOMPARE(grid.ColCount(), 2 + c);
        QCOMPARE(grid.RowCount(), 1 + (footer ? 1 : 0) + codes.size());
        QCOMPARE(grid.LastDataRow(), codes.size());
        QCOMPARE(grid.Cells(c, 0), QStringLiteral("Code"));
        QCOMPARE(grid.Cells(c + 1, 0), QStringLiteral("Title"));
        if (checkBoxes)
            QCOMPARE(grid.Cells(0, 0), QString());
        for (int r = 1; r <= codes.size(); ++r) {
            QCOMPARE(grid.Cells(c, r), codes.at(r - 1));
            QCOMPARE(grid.Cells(c + 1, r), Dm().IcpcLab(codes.at(r - 1)));
            QCOMPARE(grid.HasCheckBox(0, r), checkBoxes);
            QVERIFY(!grid.CheckBoxState(0, r));
        }
        if (footer)
            for (int col = 0; col < grid.ColCount(); ++col)
                QCOMPARE(grid.Cells(col, grid.FooterRow()), QString());
        QCOMPARE(QApplication::overrideCursor(), nullptr);
        QVERIFY(grid.updatesEnabled());
    }

    // No record: only the header row (and the footer), the columns still
    // from the field list.
    void emptyResultKeepsTheHeader()
    {
        REQUIRE_TEST_REGISTRY();
        TGrid grid;
        grid.SetFloatingFooter(true);
        VulGrid(grid, QStringLiteral("select code, title from icpc1"), true);
        VulGrid(grid, QStringLiteral("select code, title, component from icpc1 where 1=0"), true);
        QCOMPARE(grid.ColCount(), 4);
        QCOMPARE(grid.RowCount(), 2);
        QCOMPARE(grid.Cells(3, 0), QStringLiteral("component"));
        QCOMPARE(grid.Cells(1, 1), QString());
        QVERIFY(!grid.HasCheckBox(0, 1));
    }

    // A failing statement reaches the caller; the cursor and the painting
    // come back.
    void failedStatementRestoresCursorAndPainting()
    {
        REQUIRE_TEST_REGISTRY();
        TGrid grid;
        QVERIFY_THROWS_EXCEPTION(EDatabaseError, VulGrid(grid, QStringLiteral("select nothing from no_such_table"), true));
        QCOMPARE(QApplication::overrideCursor(), nullptr);
        QVERIFY(grid.updatesEnabled());
    }
};

QTEST_MAIN(TestVulGrid)
#include "tst_vulgrid.moc"
