#include "uGridFormat.h"

#include <QRegularExpression>

#include <cmath>

namespace {

QLocale WithGroupSeparators(const QLocale &locale, bool on)
{
    QLocale result = locale;
    QLocale::NumberOptions options = result.numberOptions();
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
        return DropNegativeZero(WithGroupSeparators(locale, true).toString(value, 'f', precision < 0 ? 2 : precision), locale);
    case 'f':
        return DropNegativeZero(WithGroupSeparators(locale, false).toString(value, 'f', precision < 0 ? 2 : precision), locale);
    case 'd':
        return DropNegativeZero(WithGroupSeparators(locale, false).toString(std::nearbyint(value), 'f', 0), locale);
    case 'e':
        return WithGroupSeparators(locale, false).toString(value, 'e', precision < 0 ? 15 : precision);
    default:  // 'g'
        return WithGroupSeparators(locale, false).toString(value, 'g', precision < 0 ? 15 : precision);
    }
}

}  // namespace

QString FormatFloat(const QString &format, double value, const QLocale &locale)
{
    if (!std::isfinite(value))
        return QString();
    static const QRegularExpression placeholder(QStringLiteral("%(-?\\d*)(?:\\.(\\d+))?([nfdgemNFDGEM])"));
    QString result;
    bool done = false;
    int i = 0;
    while (i < format.size()) {
        if (format.at(i) != QLatin1Char('%')) {
            result += format.at(i++);
            continue;
        }
        if (i + 1 < format.size() && format.at(i + 1) == QLatin1Char('%')) {
            result += QLatin1Char('%');
            i += 2;
            continue;
        }
        const QRegularExpressionMatch m = placeholder.match(format, i, QRegularExpression::NormalMatch,
                                                     QRegularExpression::AnchorAtOffsetMatchOption);
        if (!m.hasMatch() || done) {
            result += format.at(i++);
            continue;
        }
        const int precision = m.captured(2).isEmpty() ? -1 : m.captured(2).toInt();
        QString text = FormatPlaceholder(m.captured(3).at(0).toLower(), precision, value, locale);
        const QString width = m.captured(1);
        if (!width.isEmpty() && width != QLatin1String("-")) {
            const int w = width.toInt();
            text = width.startsWith(QLatin1Char('-')) ? text.leftJustified(-w) : text.rightJustified(w);
        }
        result += text;
        done = true;
        i = m.capturedEnd();
    }
    return done ? result : result + FormatPlaceholder(QLatin1Char('n'), 2, value, locale);
}

bool ParseNumber(const QString &text, double *value, const QLocale &locale)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return false;
    bool ok = false;
    double v = locale.toDouble(t, &ok);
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
        if (bare != t)
            v = locale.toDouble(bare, &ok);
    }
    if (ok && value)
        *value = v;
    return ok;
}

QDate ParseGridDate(const QString &text)
{
    const QString t = text.trimmed();
    if (t.size() < 8 || t.size() > 10)
        return QDate();
    return QDate::fromString(t, QStringLiteral("d-M-yyyy"));
}

