/*
 * Prints a grid on paper across as many pages as needed. Print starts the painter and works out
 * the area inside the margins. It measures the non-empty columns and derives a shrink factor, then
 * places the title block, table and page number and counts the rows each page holds. Each page
 * then gets its frame unscaled and its rows under a painter that is moved to the table's corner
 * and scaled. All sizes are device pixels of the printer; the settings are read through the grid's
 * PrintSettings reference for the whole print.
 */
#include "uGridPrint.h"

#include "state/uErrors.h"
#include "windows/uGrid.h"
#include "windows/uPrinting.h"

#include <QDate>
#include <QPainter>
#include <QPrinter>

#include <cmath>

// Qt tries the families in this order and uses the first one installed.
TGridPrintSettings::TGridPrintSettings()
{
    font.setFamilies({QStringLiteral("MS Sans Serif"), QStringLiteral("Microsoft Sans Serif"), QStringLiteral("Tahoma"),
                      QStringLiteral("DejaVu Sans")});
    font.setPointSize(8);
}

namespace {

class TGridPagePrinter {
public:
    TGridPagePrinter(const TGrid &grid, QPrinter &printer)
        : fGrid(grid), fPrinter(printer), fSettings(grid.PrintSettings())
    {
    }

    void Print();

private:
    double Px(double tenthsOfMm) const { return PrintUnitsToPixels(tenthsOfMm, fPrinter); }
    void MeasureColumns();
    QFont TitleFont() const;
    QFont SubtitleFont() const;
    void LayoutFrame();
    void DrawPageFrame(int page, int pages);
    void DrawRow(int row, double y);
    QFont RowFont(int row) const;

    const TGrid &fGrid;
    QPrinter &fPrinter;
    const TGridPrintSettings &fSettings;
    QPainter fPainter;
    // The paper inside the margins, in device pixels; LayoutFrame and the page transform both
    // start from it.
    QRectF fArea;
    QRectF fTitleRect;
    QRectF fSubtitleRect;
    QRectF fPageNumberRect;
    // Parallel to fWidths: fWidths[i] is the unscaled width of grid column fColumns[i].
    QList<int> fColumns;
    QList<double> fWidths;
    double fPad = 0;
    double fRowHeight = 0;
    double fTableTop = 0;
    double fTableBottom = 0;
    // At most 1; it multiplies the row height when pages are counted and scales the painter when
    // rows are drawn.
    double fScale = 1;
};

QFont TGridPagePrinter::RowFont(int row) const
{
    QFont font = fSettings.font;
    // Header and footer rows are bold, so they are measured and drawn with the bold font.
    font.setBold(row == 0 || row == fGrid.FooterRow());
    return font;
}

void TGridPagePrinter::MeasureColumns()
{
    const QFontMetricsF plain(RowFont(1), &fPrinter);
    const QFontMetricsF bold(RowFont(0), &fPrinter);
    // Padding and row height follow the body font's line height: a 20 px line gives 6 px padding
    // each side and 29 px rows.
    fPad = plain.height() * 0.3;
    fRowHeight = plain.height() * 1.45;
    for (int c : fGrid.VisibleColumns()) {
        double widest = 0;
        for (int r = 0; r < fGrid.RowCount(); ++r) {
            const QString text = fGrid.Cells(c, r);
            if (!text.isEmpty())
                widest = std::max(widest, (r == 0 || r == fGrid.FooterRow() ? bold : plain).horizontalAdvance(text));
        }
        if (widest <= 0)
            continue;  // spacer columns take no room on paper
        fColumns << c;
        // Text, padding on both sides and the column spacing converted from tenths of a
        // millimetre.
        fWidths << widest + 2 * fPad + Px(fSettings.columnSpacing);
    }
}

QFont TGridPagePrinter::TitleFont() const
{
    QFont font = fSettings.font;
    font.setPointSizeF(fSettings.font.pointSizeF() + 2);
    font.setBold(true);
    return font;
}

QFont TGridPagePrinter::SubtitleFont() const
{
    QFont font = fSettings.font;
    font.setPointSizeF(7);
    return font;
}

// Where the title block, the table and the page number go.
void TGridPagePrinter::LayoutFrame()
{
    const double titleHeight = QFontMetricsF(TitleFont(), &fPrinter).height();
    // The title sits at the top of the area; the subtitle, when present, follows a fifth of its
    // line height lower.
    fTitleRect = QRectF(fArea.left(), fArea.top(), fArea.width(), titleHeight);
    double y = fTitleRect.bottom();
    if (!fSettings.subtitle.isEmpty()) {
        const double h = QFontMetricsF(SubtitleFont(), &fPrinter).height();
        fSubtitleRect = QRectF(fArea.left(), y + h * 0.2, fArea.width(), h);
        y = fSubtitleRect.bottom();
    }
    // The table starts titleSpacing below the lower of title and subtitle.
    fTableTop = y + Px(fSettings.titleSpacing);
    const double footHeight = QFontMetricsF(fSettings.font, &fPrinter).height();
    fPageNumberRect = QRectF(fArea.left(), fArea.bottom() - footHeight, fArea.width(), footHeight);
    // Half a line is kept free between the last table row and the page number.
    fTableBottom = fArea.bottom() - footHeight * 1.5;
}

void TGridPagePrinter::DrawPageFrame(int page, int pages)
{
    fPainter.setPen(Qt::black);
    fPainter.setFont(TitleFont());
    // The date is drawn first, right-aligned, so that its width plus four spaces can be kept free
    // for it when the title is elided.
    double dateWidth = 0;
    if (fSettings.showDate) {
        const QString date = QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"));
        fPainter.drawText(fTitleRect, Qt::AlignRight | Qt::AlignVCenter, date);
        dateWidth = fPainter.fontMetrics().horizontalAdvance(date + QStringLiteral("    "));
    }
    fPainter.drawText(fTitleRect.adjusted(0, 0, -dateWidth, 0), Qt::AlignLeft | Qt::AlignVCenter,
                      fPainter.fontMetrics().elidedText(fSettings.title, Qt::ElideRight, int(fTitleRect.width() - dateWidth)));
    if (!fSettings.subtitle.isEmpty()) {
        fPainter.setFont(SubtitleFont());
        DrawPrintSubtitle(fPainter, fSubtitleRect, fSettings.subtitle);
    }
    fPainter.setFont(fSettings.font);
    if (fSettings.showPageNumber)
        fPainter.drawText(fPageNumberRect, Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("%1/%2").arg(page).arg(pages));
}

void TGridPagePrinter::DrawRow(int row, double y)
{
    const QFont font = RowFont(row);
    fPainter.setFont(font);
    // x and y start at 0 because Print has already moved the painter to the table's top-left
    // corner and scaled it.
    double x = 0;
    for (int i = 0; i < fColumns.size(); ++i) {
        const QRectF cell(x, y, fWidths.at(i), fRowHeight);
        if (row == 0)
            fPainter.fillRect(cell, QColor(0xE4, 0xEB, 0xC8));
        else if (row == fGrid.FooterRow())
            fPainter.fillRect(cell, QColor(0xF2, 0xF5, 0xE4));
        // A pen of width 0 is cosmetic and stays one device pixel thin whatever the scale.
        fPainter.setPen(QPen(QColor(0x90, 0x90, 0x90), 0));
        fPainter.drawRect(cell);
        fPainter.setPen(Qt::black);
        // The grid's horizontal alignment is kept; vertical centring is forced so text sits in the
        // middle of the printed row.
        const Qt::Alignment align = (fGrid.CellAlignment(fColumns.at(i), row) & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter;
        fPainter.drawText(cell.adjusted(fPad, 0, -fPad, 0), int(align), fGrid.Cells(fColumns.at(i), row));
        x += fWidths.at(i);
    }
}

void TGridPagePrinter::Print()
{
    // Full-page mode puts the origin at the paper edge, so the margins below are the only ones
    // applied.
    fPrinter.setFullPage(true);
    if (!fPainter.begin(&fPrinter))
        throw ETallionError(QStringLiteral("The printer could not be started."));
    const QRectF page = fPrinter.pageLayout().fullRectPixels(fPrinter.resolution());
    fArea = page.adjusted(Px(fSettings.leftMargin), Px(fSettings.headerMargin), -Px(fSettings.rightMargin),
                          -Px(fSettings.footerMargin));
    MeasureColumns();
    double total = 0;
    for (double w : fWidths)
        total += w;
    // Shrinks only: a 3000 px table in a 2000 px area gets 2000 / 3000 ≈ 0.667; a narrower table
    // keeps 1.
    fScale = fSettings.fitToPageWidth && total > fArea.width() ? fArea.width() / total : 1.0;

    // Body rows 1 .. LastDataRow, then the footer when there is one; the header row is drawn apart
    // on each page.
    QList<int> rows;
    for (int r = 1; r <= fGrid.LastDataRow(); ++r)
        rows << r;
    if (fGrid.FooterRow() > 0)
        rows << fGrid.FooterRow();

    LayoutFrame();
    const double rowOnPaper = fRowHeight * fScale;
    // Rows that fit between table top and bottom at the scaled row height, never fewer than 1.
    const int fit = std::max(1, int(std::floor((fTableBottom - fTableTop) / rowOnPaper)));
    // The first page always shows the header, which takes one row of room.
    const int firstPageRows = std::max(1, fit - 1);
    // Later pages lose that row only when the header repeats.
    const int laterPageRows = std::max(1, fSettings.repeatHeaderRow ? fit - 1 : fit);
    int pages = 1;
    // E.g. 100 rows with fit 40: 39 rows per page, so 1 + ceil(61 / 39) = 3 pages.
    if (rows.size() > firstPageRows)
        pages += int(std::ceil(double(rows.size() - firstPageRows) / laterPageRows));

    // Index into rows that carries over from page to page, so each row is printed once.
    int next = 0;
    for (int page = 1; page <= pages; ++page) {
        if (page > 1)
            fPrinter.newPage();
        DrawPageFrame(page, pages);
        // Saved and restored per page so the move and scale do not pile up and the next frame is
        // drawn unscaled.
        fPainter.save();
        fPainter.translate(fArea.left(), fTableTop);
        fPainter.scale(fScale, fScale);
        double y = 0;
        if (page == 1 || fSettings.repeatHeaderRow) {
            DrawRow(0, y);
            y += fRowHeight;
        }
        const int count = page == 1 ? firstPageRows : laterPageRows;
        for (int i = 0; i < count && next < rows.size(); ++i, ++next) {
            DrawRow(rows.at(next), y);
            y += fRowHeight;
        }
        fPainter.restore();
    }
    fPainter.end();
}

}  // namespace

void PrintGrid(const TGrid &grid, QPrinter &printer)
{
    // The page printer lives only for this call; its painter is begun and ended inside Print.
    TGridPagePrinter(grid, printer).Print();
}
