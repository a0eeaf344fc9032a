/*
 * Builds the comorbidity/comedication period dialog from kPeriods, whose order gives both
 * RgPeriod's items and their day counts. FormShow maps the stored fComorbPeriod back to an item,
 * and kAllCodesDays maps to the last item with the all-codes box ticked. RgClick runs then and
 * after every click in either radio group; it enables only the controls that mean something for
 * the chosen period. accept always stores the choices through BtOkClick and then closes.
 */
#include "fPeriodComed.h"

#include "dialogs/uChoiceGroups.h"
#include "state/uSetting.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>
#include <array>

namespace {

struct TPeriodItem {
    const char *item;
    int days;
};

// The array index is the RgPeriod item index; kSameDay and kTotalPeriod below index into it and
// must follow its order.
const std::array<TPeriodItem, 8> kPeriods = {{
    {"Same day", 0},
    {"Week (7)", 7},
    {"2 weeks (14)", 14},
    {"Month (30)", 30},
    {"3 months (91)", 91},
    {"6 months (182)", 182},
    {"Year (365)", 365},
    {"Total period", TFrmPeriodComed::kTotalPeriodDays},
}};

constexpr int kSameDay = 0;
constexpr int kTotalPeriod = 7;

}  // namespace

TFrmPeriodComed::TFrmPeriodComed(QWidget *owner) : TFrmStandard(owner)
{
    setObjectName(QStringLiteral("FrmPeriodComed"));
    SetStandardKind(1);
    setWindowTitle(QStringLiteral("Period for comorbidity/comedication"));

    CBoxPatient = new QCheckBox(QStringLiteral("Count each patient once"), this);
    CBoxPatient->setObjectName(QStringLiteral("CBoxPatient"));
    CBoxPatient->setChecked(true);
    CBoxAllCodes = new QCheckBox(QStringLiteral("When total period is chosen, multiple codes must all be present"), this);
    CBoxAllCodes->setObjectName(QStringLiteral("CBoxAllCodes"));
    QStringList periods;
    for (const TPeriodItem &period : kPeriods)
        periods << QString::fromLatin1(period.item);
    RgPeriod = new TRadioGroup(QStringLiteral("Period"), periods, this);
    RgPeriod->setObjectName(QStringLiteral("RgPeriod"));
    RgVoorNa = new TRadioGroup(QStringLiteral("Before/after"),
                               {QStringLiteral("Both before and after"), QStringLiteral("Before and on same day"),
                                QStringLiteral("After and on same day")},
                               this);
    RgVoorNa->setObjectName(QStringLiteral("RgVoorNa"));

    auto *groups = new QHBoxLayout;
    groups->setSpacing(6);
    groups->addWidget(RgPeriod);
    groups->addWidget(RgVoorNa, 0, Qt::AlignTop);
    auto *layout = new QVBoxLayout;
    layout->setContentsMargins(8, 8, 8, 8);
    layout->setSpacing(6);
    layout->addLayout(groups);
    layout->addWidget(CBoxAllCodes);
    layout->addWidget(CBoxPatient);
    layout->addStretch(1);
    ClientLayout()->addLayout(layout, 1);

    ChainTabOrder(RgPeriod->Widgets() + RgVoorNa->Widgets() + QList<QWidget *>{CBoxAllCodes, CBoxPatient, BtOk, BtCancel});

    connect(RgPeriod, &TRadioGroup::Clicked, this, &TFrmPeriodComed::RgClick);
    connect(RgVoorNa, &TRadioGroup::Clicked, this, &TFrmPeriodComed::RgClick);

    adjustSize();
    resize(std::max(width(), 360), std::max(height(), 262));
}

TFrmPeriodComed::~TFrmPeriodComed() = default;

int TFrmPeriodComed::PeriodDays(int index)
{
    // Any index outside the table, including -1 when no item is chosen, counts as the total
    // period.
    return index >= 0 && index < int(kPeriods.size()) ? kPeriods.at(index).days : kTotalPeriodDays;
}

// The bar keeps its buttons as made ("&Ok" and "A&fsluiten").
void TFrmPeriodComed::FormShow()
{
    const TSetting &s = Setting();
    // kAllCodesDays is stored instead of a day count when the all-codes box applied, so it
    // restores the total period with the box ticked.
    if (s.fComorbPeriod == kAllCodesDays) {
        RgPeriod->SetItemIndex(kTotalPeriod);
        CBoxAllCodes->setChecked(true);
    } else {
        CBoxAllCodes->setChecked(false);
        // A stored day count that matches no item, for example 60, falls back to the total period;
        // if two items shared a count, the later one would win.
        int index = kTotalPeriod;
        for (int i = 0; i < int(kPeriods.size()); ++i)
            if (kPeriods.at(i).days == s.fComorbPeriod)
                index = i;
        RgPeriod->SetItemIndex(index);
    }
    // RgClick runs before RgVoorNa is restored, so the side group's enabled state already fits the
    // restored period.
    RgClick();
    CBoxPatient->setChecked(s.fComorbPerPat);
    // The clamp puts an out-of-range stored side on the nearest item: 5 becomes 2 with three
    // items, and -1 becomes 0.
    RgVoorNa->SetItemIndex(std::clamp(s.fComorbVoorNa, 0, RgVoorNa->Count() - 1));
    CenterOnOwner();
}

// The all-codes box belongs to the total period; the side of the window
// means nothing for the same day or the total period.
void TFrmPeriodComed::RgClick()
{
    const int period = RgPeriod->ItemIndex();
    CBoxAllCodes->setEnabled(period == kTotalPeriod);
    // Leaving the total period unticks the box, so a tick cannot linger unseen for another period.
    if (period != kTotalPeriod)
        CBoxAllCodes->setChecked(false);
    RgVoorNa->setEnabled(period != kSameDay && period != kTotalPeriod);
}

void TFrmPeriodComed::BtOkClick()
{
    TSetting &s = Setting();
    // Examples: the total period with the box ticked stores 9999, without it 5000; "Month (30)"
    // stores 30.
    s.fComorbPeriod = CBoxAllCodes->isEnabled() && CBoxAllCodes->isChecked() ? kAllCodesDays
                                                                            : PeriodDays(RgPeriod->ItemIndex());
    // The side is stored even while RgVoorNa is disabled, so the last choice made there is kept.
    s.fComorbVoorNa = RgVoorNa->ItemIndex();
    s.fComorbPerPat = CBoxPatient->isChecked();
}

void TFrmPeriodComed::accept()
{
    BtOkClick();
    TFrmStandard::accept();
}
