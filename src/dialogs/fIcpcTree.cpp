/*
 * Shows the ICPC chapters as a tree filled on demand: chapters hold components (ranges of code
 * numbers), and components hold the codes read from the practice's ICPC table. An unopened node
 * gets a placeholder child so it shows as expandable, and TreeViewExpanding replaces the
 * placeholder with real children on first expand. FillChapters fills the chapter and component of
 * FSelCode at once and moves to that code. Each item stores its node kind, chapter letter and
 * component number in item data roles, which the expanding code reads back.
 */
#include "fIcpcTree.h"

#include "data/Datamod.h"
#include "dialogs/uDialogMessages.h"
#include "state/uErrors.h"
#include "state/uSetting.h"

#include <QTreeWidget>

#include <array>

namespace {

struct TChapter {
    char letter;
    const char *title;
};

// The order here is the order of the top-level nodes.
const std::array<TChapter, 17> kChapters = {{
    {'A', "General and unspecified"},
    {'B', "Blood and blood-forming organs and lymphatics"},
    {'D', "Digestive"},
    {'F', "Eye"},
    {'H', "Ear"},
    {'K', "Circulatory"},
    {'L', "Musculoskeletal"},
    {'N', "Neurological"},
    {'P', "Psychological"},
    {'R', "Respiratory"},
    {'S', "Skin"},
    {'T', "Endocrine, metabolic and nutritional"},
    {'U', "Urological"},
    {'W', "Pregnancy, chlid-bearing, family planning"},
    {'X', "Female genital (including breasts)"},
    {'Y', "Male genital"},
    {'Z', "Social problems"},
}};

struct TComponent {
    const char *title;
    int highest;  // the highest code number; the lowest is one above the previous
};

// Worked ranges: component 1 covers 1 to 29, component 2 covers 30 to 49 and component 7 covers 70
// to 99.
const std::array<TComponent, 7> kComponents = {{
    {"Symptoms and complaints", 29},
    {"Diagnostic, screening and preventive procedures", 49},
    {"Treatment, procedures and medication", 59},
    {"Test results", 61},
    {"Administrative", 62},
    {"Referrals and other reasons for encounter", 69},
    {"Diagnosis/disease", 99},
}};

// Roles of the node data: the kind of node, the chapter letter and the
// component number.
constexpr int kKindRole = Qt::UserRole;
constexpr int kChapterRole = Qt::UserRole + 1;
constexpr int kComponentRole = Qt::UserRole + 2;
// The kind tells TreeViewExpanding whether a node gets components, codes or nothing.
enum TNodeKind { nkChapter, nkComponent, nkCode, nkPlaceholder };

int ComponentCount(QChar letter)
{
    // Chapter Z gets six components, so the last component, Diagnosis/disease, is not added under
    // it.
    return letter == QLatin1Char('Z') ? 6 : 7;
}

int Lowest(int component)
{
    // Worked example: Lowest(3) is the highest number of component 2 (49) plus one, 50. at()
    // throws for a component outside 1 to 7.
    return component == 1 ? 1 : kComponents.at(component - 2).highest + 1;
}

int Highest(int component)
{
    // Highest(3) is 59.
    return kComponents.at(component - 1).highest;
}

// The component of a code number: the first whose highest number reaches it.
int ComponentOf(int number)
{
    for (int i = 0; i < int(kComponents.size()); ++i)
        if (kComponents.at(i).highest >= number)
            return i + 1;
    return 0;
}

// A placeholder child: the node shows as expandable until it is opened.
void AddPlaceholder(QTreeWidgetItem *node, const QString &text)
{
    auto *placeholder = new QTreeWidgetItem(node, {text});
    placeholder->setData(0, kKindRole, nkPlaceholder);
}

bool HasPlaceholder(const QTreeWidgetItem *node)
{
    // A node still awaiting its children is recognised by its first child's kind.
    return node->childCount() > 0 && node->child(0)->data(0, kKindRole).toInt() == nkPlaceholder;
}

QString CodeText(QChar letter, int number)
{
    // Worked example: letter K and number 5 give "K05"; the number is zero-padded to two digits.
    return QString(letter) + QStringLiteral("%1").arg(number, 2, 10, QLatin1Char('0'));
}

}  // namespace

TFrmIcpcTree::TFrmIcpcTree(QWidget *owner) : TFrmStandard(owner)
{
    setObjectName(QStringLiteral("FrmIcpcTree"));
    SetStandardKind(1);
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint);
    setWindowTitle(QStringLiteral("Structure ICPC"));

    TreeView = new QTreeWidget(this);
    TreeView->setObjectName(QStringLiteral("TreeView"));
    TreeView->setHeaderHidden(true);
    TreeView->setColumnCount(1);
    TreeView->setIndentation(19);
    TreeView->setUniformRowHeights(true);
    TreeView->setStyleSheet(QStringLiteral("QTreeView::item { min-height: 16px; }"));
    TreeView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ClientLayout()->addWidget(TreeView, 1);

    // itemExpanded fires after the node opens, and the children are added then.
    connect(TreeView, &QTreeWidget::itemExpanded, this, &TFrmIcpcTree::TreeViewExpanding);

    resize(446, 520);
}

TFrmIcpcTree::~TFrmIcpcTree() = default;

// The bar keeps its buttons as made ("&Ok" and "A&fsluiten").
void TFrmIcpcTree::FormShow()
{
    FillChapters();
    CenterOnOwner();
}

void TFrmIcpcTree::FillChapters()
{
    TreeView->clear();
    // An empty code gives a null character, which matches no chapter.
    const QChar selChapter = FSelCode.isEmpty() ? QChar() : FSelCode.at(0).toUpper();
    bool numberOk = false;
    // Worked example: "K86.01" gives "86", then 86 and component 7; "K8" gives a one-character
    // number, so no component is opened.
    const int number = FSelCode.mid(1, 2).toInt(&numberOk);
    const int selComponent = numberOk && FSelCode.mid(1, 2).size() == 2 ? ComponentOf(number) : 0;

    QTreeWidgetItem *selNode = nullptr;
    for (const TChapter &chapter : kChapters) {
        const QChar letter = QLatin1Char(chapter.letter);
        auto *node = new QTreeWidgetItem(TreeView, {QString(letter) + QLatin1Char(' ') + QString::fromLatin1(chapter.title)});
        node->setData(0, kKindRole, nkChapter);
        node->setData(0, kChapterRole, QString(letter));
        if (letter == selChapter) {
            // The chosen chapter gets real components at once; only the component of the code also
            // gets its codes.
            AddComponents(node, selComponent);
            selNode = node;
        } else {
            AddPlaceholder(node, QStringLiteral("."));
        }
    }
    // The first chapter is current unless the code is found below.
    TreeView->setCurrentItem(TreeView->topLevelItem(0));

    // Open the way to the code itself when the table has it.
    if (!selNode || selComponent < 1 || selComponent > selNode->childCount())
        return;
    QTreeWidgetItem *component = selNode->child(selComponent - 1);
    selNode->setExpanded(true);
    component->setExpanded(true);
    for (int i = 0; i < component->childCount(); ++i) {
        QTreeWidgetItem *code = component->child(i);
        // The text must start with the code and a space, so "K86" does not match "K86.01". If the
        // codes could not be read, only the placeholder is there, and it never matches.
        if (code->text(0).startsWith(FSelCode.toUpper() + QLatin1Char(' '))) {
            TreeView->setCurrentItem(code);
            TreeView->scrollToItem(code, QAbstractItemView::PositionAtCenter);
            break;
        }
    }
}

void TFrmIcpcTree::AddComponents(QTreeWidgetItem *chapter, int openComponent)
{
    const QChar letter = chapter->data(0, kChapterRole).toString().at(0);
    for (int c = 1; c <= ComponentCount(letter); ++c) {
        auto *node = new QTreeWidgetItem(chapter, {QString::fromLatin1(kComponents.at(c - 1).title)});
        node->setData(0, kKindRole, nkComponent);
        node->setData(0, kChapterRole, QString(letter));
        node->setData(0, kComponentRole, c);
        // When the codes cannot be read, the node gets a placeholder instead, so a later expand
        // tries again.
        if (c == openComponent && AddCodes(node))
            continue;
        AddPlaceholder(node, QString::number(c));
    }
}

bool TFrmIcpcTree::AddCodes(QTreeWidgetItem *component)
{
    const QChar letter = component->data(0, kChapterRole).toString().at(0);
    const int c = component->data(0, kComponentRole).toInt();
    // Codes may carry an extension after the three characters ("K86.01").
    const QString sql = QStringLiteral("select code,title from ") + Practice().IcpcTable()
        + QStringLiteral(" where left(code,3) between ") + SqlQuoted(CodeText(letter, Lowest(c)))
        + QStringLiteral(" and ") + SqlQuoted(CodeText(letter, Highest(c))) + QStringLiteral(" order by code");
    TQueryTable codes;
    try {
        codes = Dm().Fetch(sql);
    } catch (const ETallionError &error) {
        ShowDialogError(this, error.Message());
        return false;
    }
    for (const QStringList &row : codes.rows) {
        // A row with fewer columns gives empty text for the missing ones.
        auto *node = new QTreeWidgetItem(component, {row.value(0) + QLatin1Char(' ') + row.value(1)});
        node->setData(0, kKindRole, nkCode);
    }
    return true;
}

void TFrmIcpcTree::TreeViewExpanding(QTreeWidgetItem *node)
{
    if (!HasPlaceholder(node))
        return;
    const int kind = node->data(0, kKindRole).toInt();
    if (kind == nkChapter) {
        // For a chapter, the placeholder is removed before the components are added.
        delete node->takeChild(0);
        AddComponents(node, 0);
        return;
    }
    if (kind != nkComponent)
        return;
    // The placeholder stays when the table cannot be read, so the user can
    // try again.
    if (!AddCodes(node)) {
        node->setExpanded(false);
        return;
    }
    // The new codes were appended after the placeholder, so the placeholder is still child 0 when
    // it is removed.
    delete node->takeChild(0);
}
