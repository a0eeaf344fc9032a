/*
 * Provides the File menu's "Open selection" and "Save selection" handlers and the entry that opens
 * a selection file. Both commands ask for a file, starting in the last folder stored in the
 * settings, and then update that folder and the status pane. Opening reads and checks the file
 * before the window's selection is replaced. The file dialogs can be swapped for test prompts
 * through SetSelectionFilePrompts, and each empty member keeps its dialog.
 */
#include "uSelectionFileCommands.h"

#include "analyses/uSelectionFile.h"
#include "main/fTopMain.h"
#include "state/uSetting.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

namespace {

// The settings key holding the folder of the last opened or saved selection file.
const QString kFolderSetting = QStringLiteral("SelectionFileFolder");

TSelectionFilePrompts &Prompts()
{
    static TSelectionFilePrompts prompts;
    return prompts;
}

QString LastFolder()
{
    const QString folder = RegReadString(kFolderSetting, QString());
    // Falls back to the home folder when nothing is stored or the stored folder no longer exists.
    return !folder.isEmpty() && QFileInfo(folder).isDir() ? folder : QDir::homePath();
}

void RememberFolder(const QString &fileName)
{
    RegWrite(kFolderSetting, QFileInfo(fileName).absolutePath());
}

// The command wrapper shows the wait cursor; the file dialog waits for the
// user with the normal one.
QString WithArrowCursor(const std::function<QString()> &ask)
{
    // The wait cursor of the command wrapper is replaced while the dialog is up and then restored.
    QApplication::setOverrideCursor(Qt::ArrowCursor);
    const QString answer = ask();
    QApplication::restoreOverrideCursor();
    return answer;
}

QString AskOpen(TFrmTopMain &window)
{
    if (Prompts().askOpen)
        return Prompts().askOpen(LastFolder());
    return WithArrowCursor([&] {
        return QFileDialog::getOpenFileName(&window, QStringLiteral("Open selection"), LastFolder(), SelectionFileFilter());
    });
}

QString AskSave(TFrmTopMain &window)
{
    // The suggested name "selection.tsel" sits in the last used folder.
    const QString suggested = QDir(LastFolder()).filePath(QStringLiteral("selection.tsel"));
    if (Prompts().askSave)
        return Prompts().askSave(suggested);
    return WithArrowCursor([&] {
        return QFileDialog::getSaveFileName(&window, QStringLiteral("Save selection"), suggested, SelectionFileFilter());
    });
}

void MiFileOpenSelectionClick(TFrmTopMain &window)
{
    const QString fileName = AskOpen(window);
    if (fileName.isEmpty())
        return;
    // If this throws, for example EInputError for a file that does not fit, the folder is not
    // stored and the pane keeps its text.
    OpenSelectionFile(window, fileName);
    RememberFolder(fileName);
    window.SetPaneRest(QStringLiteral("Selection opened from ") + QDir::toNativeSeparators(fileName));
}

void MiFileSaveSelectionClick(TFrmTopMain &window)
{
    QString fileName = AskSave(window);
    if (fileName.isEmpty())
        return;
    // ".tsel" is added only when there is no suffix, so "sel.txt" is kept as typed while "sel"
    // becomes "sel.tsel".
    if (QFileInfo(fileName).suffix().isEmpty())
        fileName += QStringLiteral(".tsel");
    WriteSelectionFile(fileName, TakeSelection());
    RememberFolder(fileName);
    window.SetPaneRest(QStringLiteral("Selection saved in ") + QDir::toNativeSeparators(fileName));
}

}  // namespace

void SetSelectionFilePrompts(TSelectionFilePrompts prompts)
{
    Prompts() = std::move(prompts);
}

void OpenSelectionFile(TFrmTopMain &window, const QString &fileName)
{
    // Read and checked completely before the session changes.
    const TSelectionRead read = ReadSelectionFile(fileName);
    // Reached only when the read succeeded, so a failing file leaves the window's selection as it
    // was.
    window.ApplySelection(read.selection, read.codes);
}

void RegisterSelectionFileCommands(TFrmTopMain &window)
{
    TFrmTopMain *w = &window;
    w->SetHandler(QStringLiteral("MiFileOpenSelection"), [w] { MiFileOpenSelectionClick(*w); });
    w->SetHandler(QStringLiteral("MiFileSaveSelection"), [w] { MiFileSaveSelectionClick(*w); });
}
