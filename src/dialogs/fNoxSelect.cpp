/*
 * Builds the episode/encounter status dialog. The constructor fills four check groups and two date
 * edits from the session settings, and every change to them re-runs CanApply to enable or disable
 * OK. The choices reach the settings only through BtOkClick. accept calls it after checking
 * CanApply, and FocusChanged calls it when the focus leaves the date group for another control of
 * this dialog. DatePickExit pulls an edited date back into the practice's date range; fClosing,
 * set around done, stops it while the dialog closes. An event filter on the date edits lets Ctrl+A
 * and Ctrl+N reach the encounter-type group from there too.
 */
#include "fNoxSelect.h"

#include "dialogs/uChoiceGroups.h"
#include "dialogs/uDialogMessages.h"
#include "main/fTopMain.h"
#include "state/uSelectionText.h"
#include "state/uSetting.h"
#include "state/uStrUtils.h"

#include <QApplication>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Indexes into ChGroupType's items in the order the constructor gives them, so they must change
// with that order.
constexpr int kTelephone = 2;  // item indexes of the types the "t" dataframe lacks
constexpr int kRepeatPrescription = 3;

QDateEdit *NewDateEdit(const QString &name, QWidget *parent)
{
    auto *edit = new QDateEdit(parent);
    edit->setObjectName(name);
    edit->setCalendarPopup(true);
    edit->setDisplayFormat(QStringLiteral("dd-MM-yyyy"));
    return edit;
}

// When this holds, the constructor disables the two encounter types indexed above, and BtOkClick
// passes it on to EncounterPaneText.
bool IsPreIcpcFrame()
{
    return Practice().FRegType == QLatin1Char('t');
}

}  // namespace

TFrmNoxSelect::TFrmNoxSelect(QWidget *owner) : TFrmStandard(owner)
{
    setObjectName(QStringLiteral("FrmNoxSelect"));
    SetStandardKind(1);
    setWindowTitle(QStringLiteral("Select status of episode/encounter"));

    ChGroupNox = new TCheckGroup(QStringLiteral("Status"), this);
    ChGroupNox->setObjectName(QStringLiteral("ChGroupNox"));
    // Item order is the bit order of fNoxState: MaskToCheckGroup and CheckGroupToMask map item i
    // to bit i, so reordering these items changes the meaning of stored masks.
    ChGroupNox->SetItems({QStringLiteral("Start/incident episode                           N"),
                          QStringLiteral("First follow up/rest prevalent episode  X"),
                          QStringLiteral("Other follow up                                     O")});
    ChGroupCertEpi = new TCheckGroup(QStringLiteral("Certainty of episode"), this);
    ChGroupCertEpi->setObjectName(QStringLiteral("ChGroupCertEpi"));
    ChGroupCertEpi->SetItems({QStringLiteral("Certain        C"), QStringLiteral("Uncertain    U")});
    ChGroupCertDia = new TCheckGroup(QStringLiteral("Certainty of diagnosis"), this);
    ChGroupCertDia->setObjectName(QStringLiteral("ChGroupCertDia"));
    ChGroupCertDia->SetItems({QStringLiteral("Certain        c"), QStringLiteral("Uncertain    u")});

    GBoxDate = new QGroupBox(QStringLiteral("Date of encounter"), this);
    GBoxDate->setObjectName(QStringLiteral("GBoxDate"));
    LbFrom = new QLabel(QStringLiteral("&From"), GBoxDate);
    LbFrom->setObjectName(QStringLiteral("LbFrom"));
    LbUntil = new QLabel(QStringLiteral("&Until"), GBoxDate);
    LbUntil->setObjectName(QStringLiteral("LbUntil"));
    DatePick2 = NewDateEdit(QStringLiteral("DatePick2"), GBoxDate);
    DatePick1 = NewDateEdit(QStringLiteral("DatePick1"), GBoxDate);
    // The label shortcuts Alt+F and Alt+U put the focus in the From and Until edits.
    LbFrom->setBuddy(DatePick1);
    LbUntil->setBuddy(DatePick2);
    auto *dates = new QGridLayout(GBoxDate);
    dates->setContentsMargins(8, 4, 8, 6);
    dates->addWidget(LbFrom, 0, 0);
    dates->addWidget(DatePick1, 0, 1);
    dates->addWidget(LbUntil, 1, 0);
    dates->addWidget(DatePick2, 1, 1);
    dates->setColumnStretch(1, 1);

    ChGroupType = new TCheckGroup(QStringLiteral("Type of encounter"), this);
    ChGroupType->setObjectName(QStringLiteral("ChGroupType"));
    // Item order is the bit order of fEncState and must agree with kTelephone and
    // kRepeatPrescription.
    ChGroupType->SetItems({QStringLiteral("Office encounter"), QStringLiteral("Housecall"),
                           QStringLiteral("Telephone consultation"), QStringLiteral("Repeat prescription"),
                           QStringLiteral("Administrative")});
    ChGroupType->setToolTip(QStringLiteral("Ctrl+A: all types, Ctrl+N: none"));

    auto *certainties = new QHBoxLayout;
    certainties->setSpacing(6);
    certainties->addWidget(ChGroupCertEpi);
    certainties->addWidget(ChGroupCertDia);
    auto *left = new QVBoxLayout;
    left->setSpacing(6);
    left->addWidget(ChGroupNox);
    left->addLayout(certainties);
    left->addStretch(1);
    auto *right = new QVBoxLayout;
    right->setSpacing(6);
    right->addWidget(GBoxDate);
    right->addWidget(ChGroupType);
    right->addStretch(1);
    auto *columns = new QHBoxLayout;
    columns->setContentsMargins(6, 6, 6, 6);
    columns->setSpacing(6);
    columns->addLayout(left);
    columns->addLayout(right);
    ClientLayout()->addLayout(columns, 1);
    // Tab runs down the left column, then From and Until, then the encounter types, and ends on
    // OK; Cancel is left out because it takes no focus.
    ChainTabOrder(ChGroupNox->Widgets() + ChGroupCertEpi->Widgets() + ChGroupCertDia->Widgets() +
                  QList<QWidget *>{DatePick1, DatePick2} + ChGroupType->Widgets() + QList<QWidget *>{BtOk});

    // Cancel must not take the focus: a click on it would leave the date
    // group and so apply what it should drop.
    BtCancel->setFocusPolicy(Qt::NoFocus);

    const TSetting &s = Setting();
    // Each group shows exactly the bits of its stored mask; for example, a stored fNoxState of 5
    // ticks the first and third status items.
    MaskToCheckGroup(*ChGroupNox, s.fNoxState);
    MaskToCheckGroup(*ChGroupCertEpi, s.fCtEpState);
    MaskToCheckGroup(*ChGroupCertDia, s.fCtDiaState);
    MaskToCheckGroup(*ChGroupType, s.fEncState);
    if (IsPreIcpcFrame()) {
        // Disabling keeps whatever tick the stored mask gave these items, and CheckGroupToMask
        // still reads it, so such a tick survives into fEncState.
        ChGroupType->SetItemEnabled(kTelephone, false);
        ChGroupType->SetItemEnabled(kRepeatPrescription, false);
    }
    // No handler is connected yet, so setting the dates here runs nothing; the explicit
    // GroupChanged call below sets OK's state once.
    DatePick1->setDate(s.fDateFrom);
    DatePick2->setDate(s.fDateUntil);

    for (TCheckGroup *group : {ChGroupNox, ChGroupCertEpi, ChGroupCertDia, ChGroupType})
        connect(group, &TCheckGroup::Changed, this, &TFrmNoxSelect::GroupChanged);
    // A date change re-checks the period as well as the ticks, so OK goes grey as soon as Until
    // falls before From.
    connect(DatePick1, &QDateEdit::dateChanged, this, &TFrmNoxSelect::GroupChanged);
    connect(DatePick2, &QDateEdit::dateChanged, this, &TFrmNoxSelect::GroupChanged);
    // editingFinished fires on Enter and on focus loss; each lambda passes its own edit so that
    // only that edit is reset.
    connect(DatePick1, &QDateEdit::editingFinished, this, [this] { DatePickExit(DatePick1); });
    connect(DatePick2, &QDateEdit::editingFinished, this, [this] { DatePickExit(DatePick2); });
    // The focus signal is application-wide and qApp outlives the dialog, which is why the
    // destructor disconnects it.
    connect(qApp, &QApplication::focusChanged, this, &TFrmNoxSelect::FocusChanged);
    // The filter sees the date edits' keys before the edits handle them, so that Ctrl+A and Ctrl+N
    // act on the encounter types there too.
    DatePick1->installEventFilter(this);
    DatePick2->installEventFilter(this);

    // With restored choices that leave a group empty, for example a stored fCtEpState of 0, OK
    // starts disabled.
    GroupChanged();
    resize(395, 244);
}

TFrmNoxSelect::~TFrmNoxSelect()
{
    // The focus moves and the date edits finish editing while the child
    // widgets are destroyed, after this part of the dialog is gone: it must
    // no longer hear of either.
    qApp->disconnect(this);
    for (QDateEdit *edit : {DatePick1, DatePick2}) {
        edit->disconnect(this);
        edit->removeEventFilter(this);
    }
}

void TFrmNoxSelect::FormShow()
{
    CenterOnOwner();
    TFrmStandard::FormShow();
}

bool TFrmNoxSelect::CanApply() const
{
    // Each of the four groups needs at least one tick, and the period may not run backwards; equal
    // From and Until dates, meaning a single day, pass.
    return ChGroupNox->AnyChecked() && ChGroupCertEpi->AnyChecked() && ChGroupCertDia->AnyChecked() &&
           ChGroupType->AnyChecked() && DatePick2->date() >= DatePick1->date();
}

void TFrmNoxSelect::GroupChanged()
{
    BtOk->setEnabled(CanApply());
}

void TFrmNoxSelect::DatePickExit(QDateEdit *edit)
{
    // Closing the dialog takes the focus away too; nothing is kept then.
    if (fCheckingDate || fClosing)
        return;
    // The error box takes the focus, which can finish the edit again; the flag makes that nested
    // call return at once.
    fCheckingDate = true;
    const TPractice &p = Practice();
    if (edit->date() > p.fDateMax) {
        ShowDialogError(this, QStringLiteral("Date must be before or equal ") + DateText(p.fDateMax));
        // setDate emits dateChanged, so GroupChanged re-checks OK against the date as clamped.
        edit->setDate(p.fDateMax);
    } else if (edit->date() < p.fDateMin) {
        ShowDialogError(this, QStringLiteral("Date must be after or equal ") + DateText(p.fDateMin));
        edit->setDate(p.fDateMin);
    }
    fCheckingDate = false;
}

// Only a move to another control of this dialog leaves the group; a
// message box or the calendar pop-up does not. Choices that OK would not
// accept are not applied either.
void TFrmNoxSelect::FocusChanged(QWidget *old, QWidget *now)
{
    // Returns when either end of the move is null, when the focus did not come from inside
    // GBoxDate, when it stays inside it, or when it leaves the dialog.
    if (!old || !now || !GBoxDate->isAncestorOf(old) || GBoxDate->isAncestorOf(now) || !isAncestorOf(now))
        return;
    // If CanApply fails, for example with Until before From, nothing is stored and the old
    // settings stay in force.
    if (CanApply())
        BtOkClick();
}

void TFrmNoxSelect::BtOkClick()
{
    // BtOkClick itself does not check CanApply; accept and FocusChanged do that before calling it.
    TSetting &s = Setting();
    s.fNoxState = int(CheckGroupToMask(*ChGroupNox));
    s.fCtEpState = int(CheckGroupToMask(*ChGroupCertEpi));
    s.fCtDiaState = int(CheckGroupToMask(*ChGroupCertDia));
    const QString status = StatusPaneText(s.fNoxState, s.fCtEpState, s.fCtDiaState);
    // The cached denominators are dropped on every apply, even when no choice changed.
    Practice().EmptyDenominators();
    s.fDateFrom = DatePick1->date();
    s.fDateUntil = DatePick2->date();
    s.fEncState = int(CheckGroupToMask(*ChGroupType));
    const QString encounters = EncounterPaneText(s.fEncState, IsPreIcpcFrame());
    if (TFrmTopMain *main = FrmTopMain()) {
        main->SetPaneDia(status);
        main->SetPaneEnc(encounters);
    } else {
        s.fPaneDia = status;
        s.fPaneEnc = encounters;
    }
}

void TFrmNoxSelect::done(int result)
{
    // fClosing is true only while the base class closes the dialog; focus leaving a date edit
    // meanwhile makes DatePickExit return without a message or clamping.
    fClosing = true;
    TFrmStandard::done(result);
    fClosing = false;
}

void TFrmNoxSelect::accept()
{
    // Enter, OK or any other accept path does nothing while CanApply fails, so the dialog stays
    // open with its choices unapplied.
    if (!CanApply())
        return;
    BtOkClick();
    TFrmStandard::accept();
}

// Ctrl+A ticks every encounter type, Ctrl+N none; also while a date edit
// has the focus.
bool TFrmNoxSelect::EncounterTypeKey(QKeyEvent *event)
{
    // Only the keypad modifier is ignored; Ctrl+Shift+A or Ctrl+Alt+N returns false and goes on to
    // normal handling.
    if ((event->modifiers() & ~Qt::KeypadModifier) != Qt::ControlModifier)
        return false;
    if (event->key() == Qt::Key_A) {
        ChGroupType->SetAll(true);
        return true;
    }
    if (event->key() == Qt::Key_N) {
        ChGroupType->SetAll(false);
        return true;
    }
    return false;
}

void TFrmNoxSelect::keyPressEvent(QKeyEvent *event)
{
    if (EncounterTypeKey(event)) {
        // A handled key is accepted and not passed to the base dialog's own key handling.
        event->accept();
        return;
    }
    TFrmStandard::keyPressEvent(event);
}

bool TFrmNoxSelect::eventFilter(QObject *watched, QEvent *event)
{
    if ((watched == DatePick1 || watched == DatePick2) &&
        (event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride)) {
        // Accepting the ShortcutOverride keeps the combination from firing a shortcut, and Qt then
        // sends it as a KeyPress. Only that KeyPress toggles the group, so each press acts once.
        auto *key = static_cast<QKeyEvent *>(event);
        if ((key->modifiers() & ~Qt::KeypadModifier) == Qt::ControlModifier &&
            (key->key() == Qt::Key_A || key->key() == Qt::Key_N)) {
            if (event->type() == QEvent::KeyPress)
                EncounterTypeKey(key);
            event->accept();
            return true;
        }
    }
    return TFrmStandard::eventFilter(watched, event);
}
