#pragma once

// Number and date texts of the result grids: the float formats the windows
// ask for ("%.2n", "%.0n", "%.1n", "%.0f"), and the parsing that sorting,
// sums and exports rely on.

#include "state/uStrUtils.h"

#include <QDate>
#include <QLocale>
#include <QString>

// Formats value by a format text with one number placeholder in it:
//   %.Nn  fixed with N decimals and thousands separators
//   %.Nf  fixed with N decimals, no thousands separators
//   %d    whole number, no separators
//   %.Ng  general, N significant digits;  %.Ne  scientific
// Text around the placeholder is kept and "%%" gives "%". Separators follow
// the given locale (the user's locale by default). A value that rounds to
// zero never shows a minus sign; NaN and infinity give an empty text.
QString FormatFloat(const QString &format, double value, const QLocale &locale = QLocale());

// Reads a number as the user sees it (with the locale's separators) or as
// plain C notation. Surrounding blanks are ignored; anything else fails.
bool ParseNumber(const QString &text, double *value, const QLocale &locale = QLocale());

// Reads a date in the program's format "dd-mm-yyyy" (one-digit day and
// month accepted); invalid otherwise.
QDate ParseGridDate(const QString &text);
