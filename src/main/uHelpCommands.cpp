/*
 * Binds the Help and Info menu items, the File menu's XLS export and an F1 shortcut to handlers on
 * the main window. The help items open the help window at a context number, and the document items
 * open a PDF named by MenuDocument. The export runs a fixed order: ask for a table, check the
 * registry for it, ask for a file, write on the worker through RunCommandWork, then report the
 * time and any cut. Its questions and messages go through a shared prompt set, and each member
 * that SetExportPrompts fills replaces its dialog.
 */
#include "uHelpCommands.h"

#include "analyses/uTableExport.h"
#include "main/fTopMain.h"
#include "main/uAnalysisCommands.h"
#include "state/uStrUtils.h"
#include "viewer/fHelpViewer.h"
#include "viewer/fStandardPdf.h"

#include <QApplication>
#include <QCursor>
#include <QDateTime>
#include <QDir>
#include <QFileDialog>
#include <QInputDialog>
#include <QLocale>
#include <QMenu>
#include <QMessageBox>
#include <QShortcut>
#include <QStatusBar>

namespace {

TExportPrompts &Prompts()
{
    // Built on the first call and shared by every prompt helper; it keeps whatever
    // SetExportPrompts last stored.
    static TExportPrompts prompts;
    return prompts;
}

// The command wrapper shows the wait cursor; a window or box that waits for
// the user gets the normal one.
template <class F>
auto WithArrowCursor(F &&f)
{
    QApplication::setOverrideCursor(Qt::ArrowCursor);
    // The restore runs in a destructor, so the override cursor is popped even when f throws;
    // returning f() also works for lambdas that return void.
    struct TRestore {
        ~TRestore() { QApplication::restoreOverrideCursor(); }
    } restore;
    return f();
}

void ShowHelp(TFrmTopMain &window, int context, bool search)
{
    // Showing, raising and activating brings the help window forward even when it is already open
    // behind the main window.
    TFrmHelp *help = TFrmHelp::Instance(&window);
    help->ShowContext(context);
    help->show();
    help->raise();
    help->activateWindow();
    if (search)
        help->ShowSearch();
}

void OpenDocument(TFrmTopMain &window, const QString &name)
{
    WithArrowCursor([&] { ShowPdfDocument(&window, name); });
}

QString AskTable(TFrmTopMain &window, const QString &defaultName)
{
    // A test prompt is called directly, with no dialog and no cursor change.
    if (Prompts().askTable)
        return Prompts().askTable(defaultName);
    return WithArrowCursor([&] {
        return QInputDialog::getText(&window, QStringLiteral("Export to XLS"), QStringLiteral("Select name table"),
                                     QLineEdit::Normal, defaultName);
    });
}

QString AskFile(TFrmTopMain &window, const QString &defaultFile)
{
    if (Prompts().askFile)
        return Prompts().askFile(defaultFile);
    return WithArrowCursor([&] {
        return QFileDialog::getSaveFileName(&window, QStringLiteral("Export to XLS"), defaultFile,
                                            QStringLiteral("Excel files (*.xls)"));
    });
}

void Inform(TFrmTopMain &window, const QString &text)
{
    if (Prompts().inform) {
        Prompts().inform(text);
        return;
    }
    WithArrowCursor([&] { QMessageBox::information(&window, QStringLiteral("Export to XLS"), text); });
}

}  // namespace

int HelpContextOf(const QMenu *menu, const QWidget *underMouse, const TFrmTopMain &window)
{
    if (menu) {
        // The highlighted item is checked before the menu's own name, so MiSelICPC inside the
        // MiSel menu gives 21, not 20.
        const QString item = menu->activeAction() ? menu->activeAction()->objectName() : QString();
        if (item == QLatin1String("MiSelICPC"))
            return 21;
        if (item == QLatin1String("MiSelMed"))
            return 22;
        const QString name = menu->objectName();
        if (name == QLatin1String("MiSel"))
            return 20;
        if (name == QLatin1String("MiEpi"))
            return 40;
        if (name == QLatin1String("MiMed"))
            return 90;
    }
    // Reached when there is no menu or its name matches none of the three; any widget inside the
    // status bar counts, not only the bar itself.
    if (underMouse && window.statusBar()->isAncestorOf(underMouse))
        return 900;
    return 1;
}

QString MenuDocument(const QString &item)
{
    // Two item names lead to the same document.
    if (item == QLatin1String("MiHelpIcpc") || item == QLatin1String("MiInfoICPC"))
        return QStringLiteral("Icpc");
    if (item == QLatin1String("MiInfoGlossary"))
        return QStringLiteral("Glossary");
    if (item == QLatin1String("MiInfoReferences"))
        return QStringLiteral("Velmora Project bibliography");
    if (item == QLatin1String("MiInfoGPs"))
        return QStringLiteral("Corvath FPs");
    return QString();
}

void SetExportPrompts(TExportPrompts prompts)
{
    Prompts() = std::move(prompts);
}

void MiFileExportXlsClick(TFrmTopMain &window)
{
    // Cancel and an answer of only blanks both end up empty here.
    const QString answer = AskTable(window, QStringLiteral("diaregel1")).trimmed();
    if (answer.isEmpty())
        return;
    // Checked before anything is asked or written: only a table the server lists.
    const QString table = RegistryTableName(answer);
    // A row count of zero or less ends the command without a message, before the file is asked.
    if (RegistryTableRows(table) <= 0)
        return;
    // The default file lies in the current working folder and is named after the table, for
    // example "diaregel1.xls".
    const QString file = AskFile(window, QDir::current().absoluteFilePath(table + QStringLiteral(".xls")));
    if (file.isEmpty())
        return;
    // Taken after both dialogs, so the time shown in the pane leaves out the user's waiting.
    const QDateTime start = QDateTime::currentDateTime();
    // The rows are read and written on the worker: a large table can be
    // watched and cancelled like any command.
    TXlsExport done;
    // done, table and file are captured by reference, and done is read only after this call
    // returns; if the call throws, the pane text and the message below are skipped.
    RunCommandWork(window, QStringLiteral("MiFileExportXls"),
                   [&done, &table, &file] { done = ExportTableToXls(table, file); });
    window.SetPaneRest(QStringLiteral("It lasted: ") + ElapsedText(start));
    if (done.Cut()) {
        const QLocale locale;
        // Each argument fills every marker with its number, so the rows written appear twice; for
        // example 70,000 rows against a limit of 65,536 names 65,536 twice.
        Inform(window, QStringLiteral("The table %1 has %2 rows; a sheet of this format holds %3, so only the first "
                                      "%3 rows were written to %4.")
                           .arg(done.table, locale.toString(done.tableRows), locale.toString(done.rowsWritten),
                                QDir::toNativeSeparators(done.fileName)));
    }
}

void RegisterHelpCommands(TFrmTopMain &window)
{
    // Every handler captures this raw pointer to the window, and the F1 shortcut is a child of the
    // window.
    TFrmTopMain *w = &window;
    w->SetHandler(QStringLiteral("MiHelpContents"), [w] { ShowHelp(*w, 0, false); });
    w->SetHandler(QStringLiteral("MiHelpSearch"), [w] { ShowHelp(*w, 0, true); });
    w->SetHandler(QStringLiteral("MiHelpNew"), [w] { ShowHelp(*w, 999, false); });
    // Each loop pass captures its own name by value, so every item gets a lambda bound to its own
    // document.
    for (const char *item : {"MiHelpIcpc", "MiInfoICPC", "MiInfoGlossary", "MiInfoReferences", "MiInfoGPs"}) {
        const QString name = QLatin1String(item);
        w->SetHandler(name, [w, name] { OpenDocument(*w, MenuDocument(name)); });
    }
    w->SetHandler(QStringLiteral("MiFileExportXls"), [w] { MiFileExportXlsClick(*w); });

    // F1: the help on the page of the open menu, the status bar or the window.
    auto *f1 = new QShortcut(QKeySequence::HelpContents, w);
    // With application context, F1 fires while a popup menu or another window of the program has
    // focus.
    f1->setContext(Qt::ApplicationShortcut);
    QObject::connect(f1, &QShortcut::activated, w, [w] {
        // The context is read before the popup is closed, because closing it would leave no active
        // menu to inspect.
        const int context = HelpContextOf(qobject_cast<QMenu *>(QApplication::activePopupWidget()),
                                          QApplication::widgetAt(QCursor::pos()), *w);
        if (QApplication::activePopupWidget())
            QApplication::activePopupWidget()->close();
        ShowHelp(*w, context, false);
    });
}
