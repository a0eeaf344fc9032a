/*
 * Builds ICPC code lists three ways: parsed from a gnumed SQL dump, assembled from built-in
 * symptom, diagnosis and process tables, or derived as star codes from chapter A process codes.
 * IcpcComponent maps a code's two-digit number to a component and ReadableTitle tidies titles, and
 * the builders share both. Each entry carries code, title and component.
 */
#include "IcpcList.h"

#include <QRegularExpression>
#include <QSet>

// Numbers map by range: below 30 is 1, 30-49 is 2, 50-59 is 3, 60-61 is 4, 62 is 5, 63-69 is 6 and
// anything else 7; so 45 gives 2 and 74 gives 7.
int IcpcComponent(int number)
{
    if (number < 30)
        return 1;
    if (number < 50)
        return 2;
    if (number < 60)
        return 3;
    if (number < 62)
        return 4;
    if (number == 62)
        return 5;
    if (number < 70)
        return 6;
    return 7;
}

QString ReadableTitle(const QString &title)
{
    QString text = title;
    // The pattern matches a literal backslash followed by n and any whitespace after it, so
    // escaped line breaks in dump titles become spaces.
    text.replace(QRegularExpression(QStringLiteral("\\\\n\\s*")), QStringLiteral(" "));
    text = text.simplified();
    // Mixed-case titles are kept; all-caps ones are lowercased with only the first letter raised,
    // so ACUTE OTITIS becomes Acute otitis.
    if (text != text.toUpper())
        return text;
    text = text.toLower();
    if (!text.isEmpty())
        text[0] = text[0].toUpper();
    return text;
}

namespace {

// One SQL value list "(1,'A''B',NULL,...)" starting after the "(".
QStringList ParseTuple(const QString &text, int &pos)
{
    // Reads up to the closing parenthesis and leaves pos on it; text that ends first returns the
    // values so far. Example: 1,'A''B',NULL) gives 1, A'B and a null string.
    QStringList values;
    QString current;
    bool quoted = false;
    bool wasQuoted = false;
    for (; pos < text.size(); ++pos) {
        const QChar c = text.at(pos);
        if (quoted) {
            if (c == QLatin1Char('\'')) {
                // Inside quotes a doubled quote stands for one quote; any other quote ends the
                // string.
                if (pos + 1 < text.size() && text.at(pos + 1) == QLatin1Char('\'')) {
                    current += c;
                    ++pos;
                } else {
                    quoted = false;
                }
            } else {
                current += c;
            }
        } else if (c == QLatin1Char('\'')) {
            quoted = true;
            wasQuoted = true;
        } else if (c == QLatin1Char(',') || c == QLatin1Char(')')) {
            // Quoted values keep their spaces and may be the text NULL; only an unquoted NULL
            // becomes a null QString.
            const QString value = wasQuoted ? current : current.trimmed();
            values << (!wasQuoted && value == QLatin1String("NULL") ? QString() : value);
            current.clear();
            wasQuoted = false;
            if (c == QLatin1Char(')'))
                break;
        } else {
            current += c;
        }
    }
    return values;
}

}  // namespace

QVector<TIcpcCode> ParseGnumedIcpc(const QString &sqlText)
{
    static const QRegularExpression codePattern(QStringLiteral("^[A-Z]\\d\\d$"));
    const QString marker = QStringLiteral("VALUES (");
    QVector<TIcpcCode> codes;
    QSet<QString> seen;
    int pos = 0;
    // Only the first tuple after each marker is read; tuples without exactly 11 fields are
    // skipped.
    while ((pos = sqlText.indexOf(marker, pos)) >= 0) {
        pos += marker.size();
        const QStringList values = ParseTuple(sqlText, pos);
        // (COMPONENT, DESCRIPTION, SHORT, ICD_10, CRIT, INCL, EXCL, CONS, NOTE, icpc, CODE)
        if (values.size() != 11)
            continue;
        const QString code = values.at(10).trimmed();
        // The 11th field must be a letter and two digits, and the first row for a code wins over
        // later duplicates.
        if (!codePattern.match(code).hasMatch() || seen.contains(code))
            continue;
        seen.insert(code);
        // The component comes from the digits, so R74 gets 7.
        codes << TIcpcCode{code, ReadableTitle(values.at(1)), IcpcComponent(code.mid(1).toInt())};
    }
    return codes;
}

namespace {

struct TTitled {
    const char *code;
    const char *title;
};

// Symptoms and diagnoses used by the demo model and the history items.
const TTitled kDiagnostic[] = {
    {"A03", "Fever"}, {"A04", "Weakness/tiredness general"}, {"A97", "No disease"},
    {"A98", "Health maintenance/preventive medicine"}, {"D10", "Vomiting"}, {"D11", "Diarrhoea"},
    {"D73", "Gastroenteritis presumed infection"}, {"D84", "Oesophagus disease"},
    {"D98", "Cholecystitis/cholelithiasis"}, {"F70", "Conjunctivitis infectious"},
    {"H01", "Ear pain/earache"}, {"H71", "Acute otitis media/myringitis"}, {"H81", "Excessive ear wax"},
    {"K74", "Ischaemic heart disease with angina"}, {"K75", "Acute myocardial infarction"},
    {"K77", "Heart failure"}, {"K86", "Hypertension uncomplicated"}, {"K87", "Hypertension complicated"},
    {"L03", "Low back symptom/complaint"}, {"L15", "Knee symptom/complaint"},
    {"L72", "Fracture: radius/ulna"}, {"L77", "Sprain/strain of ankle"},
    {"L86", "Back syndrome with radiating pain"}, {"L90", "Osteoarthrosis of knee"}, {"N01", "Headache"},
    {"N17", "Vertigo/dizziness"}, {"P06", "Sleep disturbance"}, {"P76", "Depressive disorder"},
    {"R02", "Shortness of breath/dyspnoea"}, {"R05", "Cough"}, {"R07", "Sneezing/nasal congestion"},
    {"R21", "Throat symptom/complaint"}, {"R74", "Upper respiratory infection acute"},
    {"R75", "Sinusitis acute/chronic"}, {"R78", "Acute bronchitis/bronchiolitis"}, {"R80", "Influenza"},
    {"R96", "Asthma"}, {"S02", "Pruritus"}, {"S06", "Rash localized"}, {"S74", "Dermatophytosis"},
    {"S87", "Dermatitis/atopic eczema"}, {"S88", "Dermatitis contact/allergic"},
    {"T86", "Hypothyroidism/myxoedema"}, {"T90", "Diabetes non-insulin dependent"},
    {"T93", "Lipid disorder"}, {"U01", "Dysuria/painful urination"}, {"U02", "Urinary frequency/urgency"},
    {"U71", "Cystitis/urinary infection other"}, {"W11", "Contraception oral"},
};

// Process titles by number, the same in every chapter.
const TTitled kProcess[] = {
    {"30", "Medical examination/health evaluation complete"},
    {"31", "Medical examination/health evaluation partial"}, {"32", "Sensitivity test"},
    {"33", "Microbiological/immunological test"}, {"34", "Blood test"}, {"35", "Urine test"},
    {"36", "Faeces test"}, {"38", "Other laboratory test NEC"}, {"39", "Physical function test"},
    {"41", "Diagnostic radiology/imaging"}, {"42", "Electrical tracing"},
    {"44", "Preventive immunization/medication"}, {"45", "Observation/health education/advice/diet"},
    {"50", "Medication/prescription/renewal/injection"},
    {"51", "Incision/drainage/flushing/aspiration/removal body fluid"},
    {"54", "Repair/fixation-suture/cast/prosthetic device"}, {"55", "Local injection/infiltration"}, {"57", "Physical medicine/rehabilitation"},
    {"58", "Therapeutic counselling/listening"}, {"60", "Result test/procedure"},
    {"61", "Result examination/test/record/letter from other provider"}, {"62", "Administrative procedure"},
    {"63", "Follow-up encounter unspecified"}, {"64", "Encounter/problem initiated by provider"},
    {"66", "Referral to other provider/nurse/therapist/social worker"},
    {"67", "Referral to physician/specialist/clinic/hospital"}, {"69", "Other reason for encounter NEC"},
};

}  // namespace

QVector<TIcpcCode> FallbackIcpc()
{
    QVector<TIcpcCode> codes;
    QSet<QChar> chapters;
    // Every diagnostic code is kept, and its chapter letter is collected so that each chapter gets
    // the full process list.
    for (const TTitled &entry : kDiagnostic) {
        const QString code = QString::fromLatin1(entry.code);
        codes << TIcpcCode{code, QString::fromLatin1(entry.title), IcpcComponent(code.mid(1).toInt())};
        chapters.insert(code.at(0));
    }
    QList<QChar> sorted = chapters.values();
    std::sort(sorted.begin(), sorted.end());
    // Each chapter letter gets every process number with its shared title, e.g. K34 Blood test,
    // and a component from the number, K50 giving 3.
    for (QChar chapter : sorted)
        for (const TTitled &entry : kProcess) {
            const QString number = QString::fromLatin1(entry.code);
            codes << TIcpcCode{chapter + number, QString::fromLatin1(entry.title), IcpcComponent(number.toInt())};
        }
    // Sorting by code string interleaves the two kinds: A03, A04, A30, ..., A97.
    std::sort(codes.begin(), codes.end(), [](const TIcpcCode &a, const TIcpcCode &b) { return a.code < b.code; });
    return codes;
}

QVector<TIcpcCode> StarCodes(const QVector<TIcpcCode> &icpc2)
{
    QVector<TIcpcCode> codes;
    for (const TIcpcCode &entry : icpc2) {
        // Only chapter A process numbers 30 to 69 are copied, with the chapter letter replaced by
        // *: A34 becomes *34, keeping title, component and input order.
        if (!entry.code.startsWith(QLatin1Char('A')))
            continue;
        const int number = entry.code.mid(1).toInt();
        if (number >= 30 && number <= 69)
            codes << TIcpcCode{QLatin1Char('*') + entry.code.mid(1), entry.title, entry.component};
    }
    return codes;
}
