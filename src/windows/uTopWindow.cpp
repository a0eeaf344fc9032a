/*
 * Helpers shared by the top-N windows. They cover a wait cursor tied to an object's lifetime and a
 * guard that turns a thrown error into a message over the window. Tool-bar pieces keep added
 * controls left of a trailing stretch. The spin edit can be set while its signals are blocked, and
 * windows and charts are sized to their contents within the screen's work area.
 */
#include "uTopWindow.h"

#include "state/uErrors.h"
#include "windows/fStandardGrid.h"

#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <QScrollBar>
#include <QSpinBox>
#include <QStyle>
#include <QHBoxLayout>
#include <QToolButton>

#include <algorithm>

namespace {

// Minimum tool-bar height, spin-edit width, and the spin edit's usual range.
constexpr int kToolBarHeight = 29;
constexpr int kSpinWidth = 74;
constexpr int kSpinMinimum = 20;
constexpr int kSpinMaximum = 1000;

}  // namespace

TWaitCursor::TWaitCursor()
{
    // Qt keeps override cursors on a stack; the destructor pops exactly the one pushed here.
    QApplication::setOverrideCursor(Qt::WaitCursor);
}

TWaitCursor::~TWaitCursor()
{
    QApplication::restoreOverrideCursor();
}

bool RunGuarded(QWidget *window, const std::function<void()> &work)
{
    // Returns true only when work returns normally; any thrown error is shown with the window's
    // title as caption (empty for no window) and gives false.
    try {
        work();
        return true;
    } catch (const ETallionError &error) {
        // Through the program's message handler: a box for the user, the
        // error stream for the command-line tool.
        ShowErrorMessage(window ? window->windowTitle() : QString(), error.Message());
    } catch (const std::exception &error) {
        // The standard exception text is taken as local 8-bit encoding.
        ShowErrorMessage(window ? window->windowTitle() : QString(), QString::fromLocal8Bit(error.what()));
    } catch (...) {
        ShowErrorMessage(window ? window->windowTitle() : QString(), QStringLiteral("An unexpected error occurred."));
    }
    return false;
}

QFrame *NewTopToolBar(QWidget *parent)
{
    auto *bar = new QFrame(parent);
    bar->setObjectName(QStringLiteral("Toolbar"));
    bar->setFrameShape(QFrame::NoFrame);
    auto *layout = new QHBoxLayout(bar);
    layout->setContentsMargins(2, 1, 2, 1);
    layout->setSpacing(2);
    // The trailing stretch keeps the controls packed at the left.
    layout->addStretch(1);
    return bar;
}

void AddToTool(QFrame *toolBar, QWidget *control)
{
    auto *layout = static_cast<QHBoxLayout *>(toolBar->layout());
    control->setParent(toolBar);
    // Inserted just before the stretch, so controls appear left to right in the order they were
    // added.
    layout->insertWidget(layout->count() - 1, control, 0, Qt::AlignVCenter);
    // The bar only grows: its fixed height is the largest of 29, its current height and the
    // control's hint plus 2.
    toolBar->setFixedHeight(std::max({kToolBarHeight, toolBar->minimumHeight(), control->sizeHint().height() + 2}));
}

QToolButton *NewToolButton(QWidget *parent, const QString &caption, const QString &hint)
{
    auto *button = new QToolButton(parent);
    button->setText(caption);
    button->setToolTip(hint);
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    button->setAutoRaise(true);
    return button;
}

QFrame *NewToolSpacer(QWidget *parent, bool grooved)
{
    auto *spacer = new QFrame(parent);
    // A grooved spacer is 10 px wide with a sunken vertical line; a plain one is 6 px of empty
    // room.
    spacer->setFixedWidth(grooved ? 10 : 6);
    if (grooved) {
        spacer->setFrameShape(QFrame::VLine);
        spacer->setFrameShadow(QFrame::Sunken);
    }
    return spacer;
}

QSpinBox *NewRowSpin(QWidget *parent)
{
    auto *spin = new QSpinBox(parent);
    spin->setRange(kSpinMinimum, kSpinMaximum);
    spin->setSingleStep(20);
    spin->setValue(20);
    // Without keyboard tracking the value changes only when typing is finished, not on each
    // keystroke.
    spin->setKeyboardTracking(false);
    spin->setFixedWidth(kSpinWidth);
    spin->setToolTip(QStringLiteral("Number of rows shown"));
    return spin;
}

QComboBox *NewToolCombo(QWidget *parent, int width)
{
    auto *combo = new QComboBox(parent);
    combo->setFixedWidth(width);
    combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    return combo;
}

void FitComboWidth(QComboBox *combo, int minimum)
{
    int widest = 0;
    for (int i = 0; i < combo->count(); ++i)
        widest = std::max(widest, combo->fontMetrics().horizontalAdvance(combo->itemText(i)));
    // The scroll-bar width stands in for the drop arrow: a 120 px widest item and a 17 px bar give
    // 153 px, unless minimum is larger.
    const int arrow = combo->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, combo);
    combo->setFixedWidth(std::max(minimum, widest + arrow + 16));
}

QIcon ChartIcon()
{
    QPixmap picture(16, 16);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setPen(QColor(0x40, 0x40, 0x40));
    painter.drawLine(1, 15, 15, 15);
    painter.drawLine(1, 1, 1, 15);
    // Three bars 3 px wide at x 3, 7 and 11, rising 8, 12 and 5 px from the axis at y 15.
    const QColor colours[] = {QColor(0x4E, 0x79, 0xA7), QColor(0xF2, 0x8E, 0x2B), QColor(0x59, 0xA1, 0x4F)};
    const int heights[] = {8, 12, 5};
    for (int i = 0; i < 3; ++i)
        painter.fillRect(3 + 4 * i, 15 - heights[i], 3, heights[i], colours[i]);
    return QIcon(picture);
}

void SetSpinValue(QSpinBox *spin, int value)
{
    // The blocker silences valueChanged until the function returns, so the window's handler does
    // not run.
    const QSignalBlocker block(spin);
    // The minimum drops to the value when it is below 20 (never below 0) and the maximum rises
    // above 1000 for a larger value, so setValue is never clamped.
    spin->setMinimum(std::min(kSpinMinimum, std::max(0, value)));
    spin->setMaximum(std::max(kSpinMaximum, value));
    spin->setValue(value);
}

QString ChartRowsLine(int charted, int entries)
{
    // Every row is charted, so no extra line is needed.
    if (charted >= entries)
        return QString();
    return QStringLiteral("Rows 1-%1 of %2").arg(charted).arg(entries);
}

void FitChartWidth(QWidget *chart, int slots, bool legend)
{
    const QScreen *screen = chart->screen() ? chart->screen() : QApplication::primaryScreen();
    const int available = screen ? screen->availableGeometry().width() : 1280;
    // 44 px per bar slot plus room for the legend or axis: 10 slots with a legend want 670 px. The
    // width never shrinks and never exceeds the screen.
    const int wanted = 44 * slots + (legend ? 230 : 90);
    chart->resize(std::min(std::max(chart->width(), wanted), available), chart->height());
}

void FitTopWindow(TFrmStandardGrid &window, QWidget *toolBar)
{
    TGrid *grid = window.GrResult;
    const QScreen *screen = window.screen() ? window.screen() : QApplication::primaryScreen();
    const QRect area = screen ? screen->availableGeometry() : QRect(0, 0, 1280, 1024);
    // The grid's frame counts on both sides.
    const int frame = 2 * grid->frameWidth();
    const int scrollBar = grid->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, grid);

    // One pixel, the column widths, the vertical scroll bar and the frame; the tool bar and bottom
    // panel may ask for more.
    int width = 1 + grid->ColumnsWidth() + scrollBar + frame;
    width = std::max({width, toolBar->sizeHint().width(), window.PnBottom->sizeHint().width()});
    // A table wider than the screen scrolls sideways: room for that bar too.
    const bool sideways = width > area.width() || grid->horizontalScrollBarPolicy() == Qt::ScrollBarAlwaysOn;
    width = std::min(width, area.width());
    // All rows at the default height plus the tool bar, the bottom panel, 4 px and the frame.
    int height = grid->RowCount() * grid->DefaultRowHeight() + toolBar->height() + window.PnBottom->height() + 4 + frame;
    if (sideways)
        height += scrollBar;
    // 34 px of the work area's height are always left over.
    height = std::min(height, area.height() - 34);
    window.resize(width, height);
    // Only a shown window is moved; a hidden one keeps its place.
    if (window.isVisible() && window.frameGeometry().bottom() > area.bottom())
        window.move(window.x(), area.top());
}
