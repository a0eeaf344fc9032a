/*
 * Draws the program's own button icons with QPainter at 16 and 32 pixels. Each public function
 * passes a drawing laid out in a 16-unit square to Glyph, which renders it at both sizes into one
 * QIcon.
 */
#include "uGlyphs.h"

#include <QPainter>
#include <QPixmap>

#include <functional>

namespace {

QIcon Glyph(const std::function<void(QPainter &)> &draw)
{
    QIcon icon;
    // Each size is drawn on a transparent pixmap scaled by size / 16, so the 32-pixel copy doubles
    // the 16-unit drawing. The painter ends before the pixmap is added.
    for (const int size : {16, 32}) {
        QPixmap pixmap(size, size);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.scale(size / 16.0, size / 16.0);
        draw(painter);
        painter.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

const QColor kOutline(0x3C, 0x46, 0x50);

}  // namespace

QIcon PrintGlyph()
{
    return Glyph([](QPainter &p) {
        // Coordinates ending in .5 put 1-pixel lines on pixel centres, which keeps the outlines
        // sharp at 16 pixels.
        p.setPen(QPen(kOutline, 1));
        p.setBrush(Qt::white);
        p.drawRect(QRectF(4.5, 1.5, 7, 5));
        p.setBrush(QColor(0x9A, 0xA8, 0xB6));
        // The body is a rounded box, with the sheet's top above it and its lower part in front of
        // it; the green dot is drawn last, on top.
        p.drawRoundedRect(QRectF(1.5, 6.5, 13, 6), 1.5, 1.5);
        p.setBrush(Qt::white);
        p.drawRect(QRectF(4.5, 10.5, 7, 4));
        p.setPen(QPen(QColor(0x5E, 0xB0, 0x4A), 1.5));
        p.drawPoint(QPointF(12.5, 8.5));
    });
}

QIcon CopyGlyph()
{
    return Glyph([](QPainter &p) {
        p.setPen(QPen(kOutline, 1));
        p.setBrush(QColor(0xE8, 0xEE, 0xF4));
        p.drawRect(QRectF(1.5, 1.5, 8, 10));
        p.setBrush(Qt::white);
        // The front sheet is drawn second, so it covers part of the back one; the three lines go
        // on the front sheet.
        p.drawRect(QRectF(6.5, 4.5, 8, 10));
        p.setPen(QPen(QColor(0x8A, 0x96, 0xA2), 1));
        for (const double y : {7.5, 9.5, 11.5})
            p.drawLine(QPointF(8.5, y), QPointF(12.5, y));
    });
}

QIcon PictureGlyph()
{
    return Glyph([](QPainter &p) {
        p.setPen(QPen(kOutline, 1));
        p.setBrush(Qt::white);
        p.drawRect(QRectF(1.5, 2.5, 13, 11));
        // The three bars are filled without an outline.
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0x4E, 0x79, 0xA7));
        p.drawRect(QRectF(3.5, 8.5, 2, 4));
        p.setBrush(QColor(0xF2, 0x8E, 0x2B));
        p.drawRect(QRectF(7, 5.5, 2, 7));
        p.setBrush(QColor(0x59, 0xA1, 0x4F));
        p.drawRect(QRectF(10.5, 7, 2, 5.5));
    });
}
