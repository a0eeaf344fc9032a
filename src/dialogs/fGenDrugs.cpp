/*
 * Lists the generic drugs under an ATC code prefix (type 2), or the trade products of a generic
 * number (any other type). Each row shows a label and a hidden second column; rows whose hidden
 * column holds 1 are red, and the footer shows the row count. The window then sizes itself to the
 * longest label, capped by the primary screen, and centres on it. The toolbar button opens the ATC
 * tree at the same code.
 */
#include "fGenDrugs.h"

#include "data/Datamod.h"
#include "dialogs/fDrugTree.h"
#include "dialogs/uDialogMessages.h"
#include "state/uErrors.h"
#include "state/uSetting.h"
#include "windows/uGrid.h"
#include "windows/uVulGrid.h"

#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QScrollBar>
#include <QToolBar>
#include <QToolButton>

TFrmGenDrugs::TFrmGenDrugs(QWidget *owner) : TFrmStandard(owner)
{
    setObjectName(QStringLiteral("FrmGenDrugs"));
    SetStandardKind(1);
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint);
    setWindowTitle(QStringLiteral("ATC structure"));

    Toolbar = new QToolBar(this);
    Toolbar->setObjectName(QStringLiteral("Toolbar"));
    Toolbar->setFixedHeight(29);
    BtBoom = new QToolButton(Toolbar);
    BtBoom->setObjectName(QStringLiteral("BtBoom"));
    BtBoom->setText(QStringLiteral("&ATC tree"));
    BtBoom->setToolTip(QStringLiteral("View the code in the ATC classification"));
    Toolbar->addWidget(BtBoom);
    Toolbar->addSeparator();
    LbSel = new QLabel(Toolbar);
    LbSel->setObjectName(QStringLiteral("LbSel"));
    Toolbar->addWidget(LbSel);
    ClientLayout()->addWidget(Toolbar);

    GrLijst = new TGrid(this);
    GrLijst->setObjectName(QStringLiteral("GrLijst"));
    GrLijst->SetFloatingFooter(true);
    GrLijst->SetStretchLastColumn(true);
    ClientLayout()->addWidget(GrLijst, 1);

    connect(BtBoom, &QToolButton::clicked, this, &TFrmGenDrugs::BtBoomClick);
    resize(300, 400);
}

TFrmGenDrugs::~TFrmGenDrugs() = default;

// The bar keeps its buttons as made; either closes the window.
void TFrmGenDrugs::FormShow()
{
    QString sql;
    try {
        if (FTypeNr == 2) {
            setWindowTitle(QStringLiteral("Generic drugs for ATC code ") + FSelMed);
            LbSel->setText(Dm().AtcLab(FSelMed));
            // The trailing % makes every code that starts with FSelMed match, e.g. "A10" takes in
            // A10A and A10B codes.
            sql = QStringLiteral("select atomsn as label,mutcode from atccode where atcode like ") +
                  SqlQuoted(FSelMed + QLatin1Char('%')) + QStringLiteral(" order by 1");
        } else {
            setWindowTitle(QStringLiteral("Tradenames for generic drug ") + FSelMed);
            LbSel->setText(Dm().GpkLab(FSelMed));
            sql = QStringLiteral("select tekst as Label,mutcode from hpknew where gpknr=") + SqlNumberOrQuoted(FSelMed) +
                  QStringLiteral(" order by 1");
        }
        VulGrid(*GrLijst, sql, false);
    } catch (const ETallionError &error) {
        // After a failed load only the header row is left, so rows below is 0 and the window gets
        // its smallest height.
        GrLijst->SetRowCount(1);
        ShowDialogError(this, error.Message());
    }
    // Column 1 holds mutcode, used only for the red colouring below.
    GrLijst->HideColumn(1);
    GrLijst->SetSortColumn(0, Qt::AscendingOrder);
    const int rows = GrLijst->LastDataRow();
    for (int r = 1; r <= rows; ++r)
        if (GrLijst->Cells(1, r).trimmed() == QLatin1String("1"))
            GrLijst->SetRowTextColor(r, Qt::red);
    if (GrLijst->FooterRow() > 0)
        GrLijst->SetCells(0, GrLijst->FooterRow(), QString::number(rows));

    // Wide enough for the longest label (300 px at least).
    GrLijst->AutoSizeColumn(0);
    // The label column, the vertical scroll bar, both frame sides, the layout margins and 8 px:
    // e.g. 250 + 15 + 2 + 22 + 8 = 297, which the max below raises to 300.
    const int wanted = GrLijst->ColWidth(0) + GrLijst->verticalScrollBar()->sizeHint().width() + 2 * GrLijst->frameWidth() +
                       ClientLayout()->contentsMargins().left() + ClientLayout()->contentsMargins().right() + 8;
    int width = std::max(300, wanted);
    // One default row height per data row, plus 35, the toolbar and the bottom bar: 20 rows of 18
    // px with a 29 px toolbar and a 40 px bar give 360 + 35 + 29 + 40 = 464.
    int height = rows * GrLijst->DefaultRowHeight() + 35 + Toolbar->height() + PnBottom->sizeHint().height();
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        height = std::min(height, screen->availableGeometry().height());
        width = std::min(width, screen->availableGeometry().width());
        resize(width, height);
        // Centred with the full screen size, while the size is capped by the available area.
        move((screen->geometry().width() - width) / 2, (screen->geometry().height() - height) / 2);
    } else {
        resize(width, height);
    }
}

void TFrmGenDrugs::BtBoomClick()
{
    TFrmDrugTree tree(this);
    // Type 2 codes open as ATC codes; any other opens as a generic product.
    tree.SetStart(FSelMed, FTypeNr == 2 ? TFrmDrugTree::stAtcCode : TFrmDrugTree::stGenericProduct);
    tree.exec();
}
