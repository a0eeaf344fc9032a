#pragma once

// Printing shared by all windows: one printer for the whole program (the
// user's choices in the print dialog carry over from one print to the next),
// and the print dialog behind a replaceable hook. The main window may route
// the hook to its own dialog; tests replace it to print to a PDF file.

#include <QImage>
#include <QRect>

#include <functional>

class QPainter;
class QPrinter;
class QWidget;

QPrinter &SharedPrinter();

// Shows the print dialog for the printer; true when the user confirmed.
using TPrintDialogHook = std::function<bool(QPrinter &printer, QWidget *parent)>;
// Installs a hook (an empty one restores the standard dialog); returns the
// previous one.
TPrintDialogHook SetPrintDialogHook(TPrintDialogHook hook);
bool ExecPrintDialog(QWidget *parent);

// Tenths of a millimetre (the unit of the print margins) in device pixels.
double PrintUnitsToPixels(double tenthsOfMm, const QPrinter &printer);

// Stretches an image onto a rectangle of a painter (printer) smoothly.
void DrawBitmapStretched(QPainter &painter, const QRect &target, const QImage &image);

// The line under a printed title: a small grey text.
void DrawPrintSubtitle(QPainter &painter, const QRectF &rect, const QString &text);
