// Text typed into the program's entry boxes stays text: the search boxes of
// the selection dialogs only move the cursor in their loaded list (no
// statement is sent), and the export's table name must be a table the server
// lists, or the command says so and reads nothing.

#include "TestSupport.h"

#include "../dialogs/DialogTestSupport.h"

#include "data/Datamod.h"
#include "dialogs/fDrugSelect.h"
#include "dialogs/fIcpcSelect.h"
#include "dialogs/fLabSelect.h"
#include "main/fTopMain.h"
#include "main/uHelpCommands.h"

#include <QLineEdit>
#include <QTemporaryDir>
#include <QtTest>

namespace {

const char *const kTyped[] = {"K86' Or '1'='1", "m.1", "l.", "x\\'; select 1; --", "/* #", "\"`;"};

// Types every string into the box, then clears it; the number of statements
// sent meanwhile.
int StatementsWhileTyping(QLineEdit *box)
{
    const int before = Dm().StatementCount();
    for (const char *text : kTyped) {
        box->setFocus();
        box->clear();
        QTest::keyClicks(box, QString::fromLatin1(text));
    }
    box->clear();
    return Dm().StatementCount() - before;
}

}  // namespace

class TestTextEntry : public QObject {
    Q_OBJECT

    std::unique_ptr<TFrmTopMain> fWindow;
    QStringList fErrors;
    QStringList fAskedFiles;
    QString fTableAnswer;
    QTemporaryDir fDir;

private slots:
    void initTestCase()
    {
        PrepareDialogTests();
        fWindow = OpenMainWindow(QLatin1Char('1'), &fErrors);
        REQUIRE_TEST_REGISTRY();
        TExportPrompts prompts;
        prompts.askTable = [this](const QString &) { return fTableAnswer; };
        prompts.askFile = [this](const QString &file) {
            fAskedFiles << file;
            return fDir.filePath(QStringLiteral("out.xls"));
        };
        prompts.inform = [](const QString &) {};
        SetExportPrompts(prompts);
    }
    void cleanupTestCase()
    {
        SetExportPrompts(TExportPrompts());
        fWindow.reset();
    }

    void searchBoxesSendNoStatement()
    {
        {
            TFrmIcpcSelect dialog(fWindow.get());
            dialog.show();
            QCOMPARE(StatementsWhileTyping(dialog.EdZoek), 0);
            QVERIFY(dialog.isVisible());
        }
        {
            TFrmDrugSelect dialog(fWindow.get());
            dialog.show();
            QCOMPARE(StatementsWhileTyping(dialog.EdZoek), 0);
            QVERIFY(dialog.isVisible());
        }
        {
            TFrmLabSelect dialog(fWindow.get());
            dialog.show();
            QCOMPARE(StatementsWhileTyping(dialog.EdZoek), 0);
            QVERIFY(dialog.isVisible());
        }
    }

    void exportTableNameIsChecked_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("semicolon") << "icpc1; select 1";
        QTest::newRow("backquote") << "icpc1` where 1 --";
        QTest::newRow("quote") << "icpc1' #";
        QTest::newRow("comment") << "icpc1/**/";
        QTest::newRow("backslash") << "icpc1\\";
    }
    void exportTableNameIsChecked()
    {
        QFETCH(QString, name);
        fErrors.clear();
        fAskedFiles.clear();
        fTableAnswer = name;
        QCOMPARE(fWindow->RunCommand(QStringLiteral("MiFileExportXls")).kind, TCommandOutcome::Failed);
        QCOMPARE(fErrors, QStringList{QStringLiteral("There is no table \"%1\" in the registry database.").arg(name)});
        QVERIFY(fAskedFiles.isEmpty());
        QVERIFY(!QFile::exists(fDir.filePath(QStringLiteral("out.xls"))));
    }
};

QTEST_MAIN(TestTextEntry)
#include "tst_textentry.moc"
