/*
 * Provides TGrid, a QTableWidget addressed as (column, row), where row 0 is the horizontal header
 * and rows 1 and up are the model's rows shifted by one. A cell holds either text or a double in
 * kFloatRole; the double's text is formatted through the format hook each time the cell is read or
 * painted. With the footer on, the last row cannot be selected, and a one-row TFooterView on the
 * same model is laid over it and placed again on every geometry change and scroll. TGridDelegate
 * and TGridHeader do the painting. fChangingItems marks changes the grid makes itself, so
 * itemChanged reports only check boxes the user toggles.
 */
#include "uGrid.h"

#include <QHash>

#include "state/uSetting.h"
#include "windows/uGridExport.h"
#include "windows/uGridFormat.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLinearGradient>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QToolTip>

#include <algorithm>

namespace {

// The double of a float cell; its display text is made when it is shown.
constexpr int kFloatRole = Qt::UserRole + 1;

const QColor kBandColor(0xFF, 0xFF, 0xD0);
const QColor kSelectFrom(0xFB, 0xE6, 0x94);
const QColor kSelectTo(0xEE, 0x95, 0x15);
const QColor kHeaderFrom(0xEA, 0xF0, 0xCF);
const QColor kHeaderTo(0xB1, 0xC0, 0x8C);
const QColor kHeaderLine(0x93, 0xA3, 0x6E);
const QColor kFooterFrom(0xF4, 0xF7, 0xE6);
const QColor kFooterTo(0xDD, 0xE5, 0xC0);
const QColor kHighlight(0xB8, 0xEC, 0xF5);

void FillGradient(QPainter *painter, const QRect &rect, const QColor &from, const QColor &to)
{
    // The gradient runs from the top edge to the bottom edge, so the colour changes down the cell
    // and not across it.
    QLinearGradient gradient(rect.topLeft(), rect.bottomLeft());
    gradient.setColorAt(0, from);
    gradient.setColorAt(1, to);
    painter->fillRect(rect, gradient);
}

int TextMargin(const QWidget *widget)
{
    // The style's focus frame margin plus one; the header, the column sizing and the hints all pad
    // text by this amount.
    return widget->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
}

// Paints the cells: bands, the selection and active-cell gradient, the
// active cell in bold, float cells through the grid's format.
class TGridDelegate : public QStyledItemDelegate {
public:
    // With footer true the delegate paints for the footer view: the footer gradient, with no
    // selection, no active cell and no bold.
    TGridDelegate(TGrid *grid, bool footer, QObject *parent)
        : QStyledItemDelegate(parent), fGrid(grid), fFooter(footer)
    {
    }

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QStyleOptionViewItem opt = option;
        initStyleOption(&opt, index);
        const int col = index.column();
        // Model rows start at grid row 1, because the header is row 0.
        const int row = index.row() + 1;
        const bool active = !fFooter && index == fGrid->currentIndex();
        const bool selected = !fFooter && (opt.state & QStyle::State_Selected);
        // The background is painted first, in this priority: footer, then selection or active
        // cell, then highlight, then band, then the base colour.
        if (fFooter)
            FillGradient(painter, opt.rect, kFooterFrom, kFooterTo);
        else if (selected || active)
            FillGradient(painter, opt.rect, kSelectFrom, kSelectTo);
        else if (fGrid->IsHighlighted(col, row))
            painter->fillRect(opt.rect, kHighlight);
        else
            painter->fillRect(opt.rect, fGrid->IsBanded(row) ? kBandColor : opt.palette.color(QPalette::Base));
        // The style must not paint its own selection, focus or background over the fill already
        // made; forcing the enabled state keeps the text from being drawn greyed.
        opt.state &= ~(QStyle::State_Selected | QStyle::State_HasFocus);
        opt.state |= QStyle::State_Enabled;
        opt.backgroundBrush = Qt::NoBrush;
        const QWidget *widget = opt.widget;
        QStyle *style = widget ? widget->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);
    }

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        const int col = index.column();
        const int row = index.row() + 1;
        const QVariant value = index.data(kFloatRole);
        // Float text is made at paint time, so a new format hook shows without the cells being
        // rewritten.
        if (value.isValid())
            option->text = fGrid->FormatCellValue(col, row, value.toDouble());
        // Only the horizontal part comes from CellAlignment; vertical centring is always forced.
        option->displayAlignment = (fGrid->CellAlignment(col, row) & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter;
        if (!fFooter && index == fGrid->currentIndex())
            option->font.setBold(true);
    }

private:
    TGrid *fGrid;
    bool fFooter;
};

// The header row: gradient, bold header font, the sort mark.
class TGridHeader : public QHeaderView {
public:
    explicit TGridHeader(TGrid *grid) : QHeaderView(Qt::Horizontal, grid), fGrid(grid) {}

protected:
    void paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const override
    {
        if (!rect.isValid())
            return;
        painter->save();
        FillGradient(painter, rect, kHeaderFrom, kHeaderTo);
        painter->setPen(kHeaderLine);
        // Lines on the right and bottom edges separate the header sections.
        painter->drawLine(rect.topRight(), rect.bottomRight());
        painter->drawLine(rect.bottomLeft(), rect.bottomRight());
        QRect textRect = rect.adjusted(TextMargin(this) + 1, 0, -TextMargin(this) - 1, 0);
        // The mark is drawn only when the indicator is on, this section is the sort column and the
        // section is more than 24 pixels wide.
        if (fGrid->ShowSortIndicator() && fGrid->SortColumn() == logicalIndex && rect.width() > 24) {
            const int size = 7;
            const QRect mark(textRect.right() - size + 1, rect.center().y() - size / 2, size, size / 2 + 1);
            QPolygon triangle;
            // Descending draws a triangle pointing down, with its apex at the bottom; ascending
            // draws one pointing up.
            if (fGrid->SortOrder() == Qt::DescendingOrder)
                triangle << mark.topLeft() << mark.topRight() << QPoint(mark.center().x(), mark.bottom());
            else
                triangle << mark.bottomLeft() << mark.bottomRight() << QPoint(mark.center().x(), mark.top());
            painter->setRenderHint(QPainter::Antialiasing);
            painter->setPen(Qt::NoPen);
            painter->setBrush(QColor(0x4A, 0x55, 0x30));
            painter->drawPolygon(triangle);
            // The text then ends 3 pixels left of the mark.
            textRect.setRight(mark.left() - 3);
        }
        painter->setPen(Qt::black);
        painter->setFont(fGrid->HeaderFont());
        const Qt::Alignment align = (fGrid->CellAlignment(logicalIndex, 0) & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter;
        // Header text that does not fit is cut, with an ellipsis on the right.
        const QString text = painter->fontMetrics().elidedText(fGrid->Cells(logicalIndex, 0), Qt::ElideRight, textRect.width());
        painter->drawText(textRect, int(align), text);
        painter->restore();
    }

private:
    TGrid *fGrid;
};

}  // namespace

// The footer: a one-row view on the same cells, laid over the bottom of the
// table. It sits right under the last table row when everything fits and
// floats at the bottom edge when the table scrolls.
class TGrid::TFooterView : public QTableView {
public:
    // The footer view shares the grid's model, so it shows the same items; scrolled to the end, it
    // shows the model's last row, which is the footer row.
    explicit TFooterView(TGrid *grid) : QTableView(grid)
    {
        setModel(grid->model());
        setItemDelegate(new TGridDelegate(grid, true, this));
        horizontalHeader()->hide();
        verticalHeader()->hide();
        setFrameShape(QFrame::NoFrame);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
        setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
        setFocusPolicy(Qt::NoFocus);
        setSelectionMode(QAbstractItemView::NoSelection);
        setEditTriggers(QAbstractItemView::NoEditTriggers);
        setWordWrap(false);
        setFont(grid->font());
        // Each time the scroll range changes, the view scrolls to the end, keeping the last row in
        // its one-row viewport.
        connect(verticalScrollBar(), &QScrollBar::rangeChanged, this,
                [this](int, int max) { verticalScrollBar()->setValue(max); });
        // Horizontal scrolling follows the grid's own scroll bar.
        connect(grid->horizontalScrollBar(), &QScrollBar::valueChanged, horizontalScrollBar(), &QScrollBar::setValue);
    }

    // Copies the hidden columns, column widths, row height and horizontal scroll range and
    // position from the grid, so the footer cells line up under the columns above.
    void SyncColumns(const TGrid *grid)
    {
        for (int c = 0; c < grid->columnCount(); ++c) {
            setColumnHidden(c, grid->isColumnHidden(c));
            if (!grid->isColumnHidden(c) && columnWidth(c) != grid->columnWidth(c))
                setColumnWidth(c, grid->columnWidth(c));
        }
        verticalHeader()->setDefaultSectionSize(grid->DefaultRowHeight());
        verticalScrollBar()->setValue(verticalScrollBar()->maximum());
        horizontalScrollBar()->setRange(grid->horizontalScrollBar()->minimum(), grid->horizontalScrollBar()->maximum());
        horizontalScrollBar()->setValue(grid->horizontalScrollBar()->value());
    }

protected:
    void paintEvent(QPaintEvent *event) override
    {
        QTableView::paintEvent(event);
        QPainter painter(viewport());
        painter.setPen(kHeaderLine);
        // A line in the header colour along the top separates the footer from the rows above it.
        painter.drawLine(0, 0, viewport()->width(), 0);
    }
};

int DefaultGridRowHeight(const QFont &font)
{
    // pointSize() is -1 for a font set in pixels, so the resolved point size is used instead. A
    // 9-point font gives a fallback of 18; the GridRowHeight setting, read only when session state
    // exists, takes precedence.
    const int points = font.pointSize() > 0 ? font.pointSize() : QFontInfo(font).pointSize();
    const int fallback = 2 * points;
    return SessionStateExists() ? RegReadInteger(QStringLiteral("GridRowHeight"), fallback) : fallback;
}

TGrid::TGrid(QWidget *parent) : QTableWidget(parent)
{
    setHorizontalHeader(new TGridHeader(this));
    horizontalHeader()->setSectionsClickable(true);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setMinimumSectionSize(1);
    horizontalHeader()->setStretchLastSection(true);
    horizontalHeader()->setFont(HeaderFont());
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setMinimumSectionSize(4);
    // Qt's own sorting stays off; header clicks go to HeaderClicked, which moves the items itself
    // and leaves the footer row in place.
    setSortingEnabled(false);
    setSelectionMode(QAbstractItemView::ContiguousSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setWordWrap(false);
    setShowGrid(true);
    setGridStyle(Qt::SolidLine);
    setItemDelegate(new TGridDelegate(this, false, this));
    // These are the colours of the cell hints shown by viewportEvent.
    viewport()->setStyleSheet(QStringLiteral(
        "QToolTip { background-color: aqua; color: black; border: 1px solid #6a8a8a; padding: 1px; }"));

    // The footer view starts hidden; PlaceFooter shows it once there is a footer row.
    fFooter = new TFooterView(this);
    fFooter->hide();

    // Resizing a section or scrolling moves the footer view; adding or removing rows changes which
    // row is the footer.
    connect(horizontalHeader(), &QHeaderView::sectionClicked, this, &TGrid::HeaderClicked);
    connect(horizontalHeader(), &QHeaderView::sectionResized, this, &TGrid::PlaceFooter);
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, &TGrid::PlaceFooter);
    connect(this, &QTableWidget::itemChanged, this, &TGrid::ItemChanged);
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this, &TGrid::EmitSelection);
    connect(model(), &QAbstractItemModel::rowsInserted, this, &TGrid::UpdateFooterRow);
    connect(model(), &QAbstractItemModel::rowsRemoved, this, &TGrid::UpdateFooterRow);

    // The starting size is seven columns and two grid rows, that is, the header and one body row.
    SetColCount(7);
    SetRowCount(2);
    SetColWidths({1, 41, 44, 227, 55, 163, 62});
    SetDefaultRowHeight(DefaultGridRowHeight(font()));
}

TGrid::~TGrid() = default;

// ---------------------------------------------------------------------------
// Size and cells

void TGrid::SetColCount(int count)
{
    const int old = columnCount();
    // A negative count gives no columns. Only the columns added here get an empty header item, so
    // that Item(c, 0) has something to return.
    setColumnCount(std::max(0, count));
    for (int c = old; c < count; ++c)
        setHorizontalHeaderItem(c, new QTableWidgetItem());
    UpdateFooterRow();
}

void TGrid::SetRowCount(int count)
{
    // The count includes header row 0, so 5 gives 4 body rows, and 1 or less gives none.
    setRowCount(std::max(0, count - 1));
    UpdateFooterRow();
}

void TGrid::ClearCells()
{
    fChangingItems = true;
    for (int c = 0; c < columnCount(); ++c)
        horizontalHeaderItem(c)->setText(QString());
    clearContents();
    fChangingItems = false;
    UpdateFooterRow();
}

bool TGrid::ValidCell(int col, int row) const
{
    return col >= 0 && col < columnCount() && row >= 0 && row < RowCount();
}

QTableWidgetItem *TGrid::Item(int col, int row) const
{
    if (!ValidCell(col, row))
        return nullptr;
    // Row 0 reads the header item; any other row reads model row row - 1.
    return row == 0 ? horizontalHeaderItem(col) : item(row - 1, col);
}

QTableWidgetItem *TGrid::EnsureItem(int col, int row)
{
    if (!ValidCell(col, row))
        return nullptr;
    if (row == 0) {
        if (!horizontalHeaderItem(col))
            setHorizontalHeaderItem(col, new QTableWidgetItem());
        return horizontalHeaderItem(col);
    }
    QTableWidgetItem *it = item(row - 1, col);
    if (!it) {
        it = new QTableWidgetItem();
        // An item created on the footer row cannot be selected.
        it->setFlags(row == FooterRow() ? Qt::ItemIsEnabled : Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        // The flag is saved and restored rather than cleared, so a caller that had already set it
        // keeps it set.
        const bool changing = fChangingItems;
        fChangingItems = true;
        setItem(row - 1, col, it);
        fChangingItems = changing;
    }
    return it;
}

QString TGrid::Cells(int col, int row) const
{
    const QTableWidgetItem *it = Item(col, row);
    if (!it)
        return QString();
    const QVariant value = it->data(kFloatRole);
    // A float cell returns its value formatted with the current format, the same text the painting
    // shows.
    if (value.isValid())
        return FormatCellValue(col, row, value.toDouble());
    return it->text();
}

void TGrid::SetCells(int col, int row, const QString &text)
{
    QTableWidgetItem *it = EnsureItem(col, row);
    if (!it)
        return;
    fChangingItems = true;
    // Clearing the float value turns a float cell back into a text cell.
    it->setData(kFloatRole, QVariant());
    it->setText(text);
    fChangingItems = false;
}

double TGrid::Floats(int col, int row, bool *ok) const
{
    // A missing or blank cell gives 0 with ok true. Only text that does not parse gives 0 with ok
    // false, e.g. "abc".
    if (ok)
        *ok = true;
    const QTableWidgetItem *it = Item(col, row);
    if (!it)
        return 0;
    const QVariant value = it->data(kFloatRole);
    if (value.isValid())
        return value.toDouble();
    const QString text = it->text();
    if (text.trimmed().isEmpty())
        return 0;
    double number = 0;
    const bool parsed = ParseNumber(text, &number);
    if (ok)
        *ok = parsed;
    return parsed ? number : 0;
}

void TGrid::SetFloats(int col, int row, double value)
{
    QTableWidgetItem *it = EnsureItem(col, row);
    if (!it)
        return;
    fChangingItems = true;
    // Header cells keep only the formatted text, so they never count as float cells.
    if (row == 0) {
        it->setText(FormatCellValue(col, row, value));
    } else {
        it->setData(kFloatRole, value);
        it->setText(FormatCellValue(col, row, value));
    }
    fChangingItems = false;
}

bool TGrid::IsFloatCell(int col, int row) const
{
    const QTableWidgetItem *it = Item(col, row);
    return it && it->data(kFloatRole).isValid();
}

qint64 TGrid::Ints(int col, int row, bool *ok) const
{
    // The value is rounded to the nearest integer, e.g. 2.6 gives 3.
    return qRound64(Floats(col, row, ok));
}

void TGrid::SetInts(int col, int row, qint64 value)
{
    // The value is stored as text, not as a float cell, so it aligns left unless a hook says
    // otherwise, and sorting parses it back.
    SetCells(col, row, QString::number(value));
}

void TGrid::SetRowTextColor(int row, const QColor &color)
{
    fChangingItems = true;
    // Missing items are created, so the empty cells of the row take the colour too.
    for (int c = 0; c < columnCount(); ++c)
        if (QTableWidgetItem *it = EnsureItem(c, row))
            it->setForeground(color);
    fChangingItems = false;
}

void TGrid::AutoNumberColumn(int col)
{
    // The footer row is left out: with a footer on 10 body rows, rows 1 to 9 get the numbers 1 to
    // 9.
    for (int r = 1; r <= LastDataRow(); ++r)
        SetInts(col, r, r);
}

// ---------------------------------------------------------------------------
// Check boxes

void TGrid::AddCheckBox(int col, int row, bool checked)
{
    // The header row takes no check box.
    if (row < 1)
        return;
    QTableWidgetItem *it = EnsureItem(col, row);
    if (!it)
        return;
    fChangingItems = true;
    it->setFlags(it->flags() | Qt::ItemIsUserCheckable);
    // Setting a check state makes CheckStateRole valid, which is what HasCheckBox tests.
    it->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
    fChangingItems = false;
}

void TGrid::RemoveCheckBox(int col, int row)
{
    QTableWidgetItem *it = row >= 1 ? Item(col, row) : nullptr;
    if (!it)
        return;
    fChangingItems = true;
    it->setData(Qt::CheckStateRole, QVariant());
    it->setFlags(it->flags() & ~Qt::ItemIsUserCheckable);
    fChangingItems = false;
}

bool TGrid::HasCheckBox(int col, int row) const
{
    const QTableWidgetItem *it = row >= 1 ? Item(col, row) : nullptr;
    return it && it->data(Qt::CheckStateRole).isValid();
}

bool TGrid::CheckBoxState(int col, int row) const
{
    return HasCheckBox(col, row) && Item(col, row)->checkState() == Qt::Checked;
}

void TGrid::SetCheckBoxState(int col, int row, bool checked)
{
    if (!HasCheckBox(col, row))
        return;
    fChangingItems = true;
    Item(col, row)->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
    fChangingItems = false;
}

void TGrid::ItemChanged(QTableWidgetItem *it)
{
    // Changes the grid makes itself, and items of another table, are skipped; only a cell with a
    // check box reports a change.
    if (fChangingItems || !it || it->tableWidget() != this)
        return;
    const int col = column(it);
    const int row = this->row(it) + 1;
    if (HasCheckBox(col, row))
        emit CheckBoxClick(col, row, it->checkState() == Qt::Checked);
}

// ---------------------------------------------------------------------------
// Footer

void TGrid::SetFloatingFooter(bool on)
{
    fFooterOn = on;
    UpdateFooterRow();
}

int TGrid::FooterRow() const
{
    // With the footer on and at least one body row, the footer is the last body row, whose grid
    // number equals rowCount(); otherwise the result is -1.
    return fFooterOn && rowCount() >= 1 ? rowCount() : -1;
}

int TGrid::LastDataRow() const
{
    // Without a footer, every body row is a data row.
    return FooterRow() > 0 ? FooterRow() - 1 : rowCount();
}

// The footer row takes no selection; the row that was the footer before
// rows were added becomes an ordinary row again.
void TGrid::UpdateFooterRow()
{
    const int footer = FooterRow();
    const bool changing = fChangingItems;
    fChangingItems = true;
    // When the footer has moved, the row that held it gets its selectable flag back, provided that
    // row still exists.
    if (fFooterHiddenRow >= 0 && fFooterHiddenRow != footer && fFooterHiddenRow < RowCount())
        for (int c = 0; c < columnCount(); ++c)
            if (QTableWidgetItem *it = item(fFooterHiddenRow - 1, c))
                it->setFlags(it->flags() | Qt::ItemIsSelectable);
    if (footer > 0)
        for (int c = 0; c < columnCount(); ++c) {
            QTableWidgetItem *it = EnsureItem(c, footer);
            it->setFlags(it->flags() & ~Qt::ItemIsSelectable);
        }
    fChangingItems = changing;
    // Remembers the footer row for the next call.
    fFooterHiddenRow = footer;
    updateGeometries();
}

QTableView *TGrid::FooterView() const
{
    return fFooter;
}

void TGrid::updateGeometries()
{
    QTableWidget::updateGeometries();
    // The footer view is placed again after every geometry update of the view.
    PlaceFooter();
}

void TGrid::PlaceFooter()
{
    // The check covers calls made while fFooter is not yet set.
    if (!fFooter)
        return;
    const int footer = FooterRow();
    if (footer < 1) {
        fFooter->hide();
        return;
    }
    const QRect area = viewport()->geometry();
    // The footer view is one default row high, but never higher than the viewport.
    const int height = std::min(DefaultRowHeight(), area.height());
    const int rowTop = rowViewportPosition(footer - 1);
    int top = area.bottom() + 1 - height;
    // The footer sits on its own row when that row is in view above the bottom-aligned position,
    // and at the viewport's bottom otherwise; e.g. with a viewport 300 high and rows of 20, a row
    // top of 120 gives 120, and a row top of 400 gives 280.
    if (rowTop >= 0)
        top = std::min(top, area.top() + rowTop);
    fFooter->setGeometry(area.left(), top, area.width(), height);
    fFooter->SyncColumns(this);
    fFooter->show();
    // Raised so that it covers the table's own copy of the row.
    fFooter->raise();
}

// ---------------------------------------------------------------------------
// Look

void TGrid::SetFloatFormatHook(TFloatFormatHook hook)
{
    fFloatFormatHook = std::move(hook);
    // Both views repaint, because float text is formatted while painting.
    viewport()->update();
    fFooter->viewport()->update();
}

void TGrid::SetAlignmentHook(TAlignmentHook hook)
{
    fAlignmentHook = std::move(hook);
    viewport()->update();
    // The header repaints too, since its alignment comes from the same hook.
    horizontalHeader()->viewport()->update();
    fFooter->viewport()->update();
}

QString TGrid::CellFloatFormat(int col, int row) const
{
    if (fFloatFormatHook) {
        const QString format = fFloatFormatHook(col, row);
        // An empty format from the hook falls back to fFloatFormat.
        if (!format.isEmpty())
            return format;
    }
    return fFloatFormat;
}

Qt::Alignment TGrid::CellAlignment(int col, int row) const
{
    // When set, the hook decides for every cell, the header included; otherwise float cells align
    // right and all others align left.
    if (fAlignmentHook)
        return fAlignmentHook(col, row);
    return IsFloatCell(col, row) ? Qt::AlignRight : Qt::AlignLeft;
}

QString TGrid::FormatCellValue(int col, int row, double value) const
{
    return FormatFloat(CellFloatFormat(col, row), value);
}

int TGrid::DefaultRowHeight() const
{
    return verticalHeader()->defaultSectionSize();
}

void TGrid::SetDefaultRowHeight(int height)
{
    height = std::max(height, 4);
    verticalHeader()->setMinimumSectionSize(std::min(height, 4));
    verticalHeader()->setDefaultSectionSize(height);
    // Each existing row gets the new height explicitly.
    for (int r = 0; r < rowCount(); ++r)
        setRowHeight(r, height);
    // The header is at least as high as the bold header text plus 6 pixels; e.g. a 13-pixel font
    // height with 18-pixel rows gives 19.
    const int headerText = QFontMetrics(HeaderFont()).height() + 6;
    horizontalHeader()->setFixedHeight(std::max(height, headerText));
    updateGeometries();
}

QFont TGrid::HeaderFont() const
{
    QFont header = font();
    // Qt uses the first family in this list that is available.
    header.setFamilies({QStringLiteral("Tahoma"), QStringLiteral("DejaVu Sans"), QStringLiteral("Liberation Sans")});
    header.setPointSize(8);
    header.setBold(true);
    return header;
}

// ---------------------------------------------------------------------------
// Columns

void TGrid::SetColWidths(const QList<int> &widths)
{
    // Widths beyond the column count are ignored.
    for (int c = 0; c < widths.size() && c < columnCount(); ++c)
        setColumnWidth(c, widths.at(c));
}

int TGrid::TextWidth(int col, int row) const
{
    const QString text = Cells(col, row);
    // Header text is measured in the bold header font.
    int width = text.isEmpty() ? 0 : QFontMetrics(row == 0 ? HeaderFont() : font()).horizontalAdvance(text);
    // Adds room for the sort mark on the sorted header.
    if (row == 0 && SortColumn() == col && ShowSortIndicator())
        width += 12;
    if (HasCheckBox(col, row))
        width += style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, this) + 4;
    return width;
}

void TGrid::AutoSizeColumn(int col)
{
    // Hidden columns keep their width.
    if (col < 0 || col >= columnCount() || isColumnHidden(col))
        return;
    // Long tables repeat their figures: each distinct body text is measured
    // once.
    int widest = TextWidth(col, 0);
    const QFontMetrics metrics(font());
    QHash<QString, int> measured;
    // Body rows only; the header width was taken above.
    for (int r = 1; r < RowCount(); ++r) {
        if (HasCheckBox(col, r)) {
            widest = std::max(widest, TextWidth(col, r));
            continue;
        }
        const QString text = Cells(col, r);
        if (text.isEmpty())
            continue;
        auto it = measured.constFind(text);
        if (it == measured.constEnd())
            it = measured.insert(text, metrics.horizontalAdvance(text));
        widest = std::max(widest, *it);
    }
    // A column with only empty cells keeps its width. Otherwise the width is the text plus twice
    // the margin plus 6, e.g. 80 + 2×3 + 6 = 92. Body text is measured in the normal font, not the
    // bold of the active cell.
    if (widest > 0)
        setColumnWidth(col, widest + 2 * TextMargin(this) + 6);
}

void TGrid::AutoSizeColumns()
{
    for (int c = 0; c < columnCount(); ++c)
        AutoSizeColumn(c);
}

void TGrid::SetStretchLastColumn(bool on)
{
    horizontalHeader()->setStretchLastSection(on);
}

bool TGrid::StretchLastColumn() const
{
    return horizontalHeader()->stretchLastSection();
}

int TGrid::ColumnsWidth() const
{
    int width = 0;
    for (int c = 0; c < columnCount(); ++c)
        if (!isColumnHidden(c))
            width += columnWidth(c);
    return width;
}

QList<int> TGrid::VisibleColumns() const
{
    QList<int> columns;
    for (int c = 0; c < columnCount(); ++c)
        if (!isColumnHidden(c))
            columns << c;
    return columns;
}

// ---------------------------------------------------------------------------
// Selection

int TGrid::Col() const
{
    return currentColumn();
}

int TGrid::Row() const
{
    // Returns grid numbering, where model row 0 is row 1, or -1 when there is no current cell.
    return currentRow() < 0 ? -1 : currentRow() + 1;
}

void TGrid::SetCurrentCell(int col, int row)
{
    // The header row cannot become current.
    if (ValidCell(col, row) && row >= 1)
        setCurrentCell(row - 1, col);
}

TGridRect TGrid::Selection() const
{
    TGridRect rect;
    const QItemSelection selection = selectionModel()->selection();
    bool any = false;
    for (const QItemSelectionRange &range : selection) {
        const int top = range.top() + 1;
        // Ranges are clipped to the last data row, so the footer never counts, and a range lying
        // only on the footer is skipped.
        const int bottom = std::min(range.bottom() + 1, LastDataRow());
        if (bottom < top)
            continue;
        // The result bounds all the ranges; e.g. model rows 2 to 4 in columns 1 to 2, plus model
        // row 7 in column 4, give columns 1 to 4 and rows 3 to 8.
        if (!any) {
            rect = {range.left(), top, range.right(), bottom};
            any = true;
        } else {
            rect.left = std::min(rect.left, range.left());
            rect.right = std::max(rect.right, range.right());
            rect.top = std::min(rect.top, top);
            rect.bottom = std::max(rect.bottom, bottom);
        }
    }
    // With no selection, the current cell alone counts unless it is on the footer; otherwise the
    // rect stays empty.
    if (!any && currentIndex().isValid() && Row() <= LastDataRow())
        rect = {Col(), Row(), Col(), Row()};
    return rect;
}

void TGrid::SelectRange(const TGridRect &range)
{
    if (range.IsEmpty() || !ValidCell(range.left, range.top) || !ValidCell(range.right, range.bottom))
        return;
    const QModelIndex topLeft = model()->index(range.top - 1, range.left);
    const QModelIndex bottomRight = model()->index(range.bottom - 1, range.right);
    // The current index moves to the top-left cell without changing the selection, and then the
    // range replaces the selection.
    selectionModel()->setCurrentIndex(topLeft, QItemSelectionModel::NoUpdate);
    selectionModel()->select(QItemSelection(topLeft, bottomRight), QItemSelectionModel::ClearAndSelect);
}

void TGrid::SetRowSelect(bool on)
{
    setSelectionBehavior(on ? QAbstractItemView::SelectRows : QAbstractItemView::SelectItems);
}

void TGrid::EmitSelection()
{
    const TGridRect rect = Selection();
    // Empty selections are not reported.
    if (!rect.IsEmpty())
        emit SelectionChanged(rect.left, rect.top, rect.right, rect.bottom);
}

void TGrid::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    QTableWidget::currentChanged(current, previous);
    // A current cell that lands on the footer moves to the same column of the last data row,
    // leaving the selection untouched; that move runs this method again, which emits from there.
    if (current.isValid() && current.row() + 1 == FooterRow() && LastDataRow() >= 1) {
        setCurrentCell(LastDataRow() - 1, current.column(), QItemSelectionModel::NoUpdate);
        return;
    }
    // The active cell is drawn bold; its neighbours need no repaint.
    if (previous.isValid())
        update(previous);
    EmitSelection();
}

// ---------------------------------------------------------------------------
// Sorting

namespace {

// One data row's sort key: its grid row, whether it is blank, and its text with the number and
// date parsed from it.
struct TSortKey {
    int row = 0;
    bool blank = false;
    double number = 0;
    QDate date;
    QString text;
};

enum class TSortKind { Number, Date, Text };

}  // namespace

void TGrid::SortByColumn(int col, Qt::SortOrder order)
{
    if (col < 0 || col >= columnCount())
        return;
    // The sort mark is set and the header repainted even when there are too few rows to sort.
    fSortColumn = col;
    fSortOrder = order;
    horizontalHeader()->viewport()->update();
    // Rows 1 to LastDataRow are sorted, and the footer stays at the bottom.
    const int first = 1;
    const int last = LastDataRow();
    // Fewer than two rows need no sort.
    if (last - first < 1)
        return;

    QVector<TSortKey> keys;
    keys.reserve(last - first + 1);
    bool allNumbers = true;
    bool allDates = true;
    for (int r = first; r <= last; ++r) {
        TSortKey key;
        key.row = r;
        key.text = Cells(col, r);
        // Blank means a text cell holding only spaces; a float cell is never blank.
        key.blank = !IsFloatCell(col, r) && key.text.trimmed().isEmpty();
        if (!key.blank) {
            bool ok = false;
            key.number = Floats(col, r, &ok);
            allNumbers = allNumbers && ok;
            // Date parsing stops at the first cell that is not a date, since the date order is
            // then out.
            if (allDates) {
                key.date = ParseGridDate(key.text);
                allDates = key.date.isValid();
            }
        }
        keys << key;
    }
    // Numeric order applies when every non-blank cell parses as a number, otherwise date order
    // when all are dates, otherwise case-insensitive text; e.g. "10" and "9" sort numerically as
    // 9, 10, not as text.
    const TSortKind kind = allNumbers ? TSortKind::Number : allDates ? TSortKind::Date : TSortKind::Text;
    auto automatic = [kind](const TSortKey &a, const TSortKey &b) {
        switch (kind) {
        case TSortKind::Number:
            return a.number < b.number ? -1 : a.number > b.number ? 1 : 0;
        case TSortKind::Date:
            return a.date < b.date ? -1 : a.date > b.date ? 1 : 0;
        default:
            return a.text.compare(b.text, Qt::CaseInsensitive);
        }
    };
    // The sort is stable, so rows that compare equal keep their order.
    std::stable_sort(keys.begin(), keys.end(), [&](const TSortKey &a, const TSortKey &b) {
        // Blank cells go last in both orders.
        if (a.blank || b.blank)
            return !a.blank && b.blank;
        std::optional<int> custom;
        if (fCompareHook)
            custom = fCompareHook(col, a.text, b.text);
        // The compare hook decides whenever it returns a value; otherwise the column's automatic
        // order applies.
        const int c = custom ? *custom : automatic(a, b);
        return order == Qt::AscendingOrder ? c < 0 : c > 0;
    });

    const int columns = columnCount();
    QVector<QVector<QTableWidgetItem *>> taken(keys.size(), QVector<QTableWidgetItem *>(columns, nullptr));
    fChangingItems = true;
    const bool updates = updatesEnabled();
    setUpdatesEnabled(false);
    // All items of the sorted rows are taken out first and then set back in the new order;
    // meanwhile fChangingItems keeps itemChanged quiet and painting is suspended.
    for (int i = 0; i < keys.size(); ++i)
        for (int c = 0; c < columns; ++c)
            taken[i][c] = takeItem(first - 1 + i, c);
    for (int i = 0; i < keys.size(); ++i)
        for (int c = 0; c < columns; ++c)
            if (QTableWidgetItem *it = taken[keys[i].row - first][c])
                setItem(first - 1 + i, c, it);
    setUpdatesEnabled(updates);
    fChangingItems = false;
    viewport()->update();
}

void TGrid::SetSortColumn(int col, Qt::SortOrder order)
{
    // Sets the mark without sorting; a column out of range clears it to -1.
    fSortColumn = col >= 0 && col < columnCount() ? col : -1;
    fSortOrder = order;
    horizontalHeader()->viewport()->update();
}

void TGrid::SetShowSortIndicator(bool on)
{
    fShowSortIndicator = on;
    horizontalHeader()->viewport()->update();
}

void TGrid::HeaderClicked(int col)
{
    if (!fSortOnClick)
        return;
    // A new column starts descending unless the hook gives another order; the hook can also refuse
    // the column entirely.
    Qt::SortOrder initial = Qt::DescendingOrder;
    if (fCanSortHook && !fCanSortHook(col, initial))
        return;
    // Clicking the column already sorted reverses the order.
    const Qt::SortOrder order = col == fSortColumn
        ? (fSortOrder == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder)
        : initial;
    SortByColumn(col, order);
    // Emitted after the rows are in their new order.
    emit ClickSort(col);
}

// ---------------------------------------------------------------------------
// Clipboard, keys, hints, menu

void TGrid::CopyToClipboard(bool html, bool selectionOnly) const
{
    TGridRect range;
    if (selectionOnly)
        range = Selection();
    auto *data = new QMimeData;
    data->setText(GridToText(*this, range));
    if (html)
        data->setHtml(GridToHtml(*this, range));
    // The clipboard takes ownership of the mime data.
    QApplication::clipboard()->setMimeData(data);
}

void TGrid::SetHighlight(std::function<bool(int, int)> match)
{
    // The match is applied per cell while painting; the viewport repaints so the change shows.
    fHighlight = std::move(match);
    viewport()->update();
}

void TGrid::keyPressEvent(QKeyEvent *event)
{
    // The platform copy key and Ctrl+Insert both copy the selection as plain text.
    if (event->matches(QKeySequence::Copy)
        || (event->key() == Qt::Key_Insert && event->modifiers() == Qt::ControlModifier)) {
        CopyToClipboard(false, true);
        event->accept();
        return;
    }
    // Ctrl+Shift+F, the standard find key and F3 only emit signals; the grid handles none of them
    // itself.
    if (event->key() == Qt::Key_F && event->modifiers() == (Qt::ControlModifier | Qt::ShiftModifier)) {
        emit FindRequested();
        event->accept();
        return;
    }
    if (event->matches(QKeySequence::Find)) {
        emit FindBarRequested();
        event->accept();
        return;
    }
    if (event->key() == Qt::Key_F3) {
        emit FindNextRequested();
        event->accept();
        return;
    }
    QTableWidget::keyPressEvent(event);
}

// A row is not in view while the floating footer covers it.
void TGrid::scrollTo(const QModelIndex &index, ScrollHint hint)
{
    QTableWidget::scrollTo(index, hint);
    // Nothing more is done when no footer is shown or the target is the footer row itself.
    if (!index.isValid() || !fFooter->isVisible() || index.row() + 1 == FooterRow())
        return;
    QScrollBar *bar = verticalScrollBar();
    // Vertical scrolling moves whole rows here, so the grid steps one row at a time until the
    // row's bottom is above the footer or the bar reaches its end.
    while (bar->value() < bar->maximum()
           && viewport()->geometry().top() + visualRect(index).bottom() >= fFooter->geometry().top())
        bar->setValue(bar->value() + 1);
}

void TGrid::contextMenuEvent(QContextMenuEvent *event)
{
    QMenu menu(this);
    QAction *copy = menu.addAction(tr("&Copy"), this, [this] { CopyToClipboard(false, true); });
    // The menu shows the shortcuts as labels; keyPressEvent handles the keys themselves.
    copy->setShortcut(QKeySequence::Copy);
    QAction *find = menu.addAction(tr("&Find..."), this, &TGrid::FindRequested);
    find->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F));
    // The hook can add actions before the menu opens.
    if (fContextMenuHook)
        fContextMenuHook(menu);
    menu.exec(event->globalPos());
}

// A cell whose text does not fit shows the whole text as a hint.
bool TGrid::viewportEvent(QEvent *event)
{
    if (event->type() == QEvent::ToolTip) {
        auto *help = static_cast<QHelpEvent *>(event);
        const QModelIndex index = indexAt(help->pos());
        if (index.isValid()) {
            const int col = index.column();
            const int row = index.row() + 1;
            QFont cellFont = font();
            // The current cell is measured in bold, as it is painted.
            cellFont.setBold(index == currentIndex());
            const QString text = Cells(col, row);
            const QRect rect = visualRect(index);
            // A hint shows only when the text plus margins is wider than the cell.
            if (!text.isEmpty() && QFontMetrics(cellFont).horizontalAdvance(text) + 2 * TextMargin(this) > rect.width()) {
                QToolTip::showText(help->globalPos(), text, viewport(), rect);
                return true;
            }
        }
        // Otherwise any hint is hidden and the event is consumed, so no other tooltip appears.
        QToolTip::hideText();
        event->ignore();
        return true;
    }
    return QTableWidget::viewportEvent(event);
}

void TGrid::Print(QPrinter &printer) const
{
    PrintGrid(*this, printer);
}
