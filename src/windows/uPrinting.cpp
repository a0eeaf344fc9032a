/*
 * Keeps one high-resolution printer, made on first use, and a replaceable print-dialog hook, both
 * in function-local statics. ExecPrintDialog shows the hook or the standard dialog on that
 * printer, so the user's choices carry over. The rest converts print units to pixels and draws
 * images and subtitles.
 */
#include "uPrinting.h"

#include <QCoreApplication>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>

#include <memory>

namespace {

std::unique_ptr<QPrinter> &PrinterHolder()
{
    static std::unique_ptr<QPrinter> printer;
    return printer;
}

TPrintDialogHook &DialogHook()
{
    static TPrintDialogHook hook;
    return hook;
}

// The printer goes before the application object does.
void FreePrinter()
{
    PrinterHolder().reset();
}

}  // namespace

QPrinter &SharedPrinter()
{
    std::unique_ptr<QPrinter> &printer = PrinterHolder();
    if (!printer) {
        printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        printer->setDocName(QCoreApplication::applicationName());
        // Registered only with the first printer; Qt calls it while the application object is
        // destroyed, freeing the printer first.
        qAddPostRoutine(FreePrinter);
    }
    return *printer;
}

TPrintDialogHook SetPrintDialogHook(TPrintDialogHook hook)
{
    // The old hook is moved out before the new one goes in, so it can be returned.
    TPrintDialogHook previous = std::move(DialogHook());
    DialogHook() = std::move(hook);
    return previous;
}

bool ExecPrintDialog(QWidget *parent)
{
    QPrinter &printer = SharedPrinter();
    if (DialogHook())
        return DialogHook()(printer, parent);
    QPrintDialog dialog(&printer, parent);
    return dialog.exec() == QDialog::Accepted;
}

double PrintUnitsToPixels(double tenthsOfMm, const QPrinter &printer)
{
    // 100 tenths is 10 mm; at 1200 dpi that is 10 / 25.4 * 1200 ≈ 472 pixels.
    return tenthsOfMm / 10.0 / 25.4 * printer.resolution();
}

void DrawBitmapStretched(QPainter &painter, const QRect &target, const QImage &image)
{
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // The copy in RGB888 drops any alpha channel before stretching.
    painter.drawImage(target, image.convertToFormat(QImage::Format_RGB888));
    painter.restore();
}

void DrawPrintSubtitle(QPainter &painter, const QRectF &rect, const QString &text)
{
    painter.save();
    QFont font = painter.font();
    font.setPointSizeF(7);
    font.setBold(false);
    font.setItalic(true);
    painter.setFont(font);
    painter.setPen(QColor(0x55, 0x55, 0x55));
    painter.drawText(rect, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
                     painter.fontMetrics().elidedText(text, Qt::ElideRight, int(rect.width())));
    painter.restore();
}
