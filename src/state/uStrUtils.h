#pragma once

// Small text, date and number helpers shared by the analyses and windows.
// Positions are 1-based where a position is returned, as in LastPos.

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>

QString JoinNonEmpty(const QString &first, const QString &second, const QString &separator);
QString DropRight(const QString &text, int n);
QString DropLeft(const QString &text, int n);
int LastPos(const QString &part, const QString &text);
void SplitToList(const QString &text, const QString &separator, QStringList &list, bool trim);
int IndexOfText(const QStringList &texts, const QString &text);
QString PadLeftTo(const QString &text, int width, QChar fill);
QString StripTags(const QString &text);
QString SqlDateText(const QDate &date);
QString SqlDateLiteral(const QDate &date);
// "1 uur, 2  minuten en 3 seconden" style text for the time since start.
QString ElapsedText(const QDateTime &start);
QString ElapsedText(qint64 elapsedMs);
// "nn:ss" of the time since start, for "Time elapsed: ".
QString ElapsedMinSec(qint64 elapsedMs);
double MinReal(double a, double b);
double MaxReal(double a, double b);

// Rounds half to even, as every aggregated figure of the program is rounded.
qint64 RoundHalfEven(double value);

// The shortest text that reads back as the same double (at most 17
// significant digits), "." as decimal point, never an exponent; empty for
// NaN and infinity.
QString RawNumberText(double value);

// Date text in the program's format "dd-mm-yyyy".
QString DateText(const QDate &date);
QDate ParseDateText(const QString &text);
