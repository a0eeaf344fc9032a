/*
 * Picks laboratory and diagnostic investigation codes on the shared code-list dialog. A kind
 * chooser and an AUB chooser both trigger LoadList, which stores code type 30 plus the kind index
 * in Setting and fills the grid from LabCodeListStatement. FormShow saves the stored code type,
 * loads the list and ticks the saved codes only when the type still matches. Searching matches the
 * description text, and Enter in the list accepts and closes the dialog.
 */
#include "fLabSelect.h"

#include "analyses/uCodeLists.h"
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
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

// The kinds below give code types 30, 31 and 32, in order.
constexpr int kFirstCodeType = 30;
const char *const kKinds[] = {"Labtests and diagnostic", "Labtests", "Diagnostic investigations"};
// The chosen index, 0 to 3, goes to LabCodeListStatement as its second argument.
const char *const kAub[] = {"All (A, U and B)", "Request types (A)", "Result types (U)", "Both request and result (B)"};

}  // namespace

TFrmLabSelect::TFrmLabSelect(QWidget *owner) : TFrmCodeListDialog(owner)
{
    setObjectName(QStringLiteral("FrmLabSelect"));
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint);
    setWindowTitle(QStringLiteral("Select investigations"));
    BtOk->setText(QStringLiteral("OK"));

    LbType = new QLabel(QStringLiteral("&Type"), pnTop);
    LbType->setObjectName(QStringLiteral("LbType"));
    CbSelectType = new QComboBox(pnTop);
    CbSelectType->setObjectName(QStringLiteral("CbSelectType"));
    for (const char *kind : kKinds)
        CbSelectType->addItem(QString::fromLatin1(kind));
    LbType->setBuddy(CbSelectType);
    LbAub = new QLabel(QStringLiteral("&AUB"), pnTop);
    LbAub->setObjectName(QStringLiteral("LbAub"));
    LbAub->setToolTip(QStringLiteral("Select Request, Result of Both"));
    CbAub = new QComboBox(pnTop);
    CbAub->setObjectName(QStringLiteral("CbAub"));
    CbAub->setToolTip(LbAub->toolTip());
    for (const char *aub : kAub)
        CbAub->addItem(QString::fromLatin1(aub));
    LbAub->setBuddy(CbAub);
    EdZoek->setMaxLength(8);
    SetSearchCase(ecLower);
    TopLayout()->addWidget(LbType, 0, 0);
    TopLayout()->addWidget(CbSelectType, 0, 1);
    TopLayout()->addWidget(LbZoek, 1, 0);
    TopLayout()->addWidget(EdZoek, 1, 1);
    TopLayout()->addWidget(LbAub, 0, 2);
    TopLayout()->addWidget(CbAub, 0, 3);
    TopLayout()->setColumnStretch(1, 1);
    TopLayout()->setColumnStretch(3, 1);
    SideLayout()->addStretch(1);
    GrLijst->SetColWidths({22, 50, 262});

    const int codeType = Setting().fCodeType;
    // Worked example: a stored type of 31 selects index 1 (Labtests); any type outside 30 to 32
    // selects index 0.
    fTyp = codeType >= kFirstCodeType && codeType < kFirstCodeType + 3 ? codeType - kFirstCodeType : 0;
    CbSelectType->setCurrentIndex(fTyp);

    ChainTabOrder({CbSelectType, CbAub, EdZoek, GrLijst, BfFind, BtOk, BtCancel});
    connect(CbSelectType, &QComboBox::activated, this, &TFrmLabSelect::LoadList);
    connect(CbAub, &QComboBox::activated, this, &TFrmLabSelect::LoadList);

    resize(421, 480);
}

TFrmLabSelect::~TFrmLabSelect() = default;

void TFrmLabSelect::FormShow()
{
    const TSetting &s = Setting();
    fCodeTypeAtOpening = s.fCodeType;
    LoadList();
    // LoadList has just written 30 plus the chooser index, so codes are ticked only when the
    // stored type was already that value. A stored ICPC type of 3, for example, gives 30 and
    // nothing is ticked.
    if (s.fCodeType == fCodeTypeAtOpening && !s.fIcpcList.isEmpty())
        TickCodes(s.fIcpcList);
    CenterOnOwner();
    TFrmStandard::FormShow();
}

void TFrmLabSelect::LoadList()
{
    // qMax turns the -1 of an empty chooser into index 0.
    fTyp = qMax(0, CbSelectType->currentIndex());
    EdZoek->clear();
    Setting().fCodeType = kFirstCodeType + fTyp;
    try {
        VulGrid(*GrLijst, LabCodeListStatement(kFirstCodeType + fTyp, qMax(0, CbAub->currentIndex())), true);
    } catch (const ETallionError &error) {
        GrLijst->SetRowCount(1);
        ShowDialogError(this, error.Message());
    }
    // Sorted by the description column.
    GrLijst->SetSortColumn(2, Qt::AscendingOrder);
    UpdateSelectedText();
    EdZoek->setFocus();
}

int TFrmLabSelect::ListedCodeType() const
{
    return kFirstCodeType + fTyp;
}

int TFrmLabSelect::FindRow(const QString &text) const
{
    // Returns the first row whose description contains the text, in any case, or -1 when none
    // does.
    for (int r = 1; r <= GrLijst->LastDataRow(); ++r)
        if (GrLijst->Cells(2, r).contains(text, Qt::CaseInsensitive))
            return r;
    return -1;
}

void TFrmLabSelect::ListEnter()
{
    accept();
}
