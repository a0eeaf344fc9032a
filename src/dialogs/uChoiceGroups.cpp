/*
 * Implements the check and radio group boxes of the selection dialogs, helpers that convert a
 * check group to and from a bit mask, and a tab-order helper. TCheckGroup keeps its boxes in
 * fBoxes in display order, so index i, bit i and the i-th widget in the layout all name the same
 * item. SetItems rebuilds the boxes and wires each toggle to Changed. TRadioGroup gives each
 * button its list index as its button-group id, so Clicked and ItemIndex report that index.
 */
#include "uChoiceGroups.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

void Tighten(QVBoxLayout *layout)
{
    layout->setContentsMargins(8, 4, 8, 6);
    layout->setSpacing(0);
}

}  // namespace

TCheckGroup::TCheckGroup(const QString &caption, QWidget *parent) : QGroupBox(caption, parent)
{
    fLayout = new QVBoxLayout(this);
    Tighten(fLayout);
    // The stretch stays last: SetItems inserts boxes before it, which keeps the items packed at
    // the top.
    fLayout->addStretch(1);
}

void TCheckGroup::SetItems(const QStringList &items)
{
    // Deleting the boxes also takes them out of the layout; callers restore ticks afterwards, as
    // FormShow does with MaskToCheckGroup.
    qDeleteAll(fBoxes);
    fBoxes.clear();
    for (const QString &text : items) {
        auto *box = new QCheckBox(text, this);
        // Names follow the group's name at the time of the call, for example "ChGroupSexItem1" for
        // the second sex item.
        box->setObjectName(objectName() + QStringLiteral("Item") + QString::number(fBoxes.size()));
        if (fItemHeight > 0)
            box->setFixedHeight(fItemHeight);
        // toggled also fires on changes made by the program, so SetAll and MaskToCheckGroup emit
        // Changed once for each box whose state really changes.
        connect(box, &QCheckBox::toggled, this, &TCheckGroup::Changed);
        fLayout->insertWidget(fBoxes.size(), box);
        fBoxes << box;
    }
}

QString TCheckGroup::ItemText(int index) const
{
    return fBoxes.at(index)->text();
}

bool TCheckGroup::Checked(int index) const
{
    return fBoxes.at(index)->isChecked();
}

void TCheckGroup::SetChecked(int index, bool on)
{
    fBoxes.at(index)->setChecked(on);
}

void TCheckGroup::SetAll(bool on)
{
    for (QCheckBox *box : fBoxes)
        box->setChecked(on);
}

bool TCheckGroup::ItemEnabled(int index) const
{
    return fBoxes.at(index)->isEnabled();
}

void TCheckGroup::SetItemEnabled(int index, bool on)
{
    fBoxes.at(index)->setEnabled(on);
}

bool TCheckGroup::AnyChecked() const
{
    for (const QCheckBox *box : fBoxes)
        if (box->isChecked())
            return true;
    return false;
}

void TCheckGroup::SetItemHeight(int height)
{
    fItemHeight = height;
    for (QCheckBox *box : fBoxes) {
        // A height of zero or less only lowers the minimum height of boxes that already exist.
        if (height > 0)
            box->setFixedHeight(height);
        else
            box->setMinimumHeight(0);
    }
}

QList<QWidget *> TCheckGroup::Widgets() const
{
    QList<QWidget *> widgets;
    for (QCheckBox *box : fBoxes)
        widgets << box;
    return widgets;
}

qint64 CheckGroupToMask(const TCheckGroup &group)
{
    // Example: with items 0 and 2 ticked, the mask is 1 | 4 = 5.
    qint64 mask = 0;
    for (int i = 0; i < group.Count(); ++i)
        if (group.Checked(i))
            mask |= qint64(1) << i;
    return mask;
}

void MaskToCheckGroup(TCheckGroup &group, qint64 mask)
{
    for (int i = 0; i < group.Count(); ++i)
        group.SetChecked(i, i < 63 && (mask >> i) & 1);
}

void ChainTabOrder(const QList<QWidget *> &widgets)
{
    // Each widget is linked to the next; with fewer than two widgets nothing changes.
    for (int i = 1; i < widgets.size(); ++i)
        QWidget::setTabOrder(widgets.at(i - 1), widgets.at(i));
}

// ---------------------------------------------------------------------------

TRadioGroup::TRadioGroup(const QString &caption, const QStringList &items, QWidget *parent)
    : QGroupBox(caption, parent), fGroup(new QButtonGroup(this))
{
    auto *layout = new QVBoxLayout(this);
    Tighten(layout);
    for (const QString &text : items) {
        auto *button = new QRadioButton(text, this);
        // The id is the button's index in fButtons, which is what ItemIndex and Clicked report.
        fGroup->addButton(button, fButtons.size());
        layout->addWidget(button);
        fButtons << button;
    }
    layout->addStretch(1);
    // idClicked comes only from user clicks, so SetItemIndex does not emit Clicked; FormShow calls
    // RgClick itself.
    connect(fGroup, &QButtonGroup::idClicked, this, &TRadioGroup::Clicked);
}

int TRadioGroup::ItemIndex() const
{
    // Before any button is checked, checkedId returns -1.
    return fGroup->checkedId();
}

void TRadioGroup::SetItemIndex(int index)
{
    // An out-of-range index leaves the current choice unchanged.
    if (index >= 0 && index < fButtons.size())
        fButtons.at(index)->setChecked(true);
}

QList<QWidget *> TRadioGroup::Widgets() const
{
    QList<QWidget *> widgets;
    for (QRadioButton *button : fButtons)
        widgets << button;
    return widgets;
}
