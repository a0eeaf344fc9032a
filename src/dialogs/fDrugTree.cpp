/*
 * A lazily loaded ATC tree. Each item keeps its code and kind in data roles, and a node with
 * children gets one placeholder child until it is first expanded. On that first expand the
 * placeholder is removed and the real children are read. FormShow fills the top level and then,
 * for a start code, opens the path down to the code and to a generic product under it. When the
 * path breaks off, it writes a note.
 */
#include "fDrugTree.h"

#include "analyses/uAtcTree.h"
#include "data/Datamod.h"
#include "dialogs/uDialogMessages.h"
#include "state/uErrors.h"

#include <QLabel>
#include <QTreeWidget>

namespace {

constexpr int kCodeRole = Qt::UserRole;
constexpr int kKindRole = Qt::UserRole + 1;
// nkPlaceholder marks the dummy "+" child that gives a closed node its expander.
enum TNodeKind { nkCode, nkProduct, nkPlaceholder };

bool HasPlaceholder(const QTreeWidgetItem *node)
{
    // A placeholder is only ever added as the first and only child, so checking child 0 is enough.
    return node->childCount() > 0 && node->child(0)->data(0, kKindRole).toInt() == nkPlaceholder;
}

}  // namespace

TFrmDrugTree::TFrmDrugTree(QWidget *owner) : TFrmStandard(owner)
{
    setObjectName(QStringLiteral("FrmDrugTree"));
    SetStandardKind(1);
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint);
    setWindowTitle(QStringLiteral("Tree of drugs in ATC classification"));

    TreeView = new QTreeWidget(this);
    TreeView->setObjectName(QStringLiteral("TreeView"));
    TreeView->setHeaderHidden(true);
    TreeView->setColumnCount(1);
    TreeView->setIndentation(19);
    TreeView->setUniformRowHeights(true);
    TreeView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ClientLayout()->addWidget(TreeView, 1);

    fLbNote = new QLabel(this);
    fLbNote->setObjectName(QStringLiteral("LbNote"));
    AddToBottomBar(fLbNote);

    connect(TreeView, &QTreeWidget::itemExpanded, this, &TFrmDrugTree::TreeViewExpanding);
    resize(528, 560);
}

TFrmDrugTree::~TFrmDrugTree() = default;

void TFrmDrugTree::SetStart(const QString &code, int typeNr)
{
    fCode = code.trimmed();
    fTypeNr = typeNr;
}

QString TFrmDrugTree::CurrentText() const
{
    const QTreeWidgetItem *node = TreeView->currentItem();
    return node ? node->text(0) : QString();
}

QString TFrmDrugTree::Note() const
{
    return fLbNote->text();
}

// The bar keeps its buttons as made; either closes the tree.
void TFrmDrugTree::FormShow()
{
    FillTop();
    fLbNote->clear();
    try {
        if (fTypeNr == stGenericProduct && !fCode.isEmpty()) {
            // A generic product is first mapped to its ATC code; an empty answer leaves the tree
            // at the top groups with a note.
            const QString atc = Dm().Gpk2Atc(fCode).trimmed();
            if (atc.isEmpty())
                fLbNote->setText(QStringLiteral("Generic product %1 has no ATC code").arg(fCode));
            else
                OpenOn(atc, fCode);
        } else if (fTypeNr == stAtcCode && !fCode.isEmpty()) {
            OpenOn(fCode, QString());
        }
    } catch (const ETallionError &error) {
        ShowDialogError(this, error.Message());
    }
    CenterOnOwner();
}

void TFrmDrugTree::FillTop()
{
    TreeView->clear();
    AddChildren(TreeView->invisibleRootItem(), QString());
    // The first top group becomes current, so a start code that is not found still leaves a
    // selection.
    if (TreeView->topLevelItemCount() > 0)
        TreeView->setCurrentItem(TreeView->topLevelItem(0));
}

bool TFrmDrugTree::AddChildren(QTreeWidgetItem *parent, const QString &code)
{
    QVector<TAtcNode> nodes;
    try {
        nodes = AtcChildren(code);
    } catch (const ETallionError &error) {
        ShowDialogError(this, error.Message());
        // On a load error the parent gets no children. An expanded node has already lost its
        // placeholder, so it stays empty.
        return false;
    }
    for (const TAtcNode &child : nodes) {
        auto *node = new QTreeWidgetItem(parent, {child.Text()});
        node->setData(0, kCodeRole, child.code);
        node->setData(0, kKindRole, child.product ? nkProduct : nkCode);
        if (child.hasChildren) {
            auto *placeholder = new QTreeWidgetItem(node, {QStringLiteral("+")});
            placeholder->setData(0, kKindRole, nkPlaceholder);
        }
    }
    return true;
}

void TFrmDrugTree::TreeViewExpanding(QTreeWidgetItem *node)
{
    if (!HasPlaceholder(node))
        return;
    // The placeholder goes before loading so it is not listed among the real children; a node
    // without one was loaded already and is left alone.
    delete node->takeChild(0);
    AddChildren(node, node->data(0, kCodeRole).toString());
}

QTreeWidgetItem *TFrmDrugTree::ChildWithCode(QTreeWidgetItem *parent, const QString &code, bool product) const
{
    for (int i = 0; i < parent->childCount(); ++i) {
        QTreeWidgetItem *child = parent->child(i);
        // The kind must match as well as the code, which is compared without regard to case.
        if ((child->data(0, kKindRole).toInt() == nkProduct) == product &&
            child->data(0, kCodeRole).toString().compare(code, Qt::CaseInsensitive) == 0)
            return child;
    }
    return nullptr;
}

// Opens the nodes on the way to the code (and the product under it) and
// makes the last one found current.
void TFrmDrugTree::OpenOn(const QString &atcCode, const QString &product)
{
    const QStringList path = AtcPath(atcCode);
    QTreeWidgetItem *parent = TreeView->invisibleRootItem();
    QTreeWidgetItem *found = nullptr;
    for (const QString &code : path) {
        // Expanding the previous node loads its children through TreeViewExpanding, so the next
        // ChildWithCode can find the next level.
        if (found)
            found->setExpanded(true);
        QTreeWidgetItem *node = ChildWithCode(parent, code, false);
        if (!node)
            break;
        found = node;
        parent = node;
    }
    // True only when the last node found carries atcCode itself; if the walk stops at a shorter
    // prefix, the note is written and that prefix becomes current.
    const bool whole = found && found->data(0, kCodeRole).toString().compare(atcCode, Qt::CaseInsensitive) == 0;
    if (!product.isEmpty() && whole) {
        // Expanding loads the code's products so that the product can be looked for among them.
        found->setExpanded(true);
        if (QTreeWidgetItem *leaf = ChildWithCode(found, product, true))
            found = leaf;
    }
    if (!whole)
        fLbNote->setText(QStringLiteral("%1 is not in the ATC classification").arg(atcCode));
    if (found) {
        TreeView->setCurrentItem(found);
        TreeView->scrollToItem(found, QAbstractItemView::PositionAtCenter);
    }
}
