/*
 * A code list dialog whose nine selection types map by position to code types 20 to 28. Choosing a
 * type stores that code type in the current setting, reloads the grid from the registry, and
 * relabels the columns and side buttons from kTypes. FormShow picks the type from the setting, or
 * the one used last in this run, and ticks the setting's codes only when they are of a drug type.
 * The side buttons open the trade products or the ATC tree for the current row.
 */
#include "fDrugSelect.h"

#include "analyses/uCodeLists.h"
#include "dialogs/fDrugTree.h"
#include "dialogs/fGenDrugs.h"
#include "dialogs/uChoiceGroups.h"
#include "dialogs/uDialogMessages.h"
#include "main/fTopMain.h"
#include "state/uErrors.h"
#include "state/uSetting.h"
#include "windows/uGrid.h"
#include "windows/uGridFind.h"
#include "windows/uTopWindow.h"
#include "windows/uVulGrid.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QFontMetrics>
#include <QHeaderView>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>
#include <array>

namespace {

// One row per selection type: the combo text, the headers of grid columns 1 to 3, the widths of
// columns 0 to 3, and the caption of the trade-names button.
struct TDrugType {
    const char *item;
    const char *headers[3];
    int widths[4];  // 0: as loaded
    const char *genDrugsCaption;
};

// Order matters: index i is code type kFirstCodeType + i, index 1 hides the ATC tree button,
// indexes 1 and 2 carry the generic number in column 3, and indexes 3 and up are the ATC types of
// IsAtcType.
const std::array<TDrugType, 9> kTypes = {{
    {"Generic drugs", {"GpkNr", "Label", "ATC code"}, {20, 60, 160, 70}, "Trade &names"},
    {"Prk drugs", {"Prk nr", "Label", "Gen.nr"}, {20, 60, 160, 57}, "Ge&neric drugs"},
    {"Trade drugs", {"Trade nr", "Label", "Gen.nr"}, {20, 60, 160, 57}, "Generic &name"},
    {"ATC codes: complete", {"ATC code", "Label", ""}, {20, 66, 0, 0}, "Ge&neric drugs"},
    {"ATC codes: 7 characters", {"ATC code", "Label", ""}, {20, 66, 0, 0}, "Ge&neric drugs"},
    {"ATC codes: 5 characters", {"ATC code", "Label", ""}, {20, 66, 0, 0}, "Ge&neric drugs"},
    {"ATC codes: 4 characters", {"ATC code", "Label", ""}, {20, 66, 0, 0}, "Ge&neric drugs"},
    {"ATC codes: 3 characters", {"ATC code", "Label", ""}, {20, 66, 0, 0}, "Ge&neric drugs"},
    {"ATC codes: 1 characters", {"ATC code", "Label", ""}, {20, 66, 0, 0}, "Ge&neric drugs"},
}};

constexpr int kFirstCodeType = 20;

// The type chosen last in this run, for a dialog opened when no medication
// kind is current.
int gLastType = 0;

bool IsDrugCodeType(int codeType)
{
    // E.g. 20 gives index 0 and 28 gives index 8; 19 and 29 are not drug types.
    return codeType - kFirstCodeType >= 0 && codeType - kFirstCodeType < int(kTypes.size());
}

}  // namespace

TFrmDrugSelect::TFrmDrugSelect(QWidget *owner) : TFrmCodeListDialog(owner)
{
    setObjectName(QStringLiteral("FrmDrugSelect"));
    setWindowTitle(QStringLiteral("Select drug"));
    BtOk->setText(QStringLiteral("OK"));

    LbSelType = new QLabel(QStringLiteral("&Type of selection"), pnTop);
    LbSelType->setObjectName(QStringLiteral("LbSelType"));
    CbSelectType = new QComboBox(pnTop);
    CbSelectType->setObjectName(QStringLiteral("CbSelectType"));
    CbSelectType->setMaxVisibleItems(10);
    for (const TDrugType &type : kTypes)
        CbSelectType->addItem(QString::fromLatin1(type.item));
    LbSelType->setBuddy(CbSelectType);
    // Room for about twelve 'W' characters plus a margin.
    EdZoek->setFixedWidth(EdZoek->fontMetrics().horizontalAdvance(QLatin1Char('W')) * 12 + 12);
    TopLayout()->addWidget(LbSelType, 0, 0);
    TopLayout()->addWidget(CbSelectType, 0, 1, 1, 2);
    TopLayout()->addWidget(LbZoek, 1, 0);
    TopLayout()->addWidget(EdZoek, 1, 1);
    TopLayout()->setColumnStretch(2, 1);

    BtGenDrugs = new QPushButton(QStringLiteral("Trade &names"), PnBotRight);
    BtGenDrugs->setObjectName(QStringLiteral("BtGenDrugs"));
    BtGenDrugs->setAutoDefault(false);
    BtAtcTree = new QPushButton(QStringLiteral("ATC &tree"), PnBotRight);
    BtAtcTree->setObjectName(QStringLiteral("BtAtcTree"));
    BtAtcTree->setAutoDefault(false);
    SideLayout()->addWidget(BtGenDrugs);
    SideLayout()->addWidget(BtAtcTree);
    SideLayout()->addStretch(1);
    // The side buttons' captions change with the type: room for the longest.
    int side = 83;
    for (const TDrugType &type : kTypes) {
        BtGenDrugs->setText(QString::fromLatin1(type.genDrugsCaption));
        side = std::max(side, BtGenDrugs->sizeHint().width() + 8);
    }
    PnBotRight->setFixedWidth(side);
    GrLijst->SetColCount(4);
    // Starting widths; FitColumns applies each type's own widths.
    GrLijst->SetColWidths({22, 50, 318, 0});
    GrLijst->SetStretchLastColumn(false);

    ChainTabOrder({CbSelectType, EdZoek, GrLijst, BfFind, BtGenDrugs, BtAtcTree, BtOk, BtCancel});
    connect(CbSelectType, &QComboBox::activated, this, &TFrmDrugSelect::CbSelectTypeSelEndOk);
    connect(BtGenDrugs, &QPushButton::clicked, this, &TFrmDrugSelect::BtGenDrugsClick);
    connect(BtAtcTree, &QPushButton::clicked, this, &TFrmDrugSelect::BtAtcTreeClick);

    resize(477, 444);
}

TFrmDrugSelect::~TFrmDrugSelect() = default;

void TFrmDrugSelect::FormShow()
{
    const TSetting &s = Setting();
    // Taken before CbSelectTypeSelEndOk overwrites the setting's code type.
    fCodeTypeAtOpening = s.fCodeType;
    const bool current = IsDrugCodeType(s.fCodeType);
    const int index = current ? s.fCodeType - kFirstCodeType : gLastType;
    CbSelectType->setCurrentIndex(index);
    // Called directly, because setCurrentIndex does not emit activated.
    CbSelectTypeSelEndOk(index);
    // Only when the opening code type was a drug type, so codes of another kind are never ticked
    // in this list.
    if (current && !s.fIcpcList.isEmpty())
        TickCodes(s.fIcpcList);
    CenterOnOwner();
    TFrmStandard::FormShow();
}

void TFrmDrugSelect::CbSelectTypeSelEndOk(int index)
{
    // An out-of-range index, such as -1 from an empty combo, changes nothing.
    if (index < 0 || index >= int(kTypes.size()))
        return;
    fTyp = index;
    gLastType = index;
    if (CbSelectType->currentIndex() != index)
        CbSelectType->setCurrentIndex(index);
    // Changes the shared setting's code type at once, before OK or Cancel.
    Setting().fCodeType = kFirstCodeType + fTyp;
    const TDrugType &type = kTypes.at(index);
    EdZoek->clear();
    LbZoek->setText(IsAtcType() ? QStringLiteral("&Search ATC code") : QStringLiteral("&Search text"));
    // ATC searches are upper-cased as typed; product labels keep their case.
    SetSearchCase(IsAtcType() ? ecUpper : ecAsTyped);
    BtGenDrugs->setText(QString::fromLatin1(type.genDrugsCaption));
    // Hidden only for prescription products (index 1).
    BtAtcTree->setVisible(fTyp != 1);
    try {
        // On a load error the grid keeps only its header row and the message is shown; the headers
        // and widths below are still set.
        VulGrid(*GrLijst, CodeListStatement(kFirstCodeType + fTyp, Practice().FIcpcType), true);
    } catch (const ETallionError &error) {
        GrLijst->SetRowCount(1);
        ShowDialogError(this, error.Message());
    }
    // Set back to four columns after loading, so the header loop and FitColumns always have
    // columns 1 to 3.
    GrLijst->SetColCount(4);
    for (int c = 0; c < 3; ++c)
        GrLijst->SetCells(c + 1, 0, QString::fromLatin1(type.headers[c]));
    FitColumns();
    // ATC types sort by code in column 1, product types by label in column 2.
    GrLijst->SetSortColumn(IsAtcType() ? 1 : 2, Qt::AscendingOrder);
    UpdateSelectedText();
    EdZoek->setFocus();
}

// The widths of the type, the code column at least as wide as its header
// and the label column taking the room that is left; the fourth column of
// the ATC types is empty and stays out of sight.
void TFrmDrugSelect::FitColumns()
{
    const TDrugType &type = kTypes.at(fTyp);
    GrLijst->SetColWidth(0, type.widths[0]);
    // The header text width plus 24 px: if "Trade nr" measures 50 px, column 1 gets max(60, 74) =
    // 74.
    const int header = QFontMetrics(GrLijst->HeaderFont()).horizontalAdvance(GrLijst->Cells(1, 0)) + 24;
    GrLijst->SetColWidth(1, std::max(type.widths[1], header));
    if (IsAtcType()) {
        GrLijst->HideColumn(3);
    } else {
        GrLijst->UnHideColumn(3);
        GrLijst->SetColWidth(3, type.widths[3]);
    }
    // The label column takes whatever room is left.
    GrLijst->horizontalHeader()->setSectionResizeMode(2, QHeaderView::Stretch);
}

int TFrmDrugSelect::ListedCodeType() const
{
    return kFirstCodeType + fTyp;
}

// ATC codes: the first that contains the text; products: the first label
// that begins with it.
int TFrmDrugSelect::FindRow(const QString &text) const
{
    // Row 0 is the header. An ATC fragment may match anywhere, so "10B" finds "A10BA02", while a
    // product label must begin with the text.
    for (int r = 1; r <= GrLijst->LastDataRow(); ++r) {
        const bool found = IsAtcType() ? GrLijst->Cells(1, r).contains(text, Qt::CaseInsensitive)
                                       : GrLijst->Cells(2, r).startsWith(text, Qt::CaseInsensitive);
        if (found)
            return r;
    }
    return -1;
}

void TFrmDrugSelect::ListEnter()
{
    BtOkClick();
}

// Generic drugs: their trade products. Prescription and trade products:
// the trade products of their generic drug. ATC codes: the entries under
// the code.
void TFrmDrugSelect::BtGenDrugsClick()
{
    const int row = GrLijst->Row();
    if (row < 1 || row > GrLijst->LastDataRow())
        return;
    // Generic and ATC rows use their own code in column 1; prescription and trade rows (1, 2) use
    // the generic number in column 3. A blank or "0" number opens nothing.
    const QString code = GrLijst->Cells(fTyp == 1 || fTyp == 2 ? 3 : 1, row).trimmed();
    if (code.isEmpty() || code == QLatin1String("0"))
        return;
    TFrmGenDrugs window(this);
    // TFrmGenDrugs reads type 2 as an ATC prefix and any other type as a generic number.
    window.SetTypeNr(IsAtcType() ? 2 : 0);
    window.SetSelMed(code);
    window.exec();
}

// The current row in the ATC tree: the ATC code itself, or the generic
// product (of the trade product) under its ATC code.
void TFrmDrugSelect::BtAtcTreeClick()
{
    const int row = GrLijst->Row();
    TFrmDrugTree tree(this);
    // Without a valid row the tree gets no start and shows only the top groups.
    if (row >= 1 && row <= GrLijst->LastDataRow()) {
        if (IsAtcType())
            tree.SetStart(GrLijst->Cells(1, row), TFrmDrugTree::stAtcCode);
        else
            tree.SetStart(GrLijst->Cells(fTyp == 0 ? 1 : 3, row), TFrmDrugTree::stGenericProduct);
    }
    tree.exec();
}
