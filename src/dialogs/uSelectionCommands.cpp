/*
 * Binds the Selection menu items and the structure items of the Help and Info menus to functions
 * that each open a dialog modally. The dialog is built on the stack with the window as its parent
 * and is closed before the handler returns. Every dialog runs through ExecDialog, which shows an
 * arrow cursor only while exec runs. After the comorbidity period dialog, the period values in
 * Setting() are written to the stored preferences, which FormShow reads back on the next start.
 */
#include "uSelectionCommands.h"

#include "dialogs/fDrugSelect.h"
#include "dialogs/fDrugTree.h"
#include "dialogs/fIcpcSelect.h"
#include "dialogs/fIcpcTree.h"
#include "dialogs/fLabSelect.h"
#include "dialogs/fNoxSelect.h"
#include "dialogs/fPeriodComed.h"
#include "dialogs/fSexAgeSelect.h"
#include "main/fTopMain.h"
#include "state/uSetting.h"

#include <QApplication>

namespace {

// The command wrapper shows the wait cursor while a command runs; a dialog
// waits for the user, so it gets the normal cursor.
int ExecDialog(QDialog &dialog)
{
    // The override cursors form a stack, so the restore brings back whatever cursor the caller had
    // set, such as the command's wait cursor.
    QApplication::setOverrideCursor(Qt::ArrowCursor);
    const int result = dialog.exec();
    QApplication::restoreOverrideCursor();
    return result;
}

// The kind is set before the dialog opens: MiSelICPC passes 0 and MiSelProvider passes 1.
void SelectCodes(TFrmTopMain &window, int kind)
{
    TFrmIcpcSelect dialog(&window);
    dialog.SetKind(kind);
    ExecDialog(dialog);
}

void ShowIcpcStructure(TFrmTopMain &window)
{
    TFrmIcpcTree tree(&window);
    tree.SetSelCode(QStringLiteral("A01"));
    ExecDialog(tree);
}

// The whole classification, its top groups closed.
void ShowAtcStructure(TFrmTopMain &window)
{
    TFrmDrugTree tree(&window);
    tree.SetStart(QString(), TFrmDrugTree::stNone);
    ExecDialog(tree);
}

// Any dialog whose constructor takes the owner widget runs this way. The result of exec is dropped
// here, so whatever OK changes happens inside the dialog itself.
template <class TDialog>
void RunSelectionDialog(TFrmTopMain &window)
{
    TDialog dialog(&window);
    ExecDialog(dialog);
}

// The window is kept for the next run, whichever way the dialog closed.
void SelectComorbidityPeriod(TFrmTopMain &window)
{
    RunSelectionDialog<TFrmPeriodComed>(window);
    // The three values are read from Setting() after exec returns, so they are whatever the dialog
    // left there.
    const TSetting &s = Setting();
    RegWrite(QStringLiteral("SelectionComorbidityPeriod"), s.fComorbPeriod);
    RegWrite(QStringLiteral("SelectionComorbidityBeforeAfter"), s.fComorbVoorNa);
    RegWrite(QStringLiteral("SelectionComorbidityPerPatient"), s.fComorbPerPat);
}

}  // namespace

void RegisterSelectionCommands(TFrmTopMain &window)
{
    // The lambdas hold the window's address and are stored in that same window's handler table.
    // The Help and Info items for one structure share a function.
    TFrmTopMain *w = &window;
    window.SetHandler(QStringLiteral("MiSelICPC"), [w] { SelectCodes(*w, 0); });
    window.SetHandler(QStringLiteral("MiSelProvider"), [w] { SelectCodes(*w, 1); });
    window.SetHandler(QStringLiteral("MiSelMed"), [w] { RunSelectionDialog<TFrmDrugSelect>(*w); });
    window.SetHandler(QStringLiteral("MiSelTest"), [w] { RunSelectionDialog<TFrmLabSelect>(*w); });
    window.SetHandler(QStringLiteral("MiSelSexAge"), [w] { RunSelectionDialog<TFrmSexAgeSelect>(*w); });
    window.SetHandler(QStringLiteral("MiSelNox"), [w] { RunSelectionDialog<TFrmNoxSelect>(*w); });
    window.SetHandler(QStringLiteral("MiSelPeriodComed"), [w] { SelectComorbidityPeriod(*w); });
    window.SetHandler(QStringLiteral("MiHelpStructIcpc"), [w] { ShowIcpcStructure(*w); });
    window.SetHandler(QStringLiteral("MiInfoStructIcpc"), [w] { ShowIcpcStructure(*w); });
    window.SetHandler(QStringLiteral("MiHelpStructAtc"), [w] { ShowAtcStructure(*w); });
    window.SetHandler(QStringLiteral("MiInfoAtc"), [w] { ShowAtcStructure(*w); });
}
