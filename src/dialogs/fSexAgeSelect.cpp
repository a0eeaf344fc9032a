#include "fSexAgeSelect.h"

#include "dialogs/uChoiceGroups.h"
#include "main/fTopMain.h"
#include "state/uSetting.h"

#include <QAction>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpression>
#include <QVBoxLayout>

namespace {

constexpr int kAgeItemHeight = 15;
constexpr int kTranchItemHeight = 21;

// Runs of consecutive indexes [first, last] whose bit is set.
QList<QPair<int, int>> Runs(qint64 mask, int count)
{
    QList<QPair<int, int>> runs;
    for (int i = 0; i < count; ++i) {
        if (!((mask >> i) & 1))
            continue;
        if (!runs.isEmpty() && runs.last().second == i - 1)
            runs.last().second = i;
        else
            runs.append({i, i});
    }
    return runs;
}

QString RunText(int from, int to)
{
    return from == to ? QString::number(from) : QStringLiteral("%1-%2").arg(from).arg(to);
}

// A year label, "1997" or "1985-1994", as its first and last year.
bool YearSpan(const QString &label, int &from, int &to)
{
    static const QRegularExpression span(QStringLiteral("^(\\d{4})(?:-(\\d{4}))?$"));
    const QRegularExpressionMatch match = span.match(label.trimmed());
    if (!match.hasMatch())
        return false;
    from = match.captured(1).toInt();
    to = match.captured(2).isEmpty() ? from : match.captured(2).toInt();
    return true;
}

QString YearsText(const QStringList &labels, qint64 mask)
{
    QStringList parts;
    int from = 0;
    int to = 0;
    bool open = false;
    for (int i = 0; i < labels.size(); ++i) {
        if (!((mask >> i) & 1))
            continue;
        int first = 0;
        int last = 0;
        if (!YearSpan(labels.at(i), first, last)) {
            if (open)
                parts << RunText(from, to);
            open = false;
            parts << labels.at(i);
            continue;
        }
        if (open && first == to + 1) {
            to = last;
            continue;
        }
        if (open)
            parts << RunText(from, to);
        from = first;
        to = last;
        open = true;
    }
    if (open)
        parts << RunText(from, to);
    return parts.join(QLatin1Char(','));
}

void SetPanes(const QString &population, const QString &tranches)
{
    if (TFrmTopMain *main = FrmTopMain()) {
        main->SetPanePat(population);
        main->SetPaneTranch(tranches);
        return;
    }
    Setting().fPanePat = population;
    Setting().fPaneTranch = tranches;
}

}  // namespace

QString PopulationPaneText(int sexState, qint64 ageState, bool basePop)
{
    QString text;
    if ((sexState & 3) == 1)
        text = QStringLiteral("M");
    else if ((sexState & 3) == 2)
        text = QStringLiteral("F");
    if ((ageState & kAllAgeBands) != kAllAgeBands) {
        QStringList groups;
        for (const auto &run : Runs(ageState, kBands)) {
            if (run.second == kBands - 1)
                groups << QString::number(5 * run.first) + QLatin1Char('+');
            else
                groups << QStringLiteral("%1-%2").arg(5 * run.first).arg(5 * run.second + 4);
        }
        text += groups.join(QLatin1Char(','));
    }
    if (basePop)
        text += QStringLiteral(" b");
    return text;
}

QString TranchePaneText(const QStringList &labels, qint64 tranchState, bool practices)
{
    const int n = labels.size();
    if (n == 0 || n > 62)
        return QString();
    const qint64 all = (qint64(1) << n) - 1;
    const qint64 mask = tranchState & all;
    if (mask == all || mask == 0)
        return QString();
    if (!practices)
        return YearsText(labels, mask);
    QStringList parts;
    int selected = 0;
    for (const auto &run : Runs(mask, n)) {
        parts << RunText(run.first + 1, run.second + 1);
        selected += run.second - run.first + 1;
    }
    return (selected == 1 ? QStringLiteral("practice ") : QStringLiteral("practices ")) + parts.join(QLatin1Char(','));
}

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
    ChGroupAge->setContextMenuPolicy(Qt::CustomContextMenu);
    ChGroupTranch->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(ChGroupAge, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &pos) { PuMenuAge->popup(ChGroupAge->mapToGlobal(pos)); });
    connect(ChGroupTranch, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &pos) { PuMenuYears->popup(ChGroupTranch->mapToGlobal(pos)); });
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
    return Practice().fComparePractices;
}

// The bar keeps its buttons as made ("&Ok" and "A&fsluiten").
void TFrmSexAgeSelect::FormShow()
{
    const TSetting &s = Setting();
    const TPractice &p = Practice();
    QStringList ages;
    for (int j = 0; j < kBands - 1; ++j)
        ages << QStringLiteral("%1-%2").arg(5 * j).arg(5 * j + 4);
    ages << QStringLiteral("85+");
    ChGroupAge->SetItems(ages);
    ChGroupAge->SetAll(true);
    MaskToCheckGroup(*ChGroupSex, s.fSexState);
    MaskToCheckGroup(*ChGroupAge, s.fAgeState);

    ChGroupTranch->SetItems(p.fPrakList);
    ChGroupTranch->setTitle(PracticeTranches() ? QStringLiteral("Practices") : QStringLiteral("Years"));
    if (p.FRegType == QLatin1Char('6') && ChGroupTranch->Count() > 2)
        ChGroupTranch->SetItemEnabled(2, false);
    MaskToCheckGroup(*ChGroupTranch, s.fTranchState);
    // A dataframe without tranches (Serbia) has nothing to choose here.
    fPnRight->setVisible(ChGroupTranch->Count() > 0);

    CbBasePop->setChecked(s.fBasePopState);
    CbBasePop->setEnabled(p.FRegType != QLatin1Char('o'));

    ChainTabOrder(ChGroupSex->Widgets() + ChGroupAge->Widgets() + QList<QWidget *>{CbBasePop} +
                  ChGroupTranch->Widgets() + QList<QWidget *>{BtOk, BtCancel});
    GroupChanged();
    adjustSize();
    resize(std::max(width(), 266), std::max(height(), 486));
    CenterOnOwner();
    if (ChGroupAge->Count() > 0)
        ChGroupAge->Box(0)->setFocus();
}

// A population needs a sex, an age group and a year (when there are years).
void TFrmSexAgeSelect::GroupChanged()
{
    BtOk->setEnabled(ChGroupSex->AnyChecked() && ChGroupAge->AnyChecked() &&
                     (ChGroupTranch->Count() == 0 || ChGroupTranch->AnyChecked()));
}

void TFrmSexAgeSelect::BtOkClick()
{
    TSetting &s = Setting();
    s.fAgeState = CheckGroupToMask(*ChGroupAge);
    s.fSexState = int(CheckGroupToMask(*ChGroupSex));
    if (ChGroupTranch->Count() > 0)
        s.fTranchState = CheckGroupToMask(*ChGroupTranch);
    s.fBasePopState = CbBasePop->isChecked();
    SetPanes(PopulationPaneText(s.fSexState, s.fAgeState, s.fBasePopState),
             TranchePaneText(Practice().fPrakList, s.fTranchState, PracticeTranches()));
    Practice().EmptyDenominators();
}

void TFrmSexAgeSelect::accept()
{
    if (!BtOk->isEnabled())
        return;
    BtOkClick();
    TFrmStandard::accept();
}
