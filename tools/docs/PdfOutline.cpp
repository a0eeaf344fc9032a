/*
 * Adds bookmarks to a PDF by reading the whole file, finding its trailer, root catalogue, page
 * tree and page size with regular expressions, and appending an incremental update after the
 * existing bytes. Parse fills a TParsed record, and AddPdfOutline uses it to number the new
 * objects from the old /Size upward and to point each entry at a page object. It then writes the
 * catalogue again under its old object number with /Outlines added. The new xref section gives
 * each appended object its own one-entry subsection, and the new trailer links back to the old
 * xref through /Prev.
 */
#include "PdfOutline.h"

#include <QFile>
#include <QRegularExpression>

namespace {

// A PDF text string: UTF-16BE with its byte-order mark, as a hex string.
QByteArray PdfTextString(const QString &text)
{
    // Each UTF-16 code unit becomes four uppercase hex digits after the FEFF mark, so "Ab" gives
    // <FEFF00410062>; a character beyond the Basic Multilingual Plane comes through as its two
    // surrogate units, which is how UTF-16BE encodes it.
    QByteArray bytes("<FEFF");
    for (const QChar ch : text)
        bytes += QByteArray::number(ch.unicode(), 16).rightJustified(4, '0').toUpper();
    return bytes + '>';
}

// root is the catalogue's object number, size is the trailer's /Size (the first free object
// number), and lastXref is the byte offset named after the last startxref.
struct TParsed {
    int root = 0;
    int size = 0;
    qint64 lastXref = -1;
    QByteArray catalogue;     // the dictionary of the root object, "<< ... >>"
    QByteArray info;          // " /Info n 0 R" when the trailer has it
    QVector<int> pages;       // page objects in order
    double pageHeight = 0;    // points, from the first page's /MediaBox
};

bool Parse(const QByteArray &pdf, TParsed &out)
{
    // The two alternatives accept /Size and /Root in either order, and [^>]* keeps a match from
    // running past a '>' of the trailer dictionary.
    const QRegularExpression trailer(QStringLiteral("/Size\\s+(\\d+)[^>]*/Root\\s+(\\d+)\\s+0\\s+R|/Root\\s+(\\d+)\\s+0\\s+R[^>]*/Size\\s+(\\d+)"));
    const QString text = QString::fromLatin1(pdf);
    // The last trailer is taken, because in an updated file that is the newest one.
    const int trailerAt = text.lastIndexOf(QStringLiteral("trailer"));
    if (trailerAt < 0)
        return false;
    const QRegularExpressionMatch t = trailer.match(text, trailerAt);
    if (!t.hasMatch())
        return false;
    // The first alternative fills groups 1 and 2 and the second fills groups 3 and 4, so the empty
    // pair is skipped.
    out.size = (t.captured(1).isEmpty() ? t.captured(4) : t.captured(1)).toInt();
    out.root = (t.captured(2).isEmpty() ? t.captured(3) : t.captured(2)).toInt();
    const QRegularExpressionMatch info = QRegularExpression(QStringLiteral("/Info\\s+(\\d+)\\s+0\\s+R")).match(text, trailerAt);
    if (info.hasMatch())
        out.info = " /Info " + info.captured(1).toLatin1() + " 0 R";
    const int startxref = text.lastIndexOf(QStringLiteral("startxref"));
    if (startxref < 0)
        return false;
    // Skips the 9 characters of "startxref" and keeps the first line of the next 24, so
    // "startxref\n12345\n%%EOF" gives 12345.
    out.lastXref = text.mid(startxref + 9, 24).trimmed().section(QLatin1Char('\n'), 0, 0).trimmed().toLongLong();

    // Finds the first "n 0 obj" that starts the text or follows whitespace, so object 12 does not
    // match inside "112 0 obj", and returns the trimmed text up to the next endobj, or an empty
    // string when either is missing.
    const auto objectBody = [&](int number) -> QString {
        const QRegularExpression start(QStringLiteral("(^|\\s)%1\\s+0\\s+obj").arg(number));
        const QRegularExpressionMatch m = start.match(text);
        if (!m.hasMatch())
            return QString();
        const int end = text.indexOf(QStringLiteral("endobj"), m.capturedEnd());
        return end < 0 ? QString() : text.mid(m.capturedEnd(), end - m.capturedEnd()).trimmed();
    };
    const QString catalogue = objectBody(out.root);
    // A catalogue that is not a single dictionary, or that already has /Outlines, is refused
    // instead of being given a second outline.
    if (!catalogue.startsWith(QStringLiteral("<<")) || !catalogue.endsWith(QStringLiteral(">>")) ||
        catalogue.contains(QStringLiteral("/Outlines")))
        return false;
    out.catalogue = catalogue.toLatin1();
    const QRegularExpressionMatch pagesRef = QRegularExpression(QStringLiteral("/Pages\\s+(\\d+)\\s+0\\s+R")).match(catalogue);
    if (!pagesRef.hasMatch())
        return false;
    const QString pageTree = objectBody(pagesRef.captured(1).toInt());
    const QRegularExpressionMatch kids = QRegularExpression(QStringLiteral("/Kids\\s*\\[([^\\]]*)\\]")).match(pageTree);
    if (!kids.hasMatch())
        return false;
    QRegularExpressionMatchIterator it = QRegularExpression(QStringLiteral("(\\d+)\\s+0\\s+R")).globalMatch(kids.captured(1));
    while (it.hasNext())
        out.pages << it.next().captured(1).toInt();
    if (out.pages.isEmpty())
        return false;
    // The first page is searched before the page tree, so a /MediaBox inherited from the tree is
    // still found; group 4 is the upper y, so [0 0 595 842] gives a height of 842.
    const QRegularExpressionMatch box = QRegularExpression(QStringLiteral("/MediaBox\\s*\\[\\s*([-\\d.]+)\\s+([-\\d.]+)\\s+([-\\d.]+)\\s+([-\\d.]+)"))
                                            .match(objectBody(out.pages.first()) + pageTree);
    if (!box.hasMatch())
        return false;
    out.pageHeight = box.captured(4).toDouble();
    return out.size > 0 && out.root > 0 && out.lastXref > 0;
}

}  // namespace

bool AddPdfOutline(const QString &fileName, const QVector<TOutlineEntry> &entries)
{
    // No entries means nothing to add, and the file is not even opened.
    if (entries.isEmpty())
        return true;
    QFile file(fileName);
    if (!file.open(QIODevice::ReadWrite))
        return false;
    const QByteArray pdf = file.readAll();
    TParsed parsed;
    if (!Parse(pdf, parsed))
        return false;

    // Objects: the outline root, one per entry, then the catalogue again.
    const int outlineRoot = parsed.size;
    // With /Size 40 and three entries, the outline root is 40, the entries are 41 to 43, and the
    // new /Size is 44.
    const int first = outlineRoot + 1;
    const int count = entries.size();
    QByteArray update("\n");
    QVector<QPair<int, qint64>> offsets;
    const auto add = [&](int number, const QByteArray &body) {
        // The offset is where the object will sit in the finished file: the old length plus what
        // the update already holds, and the update's leading newline makes the first object start
        // on a line of its own.
        offsets.push_back({number, pdf.size() + update.size()});
        update += QByteArray::number(number) + " 0 obj\n" + body + "\nendobj\n";
    };
    add(outlineRoot, "<< /Type /Outlines /First " + QByteArray::number(first) + " 0 R /Last " +
                         QByteArray::number(first + count - 1) + " 0 R /Count " + QByteArray::number(count) + " >>");
    for (int i = 0; i < count; ++i) {
        const TOutlineEntry &entry = entries[i];
        // A page number out of range is clamped, so -1 goes to the first page and 99 to the last.
        const int page = qBound(0, entry.page, int(parsed.pages.size()) - 1);
        QByteArray body = "<< /Title " + PdfTextString(entry.title) + " /Parent " + QByteArray::number(outlineRoot) +
                          " 0 R /Dest [" + QByteArray::number(parsed.pages[page]) + " 0 R /XYZ 0 " +
                          QByteArray::number(qMax(0.0, parsed.pageHeight - entry.top), 'f', 1) + " 0]";
        if (i > 0)
            body += " /Prev " + QByteArray::number(first + i - 1) + " 0 R";
        if (i + 1 < count)
            body += " /Next " + QByteArray::number(first + i + 1) + " 0 R";
        add(first + i, body + " >>");
    }
    QByteArray catalogue = parsed.catalogue;
    // Drops the closing ">>" so that the new keys can go in before it.
    catalogue.chop(2);
    add(parsed.root, catalogue.trimmed() + " /Outlines " + QByteArray::number(outlineRoot) +
                         " 0 R /PageMode /UseOutlines >>");

    // Sorting by object number lists the xref subsections in ascending order; the catalogue's
    // number comes before the new objects.
    std::sort(offsets.begin(), offsets.end());
    const qint64 xref = pdf.size() + update.size();
    update += "xref\n";
    // Each object gets a subsection of one entry: a 10-digit offset, generation 00000 and " n \n",
    // which is 20 bytes.
    for (const auto &[number, offset] : offsets)
        update += QByteArray::number(number) + " 1\n" + QByteArray::number(offset).rightJustified(10, '0') +
                  " 00000 n \n";
    // /Prev points at the previous xref so that readers still find the objects that were not
    // rewritten.
    update += "trailer\n<< /Size " + QByteArray::number(first + count) + " /Root " + QByteArray::number(parsed.root) +
              " 0 R" + parsed.info + " /Prev " + QByteArray::number(parsed.lastXref) + " >>\nstartxref\n" + QByteArray::number(xref) +
              "\n%%EOF\n";
    if (!file.seek(pdf.size()))
        return false;
    return file.write(update) == update.size() && file.flush();
}
