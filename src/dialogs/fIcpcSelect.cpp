/*
 * Shows one type of code in a check-box grid, with a type chooser and a search box above it, and
 * turns the ticked rows into the session's code selection. SetKind must come before showing, since
 * FormShow fills the chooser, sets the search case and picks the code types from fKind. FormShow
 * then reads the shared Setting, restores that type and ticks its codes. CbSelectTypeSelEndOk
 * writes the new code type into Setting at once and reloads the grid through ListSql and VulGrid.
 * Accept runs BtOkClick to collect the ticks; reject puts back the code type read at opening.
 */
#include "fIcpcSelect.h"

#include "analyses/uCodeLists.h"

#include "dialogs/fIcpcTree.h"
#include "dialogs/uChoiceGroups.h"
#include "dialogs/uDialogMessages.h"
#include "main/fTopMain.h"
#include "state/uErrors.h"
#include "state/uSetting.h"
#include "windows/uGrid.h"
#include "windows/uGridFind.h"
#include "windows/uVulGrid.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QFocusEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QValidator>
#include <QVBoxLayout>

#include <array>

namespace {

// The type chooser's items; the code type of item i is i + 1 (ICPC) or
// i + 10 (referrals), and its list comes from the shared code lists.
struct TCodeType {
    // Display text only; the code type comes from the entry's position in its array, so reordering
    // entries changes which list each item loads.
    const char *item;
};

// Positions 0 to 3 give code types 1 to 4.
const std::array<TCodeType, 4> kIcpcTypes = {{
    {"Diagnostic codes"},
    {"Intervention codes without ICPC chapter"},
    {"Intervention codes with ICPC chapter"},
    {"All codes (RFEs and/or interventions)"},
}};

// Positions 0 to 2 give code types 10 to 12.
const std::array<TCodeType, 3> kReferralTypes = {{
    {"Primary care and specialist"},
    {"Primary care"},
    {"Specialist"},
}};

// Column 0 holds the check boxes, column 1 the code and column 2 its description; row 0 is the
// header, so data rows run from 1 to LastDataRow.
constexpr int kCodeColumn = 1;
constexpr int kTextColumn = 2;


// Both the main Return key and the keypad Enter key count.
bool IsEnter(const QKeyEvent *event)
{
    return event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
}

Qt::KeyboardModifiers Modifiers(const QKeyEvent *event)
{
    // The keypad flag is stripped, so a keypad Enter with no other modifier still compares equal
    // to Qt::NoModifier.
    return event->modifiers() & ~Qt::KeypadModifier;
}

}  // namespace

// The search box shows what is typed in upper case (ICPC codes) or in lower
// case (provider names).
class TFrmIcpcSelect::TCaseValidator : public QValidator {
public:
    // Parented to the search box, so it is deleted with it.
    explicit TCaseValidator(QObject *parent) : QValidator(parent) {}
    void SetUpper(bool upper) { fUpper = upper; }
    State validate(QString &input, int &) const override
    {
        // The input is rewritten in place and always accepted, so no keystroke is refused; only
        // its case changes.
        input = fUpper ? input.toUpper() : input.toLower();
        return Acceptable;
    }

private:
    bool fUpper = true;
};

TFrmIcpcSelect::TFrmIcpcSelect(QWidget *owner) : TFrmStandard(owner)
{
    setObjectName(QStringLiteral("FrmIcpcSelect"));
    SetStandardKind(1);
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint);
    setWindowTitle(QStringLiteral("Search in ICPC"));
    BtOk->setText(QStringLiteral("OK"));

    PnTop = new QWidget(this);
    PnTop->setObjectName(QStringLiteral("PnTop"));
    auto *top = new QGridLayout(PnTop);
    top->setContentsMargins(8, 6, 8, 6);
    top->setHorizontalSpacing(6);
    top->setVerticalSpacing(4);
    LbType = new QLabel(QStringLiteral("&Type of codes:"), PnTop);
    LbType->setObjectName(QStringLiteral("LbType"));
    CbSelectType = new QComboBox(PnTop);
    CbSelectType->setObjectName(QStringLiteral("CbSelectType"));
    LbType->setBuddy(CbSelectType);
    LbZoek = new QLabel(QStringLiteral("&Search code"), PnTop);
    LbZoek->setObjectName(QStringLiteral("LbZoek"));
    EdZoek = new QLineEdit(PnTop);
    EdZoek->setObjectName(QStringLiteral("EdZoek"));
    EdZoek->setMaxLength(10);
    // The case is set per kind in FormShow: upper for ICPC codes, lower for referrals.
    fCaseValidator = new TCaseValidator(EdZoek);
    EdZoek->setValidator(fCaseValidator);
    // The width fits ten wide characters plus a margin, matching the maximum length of 10.
    EdZoek->setFixedWidth(EdZoek->fontMetrics().horizontalAdvance(QLatin1Char('W')) * 10 + 12);
    LbZoek->setBuddy(EdZoek);
    top->addWidget(LbType, 0, 0);
    top->addWidget(CbSelectType, 0, 1, 1, 2);
    top->addWidget(LbZoek, 1, 0);
    top->addWidget(EdZoek, 1, 1);
    top->setColumnStretch(2, 1);
    ClientLayout()->addWidget(PnTop);

    auto *middle = new QHBoxLayout;
    middle->setContentsMargins(0, 0, 0, 0);
    middle->setSpacing(0);
    GrLijst = new TGrid(this);
    GrLijst->setObjectName(QStringLiteral("GrLijst"));
    GrLijst->SetFloatingFooter(false);
    GrLijst->SetFloatFormat(QStringLiteral("%.0f"));
    GrLijst->SetColCount(3);
    // Only the header row, so the grid is empty until a type is loaded.
    GrLijst->SetRowCount(1);
    GrLijst->SetColWidths({22, 50, 266});
    middle->addWidget(GrLijst, 1);

    PnBotRight = new QWidget(this);
    PnBotRight->setObjectName(QStringLiteral("PnBotRight"));
    PnBotRight->setFixedWidth(83);
    auto *right = new QVBoxLayout(PnBotRight);
    right->setContentsMargins(4, 4, 4, 4);
    BfFind = new QPushButton(QStringLiteral("&Find"), PnBotRight);
    BfFind->setObjectName(QStringLiteral("BfFind"));
    BfFind->setAutoDefault(false);
    BtIcpcTree = new QPushButton(QStringLiteral("ICPC &tree"), PnBotRight);
    BtIcpcTree->setObjectName(QStringLiteral("BtIcpcTree"));
    BtIcpcTree->setAutoDefault(false);
    BtIcpcTree->hide();
    right->addWidget(BfFind);
    right->addWidget(BtIcpcTree);
    right->addStretch(1);
    middle->addWidget(PnBotRight);
    ClientLayout()->addLayout(middle, 1);

    fLbSelected = new QLabel(this);
    fLbSelected->setObjectName(QStringLiteral("LbSelected"));
    AddToBottomBar(fLbSelected);
    // Gives the bottom bar its text before any list is loaded.
    UpdateSelectedText();

    FindDlg = new TGridSearch(GrLijst);
    ChainTabOrder({CbSelectType, EdZoek, GrLijst, BfFind, BtOk, BtCancel});

    connect(CbSelectType, &QComboBox::activated, this, &TFrmIcpcSelect::CbSelectTypeSelEndOk);
    connect(EdZoek, &QLineEdit::textChanged, this, &TFrmIcpcSelect::EdZoekChange);
    connect(BfFind, &QPushButton::clicked, FindDlg, &TGridSearch::Execute);
    connect(BtIcpcTree, &QPushButton::clicked, this, &TFrmIcpcSelect::BtIcpcTreeClick);
    connect(GrLijst, &TGrid::FindRequested, FindDlg, &TGridSearch::Execute);
    connect(GrLijst, &TGrid::FindNextRequested, FindDlg, &TGridSearch::FindNext);
    // Each check-box click recounts the ticked rows.
    connect(GrLijst, &TGrid::CheckBoxClick, this, &TFrmIcpcSelect::UpdateSelectedText);
    // The filter sees focus and key events of the search box and the grid before they do; see
    // eventFilter.
    EdZoek->installEventFilter(this);
    GrLijst->installEventFilter(this);

    resize(425, 397);
}

TFrmIcpcSelect::~TFrmIcpcSelect() = default;

void TFrmIcpcSelect::FormShow()
{
    // Cleared on every show because the kind, and with it the items, may differ between shows.
    CbSelectType->clear();
    if (fKind == 1) {
        for (const TCodeType &type : kReferralTypes)
            CbSelectType->addItem(QString::fromLatin1(type.item));
        fCaseValidator->SetUpper(false);
        setWindowTitle(QStringLiteral("Select referrals"));
    } else {
        for (const TCodeType &type : kIcpcTypes)
            CbSelectType->addItem(QString::fromLatin1(type.item));
        fCaseValidator->SetUpper(true);
        setWindowTitle(QStringLiteral("Search in ICPC"));
    }
    // The dialog opens on the current selection: its type, its codes ticked,
    // so that OK keeps it.
    const int first = fKind == 1 ? 10 : 1;
    const int types = fKind == 1 ? int(kReferralTypes.size()) : int(kIcpcTypes.size());
    const int codeType = Setting().fCodeType;
    // Read before CbSelectTypeSelEndOk overwrites Setting().fCodeType, so reject can put it back.
    fCodeTypeAtOpening = codeType;
    const bool ours = !Setting().fIcpcList.isEmpty() && codeType >= first && codeType < first + types;
    const int index = ours ? codeType - first : 0;
    CbSelectType->setCurrentIndex(index);
    // setCurrentIndex does not emit activated, so the list is loaded by a direct call.
    CbSelectTypeSelEndOk(index);
    if (ours)
        TickCodes(Setting().fIcpcList);
    CenterOnOwner();
    TFrmStandard::FormShow();
}

QString TFrmIcpcSelect::ListSql() const
{
    // The ICPC lists read the dataframe's own table (ICPC-1, ICPC-2 or the
    // pre-ICPC codes).
    return CodeListStatement(fKind == 1 ? fTyp + 10 : fTyp + 1, Practice().FIcpcType);
}

void TFrmIcpcSelect::CbSelectTypeSelEndOk(int index)
{
    // An index of -1 from an empty chooser, or any index past the items, changes nothing.
    const int count = fKind == 1 ? int(kReferralTypes.size()) : int(kIcpcTypes.size());
    if (index < 0 || index >= count)
        return;
    fTyp = index;
    // Keeps the chooser in step when the method is called from code rather than by the user.
    if (CbSelectType->currentIndex() != index)
        CbSelectType->setCurrentIndex(index);
    // Setting changes before the list loads, so even a failed load leaves the new type in force
    // until OK or Cancel.
    Setting().fCodeType = fKind == 1 ? fTyp + 10 : fTyp + 1;
    try {
        VulGrid(*GrLijst, ListSql(), true);
    } catch (const ETallionError &error) {
        // On a failed query the grid is left with its header only and the error is shown.
        GrLijst->SetRowCount(1);
        ShowDialogError(this, error.Message());
    }
    // Referrals sort by their text, ICPC codes by the code.
    GrLijst->SetSortColumn(fKind == 1 ? kTextColumn : kCodeColumn, Qt::AscendingOrder);
    UpdateSelectedText();
    BtIcpcTree->hide();
    // Clearing fires textChanged with an empty string, which EdZoekChange ignores.
    EdZoek->clear();
    EdZoek->setFocus();
}

void TFrmIcpcSelect::BtOkClick()
{
    // The ticked rows, in list order, become the selection; the kind is the
    // type shown (an earlier apply with nothing ticked set it to 0).
    TCodeSelection selection;
    selection.codeType = fKind == 1 ? fTyp + 10 : fTyp + 1;
    selection.caption = SelectionCaption(selection.codeType);
    // Column 0 holds the check box; rows are read in the grid's current sort order.
    for (int r = 1; r <= GrLijst->LastDataRow(); ++r) {
        if (!GrLijst->CheckBoxState(0, r))
            continue;
        selection.codes << GrLijst->Cells(kCodeColumn, r);
        selection.labels << GrLijst->Cells(kTextColumn, r);
    }
    // When the main window exists it receives the whole selection and Setting is not written here;
    // otherwise the fallback below stores it directly.
    if (TFrmTopMain *main = FrmTopMain()) {
        main->ApplyCodeSelection(selection);
        return;
    }
    TSetting &s = Setting();
    s.fMedList.clear();
    s.fIcpcList = selection.codes;
    // An empty selection resets the code type to 0.
    s.fCodeType = selection.codes.isEmpty() ? 0 : selection.codeType;
}

void TFrmIcpcSelect::accept()
{
    // Applies the selection before the dialog closes.
    BtOkClick();
    TFrmStandard::accept();
}

// Cancel leaves the kind of the selection in force as it was: a type shown
// and then cancelled would have the selection's codes read as another kind.
void TFrmIcpcSelect::reject()
{
    // Only the code type is restored; fIcpcList is left as it is.
    Setting().fCodeType = fCodeTypeAtOpening;
    TFrmStandard::reject();
}

void TFrmIcpcSelect::TickCodes(const QStringList &codes)
{
    // Ticks are only added, never removed; first remembers the first ticked row so it can be
    // shown.
    int first = 0;
    for (int r = 1; r <= GrLijst->LastDataRow(); ++r)
        if (codes.contains(GrLijst->Cells(kCodeColumn, r))) {
            GrLijst->SetCheckBoxState(0, r, true);
            if (first == 0)
                first = r;
        }
    UpdateSelectedText();
    if (first > 0) {
        // The first ticked code is in view once the dialog is laid out.
        GrLijst->SetCurrentCell(kCodeColumn, first);
        // A zero-delay timer runs after pending layout events, so the scroll happens once the
        // dialog has its size; with the grid as context object, the call is dropped if the grid is
        // destroyed first.
        QTimer::singleShot(0, GrLijst, [grid = GrLijst] {
            grid->scrollToItem(grid->currentItem(), QAbstractItemView::PositionAtCenter);
        });
    }
}

int TFrmIcpcSelect::TickedCount() const
{
    int count = 0;
    // The grid is rescanned on every call.
    for (int r = 1; r <= GrLijst->LastDataRow(); ++r)
        if (GrLijst->CheckBoxState(0, r))
            ++count;
    return count;
}

QString TFrmIcpcSelect::SelectedText() const
{
    return fLbSelected->text();
}

void TFrmIcpcSelect::UpdateSelectedText()
{
    // For example, three ticked rows give "Selected: 3".
    fLbSelected->setText(QStringLiteral("Selected: ") + QString::number(TickedCount()));
}

// Searching only moves the cursor in the loaded list; an empty box leaves
// it where it is.
void TFrmIcpcSelect::EdZoekChange(const QString &text)
{
    if (text.isEmpty())
        return;
    // Referrals match any part of their text; ICPC entries match the start of the code, so "K8"
    // stops at the first code starting with K8 in the current sort order. The first match wins.
    for (int r = 1; r <= GrLijst->LastDataRow(); ++r) {
        const bool found = fKind == 1 ? GrLijst->Cells(kTextColumn, r).contains(text, Qt::CaseInsensitive)
                                      : GrLijst->Cells(kCodeColumn, r).startsWith(text, Qt::CaseInsensitive);
        if (found) {
            GrLijst->SetCurrentCell(0, r);
            return;
        }
    }
}

bool TFrmIcpcSelect::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == EdZoek && event->type() == QEvent::FocusIn) {
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        // The box is cleared when the user moves into it, but not when focus comes back from
        // another window or a popup such as the chooser's list, so a typed search survives those.
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
            EdZoek->clear();
    } else if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        // Returning true consumes the key, so the watched widget never sees it.
        if (watched == EdZoek)
            return EdZoekKeyDown(key);
        if (watched == GrLijst)
            return GrLijstKeyDown(key);
    }
    return TFrmStandard::eventFilter(watched, event);
}

// Enter and the movement keys go to the list; the movement keys move its
// cursor as well.
bool TFrmIcpcSelect::EdZoekKeyDown(QKeyEvent *event)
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
        // A copy is sent because the original is being consumed for the search box; the copy
        // passes through this filter for the grid, which lets movement keys through.
        QKeyEvent copy(event->type(), event->key(), event->modifiers(), event->text());
        QCoreApplication::sendEvent(GrLijst, &copy);
        return true;
    }
    default:
        return false;
    }
}

bool TFrmIcpcSelect::GrLijstKeyDown(QKeyEvent *event)
{
    // Enter with no modifier applies the selection but leaves the dialog open; Ctrl+S ticks only
    // the current row. Other keys go on to the grid.
    if (IsEnter(event) && Modifiers(event) == Qt::NoModifier) {
        BtOkClick();
        return true;
    }
    if (event->key() == Qt::Key_S && Modifiers(event) == Qt::ControlModifier) {
        TickOnlyCurrentRow();
        return true;
    }
    return false;
}

void TFrmIcpcSelect::TickOnlyCurrentRow()
{
    const int current = GrLijst->Row();
    // A current row of 0 or past the data unticks every row.
    for (int r = 1; r <= GrLijst->LastDataRow(); ++r)
        GrLijst->SetCheckBoxState(0, r, r == current);
    UpdateSelectedText();
}

void TFrmIcpcSelect::BtIcpcTreeClick()
{
    const int row = GrLijst->Row();
    // Only ICPC lists with a data row as current row open the tree, which starts at that row's
    // code and runs modally.
    if (fKind != 0 || row < 1)
        return;
    TFrmIcpcTree tree(this);
    tree.SetSelCode(GrLijst->Cells(kCodeColumn, row));
    tree.exec();
}
