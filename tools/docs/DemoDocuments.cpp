/*
 * Builds four HTML documents and renders each to an A4 PDF with page numbers and bookmarks: the
 * ICPC codes grouped by chapter and component, a glossary, a bibliography and a table of
 * dataframes with their periods and tranches. WriteDemoDocuments creates the folder, builds all
 * the HTML first, then hands each document to WritePdf and returns the absolute paths written.
 * WritePdf lays the HTML out in a QTextDocument sized to the page less a footer strip and paints
 * it page by page. It then reads the positions of the second-level headings and passes them to
 * AddPdfOutline once the writer has closed the file. Head and kTableStart give every document the
 * same style, title block and table markup.
 */
#include "DemoDocuments.h"

#include "PdfOutline.h"
#include "state/uSetting.h"

#include <QDir>
#include <QFileInfo>
#include <QFont>
#include <QMap>
#include <QAbstractTextDocumentLayout>
#include <QPainter>
#include <QTextBlock>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QTextDocument>

#include <algorithm>
#include <stdexcept>

namespace {

// A key and its display text, used for chapters, components and glossary terms alike.
struct TNamed {
    const char *key;
    const char *name;
};

// The order here sets the order of the chapter table and of the chapter sections. Each key is
// matched against the first character of a code, so codes whose letter is not listed are neither
// counted nor shown.
constexpr TNamed kChapters[] = {
    {"A", "General and unspecified"},
    {"B", "Blood, blood forming organs and immune mechanism"},
    {"D", "Digestive"},
    {"F", "Eye"},
    {"H", "Ear"},
    {"K", "Cardiovascular"},
    {"L", "Musculoskeletal"},
    {"N", "Neurological"},
    {"P", "Psychological"},
    {"R", "Respiratory"},
    {"S", "Skin"},
    {"T", "Endocrine, metabolic and nutritional"},
    {"U", "Urological"},
    {"W", "Pregnancy, childbearing, family planning"},
    {"X", "Female genital"},
    {"Y", "Male genital"},
    {"Z", "Social problems"},
};

// Each key, read as an integer, is matched against TIcpcCode::component, and the order sets the
// order of the subsections within a chapter.
constexpr TNamed kComponents[] = {
    {"1", "Symptoms and complaints (01-29)"},
    {"2", "Diagnostic, screening and prevention (30-49)"},
    {"3", "Medication, treatment and procedures (50-59)"},
    {"4", "Test results (60-61)"},
    {"5", "Administrative (62)"},
    {"6", "Referrals and other reasons for encounter (63-69)"},
    {"7", "Diagnoses and diseases (70-99)"},
};

// Escapes HTML special characters so that code titles and names can go into markup as text.
QString Esc(const QString &text)
{
    return text.toHtmlEscaped();
}

// Returns the opening markup: shared styles, the title as h1 and the subtitle as a grey note. The
// caller appends the body and must close body and html itself.
QString Head(const QString &title, const QString &subtitle)
{
    return QStringLiteral("<html><head><style>h1 { font-size: 18pt; } h2 { font-size: 13pt; margin-top: 14px; }"
                          " h3 { font-size: 10.5pt; } td, th { padding: 2px 6px; } th { background: #dde4ec; }"
                          " .note { color: #555555; }</style></head><body>"
                          "<h1>%1</h1><p class=\"note\">%2</p>")
        .arg(Esc(title), Esc(subtitle));
}

// Every table in these documents opens with this markup, and each caller writes the closing tag.
const QString kTableStart = QStringLiteral("<table border=\"1\" cellspacing=\"0\" cellpadding=\"3\" width=\"100%\">");

}  // namespace

QString IcpcDocumentHtml(const QVector<TIcpcCode> &icpc2)
{
    QString html = Head(QStringLiteral("ICPC"),
                        QStringLiteral("International Classification of Primary Care, second edition: the codes of "
                                       "the demo registry (table icpc2) by chapter and component."));
    html += QStringLiteral(
        "<p>ICPC classifies three elements of an encounter with the same codes: the reason for encounter, the "
        "diagnosis and the intervention. A code is a chapter letter followed by a two-digit number. The chapter "
        "is the body system; the number gives the component, which is the same in every chapter.</p>"
        "<h2>Components</h2>") + kTableStart + QStringLiteral("<tr><th>Component</th><th>Content</th></tr>");
    for (const TNamed &component : kComponents)
        html += QStringLiteral("<tr><td>%1</td><td>%2</td></tr>").arg(QLatin1String(component.key),
                                                                   QLatin1String(component.name));
    html += QStringLiteral("</table><h2>Chapters</h2>") + kTableStart +
            QStringLiteral("<tr><th>Chapter</th><th>Body system</th><th>Codes</th></tr>");
    // Groups codes by chapter letter, then by component number. For example, "K86" in component 7
    // lands in byChapter["K"][7].
    QMap<QString, QMap<int, QVector<TIcpcCode>>> byChapter;
    for (const TIcpcCode &code : icpc2)
        byChapter[code.code.left(1)][code.component] << code;
    for (const TNamed &chapter : kChapters) {
        int count = 0;
        // value() returns an empty map for a chapter with no codes, which gives a count of 0.
        // Otherwise the count sums over the chapter's components, so 3 codes in component 1 and 2
        // in component 7 count 5.
        for (const auto &codes : byChapter.value(QLatin1String(chapter.key)))
            count += codes.size();
        html += QStringLiteral("<tr><td>%1</td><td>%2</td><td align=\"right\">%3</td></tr>")
                    .arg(QLatin1String(chapter.key), QLatin1String(chapter.name))
                    .arg(count);
    }
    html += QStringLiteral("</table>");
    for (const TNamed &chapter : kChapters) {
        const auto components = byChapter.value(QLatin1String(chapter.key));
        // A chapter without codes still has its row in the summary table above but gets no section
        // of its own.
        if (components.isEmpty())
            continue;
        html += QStringLiteral("<h2>%1 &#8212; %2</h2>").arg(QLatin1String(chapter.key), QLatin1String(chapter.name));
        for (const TNamed &component : kComponents) {
            // "7" converts to 7; a component with no codes yields an empty vector and is skipped
            // below.
            QVector<TIcpcCode> codes = components.value(QString::fromLatin1(component.key).toInt());
            // Sorts by code string; because the numbers have two digits, string order matches
            // numeric order, so "A03" comes before "A11".
            std::sort(codes.begin(), codes.end(),
                      [](const TIcpcCode &a, const TIcpcCode &b) { return a.code < b.code; });
            if (codes.isEmpty())
                continue;
            html += QStringLiteral("<h3>%1</h3>").arg(QLatin1String(component.name)) + kTableStart;
            for (const TIcpcCode &code : codes)
                html += QStringLiteral("<tr><td width=\"12%\">%1</td><td>%2</td></tr>").arg(Esc(code.code), Esc(code.title));
            html += QStringLiteral("</table>");
        }
    }
    return html + QStringLiteral("</body></html>");
}

QString GlossaryHtml()
{
    // Terms appear in this order. Keys are inserted unescaped, so they must not contain markup
    // characters; the meanings are decoded as UTF-8 and escaped.
    static const TNamed terms[] = {
        {"Age group", "A band of five years (0-4 ... 80-84, 85 and over: 18 bands) or one of 7 broad groups."},
        {"ATC", "Anatomical Therapeutic Chemical classification of drugs, from the anatomical main group (1 "
                "character) to the chemical substance (7 characters)."},
        {"Base population", "The patients listed for the whole registration period of a dataframe."},
        {"Certainty", "Whether a diagnosis was recorded as certain or uncertain (C, U; c, u for diagnoses)."},
        {"Comedication", "Other drugs prescribed to the same patients within the comorbidity period."},
        {"Comorbidity", "Other episodes of the same patients within the comorbidity period around an episode."},
        {"Comorbidity period", "The time window before and after an episode in which other events count."},
        {"Cross table", "Reasons for encounter against the episodes they led to, with sensitivity, specificity, "
                        "likelihood ratios and predictive values."},
        {"Dataframe", "One registration period of one registry; its tables end in its code letter."},
        {"DDD", "Defined daily dose: the assumed average maintenance dose per day of a drug for its main indication."},
        {"Denominator", "The population a rate is computed on: patients or patient-years per sex and age group."},
        {"Diagnosis", "The ICPC code that a family physician records at an encounter for an episode."},
        {"Encounter", "A contact between patient and practice: office visit, house call, telephone, repeat "
                      "prescription or administrative contact."},
        {"Episode of care", "A health problem from its first to its last encounter, named by its latest diagnosis."},
        {"Episode status", "N: new episode; X: first encounter in the period for an episode that started before; "
                           "O: other follow-up encounter."},
        {"ICPC", "International Classification of Primary Care: 17 chapters (body systems) by 7 components."},
        {"Incidence", "New episodes (status N) per 1000 patient-years."},
        {"Intervention", "What was done at an encounter (tests, treatment, advice, referral), coded in ICPC "
                         "components 2 to 6."},
        {"Patient-year", "One patient listed for one year; a patient listed for half a year counts 0.5."},
        {"Per mille", "Per 1000: rates are given per 1000 patients or per 1000 patient-years."},
        {"Practice", "A participating family practice; in the multi-year dataframes the tranches are practices."},
        {"Prevalence", "Patients with an episode in the period per 1000 patients (or patient-years)."},
        {"RFE", "Reason for encounter: the reason the patient gives for the contact, coded in ICPC."},
        {"Referral", "A referral to another provider, counted by provider type."},
        {"Selection", "The codes, population, status, period and options in force when an analysis starts; every "
                      "result keeps the selection it was computed with."},
        {"Standardised rate", "A rate recomputed on the age and sex structure of a standard population, so that "
                              "populations of different age can be compared."},
        {"Top 20", "The 20 most frequent codes of a subject, with counts, percentages and rates."},
        {"Tranche", "A year or a practice of a dataframe; patient ids are numbered in blocks per tranche."},
    };
    QString html = Head(QStringLiteral("Glossary"), QStringLiteral("Terms used in Tallion's menus, tables and help."));
    html += kTableStart + QStringLiteral("<tr><th width=\"22%\">Term</th><th>Meaning</th></tr>");
    // The term is set in bold in the first column and its meaning in the second.
    for (const TNamed &term : terms)
        html += QStringLiteral("<tr><td><b>%1</b></td><td>%2</td></tr>").arg(QLatin1String(term.key),
                                                                          Esc(QString::fromUtf8(term.name)));
    return html + QStringLiteral("</table></body></html>");
}

QString BibliographyHtml()
{
    // Listed in this order and numbered by the ordered list.
    static const char *works[] = {
        "Lamberts H, Wood M, editors. ICPC: International Classification of Primary Care. Oxford: Oxford "
        "University Press; 1987.",
        "WONCA International Classification Committee. ICPC-2: International Classification of Primary Care. "
        "2nd ed. Oxford: Oxford University Press; 1998.",
        "WHO Collaborating Centre for Drug Statistics Methodology. Guidelines for ATC classification and DDD "
        "assignment. Oslo: Norwegian Institute of Public Health; annual editions.",
        "Waterhouse J, Muir C, Correa P, Powell J, editors. Cancer incidence in five continents, volume III. IARC "
        "Scientific Publications No. 15. Lyon: International Agency for Research on Cancer; 1976 (European "
        "standard population 1976).",
        "Eurostat. Revision of the European Standard Population: report of Eurostat's task force. Luxembourg: "
        "Publications Office of the European Union; 2013.",
        "National Cancer Institute, Surveillance, Epidemiology, and End Results Program. Standard populations: "
        "the 2000 U.S. standard population.",
        "OECD. Historical population data and projections. Paris: Organisation for Economic Co-operation and "
        "Development.",
        "The GNUmed project. gnumed-server (Debian package): reference data of ICPC-2 and ATC.",
    };
    QString html = Head(QStringLiteral("Velmora Project bibliography"),
                        QStringLiteral("The Velmora Project and its registry in this demo are invented. These are the "
                                       "classifications, standard populations and sources that the demo registry "
                                       "and Tallion's analyses use."));
    html += QStringLiteral("<ol>");
    // Each entry is escaped, since entries contain characters such as '&' that would otherwise be
    // read as markup.
    for (const char *work : works)
        html += QStringLiteral("<li>%1</li>").arg(Esc(QString::fromUtf8(work)));
    return html + QStringLiteral("</ol></body></html>");
}

// Writes one row per catalogue entry. FillPracticeList supplies the tranche names, and
// comparePractices decides whether they are labelled as practices or as years.
QString PracticesHtml()
{
    QString html = Head(QStringLiteral("Corvath FPs"),
                        QStringLiteral("The participating family practices and registration years of the demo "
                                       "registry's dataframes. Every practice and patient in it is invented."));
    html += kTableStart + QStringLiteral("<tr><th>Dataframe</th><th>Period</th><th>Tranches</th></tr>");
    for (const TDataframeInfo &info : DataframeCatalogue()) {
        QStringList tranches;
        FillPracticeList(info.code, tranches);
        const QString kind = info.comparePractices ? QStringLiteral("Practices: ") : QStringLiteral("Years: ");
        html += QStringLiteral("<tr><td>%1</td><td>%2 to %3</td><td>%4</td></tr>")
                    .arg(Esc(QString::fromLatin1(info.caption)),
                         info.dateMin.toString(QStringLiteral("dd-MM-yyyy")),
                         info.dateMax.addDays(-1).toString(QStringLiteral("dd-MM-yyyy")),
                         tranches.isEmpty() ? QStringLiteral("one practice group, no tranches")
                                            : kind + Esc(tranches.join(QStringLiteral(", "))));
    }
    return html + QStringLiteral("</table></body></html>");
}

// Returns false if painting cannot start or no file exists afterwards; a missing outline does not
// count as a failure.
bool WritePdf(const QString &fileName, const QString &title, const QString &html)
{
    QVector<TOutlineEntry> outline;
    {
        QPdfWriter writer(fileName);
        writer.setTitle(title);
        writer.setCreator(QStringLiteral("Tallion demo set-up"));
        writer.setResolution(300);
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                         QMarginsF(18, 18, 18, 18), QPageLayout::Millimeter));
        // Sizes are in device pixels at 300 dpi, so the footer strip is 100 pixels, a third of an
        // inch.
        const QRect paint = writer.pageLayout().paintRectPixels(writer.resolution());
        const int footer = writer.resolution() / 3;
        // The text area is shortened by the footer so that body text never runs into the
        // page-number strip.
        const QSizeF page(paint.width(), paint.height() - footer);

        QTextDocument document;
        // Makes the layout use the writer's metrics, so that the document's coordinates are in the
        // same pixels as the page.
        document.documentLayout()->setPaintDevice(&writer);
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPointSizeF(9.5);
        document.setDefaultFont(font);
        document.setHtml(html);
        // The page size splits the document into pages, which sets pageCount and the page height
        // used for slicing and bookmarks.
        document.setPageSize(page);

        QPainter painter;
        // If painting cannot start, nothing is drawn and the caller treats the document as not
        // written.
        if (!painter.begin(&writer))
            return false;
        const int pages = document.pageCount();
        for (int p = 0; p < pages; ++p) {
            if (p > 0)
                writer.newPage();
            painter.save();
            // Shifts slice p of the document up to the top of the page: with a page height of
            // 3000, page 2 draws document rows 6000 to 9000 at y 0.
            painter.translate(0, -p * page.height());
            document.drawContents(&painter, QRectF(0, p * page.height(), page.width(), page.height()));
            painter.restore();
            // restore() dropped any state left by drawContents, so the font is set again to draw
            // the page number right-aligned in the footer strip.
            painter.setFont(font);
            painter.drawText(QRectF(0, page.height(), page.width(), footer), Qt::AlignRight | Qt::AlignBottom,
                             QString::number(p + 1));
        }
        painter.end();

        // The second-level headings become the bookmarks.
        for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
            if (block.blockFormat().headingLevel() != 2)
                continue;
            // The top is in whole-document coordinates, counted from the first page.
            const double top = document.documentLayout()->blockBoundingRect(block).top();
            // Worked example with a page height of 3000: a top of 6500 gives page 2.
            const int p = static_cast<int>(top / page.height());
            // That heading lies 500 pixels into its page, plus the top margin, since paint.top()
            // offsets the text area from the page edge.
            const double inPage = top - p * page.height() + paint.top();
            // Multiplying by 72 over the resolution converts pixels to 1/72-inch units, so 300
            // pixels become 72.
            outline.push_back({block.text(), p, inPage * 72.0 / writer.resolution()});
        }
    }
    // A painter that failed only after begin() can leave no file; that case is reported as a
    // failure here.
    if (!QFileInfo::exists(fileName))
        return false;
    // A file without bookmarks is still a document.
    AddPdfOutline(fileName, outline);
    return true;
}

// Creates the folder (and any parents) or throws. Each document's name serves both as its file
// name and as its PDF title. Any failed write throws, so a returned list always holds all four
// paths, in table order.
QStringList WriteDemoDocuments(const QString &dir, const QVector<TIcpcCode> &icpc2)
{
    if (!QDir().mkpath(dir))
        throw std::runtime_error(QString(QStringLiteral("cannot make the folder ") + dir).toStdString());
    // All HTML is built before any file is written.
    const QVector<QPair<QString, QString>> documents = {
        {QStringLiteral("Icpc"), IcpcDocumentHtml(icpc2)},
        {QStringLiteral("Glossary"), GlossaryHtml()},
        {QStringLiteral("Velmora Project bibliography"), BibliographyHtml()},
        {QStringLiteral("Corvath FPs"), PracticesHtml()},
    };
    QStringList written;
    for (const auto &[name, html] : documents) {
        const QString file = QDir(dir).absoluteFilePath(name + QStringLiteral(".pdf"));
        if (!WritePdf(file, name, html))
            throw std::runtime_error(QString(QStringLiteral("cannot write ") + file).toStdString());
        written << file;
    }
    return written;
}
