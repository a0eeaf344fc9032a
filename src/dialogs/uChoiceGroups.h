#pragma once

// The grouped choices of the selection dialogs: a group box of check boxes
// (a set of items, stored as a bit mask) and a group box of radio buttons
// (one item, stored as its index).

#include <QGroupBox>
#include <QList>
#include <QStringList>

class QButtonGroup;
class QCheckBox;
class QRadioButton;
class QVBoxLayout;

class TCheckGroup : public QGroupBox {
    Q_OBJECT
public:
    explicit TCheckGroup(const QString &caption, QWidget *parent = nullptr);

    // Replaces the items; all start unticked and enabled.
    void SetItems(const QStringList &items);
    int Count() const { return fBoxes.size(); }
    QCheckBox *Box(int index) const { return fBoxes.at(index); }
    QString ItemText(int index) const;
    bool Checked(int index) const;
    void SetChecked(int index, bool on);
    void SetAll(bool on);
    bool ItemEnabled(int index) const;
    void SetItemEnabled(int index, bool on);
    bool AnyChecked() const;
    // Height of every item's line in pixels (0: the style's own).
    void SetItemHeight(int height);
    // The items in display order, for the tab order.
    QList<QWidget *> Widgets() const;

signals:
    // An item was ticked or unticked, by the user or by the program.
    void Changed();

private:
    QVBoxLayout *fLayout;
    QList<QCheckBox *> fBoxes;
    int fItemHeight = 0;
};

// Bit i is set when item i is ticked.
qint64 CheckGroupToMask(const TCheckGroup &group);
// Ticks exactly the items whose bit is set.
void MaskToCheckGroup(TCheckGroup &group, qint64 mask);

// Tab moves through the widgets in the order given.
void ChainTabOrder(const QList<QWidget *> &widgets);

class TRadioGroup : public QGroupBox {
    Q_OBJECT
public:
    TRadioGroup(const QString &caption, const QStringList &items, QWidget *parent = nullptr);

    int Count() const { return fButtons.size(); }
    QRadioButton *Button(int index) const { return fButtons.at(index); }
    QList<QWidget *> Widgets() const;
    // The chosen item, -1 when none is.
    int ItemIndex() const;
    void SetItemIndex(int index);

signals:
    // The user clicked an item.
    void Clicked(int index);

private:
    QButtonGroup *fGroup;
    QList<QRadioButton *> fButtons;
};
