/*
 * Base of the code-list dialogs: a search line above a ticking grid with a Find button, and a
 * "Selected: n" count in the bottom bar. The grid holds the tick in column 0, the code in column 1
 * and the label in column 2, with data rows from 1 to LastDataRow. Subclasses load the grid and
 * supply FindRow, ListEnter and ListedCodeType. This base moves the cursor as the search text
 * changes, sends Enter and movement keys from the search line to the grid, and on accept turns the
 * ticked rows into a code selection. reject puts back the code type recorded in
 * fCodeTypeAtOpening.
 */
#include "uCodeListDialog.h"

#include "analyses/uCodeLists.h"
#include "main/fTopMain.h"
#include "state/uSetting.h"
#include "windows/uGrid.h"
#include "windows/uGridFind.h"
#include "windows/uTopWindow.h"

#include <QCoreApplication>
#include <QFocusEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QValidator>
#include <QVBoxLayout>

namespace {

bool IsEnter(const QKeyEvent *event)
{
    return event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
}

}  // namespace

class TFrmCodeListDialog::TCaseValidator : public QValidator {
public:
    explicit TCaseValidator(QObject *parent) : QValidator(parent) {}
    void SetCase(TCase searchCase) { fCase = searchCase; }
    State validate(QString &input, int &) const override
    {
        // The typed text is rewritten to upper or lower case according to fCase, and no input is
        // ever rejected.
        if (fCase == ecUpper)
            input = input.toUpper();
        else if (fCase == ecLower)
            input = input.toLower();
        return Acceptable;
    }

private:
    TCase fCase = ecAsTyped;
};

TFrmCodeListDialog::TFrmCodeListDialog(QWidget *owner) : TFrmStandard(owner)
{
    SetStandardKind(1);

    pnTop = new QWidget(this);
    pnTop->setObjectName(QStringLiteral("pnTop"));
    fTopLayout = new QGridLayout(pnTop);
    fTopLayout->setContentsMargins(8, 6, 8, 6);
    fTopLayout->setHorizontalSpacing(6);
    fTopLayout->setVerticalSpacing(4);
    LbZoek = new QLabel(QStringLiteral("&Search text"), pnTop);
    LbZoek->setObjectName(QStringLiteral("LbZoek"));
    EdZoek = new QLineEdit(pnTop);
    EdZoek->setObjectName(QStringLiteral("EdZoek"));
    // EdZoek owns the validator; SetSearchCase changes its case rule later.
    fCaseValidator = new TCaseValidator(EdZoek);
    EdZoek->setValidator(fCaseValidator);
    LbZoek->setBuddy(EdZoek);
    ClientLayout()->addWidget(pnTop);

    auto *middle = new QHBoxLayout;
    middle->setContentsMargins(0, 0, 0, 0);
    middle->setSpacing(0);
    GrLijst = new TGrid(this);
    GrLijst->setObjectName(QStringLiteral("GrLijst"));
    GrLijst->SetFloatingFooter(false);
    GrLijst->SetFloatFormat(QStringLiteral("%.0f"));
    GrLijst->SetColCount(3);
    GrLijst->SetRowCount(1);
    middle->addWidget(GrLijst, 1);

    PnBotRight = new QWidget(this);
    PnBotRight->setObjectName(QStringLiteral("PnBotRight"));
    PnBotRight->setFixedWidth(83);
    auto *right = new QVBoxLayout(PnBotRight);
    right->setContentsMargins(4, 4, 4, 4);
    BfFind = new QPushButton(QStringLiteral("&Find"), PnBotRight);
    BfFind->setObjectName(QStringLiteral("BfFind"));
    BfFind->setAutoDefault(false);
    right->addWidget(BfFind);
    middle->addWidget(PnBotRight);
    ClientLayout()->addLayout(middle, 1);

    fLbSelected = new QLabel(this);
    fLbSelected->setObjectName(QStringLiteral("LbSelected"));
    AddToBottomBar(fLbSelected);
    UpdateSelectedText();

    FindDlg = new TGridSearch(GrLijst);
    connect(EdZoek, &QLineEdit::textChanged, this, &TFrmCodeListDialog::EdZoekChange);
    // The Find button, Ctrl-style find requests and find-next from the grid all go to the same
    // TGridSearch on GrLijst.
    connect(BfFind, &QPushButton::clicked, FindDlg, &TGridSearch::Execute);
    connect(GrLijst, &TGrid::FindRequested, FindDlg, &TGridSearch::Execute);
    connect(GrLijst, &TGrid::FindNextRequested, FindDlg, &TGridSearch::FindNext);
    // The count is refreshed on each tick click; TickCodes refreshes it after ticking in code.
    connect(GrLijst, &TGrid::CheckBoxClick, this, &TFrmCodeListDialog::UpdateSelectedText);
    EdZoek->installEventFilter(this);
    GrLijst->installEventFilter(this);
}

TFrmCodeListDialog::~TFrmCodeListDialog() = default;

QBoxLayout *TFrmCodeListDialog::SideLayout() const
{
    return static_cast<QBoxLayout *>(PnBotRight->layout());
}

void TFrmCodeListDialog::SetSearchCase(TCase searchCase)
{
    fCaseValidator->SetCase(searchCase);
}

void TFrmCodeListDialog::TickCodes(const QStringList &codes)
{
    // Only rows whose code matches exactly are ticked; other rows keep their state, and codes
    // missing from the list are ignored.
    for (int r = 1; r <= GrLijst->LastDataRow(); ++r)
        if (codes.contains(GrLijst->Cells(1, r)))
            GrLijst->SetCheckBoxState(0, r, true);
    UpdateSelectedText();
}

int TFrmCodeListDialog::TickedCount() const
{
    // The count rebuilds the whole ticked list, one pass over all rows.
    return TickedCodes().size();
}

QStringList TFrmCodeListDialog::TickedCodes() const
{
    QStringList codes;
    for (int r = 1; r <= GrLijst->LastDataRow(); ++r)
        if (GrLijst->CheckBoxState(0, r))
            codes << GrLijst->Cells(1, r);
    return codes;
}

QStringList TFrmCodeListDialog::TickedLabels() const
{
    QStringList labels;
    for (int r = 1; r <= GrLijst->LastDataRow(); ++r)
        if (GrLijst->CheckBoxState(0, r))
            labels << GrLijst->Cells(2, r);
    return labels;
}

QString TFrmCodeListDialog::SelectedText() const
{
    return fLbSelected->text();
}

void TFrmCodeListDialog::UpdateSelectedText()
{
    fLbSelected->setText(QStringLiteral("Selected: ") + QString::number(TickedCount()));
}

// Searching only moves the cursor in the loaded list; an empty box leaves
// it where it is.
void TFrmCodeListDialog::EdZoekChange(const QString &text)
{
    if (text.isEmpty())
        return;
    // FindRow results below 1 mean no match, and the cursor stays put.
    const int row = FindRow(text);
    if (row >= 1)
        GrLijst->SetCurrentCell(0, row);
}

bool TFrmCodeListDialog::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == EdZoek && event->type() == QEvent::FocusIn) {
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        // Tabbing or clicking into the box clears it for a new search; returning to the window or
        // closing a pop-up keeps the typed text.
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
            EdZoek->clear();
    } else if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        // Keys in the search box that EdZoekKeyDown does not take return false and reach the edit
        // normally.
        if (watched == EdZoek)
            return EdZoekKeyDown(key);
        // Only a bare Enter (keypad allowed) runs ListEnter; Ctrl+Enter and the like go to the
        // base handling.
        if (watched == GrLijst && IsEnter(key) && (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
            ListEnter();
            return true;
        }
    }
    return TFrmStandard::eventFilter(watched, event);
}

// Enter and the movement keys go to the list; the movement keys move its
// cursor as well.
bool TFrmCodeListDialog::EdZoekKeyDown(QKeyEvent *event)
{
    if (IsEnter(event)) {
        GrLijst->setFocus(Qt::OtherFocusReason);
        return true;
    }
    switch (event->key()) {
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Up:
    case Qt::Key_Down: {
        GrLijst->setFocus(Qt::OtherFocusReason);
        // The original event is swallowed by the filter, so a copy with the same key and modifiers
        // is sent to move the grid's cursor.
        QKeyEvent copy(event->type(), event->key(), event->modifiers(), event->text());
        QCoreApplication::sendEvent(GrLijst, &copy);
        return true;
    }
    default:
        return false;
    }
}

void TFrmCodeListDialog::BtOkClick()
{
    // The selection takes ticked codes and labels in grid row order under the subclass's code
    // type.
    const TCodeSelection selection = CodeSelectionOf(ListedCodeType(), TickedCodes(), TickedLabels());
    if (TFrmTopMain *main = FrmTopMain()) {
        main->ApplyCodeSelection(selection);
    } else {
        ApplyCodeSelection(Setting(), selection);
    }
    // Recording the code type here means a later Cancel returns to this applied type, not to the
    // one at opening.
    fCodeTypeAtOpening = Setting().fCodeType;
}

void TFrmCodeListDialog::accept()
{
    // If RunGuarded reports failure, the dialog stays open.
    if (!RunGuarded(this, [this] { BtOkClick(); }))
        return;
    TFrmStandard::accept();
}

void TFrmCodeListDialog::reject()
{
    // Whatever code type was set while the dialog was open is replaced by the recorded one before
    // closing.
    Setting().fCodeType = fCodeTypeAtOpening;
    TFrmStandard::reject();
}
