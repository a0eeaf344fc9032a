// Half-done work. A result window whose refill fails part of the way (the
// server goes away while its table is rebuilt) keeps no part of a table
// that could be printed, copied, saved or charted, says why, and fills
// again once the table can be built. The failure is caught where the
// window's own code runs: no exception reaches the event loop, driven here
// through real key and mouse events of the application object the program
// runs with.

#include "TestSupport.h"

#include "analyses/uAnalyses.h"
#include "analyses/uChapterTable.h"
#include "analyses/uCodeLists.h"
#include "analyses/uCrossTab.h"
#include "analyses/uMaakTop.h"
#include "analyses/uToonSexAge.h"
#include "analyses/uValueDistribution.h"
#include "data/Datamod.h"
#include "main/uAnalysisCommands.h"
#include "main/uApplication.h"
#include "state/uErrors.h"
#include "state/uSelection.h"
#include "state/uSetting.h"
#include "windows/fStandardGrid.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDialog>
#include <QPushButton>
#include <QtTest>

namespace {

// A result whose table fails to build while the switch is on.
template <class TBase>
class TFailingResult : public TBase {
public:
    // Copies the wrapped result through TBase's copy constructor and shares the switch with the
    // test, which flips *fail to make later Table calls fail or succeed without building a new
    // wrapper.
    TFailingResult(const TBase &base, std::shared_ptr<bool> fail) : TBase(base), fFail(std::move(fail)) {}
    TResultTable Table(const TViewOptions &view) const override
    {
        // While the switch is on, each table build throws EDatabaseError with the text of a lost
        // connection, so the window's refill breaks part of the way as it would when the server
        // goes away.
        if (*fFail)
            throw EDatabaseError(QStringLiteral("Lost connection to server during query"));
        return TBase::Table(view);
    }

private:
    std::shared_ptr<bool> fFail;
};

// Returns a failing copy when the result's dynamic type is TBase or derives from it, and null
// otherwise, so Failing can try the next type.
template <class TBase>
std::shared_ptr<TAnalysisResult> Wrap(const TAnalysisResult &result, const std::shared_ptr<bool> &fail)
{
    if (const auto *typed = dynamic_cast<const TBase *>(&result))
        return std::make_shared<TFailingResult<TBase>>(*typed, fail);
    return nullptr;
}

// Tries the five result types in turn and takes the first that matches; a result of none of them
// gives null, and the test stops at QVERIFY(failing).
std::shared_ptr<TAnalysisResult> Failing(const TAnalysisResult &result, const std::shared_ptr<bool> &fail)
{
    using TWrap = std::shared_ptr<TAnalysisResult> (*)(const TAnalysisResult &, const std::shared_ptr<bool> &);
    const TWrap wraps[] = {&Wrap<TTopResult>, &Wrap<TValueResult>, &Wrap<TSexAgeResult>, &Wrap<TChapterResult>,
                           &Wrap<TCrossTabResult>};
    for (const TWrap wrap : wraps)
        if (auto wrapped = wrap(result, fail))
            return wrapped;
    return nullptr;
}

// The first drop-down list of the window that offers a choice.
QComboBox *ChoiceList(QWidget *window)
{
    // Needs more than one entry so that Down really changes the choice and makes the window
    // refill; hidden or disabled lists are skipped.
    for (QComboBox *combo : window->findChildren<QComboBox *>())
        if (combo->isVisible() && combo->isEnabled() && combo->count() > 1)
            return combo;
    return nullptr;
}

// The buttons that chart the shown table.
QList<QAbstractButton *> ChartButtons(QWidget *window)
{
    QList<QAbstractButton *> buttons;
    // Chart buttons are found by object name: any name starting with "BtChart", plus exactly
    // "BtStandGraph".
    for (QAbstractButton *button : window->findChildren<QAbstractButton *>())
        if (button->objectName().startsWith(QLatin1String("BtChart"))
            || button->objectName() == QLatin1String("BtStandGraph"))
            buttons << button;
    return buttons;
}

// Empty means every cell is blank and at most one row is left; for example, one blank row passes
// but two blank rows fail.
bool GridEmpty(const TGrid &grid)
{
    for (int row = 0; row < grid.RowCount(); ++row)
        for (int col = 0; col < grid.ColCount(); ++col)
            if (!grid.Cells(col, row).isEmpty())
                return false;
    return grid.RowCount() <= 1;
}

}  // namespace

class TestHalfDone : public QObject {
    Q_OBJECT

private:
    QStringList fMessages;

private slots:
    void initTestCase()
    {
        IsolateSettings();
        REQUIRE_TEST_REGISTRY();
        // Keeps only the message text and drops its caption, so a test can compare exactly what
        // the window reported.
        SetErrorMessageHandler([this](const QString &, const QString &text) { fMessages << text; });
    }

    void failedRefillLeavesNothingToPrint_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("codes");
        QTest::addColumn<int>("topType");
        QTest::newRow("top") << QStringLiteral("MiRfeTop") << QString() << 0;
        QTest::newRow("top per age group") << QStringLiteral("MiEpiTop") << QString() << 1;
        QTest::newRow("duration") << QStringLiteral("MiEpiDuration") << QStringLiteral("K86") << 0;
        QTest::newRow("sex-age") << QStringLiteral("MiEpiNum") << QStringLiteral("K86") << 0;
    }

    void failedRefillLeavesNothingToPrint()
    {
        QFETCH(QString, item);
        QFETCH(QString, codes);
        QFETCH(int, topType);
        InitSession(QLatin1Char('1'));
        Setting().fTop40Type = topType;
        // Only the duration and sex-age rows select codes; the top rows run without a code
        // selection.
        if (!codes.isEmpty())
            ApplyCodeSelection(Setting(), ResolveCodeSelection(1, codes.split(QLatin1Char(',')), Practice().FIcpcType));
        const std::unique_ptr<TAnalysisResult> result = RunAnalysis(item, TakeSelection());
        QVERIFY(result);
        const auto fail = std::make_shared<bool>(false);
        const std::shared_ptr<TAnalysisResult> failing = Failing(*result, fail);
        QVERIFY(failing);
        // The window gets the failing wrapper, but the switch is still off, so its first fill
        // builds a complete table.
        std::unique_ptr<QDialog> window(NewResultWindow(nullptr, failing));
        auto *grid = qobject_cast<TFrmStandardGrid *>(window.get());
        QVERIFY(grid);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        QVERIFY(grid->TableComplete());
        QVERIFY(!GridEmpty(*grid->GrResult));
        QComboBox *choice = ChoiceList(window.get());
        QVERIFY2(choice, "the window offers no choice to refill with");
        // Exceptions that reached the application's handler before the test; the count must be the
        // same after the failure and after the recovery.
        const int escaped = TTallionApplication::EscapedExceptions();
        fMessages.clear();

        *fail = true;
        choice->setFocus();
        QTest::keyClick(choice, Qt::Key_Down);
        QCOMPARE(fMessages, QStringList{QStringLiteral("Lost connection to server during query")});
        QVERIFY(!grid->TableComplete());
        QVERIFY(GridEmpty(*grid->GrResult));
        QVERIFY(!grid->BtPrint->isEnabled());
        QVERIFY(!grid->BtClip->isEnabled());
        const QList<QAbstractButton *> charts = ChartButtons(window.get());
        QVERIFY(!charts.isEmpty());
        for (const QAbstractButton *chart : charts)
            QVERIFY2(!chart->isEnabled(), qPrintable(chart->objectName()));
        // Qt sends no click to a disabled button, so this adds no message; the single message is
        // checked again at the end.
        QTest::mouseClick(grid->BtPrint, Qt::LeftButton);
        // The process id in the name keeps test runs from writing to the same temporary file.
        const QString file = QDir::temp().filePath(QStringLiteral("tallion-halfdone-%1.csv").arg(QCoreApplication::applicationPid()));
        // Calling SaveAsCsv directly goes past the disabled buttons; it must throw and write no
        // file.
        QVERIFY_THROWS_EXCEPTION(ETallionError, grid->SaveAsCsv(file));
        QVERIFY(!QFile::exists(file));
        QCOMPARE(TTallionApplication::EscapedExceptions(), escaped);

        *fail = false;
        // Up goes back to the earlier choice with the switch off, so the refill completes and the
        // buttons come back.
        QTest::keyClick(choice, Qt::Key_Up);
        QVERIFY(grid->TableComplete());
        QVERIFY(!GridEmpty(*grid->GrResult));
        QVERIFY(grid->BtPrint->isEnabled());
        QVERIFY(grid->BtClip->isEnabled());
        for (const QAbstractButton *chart : charts)
            QVERIFY2(chart->isEnabled(), qPrintable(chart->objectName()));
        grid->SaveAsCsv(file);
        QVERIFY(QFile::exists(file));
        QFile::remove(file);
        // Also removes the companion file whose name ProvenanceFileName derives from the CSV name.
        QFile::remove(TFrmStandardGrid::ProvenanceFileName(file));
        // Still the one message from the failure: the recovery reports nothing.
        QCOMPARE(fMessages.size(), 1);
        QCOMPARE(TTallionApplication::EscapedExceptions(), escaped);
        window->close();
    }

    void cleanupTestCase() { FreeSession(); }
};

int main(int argc, char *argv[])
{
    // Runs under the program's own application object, so key events go through its event loop and
    // its count of escaped exceptions.
    TTallionApplication app(argc, argv);
    TestHalfDone test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_halfdone.moc"
