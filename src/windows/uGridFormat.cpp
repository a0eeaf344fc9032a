/*
 * Formats doubles by a printf-like display format and parses numbers and dates typed in grids.
 * FormatFloat reads the format through a per-thread cache of parsed formats, renders its one
 * placeholder with FormatPlaceholder using a copy of the locale with grouping switched on or off,
 * and pads the result to the given width. ParseNumber tries the locale, then C notation without
 * grouping, then the locale again after stripping group separators and two blank characters.
 */
#include "uGridFormat.h"

#include <QHash>
#include <QRegularExpression>

#include <cmath>

namespace {

QLocale WithGroupSeparators(const QLocale &locale, bool on)
{
    QLocale result = locale;
    QLocale::NumberOptions options = result.numberOptions();
    // Clearing OmitGroupSeparator turns grouping on and setting it turns grouping off; this works
    // on a copy, so the caller's locale is untouched.
    if (on)
        options &= ~QLocale::NumberOptions(QLocale::OmitGroupSeparator);
    else
        options |= QLocale::OmitGroupSeparator;
    result.setNumberOptions(options);
    return result;
}

// "-0,00" and the like lose their sign.
QString DropNegativeZero(const QString &text, const QLocale &locale)
{
    // Only text that starts with the locale's minus sign and has no nonzero digit is stripped, so
    // -0,00 becomes 0,00 but -0,01 stays.
    if (!text.startsWith(locale.negativeSign()))
        return text;
    for (const QChar c : text)
        if (c.isDigit() && c != QLatin1Char('0'))
            return text;
    return text.mid(locale.negativeSign().size());
}

QString FormatPlaceholder(QChar type, int precision, double value, const QLocale &locale)
{
    switch (type.toLatin1()) {
    case 'n':
    case 'm':
        // n and m both give fixed notation with grouping, 2 decimals by default.
        return DropNegativeZero(WithGroupSeparators(locale, true).toString(value, 'f', precision < 0 ? 2 : precision), locale);
    case 'f':
        return DropNegativeZero(WithGroupSeparators(locale, false).toString(value, 'f', precision < 0 ? 2 : precision), locale);
    case 'd':
        // std::nearbyint uses the current rounding mode, which by default rounds halves to even:
        // 2.5 gives 2.
        return DropNegativeZero(WithGroupSeparators(locale, false).toString(std::nearbyint(value), 'f', 0), locale);
    case 'e':
        // e and g keep a minus sign on zero and default to 15 digits.
        return WithGroupSeparators(locale, false).toString(value, 'e', precision < 0 ? 15 : precision);
    default:  // 'g'
        return WithGroupSeparators(locale, false).toString(value, 'g', precision < 0 ? 15 : precision);
    }
}

}  // namespace

namespace {

// A display format read once: the text before and after its one
// placeholder, and the placeholder's type, precision and width.
struct TParsedFormat {
    QString before;
    QString after;
    bool placeholder = false;
    QChar type;
    int precision = -1;
    QString width;
};

TParsedFormat ParseFormat(const QString &format)
{
    // Group 1 is the optional signed width, group 2 the precision, group 3 the type letter in
    // either case.
    static const QRegularExpression placeholder(QStringLiteral("%(-?\\d*)(?:\\.(\\d+))?([nfdgemNFDGEM])"));
    TParsedFormat parsed;
    int i = 0;
    while (i < format.size()) {
        // Text goes into before until a placeholder is found and into after from then on.
        QString &text = parsed.placeholder ? parsed.after : parsed.before;
        if (format.at(i) != QLatin1Char('%')) {
            text += format.at(i++);
            continue;
        }
        // %% gives a literal %.
        if (i + 1 < format.size() && format.at(i + 1) == QLatin1Char('%')) {
            text += QLatin1Char('%');
            i += 2;
            continue;
        }
        const QRegularExpressionMatch m = placeholder.match(format, i, QRegularExpression::NormalMatch,
                                                     QRegularExpression::AnchorAtOffsetMatchOption);
        // A % that does not start a valid placeholder, and any placeholder after the first, stay
        // literal text; %.1n%% gives type n, precision 1 and after "%".
        if (!m.hasMatch() || parsed.placeholder) {
            text += format.at(i++);
            continue;
        }
        parsed.placeholder = true;
        parsed.precision = m.captured(2).isEmpty() ? -1 : m.captured(2).toInt();
        parsed.type = m.captured(3).at(0).toLower();
        parsed.width = m.captured(1);
        i = m.capturedEnd();
    }
    return parsed;
}

// Grids format every cell with one of a few formats: each is read once.
const TParsedFormat &CachedFormat(const QString &format)
{
    static thread_local QHash<QString, TParsedFormat> cache;
    auto it = cache.constFind(format);
    if (it == cache.constEnd()) {
        // The whole cache is dropped once it holds more than 256 formats, which bounds its size.
        if (cache.size() > 256)
            cache.clear();
        it = cache.insert(format, ParseFormat(format));
    }
    // The reference stays valid only until the next insertion into this thread's cache.
    return *it;
}

}  // namespace

QString FormatFloat(const QString &format, double value, const QLocale &locale)
{
    if (!std::isfinite(value))
        return QString();
    const TParsedFormat &f = CachedFormat(format);
    // A format with no placeholder yields its text followed by the value as %.2n, so "Total "
    // gives "Total " plus the value with two decimals and grouping.
    if (!f.placeholder)
        return f.before + FormatPlaceholder(QLatin1Char('n'), 2, value, locale);
    QString text = FormatPlaceholder(f.type, f.precision, value, locale);
    // A width of "-" alone is ignored; -8 pads on the right to 8 characters, 8 pads on the left,
    // and longer text is never cut.
    if (!f.width.isEmpty() && f.width != QLatin1String("-")) {
        const int w = f.width.toInt();
        text = f.width.startsWith(QLatin1Char('-')) ? text.leftJustified(-w) : text.rightJustified(w);
    }
    return f.before + text + f.after;
}

bool ParseNumber(const QString &text, double *value, const QLocale &locale)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return false;
    bool ok = false;
    double v = locale.toDouble(t, &ok);
    // The C fallback rejects group separators, so 1,234 is not read as grouped thousands there.
    if (!ok) {
        QLocale c = QLocale::c();
        c.setNumberOptions(QLocale::RejectGroupSeparator);
        v = c.toDouble(t, &ok);
    }
    if (!ok) {
        // Grouping that the locale's parser finds irregular, and the blanks
        // some locales group with.
        QString bare = t;
        bare.remove(locale.groupSeparator());
        bare.remove(QChar(0x00A0));
        bare.remove(QChar(0x202F));
        // Retries only when something was removed, so unchanged text is not parsed twice.
        if (bare != t)
            v = locale.toDouble(bare, &ok);
    }
    // value may be null to only test whether the text parses.
    if (ok && value)
        *value = v;
    return ok;
}

QDate ParseGridDate(const QString &text)
{
    const QString t = text.trimmed();
    // Lengths 8 to 10 cover 1-1-2020 through 10-10-2020; any other length is rejected before
    // parsing.
    if (t.size() < 8 || t.size() > 10)
        return QDate();
    return QDate::fromString(t, QStringLiteral("d-M-yyyy"));
}

