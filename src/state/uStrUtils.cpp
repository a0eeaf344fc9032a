/*
 * Provides small conversions used across the program: joining and trimming text, splitting into
 * lists, padding, stripping tags, date texts for SQL and for display, elapsed-time texts,
 * round-half-even, and the shortest round-trip text of a double. Every function is stateless and
 * works only on its arguments.
 */
#include "uStrUtils.h"

#include <QLocale>

#include <cmath>

QString JoinNonEmpty(const QString &first, const QString &second, const QString &separator)
{
    // The separator goes in only when both sides are non-empty; otherwise the non-empty side, or
    // an empty string, comes back.
    if (!first.isEmpty() && !second.isEmpty())
        return first + separator + second;
    return first + second;
}

QString DropRight(const QString &text, int n)
{
    // A zero or negative n leaves the text unchanged; an n at least as long as the text gives an
    // empty string.
    if (n <= 0)
        return text;
    return n >= text.size() ? QString() : text.left(text.size() - n);
}

QString DropLeft(const QString &text, int n)
{
    if (n <= 0)
        return text;
    return n >= text.size() ? QString() : text.mid(n);
}

int LastPos(const QString &part, const QString &text)
{
    // 1-based: for example, LastPos("b", "abcb") is 4. The result is 0 both for a missing part and
    // for an empty part.
    if (part.isEmpty())
        return 0;
    const int index = text.lastIndexOf(part);
    return index < 0 ? 0 : index + 1;
}

void SplitToList(const QString &text, const QString &separator, QStringList &list, bool trim)
{
    list.clear();
    if (text.isEmpty())
        return;
    // An empty separator keeps the whole text as one item. With trim set, pieces are trimmed and
    // blank ones dropped; without it every piece, empty or not, is kept.
    const QStringList pieces = separator.isEmpty() ? QStringList{text} : text.split(separator);
    for (const QString &piece : pieces) {
        if (trim) {
            const QString trimmed = piece.trimmed();
            if (!trimmed.isEmpty())
                list << trimmed;
        } else {
            list << piece;
        }
    }
}

int IndexOfText(const QStringList &texts, const QString &text)
{
    for (int i = 0; i < texts.size(); ++i)
        if (texts[i] == text)
            return i;
    return -1;
}

QString PadLeftTo(const QString &text, int width, QChar fill)
{
    // For example, "7" padded to 3 with '0' gives "007". A text longer than width is cut to its
    // first width characters, so "12345" with width 3 gives "123".
    if (text.size() < width)
        return QString(width - text.size(), fill) + text;
    return text.left(width);
}

QString StripTags(const QString &text)
{
    QString result;
    result.reserve(text.size());
    int i = 0;
    while (i < text.size()) {
        // Drops everything from '<' up to and including the next '>', so "a<b>c" gives "ac".
        if (text[i] == QLatin1Char('<')) {
            const int close = text.indexOf(QLatin1Char('>'), i + 1);
            if (close < 0)
                break;  // an unclosed tag runs to the end of the text
            i = close + 1;
        } else {
            result += text[i++];
        }
    }
    return result;
}

QString SqlDateText(const QDate &date)
{
    return date.toString(QStringLiteral("yyyy/MM/dd"));
}

QString SqlDateLiteral(const QDate &date)
{
    return QLatin1Char('\'') + SqlDateText(date) + QLatin1Char('\'');
}

QString ElapsedText(qint64 elapsedMs)
{
    const qint64 totalSeconds = elapsedMs / 1000;
    const qint64 h = (totalSeconds / 3600) % 24;
    const qint64 m = (totalSeconds / 60) % 60;
    const qint64 s = totalSeconds % 60;
    QString text;
    if (h > 0)
        text = QString::number(h) + QStringLiteral(" uur, ");
    return text + QString::number(m) + QStringLiteral("  minuten en ") + QString::number(s) +
           QStringLiteral(" seconden");
}

QString ElapsedText(const QDateTime &start)
{
    return ElapsedText(start.msecsTo(QDateTime::currentDateTime()));
}

QString ElapsedMinSec(qint64 elapsedMs)
{
    const qint64 totalSeconds = elapsedMs / 1000;
    // Shows only minutes within the hour and seconds. For example, 3725000 ms is 3725 s, which
    // gives "02:05".
    return QStringLiteral("%1:%2")
        .arg((totalSeconds / 60) % 60, 2, 10, QLatin1Char('0'))
        .arg(totalSeconds % 60, 2, 10, QLatin1Char('0'));
}

double MinReal(double a, double b)
{
    return a < b ? a : b;
}

double MaxReal(double a, double b)
{
    return a > b ? a : b;
}

qint64 RoundHalfEven(double value)
{
    // For example, 2.5 gives 2, 3.5 gives 4 and -2.5 gives -2.
    return qint64(std::nearbyint(value));  // the default rounding mode is to nearest, ties to even
}

QString DateText(const QDate &date)
{
    return date.toString(QStringLiteral("dd-MM-yyyy"));
}

QDate ParseDateText(const QString &text)
{
    return QDate::fromString(text.trimmed(), QStringLiteral("dd-MM-yyyy"));
}

QString RawNumberText(double value)
{
    if (!std::isfinite(value))
        return QString();
    // -0.0 also compares equal to 0.0, so it prints as "0" without a sign.
    if (value == 0.0)
        return QStringLiteral("0");
    return QString::number(value, 'f', QLocale::FloatingPointShortest);
}
