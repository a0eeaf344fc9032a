#include "uSelectionFile.h"

#include "state/uErrors.h"
#include "state/uSelectionText.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>

namespace {

// The keys outside the selection parts. "format" is checked on its own and is left out of
// SelectionFileKeys, so a second pass can treat every other key alike.
const QString kFormatKey = QStringLiteral("format");
const QString kDataframeKey = QStringLiteral("dataframe");
const QString kCodeTypeKey = QStringLiteral("code-type");
const QString kCodesKey = QStringLiteral("codes");
// 1 MiB. ReadSelectionParts compares the file's size with it before reading anything, so a larger
// file is refused without being loaded.
constexpr qint64 kLargestFile = 1024 * 1024;

[[noreturn]] void Refuse(const QString &origin, const QString &message)
{
    throw EInputError(origin.isEmpty() ? message : origin + QStringLiteral(": ") + message);
}

// The message of a part parser without the part's name in front.
QString WithoutPartName(const EInputError &error)
{
    // Keeps the text after the first ": ", whatever stands before it, so "--sex: 'x' is not a sex"
    // becomes "'x' is not a sex"; a message without ": " is kept whole.
    const QString message = error.Message();
    return message.contains(QStringLiteral(": ")) ? message.section(QStringLiteral(": "), 1) : message;
}

QString CodeTypeName(int codeType)
{
    // The name CodeTypeFromName can read back; a type without an entry in CodeKinds is written as
    // its number.
    for (const TCodeKind &kind : CodeKinds())
        if (kind.codeType == codeType)
            return QLatin1String(kind.name);
    return QString::number(codeType);
}

QString DataframeCodes()
{
    QStringList codes;
    for (const TDataframeInfo &info : DataframeCatalogue())
        codes << QString(info.code);
    return codes.join(QStringLiteral(", "));
}

QChar DataframeOf(const TSelectionParts &parts)
{
    // No dataframe line means dataframe '1'. The value is trimmed and lower-cased, so " A " is
    // read as 'a', and it must be a single character that FindDataframe knows.
    const auto part = parts.constFind(kDataframeKey);
    if (part == parts.constEnd())
        return QLatin1Char('1');
    const QString code = part->value.trimmed().toLower();
    if (code.size() != 1 || !FindDataframe(code.at(0)))
        Refuse(part->origin, QStringLiteral("'%1' is not one of the dataframes %2").arg(part->value, DataframeCodes()));
    return code.at(0);
}

// The period's origin: an option where one end came from one.
QString PeriodOrigin(const TSelectionParts &parts)
{
    // QMap::value gives an empty TSelectionValue for an absent part, so an absent end has an empty
    // origin. If either end came from a command-line option, both options are named; otherwise the
    // origin of from is used, or that of until when from was not given.
    const TSelectionValue from = parts.value(SelectionPartName(spFrom));
    const TSelectionValue until = parts.value(SelectionPartName(spUntil));
    if (from.origin.startsWith(QLatin1String("--")) || until.origin.startsWith(QLatin1String("--")))
        return QStringLiteral("--from/--until");
    return from.origin.isEmpty() ? until.origin : from.origin;
}

void ReadCodes(const TSelectionParts &parts, TSelectionRead &read)
{
    // Absent code and code-type parts read as empty values with empty origins.
    const TSelectionValue codes = parts.value(kCodesKey);
    const TSelectionValue kind = parts.value(kCodeTypeKey);
    QStringList list;
    try {
        list = ParseCodeList(codes.value);
    } catch (const EInputError &error) {
        Refuse(codes.origin, WithoutPartName(error));
    }
    // With no codes the setting keeps the default selection's codes and read.codes stays empty.
    if (list.isEmpty())
        return;
    // A blank or absent code-type means icpc.
    const QString kindName = kind.value.trimmed().isEmpty() ? QStringLiteral("icpc") : kind.value.trimmed();
    const int codeType = CodeTypeFromName(kindName);
    if (codeType < 0)
        Refuse(kind.origin, QStringLiteral("'%1' is not a kind of code (see tallion-cli --list-code-types)").arg(kindName));
    // The frame is the one DefaultSelection set up from the dataframe part, so the codes are
    // looked up in that dataframe's list; this is why ReadCodes runs after the selection is built.
    const TPractice &frame = read.selection.frame;
    const TCodeSelection resolved = ResolveCodeSelection(codeType, list, frame.FIcpcType);
    // All unknown codes are named in one message, joined by commas.
    if (!resolved.unknown.isEmpty())
        Refuse(codes.origin, QStringLiteral("%1 not in the list of %2 of dataframe %3")
                                 .arg(resolved.unknown.join(QStringLiteral(", ")), kindName,
                                      DataframeDisplayCode(frame.FRegType)));
    ApplyCodeSelection(read.selection.setting, resolved);
    read.codes = resolved;
    // ATC codes without products are accepted and reported as notes, with the codes' origin in
    // front when there is one.
    for (const QString &code : resolved.noProducts)
        read.notes << (codes.origin.isEmpty() ? QString() : codes.origin + QStringLiteral(": ")) +
                          QStringLiteral("ATC code %1 has no generic products; it counts nothing").arg(code);
}

}  // namespace

QString SelectionFileFilter()
{
    return QStringLiteral("Tallion selections (*.tsel);;All files (*)");
}

QStringList SelectionFileKeys()
{
    // The same order SelectionFileText writes; ParseSelectionFileText also uses the list to refuse
    // unknown keys.
    QStringList keys{kDataframeKey, kCodeTypeKey, kCodesKey};
    for (int part = 0; part < kSelectionPartCount; ++part)
        keys << SelectionPartName(TSelectionPart(part));
    return keys;
}

QString SelectionFileText(const TSelection &selection)
{
    const TSetting &s = selection.setting;
    QStringList lines;
    lines << QStringLiteral("# Tallion selection: one part a line, \"key = value\", with the values of tallion-cli's options.")
          << QStringLiteral("# Codes holding a comma or a quote stand in double quotes (\"\" for a quote).")
          << kFormatKey + QStringLiteral(" = ") + QString::number(kSelectionFileFormat)
          << kDataframeKey + QStringLiteral(" = ") + QString(selection.frame.FRegType);
    // Without codes both lines are written as "key =" with no value, which reads back as empty and
    // so as no codes.
    const bool codes = !s.fIcpcList.isEmpty();
    lines << kCodeTypeKey + QStringLiteral(" =") + (codes ? QLatin1Char(' ') + CodeTypeName(s.fCodeType) : QString())
          << kCodesKey + QStringLiteral(" =") + (codes ? QLatin1Char(' ') + CodeListText(s.fIcpcList) : QString());
    for (int i = 0; i < kSelectionPartCount; ++i) {
        const TSelectionPart part = TSelectionPart(i);
        lines << SelectionPartName(part) + QStringLiteral(" = ") + SelectionPartText(selection, part);
    }
    // Every line, the last included, ends in a newline.
    return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

void WriteSelectionFile(const QString &fileName, const TSelection &selection)
{
    // QSaveFile writes to a temporary file, and commit replaces the target only when everything
    // went through, so a failed or short write leaves an existing file as it was.
    QSaveFile file(fileName);
    const QByteArray bytes = SelectionFileText(selection).toUtf8();
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw ETallionError(QStringLiteral("Cannot write %1: %2").arg(fileName, file.errorString()));
}

TSelectionParts ParseSelectionFileText(const QString &text, const QString &origin)
{
    QString body = text;
    // A leading byte order mark would otherwise stick to the first key.
    if (body.startsWith(QChar(0xFEFF)))
        body.remove(0, 1);
    struct TLine {
        int number;
        QString key;
        QString value;
    };
    QVector<TLine> lines;
    // Each line is trimmed afterwards, which also drops the carriage return of a file with CRLF
    // line ends.
    const QStringList rawLines = body.split(QLatin1Char('\n'));
    for (int i = 0; i < rawLines.size(); ++i) {
        const QString line = rawLines.at(i).trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        // Line numbers count from 1 and include comment and blank lines, so they match what an
        // editor shows.
        const QString where = QStringLiteral("%1, line %2").arg(origin).arg(i + 1);
        const int equals = line.indexOf(QLatin1Char('='));
        if (equals < 0)
            Refuse(where, QStringLiteral("'%1' is not a line \"key = value\"").arg(line));
        // Split at the first '=', so a value may hold '='. The key is lower-cased and the value
        // kept as written: "Sex = Female" gives key "sex" and value "Female".
        lines.append({i + 1, line.left(equals).trimmed().toLower(), line.mid(equals + 1).trimmed()});
    }

    // The format first, so that a newer file is told as such and not by its
    // first unknown key.
    int formats = 0;
    for (const TLine &line : lines) {
        if (line.key != kFormatKey)
            continue;
        const QString where = QStringLiteral("%1, line %2").arg(origin).arg(line.number);
        bool number = false;
        // toInt fails on "1.0" or "one"; zero and negative numbers are refused too.
        const int format = line.value.toInt(&number);
        if (!number || format < 1)
            Refuse(where, QStringLiteral("'%1' is not a format number").arg(line.value));
        // Refused with the file's origin rather than the line's, since the whole file is in a form
        // this code does not read.
        if (format > kSelectionFileFormat)
            Refuse(origin, QStringLiteral("the file has format %1, written by a newer version of Tallion; this version "
                                          "reads format %2 and older")
                               .arg(format)
                               .arg(kSelectionFileFormat));
        ++formats;
    }
    if (formats == 0)
        Refuse(origin, QStringLiteral("not a selection file (no line \"format = %1\")").arg(kSelectionFileFormat));
    if (formats > 1)
        Refuse(origin, QStringLiteral("the format is given more than once"));

    const QStringList keys = SelectionFileKeys();
    TSelectionParts parts;
    for (const TLine &line : lines) {
        if (line.key == kFormatKey)
            continue;
        const QString where = QStringLiteral("%1, line %2").arg(origin).arg(line.number);
        // Unknown and repeated keys are refused at their line; "format" was counted above and is
        // skipped here.
        if (!keys.contains(line.key))
            Refuse(where, QStringLiteral("unknown key '%1' (the keys are %2)").arg(line.key, keys.join(QStringLiteral(", "))));
        if (parts.contains(line.key))
            Refuse(where, QStringLiteral("'%1' is given twice").arg(line.key));
        parts.insert(line.key, {line.value, QStringLiteral("%1 (%2)").arg(where, line.key)});
    }
    return parts;
}

TSelectionParts ReadSelectionParts(const QString &fileName)
{
    // Messages name the file without its directory.
    const QString origin = QFileInfo(fileName).fileName();
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        Refuse(origin, QStringLiteral("cannot be read: %1").arg(file.errorString()));
    if (file.size() > kLargestFile)
        Refuse(origin, QStringLiteral("is too large for a selection file"));
    const QByteArray bytes = file.readAll();
    // decode converts all the bytes at once. hasError then reports any invalid UTF-8, and a NUL
    // character marks a binary file that decoded anyway.
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString text = decoder.decode(bytes);
    if (decoder.hasError() || text.contains(QChar(0)))
        Refuse(origin, QStringLiteral("not a selection file (not text in UTF-8)"));
    return ParseSelectionFileText(text, origin);
}

TSelectionRead SelectionFromParts(const TSelectionParts &parts)
{
    TSelectionRead read;
    // Starts from the program's defaults for the dataframe part, or for dataframe '1' without one;
    // parts left out keep these defaults.
    read.selection = DefaultSelection(DataframeOf(parts));
    // Parts are applied in the order of TSelectionPart, not of the file, and a parser's error is
    // re-thrown with the origin of the part that caused it.
    for (int i = 0; i < kSelectionPartCount; ++i) {
        const TSelectionPart part = TSelectionPart(i);
        const auto value = parts.constFind(SelectionPartName(part));
        if (value == parts.constEnd())
            continue;
        try {
            SetSelectionPart(read.selection, part, value->value);
        } catch (const EInputError &error) {
            Refuse(value->origin, WithoutPartName(error));
        }
    }
    // The period is checked only when the file gives one of its ends, and only after every part is
    // set, so from and until are checked together.
    if (parts.contains(SelectionPartName(spFrom)) || parts.contains(SelectionPartName(spUntil))) {
        try {
            CheckSelectionPeriod(read.selection);
        } catch (const EInputError &error) {
            Refuse(PeriodOrigin(parts), WithoutPartName(error));
        }
    }
    // Codes come after the parts and the pane texts last, so the texts show the codes that were
    // applied.
    ReadCodes(parts, read);
    UpdatePaneTexts(read.selection.setting, read.selection.frame);
    return read;
}

TSelectionRead ReadSelectionFile(const QString &fileName)
{
    return SelectionFromParts(ReadSelectionParts(fileName));
}
