/*
 * Implements the base of the secondary windows: a client area stacked above a fixed-height bottom
 * bar whose right part holds Ok and Cancel, plus helpers for bar buttons, centring and saving a
 * selection. The kind in FStandardKind drives the window flags, delete-on-close, the button texts
 * set in FormShow, and what Cancel and Escape do: reject for kind 1, close otherwise. FormShow
 * runs from showEvent on shows the program requests. The provenance set by the opener decides
 * whether the context menu offers to save a selection.
 */
#include "fStandard.h"

#include "state/uErrors.h"
#include "windows/uGridExport.h"

#include <QContextMenuEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMenu>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QShowEvent>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr int kButtonWidth = 80;
constexpr int kButtonHeight = 22;
// Two 80-pixel buttons with the 2-pixel spacing and the 2-pixel right margin make 164; one button
// with its margin fits in 84.
constexpr int kRightPanelOneButton = 84;
constexpr int kRightPanelTwoButtons = 164;

// The bottom bar: flat, one line on its top side.
class TBottomBar : public QFrame {
public:
    using QFrame::QFrame;

protected:
    void paintEvent(QPaintEvent *event) override
    {
        QFrame::paintEvent(event);
        QPainter painter(this);
        // The separator is painted after the frame's own painting, in the palette's Mid colour,
        // across the full width at y 0.
        painter.setPen(palette().color(QPalette::Mid));
        painter.drawLine(0, 0, width(), 0);
    }
};

Qt::WindowFlags KindFlags(int kind)
{
    // Kind 1 gets dialog flags without minimise or maximise buttons; any other value, not only 0,
    // gets a normal window with both.
    if (kind == 1)
        return Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    return Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint
        | Qt::WindowCloseButtonHint;
}

}  // namespace

QString SafeFileName(const QString &caption)
{
    QString name = caption;
    name.replace(QRegularExpression(QStringLiteral("[\\\\/:*?\"<>|]")), QStringLiteral("_"));
    name = name.simplified();
    return name.isEmpty() ? QStringLiteral("table") : name;
}

TFrmStandard::TFrmStandard(QWidget *owner) : QDialog(owner)
{
    setWindowFlags(KindFlags(0));
    // A new window starts as kind 0 and deletes itself when closed; SetStandardKind(1) turns this
    // off.
    setAttribute(Qt::WA_DeleteOnClose, true);
    setSizeGripEnabled(false);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto *client = new QWidget(this);
    fClientLayout = new QVBoxLayout(client);
    fClientLayout->setContentsMargins(0, 0, 0, 0);
    fClientLayout->setSpacing(0);
    layout->addWidget(client, 1);

    PnBottom = new TBottomBar(this);
    PnBottom->setObjectName(QStringLiteral("PnBottom"));
    // The bar grows with the font: the font height plus 10 pixels, but at least 25, so a height of
    // 18 gives 28.
    const int barHeight = std::max(25, fontMetrics().height() + 10);
    PnBottom->setFixedHeight(barHeight);
    fBottomLayout = new QHBoxLayout(PnBottom);
    fBottomLayout->setContentsMargins(2, 1, 0, 0);
    fBottomLayout->setSpacing(4);
    // The stretch starts at index 0 and AddToBottomBar inserts before it from index 0 on, so added
    // widgets line up at the left in call order while the right panel stays at the far right.
    fBottomLayout->addStretch(1);
    layout->addWidget(PnBottom);

    PnBottomRight = new QWidget(PnBottom);
    // Starts wide enough for two buttons; FormShow narrows it to one button's width for any kind
    // but 1.
    PnBottomRight->setFixedWidth(kRightPanelTwoButtons);
    auto *right = new QHBoxLayout(PnBottomRight);
    right->setContentsMargins(0, 2, 2, 0);
    right->setSpacing(2);
    right->addStretch(1);
    BtOk = NewBarButton(QStringLiteral("&Ok"), kButtonWidth);
    BtOk->setIcon(style()->standardIcon(QStyle::SP_DialogOkButton));
    BtCancel = NewBarButton(QStringLiteral("A&fsluiten"), kButtonWidth);
    BtCancel->setIcon(style()->standardIcon(QStyle::SP_DialogCloseButton));
    right->addWidget(BtOk, 0, Qt::AlignTop);
    right->addWidget(BtCancel, 0, Qt::AlignTop);
    fBottomLayout->addWidget(PnBottomRight);

    connect(BtOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(BtCancel, &QPushButton::clicked, this, &TFrmStandard::BtCancelClick);

    resize(598, 446);
}

TFrmStandard::~TFrmStandard() = default;

void TFrmStandard::SetStandardKind(int kind)
{
    FStandardKind = kind;
    // Qt hides a shown widget when its window flags change, so the window is shown again if it was
    // visible before.
    const bool visible = isVisible();
    setWindowFlags(KindFlags(kind));
    setAttribute(Qt::WA_DeleteOnClose, kind == 0);
    if (visible)
        show();
}

QPushButton *TFrmStandard::NewBarButton(const QString &caption, int width)
{
    auto *button = new QPushButton(caption, PnBottom);
    // Neither auto-default nor default, so Enter triggers no bar button; only FormShow makes Ok
    // the default, and only in kind 1.
    button->setAutoDefault(false);
    button->setDefault(false);
    const int height = std::max(kButtonHeight, fontMetrics().height() + 7);
    // The width is the larger of the requested width and the caption's text width, without the
    // mnemonic ampersand, plus 36 pixels; a caption 30 pixels wide asked at 80 stays 80.
    button->setFixedSize(std::max(width, fontMetrics().horizontalAdvance(QString(caption).remove(QLatin1Char('&'))) + 36),
                         height);
    return button;
}

void TFrmStandard::AddToBottomBar(QWidget *widget)
{
    widget->setParent(PnBottom);
    // Each call inserts at the next index before the stretch, so the widget lands right of the
    // previously added one.
    fBottomLayout->insertWidget(fBottomInsert++, widget, 0, Qt::AlignVCenter);
}

void TFrmStandard::FormShow()
{
    // Runs on every requested show, so the buttons follow the current kind even when
    // SetStandardKind was called after construction.
    if (FStandardKind == 1) {
        BtOk->show();
        BtOk->setAutoDefault(true);
        BtOk->setDefault(true);
        BtCancel->setText(QStringLiteral("A&nnuleer"));
        BtCancel->setIcon(style()->standardIcon(QStyle::SP_DialogCancelButton));
        PnBottomRight->setFixedWidth(kRightPanelTwoButtons);
    } else {
        BtOk->hide();
        BtCancel->setText(QStringLiteral("A&fsluiten"));
        BtCancel->setIcon(style()->standardIcon(QStyle::SP_DialogCloseButton));
        PnBottomRight->setFixedWidth(kRightPanelOneButton);
    }
}

void TFrmStandard::BtCancelClick()
{
    if (FStandardKind == 1)
        reject();
    else
        close();
}

void TFrmStandard::CenterOnOwner()
{
    QWidget *owner = parentWidget() ? parentWidget()->window() : nullptr;
    QScreen *screen = owner ? owner->screen() : this->screen();
    // With no screen at all, a 1024 by 768 area is assumed.
    const QRect area = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
    const QRect frame = frameGeometry();
    const QPoint centre = owner ? owner->frameGeometry().center() : area.center();
    int x = centre.x() - frame.width() / 2;
    int y = centre.y() - frame.height() / 2;
    // Clamps the frame into the work area, the left bound winning when the frame is wider than the
    // area; with an area from 0 to 1919 and a frame 600 wide, x stays between 0 and 1320.
    x = std::max(area.left(), std::min(x, area.right() + 1 - frame.width()));
    y = std::max(area.top(), std::min(y, area.bottom() + 1 - frame.height()));
    move(x, y);
}

void TFrmStandard::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system rather than a show() call, and they do
    // not reconfigure the buttons.
    if (!event->spontaneous())
        FormShow();
}

void TFrmStandard::keyPressEvent(QKeyEvent *event)
{
    // Only a bare Escape is handled here; with any modifier the key goes on to QDialog. The event
    // is accepted, and the return skips QDialog's own Escape handling.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        event->accept();
        if (FStandardKind == 1)
            reject();
        else
            close();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TFrmStandard::SaveSelection(const QString &fileName) const
{
    // An empty selection text throws instead of writing an empty file; SaveTextFile may throw as
    // well when writing fails.
    if (fProvenance.selectionText.isEmpty())
        throw ETallionError(QStringLiteral("The figures of this window depend on no selection."));
    SaveTextFile(fileName, fProvenance.selectionText);
}

void TFrmStandard::SaveSelectionClick()
{
    QString fileName = QFileDialog::getSaveFileName(this, QStringLiteral("Save selection"),
                                                    SafeFileName(windowTitle()) + QStringLiteral(".tsel"),
                                                    QStringLiteral("Tallion selections (*.tsel);;All files (*)"));
    if (fileName.isEmpty())
        return;
    // A name typed without an extension gets .tsel appended; a name with any other extension keeps
    // it.
    if (QFileInfo(fileName).suffix().isEmpty())
        fileName += QStringLiteral(".tsel");
    try {
        SaveSelection(fileName);
    } catch (const ETallionError &error) {
        QMessageBox::warning(this, windowTitle(), error.Message());
    }
}

void TFrmStandard::contextMenuEvent(QContextMenuEvent *event)
{
    // Without a selection text there is nothing to offer, so the event goes to QDialog's default
    // handling.
    if (fProvenance.selectionText.isEmpty()) {
        QDialog::contextMenuEvent(event);
        return;
    }
    QMenu menu(this);
    // The menu runs modally at the cursor; its one action leads through SaveSelectionClick to the
    // file dialog.
    menu.addAction(QStringLiteral("Save selection..."), this, &TFrmStandard::SaveSelectionClick);
    menu.exec(event->globalPos());
}
