#pragma once

// TFrmDrugTree: the ATC classification as a tree, "code label" per node,
// read from the registry one level at a time as the user opens the nodes;
// under a code its generic products. It opens on a start code: an ATC code
// (type 0) or a generic product number (type 1, opened at the product under
// its ATC code); without a start code (or with one the registry does not
// know) it shows the top groups.

#include "windows/fStandard.h"

class QLabel;
class QTreeWidget;
class QTreeWidgetItem;

class TFrmDrugTree : public TFrmStandard {
    Q_OBJECT
public:
    enum TStartType { stAtcCode = 0, stGenericProduct = 1, stNone = 2 };

    explicit TFrmDrugTree(QWidget *owner = nullptr);
    ~TFrmDrugTree() override;

    void SetStart(const QString &code, int typeNr);

    // The node text of the current node.
    QString CurrentText() const;
    // The bottom bar's note (why the tree did not open on the start code).
    QString Note() const;

    QTreeWidget *TreeView;

protected:
    void FormShow() override;

private:
    void FillTop();
    void TreeViewExpanding(QTreeWidgetItem *node);
    bool AddChildren(QTreeWidgetItem *parent, const QString &code);
    void OpenOn(const QString &atcCode, const QString &product);
    QTreeWidgetItem *ChildWithCode(QTreeWidgetItem *parent, const QString &code, bool product) const;

    QLabel *fLbNote;
    QString fCode;
    int fTypeNr = stNone;
};
