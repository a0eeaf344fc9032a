/*
 * Builds the population dialog. The constructor makes the sex, age and tranche check groups and
 * their right-click select-all menus. FormShow rebuilds the age and tranche items and restores the
 * stored masks each time the dialog is shown. Every tick change runs GroupChanged to enable or
 * disable OK. accept refuses while OK is disabled; otherwise BtOkClick stores the masks, updates
 * the status-bar panes through SetPanes and empties the practice's cached denominators.
 */
#include "fSexAgeSelect.h"

#include "dialogs/uChoiceGroups.h"
#include "main/fTopMain.h"
#include "state/uSelectionText.h"
#include "state/uSetting.h"

#include <QAction>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Pixel heights passed to SetItemHeight, one per item line in the age and tranche groups.
constexpr int kAgeItemHeight = 15;
constexpr int kTranchItemHeight = 21;

void SetPanes(const QString &population, const QString &tranches)
{
    // With a main window the texts go to its panes; without one they are kept in the settings
    // fields.
    if (TFrmTopMain *main = FrmTopMain()) {
        main->SetPanePat(population);
        main->SetPaneTranch(tranches);
        return;
    }
    Setting().fPanePat = population;
    Setting().fPaneTranch = tranches;
}

}  // namespace

TFrmSexAgeSelect::TFrmSexAgeSelect(QWidget *owner) : TFrmStandard(owner)
{
    setObjectName(QStringLiteral("FrmSexAgeSelect"));
    SetStandardKind(1);
    setWindowTitle(QStringLiteral("Select denominator (population)"));

    auto *columns = new QHBoxLayout;
    columns->setContentsMargins(6, 6, 6, 6);
    columns->setSpacing(6);
    fPnLeft = new QWidget(this);
    auto *left = new QVBoxLayout(fPnLeft);
    left->setContentsMargins(0, 0, 0, 0);
    left->setSpacing(6);

    ChGroupSex = new TCheckGroup(QStringLiteral("Sex"), fPnLeft);
    ChGroupSex->setObjectName(QStringLiteral("ChGroupSex"));
    ChGroupSex->SetItems({QStringLiteral("Male"), QStringLiteral("Female")});
    ChGroupAge = new TCheckGroup(QStringLiteral("Age"), fPnLeft);
    ChGroupAge->setObjectName(QStringLiteral("ChGroupAge"));
    ChGroupAge->SetItemHeight(kAgeItemHeight);
    CbBasePop = new QCheckBox(QStringLiteral("Only base population"), fPnLeft);
    CbBasePop->setObjectName(QStringLiteral("CbBasePop"));
    left->addWidget(ChGroupSex);
    left->addWidget(ChGroupAge);
    left->addWidget(CbBasePop);
    left->addStretch(1);

    fPnRight = new QWidget(this);
    ChGroupTranch = new TCheckGroup(QStringLiteral("Years"), fPnRight);
    ChGroupTranch->setObjectName(QStringLiteral("ChGroupTranch"));
    ChGroupTranch->SetItemHeight(kTranchItemHeight);
    auto *right = new QVBoxLayout(fPnRight);
    right->setContentsMargins(0, 0, 0, 0);
    right->addWidget(ChGroupTranch);
    right->addStretch(1);
    columns->addWidget(fPnLeft);
    columns->addWidget(fPnRight, 1);
    ClientLayout()->addLayout(columns, 1);

    PuMenuAge = new QMenu(this);
    PuMenuAge->setObjectName(QStringLiteral("PuMenuAge"));
    PuAgeSelectAll = PuMenuAge->addAction(QStringLiteral("Select all"));
    PuAgeSelectAll->setObjectName(QStringLiteral("PuAgeSelectAll"));
    PuAgeDeselectAll = PuMenuAge->addAction(QStringLiteral("Deselect all"));
    PuAgeDeselectAll->setObjectName(QStringLiteral("PuAgeDeselectAll"));
    PuMenuYears = new QMenu(this);
    PuMenuYears->setObjectName(QStringLiteral("PuMenuYears"));
    PuYearsSelectAll = PuMenuYears->addAction(QStringLiteral("Select all"));
    PuYearsSelectAll->setObjectName(QStringLiteral("PuYearsSelectAll"));
    PuYearsDeselectAll = PuMenuYears->addAction(QStringLiteral("Deselect all"));
    PuYearsDeselectAll->setObjectName(QStringLiteral("PuYearsDeselectAll"));
    // The custom policy turns a right click into customContextMenuRequested, whose widget-local
    // point is mapped to screen coordinates for the pop-up.
    ChGroupAge->setContextMenuPolicy(Qt::CustomContextMenu);
    ChGroupTranch->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(ChGroupAge, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &pos) { PuMenuAge->popup(ChGroupAge->mapToGlobal(pos)); });
    connect(ChGroupTranch, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &pos) { PuMenuYears->popup(ChGroupTranch->mapToGlobal(pos)); });
    // SetAll toggles each box, so Changed fires and GroupChanged re-checks OK after a menu choice.
    connect(PuAgeSelectAll, &QAction::triggered, this, [this] { ChGroupAge->SetAll(true); });
    connect(PuAgeDeselectAll, &QAction::triggered, this, [this] { ChGroupAge->SetAll(false); });
    connect(PuYearsSelectAll, &QAction::triggered, this, [this] { ChGroupTranch->SetAll(true); });
    connect(PuYearsDeselectAll, &QAction::triggered, this, [this] { ChGroupTranch->SetAll(false); });

    connect(ChGroupSex, &TCheckGroup::Changed, this, &TFrmSexAgeSelect::GroupChanged);
    connect(ChGroupAge, &TCheckGroup::Changed, this, &TFrmSexAgeSelect::GroupChanged);
    connect(ChGroupTranch, &TCheckGroup::Changed, this, &TFrmSexAgeSelect::GroupChanged);

    resize(266, 486);
}

TFrmSexAgeSelect::~TFrmSexAgeSelect() = default;

bool TFrmSexAgeSelect::PracticeTranches() const
{
    // When this holds, the tranches are practices rather than years; both the group title and
    // TranchePaneText follow it.
    return Practice().fComparePractices;
}

// The bar keeps its buttons as made ("&Ok" and "A&fsluiten").
void TFrmSexAgeSelect::FormShow()
{
    const TSetting &s = Setting();
    const TPractice &p = Practice();
    QStringList ages;
    // Labels are five-year bands from 0, for example j = 2 gives "10-14", followed by "85+", so
    // the group has kBands items.
    for (int j = 0; j < kBands - 1; ++j)
        ages << QStringLiteral("%1-%2").arg(5 * j).arg(5 * j + 4);
    ages << QStringLiteral("85+");
    ChGroupAge->SetItems(ages);
    ChGroupAge->SetAll(true);
    MaskToCheckGroup(*ChGroupSex, s.fSexState);
    MaskToCheckGroup(*ChGroupAge, s.fAgeState);

    // SetItems drops the previous boxes, so the tranches come fresh from fPrakList on every show.
    ChGroupTranch->SetItems(p.fPrakList);
    ChGroupTranch->setTitle(PracticeTranches() ? QStringLiteral("Practices") : QStringLiteral("Years"));
    // For FRegType '6' with more than two tranches the third item is disabled; a stored tick on it
    // still stands.
    if (p.FRegType == QLatin1Char('6') && ChGroupTranch->Count() > 2)
        ChGroupTranch->SetItemEnabled(2, false);
    MaskToCheckGroup(*ChGroupTranch, s.fTranchState);
    // A dataframe without tranches (Serbia) has nothing to choose here.
    fPnRight->setVisible(ChGroupTranch->Count() > 0);

    CbBasePop->setChecked(s.fBasePopState);
    // For FRegType 'o' the box shows its stored state but cannot be changed.
    CbBasePop->setEnabled(p.FRegType != QLatin1Char('o'));

    // The tab chain is rebuilt here because SetItems created new age and tranche boxes.
    ChainTabOrder(ChGroupSex->Widgets() + ChGroupAge->Widgets() + QList<QWidget *>{CbBasePop} +
                  ChGroupTranch->Widgets() + QList<QWidget *>{BtOk, BtCancel});
    GroupChanged();
    adjustSize();
    // The dialog may grow to fit its items but never shrinks below 266 by 486 pixels.
    resize(std::max(width(), 266), std::max(height(), 486));
    CenterOnOwner();
    if (ChGroupAge->Count() > 0)
        ChGroupAge->Box(0)->setFocus();
}

// A population needs a sex, an age group and a year (when there are years).
void TFrmSexAgeSelect::GroupChanged()
{
    // With no tranches, the tranche group does not hold OK back.
    BtOk->setEnabled(ChGroupSex->AnyChecked() && ChGroupAge->AnyChecked() &&
                     (ChGroupTranch->Count() == 0 || ChGroupTranch->AnyChecked()));
}

void TFrmSexAgeSelect::BtOkClick()
{
    TSetting &s = Setting();
    // Age and tranche masks keep the whole 64-bit value; the sex mask is narrowed to int.
    s.fAgeState = CheckGroupToMask(*ChGroupAge);
    s.fSexState = int(CheckGroupToMask(*ChGroupSex));
    // A dataframe without tranches leaves the stored fTranchState as it was.
    if (ChGroupTranch->Count() > 0)
        s.fTranchState = CheckGroupToMask(*ChGroupTranch);
    s.fBasePopState = CbBasePop->isChecked();
    SetPanes(PopulationPaneText(s.fSexState, s.fAgeState, s.fBasePopState),
             TranchePaneText(Practice().fPrakList, s.fTranchState, PracticeTranches()));
    Practice().EmptyDenominators();
}

void TFrmSexAgeSelect::accept()
{
    // accept follows OK's state, so Enter cannot apply a population that OK would refuse.
    if (!BtOk->isEnabled())
        return;
    BtOkClick();
    TFrmStandard::accept();
}
