/*
 * Reads an ATC CSV text into a map from code to label, and names any code when that map has no
 * label for it. ParseAtcCsv splits each line with SplitCsvLine and keeps the first two fields.
 * AtcWithParents gives a code's prefixes at the fixed ATC lengths. AtcLabel looks in the parsed
 * map first, then in the built-in main groups, then builds a generic name.
 */
#include "AtcList.h"

#include "IcpcList.h"

namespace {

// Splits on commas outside double quotes and drops the quote characters themselves, so the text
// "a,b",c gives the fields a,b and c. An empty line gives one empty field.
QStringList SplitCsvLine(const QString &line)
{
    QStringList fields;
    QString current;
    bool quoted = false;
    for (int i = 0; i < line.size(); ++i) {
        const QChar c = line.at(i);
        if (quoted) {
            if (c == QLatin1Char('"')) {
                // Inside quotes, a doubled quote adds one literal quote, and both characters are
                // used up.
                if (i + 1 < line.size() && line.at(i + 1) == QLatin1Char('"')) {
                    current += c;
                    ++i;
                } else {
                    quoted = false;
                }
            } else {
                current += c;
            }
        } else if (c == QLatin1Char('"')) {
            quoted = true;
        } else if (c == QLatin1Char(',')) {
            fields << current;
            current.clear();
        } else {
            current += c;
        }
    }
    // The last field is always appended, so n commas give n+1 fields, and a trailing comma gives
    // an empty last field.
    fields << current;
    return fields;
}

// Picks by the first letter only; any letter not in the list, or a non-Latin-1 character, maps to
// "Other".
const char *MainGroup(QChar letter)
{
    switch (letter.toLatin1()) {
    case 'A': return "Alimentary tract and metabolism";
    case 'B': return "Blood and blood forming organs";
    case 'C': return "Cardiovascular system";
    case 'D': return "Dermatologicals";
    case 'G': return "Genito urinary system and sex hormones";
    case 'H': return "Systemic hormonal preparations, excl. sex hormones and insulins";
    case 'J': return "Antiinfectives for systemic use";
    case 'L': return "Antineoplastic and immunomodulating agents";
    case 'M': return "Musculo-skeletal system";
    case 'N': return "Nervous system";
    case 'P': return "Antiparasitic products, insecticides and repellents";
    case 'R': return "Respiratory system";
    case 'S': return "Sensory organs";
    case 'V': return "Various";
    default: return "Other";
    }
}

}  // namespace

QHash<QString, QString> ParseAtcCsv(const QString &csvText)
{
    QHash<QString, QString> labels;
    const QStringList lines = csvText.split(QLatin1Char('\n'));
    for (const QString &raw : lines) {
        const QString line = raw.trimmed();
        if (line.isEmpty())
            continue;
        const QStringList fields = SplitCsvLine(line);
        if (fields.size() < 2)
            continue;
        const QString code = fields.at(0).trimmed();
        // Keeps only codes of 1 to 7 characters that start with a letter. For a duplicate code,
        // the later line replaces the earlier label.
        if (code.isEmpty() || code.size() > 7 || !code.at(0).isLetter())
            continue;
        labels.insert(code, ReadableTitle(fields.at(1)));
    }
    return labels;
}

// For "C07AB02" this gives C, C07, C07A, C07AB, C07AB02. For "C07" it gives C, C07, since a prefix
// is taken only when it is strictly shorter than the code.
QStringList AtcWithParents(const QString &code)
{
    QStringList codes;
    for (int length : {1, 3, 4, 5})
        if (code.size() > length)
            codes << code.left(length);
    codes << code;
    return codes;
}

// For full 7-character codes with no parsed label, the drug name is used. For one letter, the main
// group is used. Anything else becomes "Group " plus the code.
QString AtcLabel(const QHash<QString, QString> &parsed, const QString &code, const QString &drugName)
{
    const QString label = parsed.value(code);
    if (!label.isEmpty())
        return label;
    if (code.size() == 7)
        return drugName;
    if (code.size() == 1)
        return QString::fromLatin1(MainGroup(code.at(0)));
    return QStringLiteral("Group ") + code;
}
