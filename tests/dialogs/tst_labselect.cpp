// The investigation selection: the kind and request/result choosers and
// their lists, search, ticks, OK and Enter (both apply and close), and the
// reopening on the kind used last. Test registry: 1 Haemoglobin (B, L),
// 6 HbA1c (A, L), 11 Creatinine (U, L), 12 Potassium (B, L), 100 ECG (B, E),
// 103 Chest X-ray (A, R); 5001 is never offered.

#include "DialogTestSupport.h"

#include "dialogs/fLabSelect.h"

#include <QAction>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

namespace {

QStringList ListColumn(const TGrid &grid, int col)
{
    QStringList texts;
    for (int r = 1; r <= grid.LastDataRow(); ++r)
        texts << grid.Cells(col, r);
    return texts;
}

void Choose(QComboBox *box, int index)
{
    box->setCurrentIndex(index);
    emit box->activated(index);
}

}  // namespace

class TestLabSelect : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { PrepareDialogTests(); }

    void lists_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("aub");
        QTest::addColumn<QStringList>("ids");
        QTest::newRow("all") << 0 << 0 << QStringList{"103", "11", "100", "1", "6", "12"};
        QTest::newRow("labtests, result types") << 1 << 2 << QStringList{"11"};
        QTest::newRow("diagnostic, all") << 2 << 0 << QStringList{"103", "100"};
        QTest::newRow("diagnostic, both") << 2 << 3 << QStringList{"100"};
        QTest::newRow("labtests, request types") << 1 << 1 << QStringList{"6"};
    }
    void lists()
    {
        QFETCH(int, kind);
        QFETCH(int, aub);
        QFETCH(QStringList, ids);
        auto window = OpenMainWindow(QLatin1Char('1'));
        REQUIRE_TEST_REGISTRY();
        TMessageCatcher messages;
        TFrmLabSelect dialog(window.get());
        dialog.show();
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Select investigations"));
        Choose(dialog.CbSelectType, kind);
        Choose(dialog.CbAub, aub);
        QVERIFY(messages.Messages().isEmpty());
        QCOMPARE(Setting().fCodeType, 30 + kind);
        QCOMPARE(ListColumn(*dialog.GrLijst, 1), ids);
        QCOMPARE(dialog.GrLijst->SortColumn(), 2);
    }

    // Part of a label, typed in any case, finds the row; the box shows lower
    // case.
    void search()
    {
        auto window = OpenMainWindow(QLatin1Char('1'));
        REQUIRE_TEST_REGISTRY();
        TFrmLabSelect dialog(window.get());
        dialog.show();
        dialog.EdZoek->setFocus();
        QTest::keyClicks(dialog.EdZoek, QStringLiteral("TASS"));
        QCOMPARE(dialog.EdZoek->text(), QStringLiteral("tass"));
        QCOMPARE(dialog.GrLijst->Cells(2, dialog.GrLijst->Row()), QStringLiteral("Potassium"));
    }

    // Enter with two ticked rows applies them and closes the dialog; the
    // investigation menu runs on them; the dialog reopens on the kind.
    void enterAppliesAndCloses()
    {
        auto window = OpenMainWindow(QLatin1Char('1'));
        REQUIRE_TEST_REGISTRY();
        {
            TFrmLabSelect dialog(window.get());
            dialog.show();
            Choose(dialog.CbSelectType, 1);
            Choose(dialog.CbAub, 3);
            QCOMPARE(ListColumn(*dialog.GrLijst, 1), QStringList({"1", "12"}));
            ClickRow(*dialog.GrLijst, 2);
            ToggleRow(*dialog.GrLijst, 1);
            QCOMPARE(dialog.SelectedText(), QStringLiteral("Selected: 2"));
            QTest::keyClick(dialog.GrLijst, Qt::Key_Return);
            QCOMPARE(dialog.result(), int(QDialog::Accepted));
            QVERIFY(!dialog.isVisible());
        }
        QCOMPARE(Setting().fCodeType, 31);
        QCOMPARE(Setting().fIcpcList, QStringList({"1", "12"}));
        QVERIFY(Setting().fMedList.isEmpty());
        QCOMPARE(window->SelectionCaption(), QStringLiteral("Selected labcodes"));
        QCOMPARE(window->GrSelection()->item(1, 1)->text(), QStringLiteral("Potassium"));
        QVERIFY(window->Item(QStringLiteral("MiLab"))->isEnabled());
        QVERIFY(!window->Item(QStringLiteral("MiMed"))->isEnabled());

        TFrmLabSelect dialog(window.get());
        dialog.show();
        QCOMPARE(dialog.CbSelectType->currentText(), QStringLiteral("Labtests"));
        QCOMPARE(dialog.CbAub->currentText(), QStringLiteral("All (A, U and B)"));
        QCOMPARE(dialog.TickedCodes(), QStringList({"1", "12"}));

        // Another kind, cancelled: the selection keeps its kind.
        Choose(dialog.CbSelectType, 2);
        QTest::mouseClick(dialog.BtCancel, Qt::LeftButton);
        QCOMPARE(Setting().fCodeType, 31);
        QCOMPARE(Setting().fIcpcList, QStringList({"1", "12"}));
    }

    // "Abnormal test-results" is a check mark the investigation filter reads.
    void abnormalMenuItem()
    {
        auto window = OpenMainWindow(QLatin1Char('1'));
        REQUIRE_TEST_REGISTRY();
        QAction *item = window->Item(QStringLiteral("MiSelTestAbnormal"));
        QVERIFY(item->isEnabled() && item->isCheckable());
        item->trigger();
        QVERIFY(Setting().fTestAbnormal);
        item->trigger();
        QVERIFY(!Setting().fTestAbnormal);
    }

    void okWithNothingTicked()
    {
        auto window = OpenMainWindow(QLatin1Char('1'));
        REQUIRE_TEST_REGISTRY();
        TFrmLabSelect dialog(window.get());
        dialog.show();
        ClickRow(*dialog.GrLijst, 1);
        QTest::mouseClick(dialog.BtOk, Qt::LeftButton);
        QCOMPARE(Setting().fIcpcList.size(), 1);
        TFrmLabSelect again(window.get());
        again.show();
        ClickRow(*again.GrLijst, 1);
        QTest::mouseClick(again.BtOk, Qt::LeftButton);
        QCOMPARE(Setting().fCodeType, 0);
        QVERIFY(Setting().fIcpcList.isEmpty());
        QCOMPARE(window->GrSelection()->rowCount(), 0);
    }
};

QTEST_MAIN(TestLabSelect)
#include "tst_labselect.moc"
