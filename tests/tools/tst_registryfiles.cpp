// The generated registries, read back from their table files: what the
// analyses rely on (tranche layout of patient ids, dates inside the listing
// and the period, referential integrity, episode status order, codes that the
// reference tables know), for a reduced demo registry and the test registry.

#include "Generator.h"
#include "RegistryFiles.h"

#include "state/uSetting.h"

#include <QDate>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <memory>

namespace {

// The scale is passed to the generator to keep the demo small. The fixed seed lets
// sameSeedSameRegistry rebuild the same demo and compare it byte for byte.
const double kScale = 0.15;
const quint64 kSeed = 4242;

// Dates in the table files are ISO text such as 2001-12-03. Any other text gives an invalid QDate.
QDate Day(const QString &text)
{
    return QDate::fromString(text, Qt::ISODate);
}

// Builds a per-dataframe table name, for example "patient" plus 't' becomes "patientt".
QString Suffixed(const char *base, QChar code)
{
    return QLatin1String(base) + code;
}

// The listing period of a tranche: a calendar year ("1985-1994" for the
// first tranche of "t"), or the whole period for practices and for "s".
void TranchePeriod(const TDataframeInfo &info, int tranche, QDate &from, QDate &until)
{
    // The labels come from the same list the session uses. For "1985-1994" the period is
    // 1985-01-01 up to 1995-01-01, because the right four characters are taken plus one year. A
    // single year "2002" has the same left and right text and gives 2002-01-01 up to 2003-01-01.
    QStringList labels;
    FillPracticeList(info.code, labels);
    from = info.dateMin;
    until = info.dateMax;
    // Practice frames and frames without labels keep the whole dataframe period for every tranche.
    if (info.comparePractices || labels.isEmpty())
        return;
    const QString label = labels.value(tranche);
    from = QDate(label.left(4).toInt(), 1, 1);
    until = QDate(label.right(4).toInt() + 1, 1, 1);
}

}  // namespace

// Generates two registries once, under a temporary directory that is removed when the test object
// is destroyed. The demo uses kSeed, and the test registry uses seed 0 with the test flag. Slots
// read tables through TRegistryFiles, which parses each table file at most once and then serves it
// from its cache.
class TestRegistryFiles : public QObject {
    Q_OBJECT

private:
    QTemporaryDir fDir;
    std::unique_ptr<TRegistryFiles> fDemo;
    std::unique_ptr<TRegistryFiles> fTest;

    // Any kind other than "demo" selects the test registry.
    TRegistryFiles &registry(const QString &kind) { return kind == QLatin1String("demo") ? *fDemo : *fTest; }

    // One data row per registry kind and catalogue dataframe, tagged like "demo t".
    static void addFrameRows()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QChar>("code");
        for (const char *kind : {"demo", "test"})
            for (const TDataframeInfo &info : DataframeCatalogue())
                QTest::addRow("%s %c", kind, info.code.toLatin1()) << QString::fromLatin1(kind) << info.code;
    }

    static void addDemoFrameRows()
    {
        QTest::addColumn<QChar>("code");
        for (const TDataframeInfo &info : DataframeCatalogue())
            QTest::addRow("%c", info.code.toLatin1()) << info.code;
    }

    // Writes into a subdirectory of fDir named after the registry and returns that directory for
    // TRegistryFiles to read.
    QString generate(const QString &name, quint64 seed, bool test)
    {
        TGeneratorOptions options;
        options.outDir = fDir.filePath(name);
        options.seed = seed;
        options.scale = kScale;
        options.test = test;
        GenerateRegistry(options);
        return options.outDir;
    }

private slots:
    // The temporary directory must exist before anything is generated. Every slot after this reads
    // the two registries built here.
    void initTestCase()
    {
        QVERIFY(fDir.isValid());
        fDemo = std::make_unique<TRegistryFiles>(generate(QStringLiteral("demo"), kSeed, false));
        fTest = std::make_unique<TRegistryFiles>(generate(QStringLiteral("test"), 0, true));
    }

    void tablesOfEveryDataframe_data() { addFrameRows(); }
    void tablesOfEveryDataframe()
    {
        QFETCH(QString, kind);
        QFETCH(QChar, code);
        TRegistryFiles &r = registry(kind);
        const TDataframeInfo &info = *FindDataframe(code);
        // The five core tables must exist for every frame. The medicat and labtable files must
        // exist exactly when the catalogue flags say so.
        for (const char *base : {"patient", "contact", "diaregel", "item", "referral"})
            QVERIFY2(r.has(Suffixed(base, code)), base);
        QCOMPARE(r.has(Suffixed("medicat", code)), info.medicatie);
        QCOMPARE(r.has(Suffixed("labtable", code)), info.meetwaarden);
        // The test registry may hold empty tables, so only the demo must have rows in each
        // expected table.
        if (kind == QLatin1String("test"))
            return;
        QStringList expected = {QStringLiteral("patient"), QStringLiteral("contact"), QStringLiteral("diaregel"),
                                QStringLiteral("item"), QStringLiteral("referral")};
        if (info.medicatie)
            expected << QStringLiteral("medicat");
        if (info.meetwaarden)
            expected << QStringLiteral("labtable");
        for (const QString &base : expected)
            QVERIFY2(!r.rows(base + code).isEmpty(), qPrintable(base + code + QStringLiteral(" is empty")));
    }

    void referenceTables_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("demo") << QStringLiteral("demo");
        QTest::newRow("test") << QStringLiteral("test");
    }
    void referenceTables()
    {
        QFETCH(QString, kind);
        TRegistryFiles &r = registry(kind);
        // These reference tables are shared by all frames and carry no dataframe suffix; each must
        // have rows.
        for (const char *table : {"icpc1", "icpc2", "icpct", "stam_referral_provtyp", "gpknew", "hpknew", "prknew",
                                  "atccode", "labcode_bepaling", "standard", "tallion_generator"})
            QVERIFY2(!r.rows(QLatin1String(table)).isEmpty(), table);

        // Column 2 is the component and must be 1..7. Star codes may appear in icpc1 and icpct but
        // never in icpc2.
        for (const char *table : {"icpc1", "icpc2", "icpct"})
            for (const QStringList &row : r.rows(QLatin1String(table))) {
                const int component = row.at(2).toInt();
                QVERIFY2(component >= 1 && component <= 7, qPrintable(row.join(QLatin1Char(' '))));
                if (row.at(0).startsWith(QLatin1Char('*')))
                    QVERIFY2(QLatin1String(table) != QLatin1String("icpc2"), qPrintable(row.at(0)));
            }

        // Every generic product's ATC code and all its parents are labelled.
        const QSet<QString> atc = r.column(QStringLiteral("atccode"), 0);
        // Column 2 of gpknew is an ATC code, and each of its prefixes of length 1, 3, 4, 5 and 7
        // must be labelled. For C07AB02 that means C, C07, C07A, C07AB and C07AB02.
        for (const QStringList &row : r.rows(QStringLiteral("gpknew")))
            for (int length : {1, 3, 4, 5, 7})
                QVERIFY2(atc.contains(row.at(2).left(length)), qPrintable(row.at(2).left(length)));
        const QSet<QString> gpk = r.column(QStringLiteral("gpknew"), 0);
        // Each trade product in column 1 must name an existing generic product id. Rows marked
        // "st" in column 5 need a positive value in column 4.
        for (const QStringList &row : r.rows(QStringLiteral("hpknew"))) {
            QVERIFY2(gpk.contains(row.at(1)), qPrintable(row.join(QLatin1Char(' '))));
            if (row.at(5) == QLatin1String("st"))
                QVERIFY2(row.at(4).toInt() > 0, qPrintable(row.join(QLatin1Char(' '))));
        }
        for (const QStringList &row : r.rows(QStringLiteral("stam_referral_provtyp"))) {
            // A provider code that starts with a digit must carry 2 in column 2; any other code
            // must carry 1.
            const int kind = row.at(0).at(0).isDigit() ? 2 : 1;
            QCOMPARE(row.at(2).toInt(), kind);
        }
    }

    void trancheLayout_data() { addFrameRows(); }
    void trancheLayout()
    {
        QFETCH(QString, kind);
        QFETCH(QChar, code);
        const TDataframeInfo &info = *FindDataframe(code);
        QStringList labels;
        FillPracticeList(code, labels);
        // Frames without labels count as a single tranche 0.
        const int tranches = std::max<int>(1, labels.size());
        QVector<int> perTranche(tranches, 0);
        for (const QStringList &row : registry(kind).rows(Suffixed("patient", code))) {
            const qint64 id = row.at(0).toLongLong();
            // This is the same rule as TrancheIndex: frame '1' starts its ids one unit up, so id
            // 2000001 lands in tranche 1.
            const int tranche = int(id / info.tranchUnit) - (code == QLatin1Char('1') ? 1 : 0);
            QVERIFY2(tranche >= 0 && tranche < tranches, qPrintable(row.at(0)));
            ++perTranche[tranche];
            QDate from, until;
            TranchePeriod(info, tranche, from, until);
            const QDate in = Day(row.at(3));
            const QDate out = Day(row.at(4));
            // Listing dates must lie inside the tranche period, and the start must fall before the
            // end. Sex is 0 or 1 and age is 0..100.
            QVERIFY2(in >= from && out <= until && in < out, qPrintable(row.join(QLatin1Char(' '))));
            QVERIFY(row.at(1) == QLatin1String("0") || row.at(1) == QLatin1String("1"));
            QVERIFY(row.at(2).toInt() >= 0 && row.at(2).toInt() <= 100);
        }
        if (kind == QLatin1String("test"))
            return;
        // In the demo every tranche has patients, except practice 2 of frame '6', which must stay
        // empty.
        for (int k = 0; k < tranches; ++k) {
            const bool emptyPractice = code == QLatin1Char('6') && k == 2;
            QVERIFY2((perTranche[k] == 0) == emptyPractice, qPrintable(QStringLiteral("tranche %1").arg(k)));
        }
    }

    void referentialIntegrity_data() { addFrameRows(); }
    void referentialIntegrity()
    {
        QFETCH(QString, kind);
        QFETCH(QChar, code);
        TRegistryFiles &r = registry(kind);
        const TDataframeInfo &info = *FindDataframe(code);

        // Listing periods by patient id. A hash the same size as the table means no id repeats.
        QHash<QString, QPair<QDate, QDate>> listing;
        for (const QStringList &row : r.rows(Suffixed("patient", code)))
            listing.insert(row.at(0), {Day(row.at(3)), Day(row.at(4))});
        QVERIFY(listing.size() == r.rows(Suffixed("patient", code)).size());

        // Frame 't' allows only contact types 1, 2 and 5; the others allow 1 to 5.
        const QString types = code == QLatin1Char('t') ? QStringLiteral("125") : QStringLiteral("12345");
        QSet<QString> contacts;
        for (const QStringList &row : r.rows(Suffixed("contact", code))) {
            QVERIFY2(listing.contains(row.at(1)), qPrintable(row.join(QLatin1Char(' '))));
            const QDate day = Day(row.at(2));
            const auto period = listing.value(row.at(1));
            // A contact day must fall inside its patient's listing, where the end date is
            // excluded, and inside the frame's period.
            QVERIFY2(day >= period.first && day < period.second, qPrintable(row.join(QLatin1Char(' '))));
            QVERIFY2(day >= info.dateMin && day < info.dateMax, qPrintable(row.join(QLatin1Char(' '))));
            QVERIFY2(row.at(3).size() == 1 && types.contains(row.at(3)), qPrintable(row.join(QLatin1Char(' '))));
            contacts.insert(row.at(0));
        }
        QSet<QString> lines;
        // Each line must point to a known contact through column 1 and have a unique id in column
        // 0. Columns 6 and 7 hold 1 or 2.
        for (const QStringList &row : r.rows(Suffixed("diaregel", code))) {
            QVERIFY2(contacts.contains(row.at(1)), qPrintable(row.join(QLatin1Char(' '))));
            QVERIFY2(!lines.contains(row.at(0)), qPrintable(row.at(0)));
            lines.insert(row.at(0));
            for (int column : {6, 7})
                QVERIFY(row.at(column) == QLatin1String("1") || row.at(column) == QLatin1String("2"));
        }
        // These tables link to diagnosis lines through column 1. A table without a file reads as
        // no rows, so frames lacking medicat or labtable pass trivially.
        for (const char *base : {"item", "referral", "medicat", "labtable"})
            for (const QStringList &row : r.rows(Suffixed(base, code)))
                QVERIFY2(lines.contains(row.at(1)), qPrintable(QLatin1String(base) + row.join(QLatin1Char(' '))));
    }

    void episodeStatusOrder_data() { addFrameRows(); }
    void episodeStatusOrder()
    {
        QFETCH(QString, kind);
        QFETCH(QChar, code);
        TRegistryFiles &r = registry(kind);
        // Maps each contact id to its patient and date, so lines can be ordered by day.
        QHash<QString, QPair<QString, QDate>> contacts;  // id -> patient, date
        for (const QStringList &row : r.rows(Suffixed("contact", code)))
            contacts.insert(row.at(0), {row.at(1), Day(row.at(2))});

        struct TLine {
            QDate day;
            qint64 id;
            QString patient, epDia, nox;
        };
        QHash<QString, QVector<TLine>> episodes;
        // Lines are grouped by the episode id in column 2. Column 3 is the episode's diagnosis and
        // column 5 the status checked below.
        for (const QStringList &row : r.rows(Suffixed("diaregel", code))) {
            const auto contact = contacts.value(row.at(1));
            episodes[row.at(2)] << TLine{contact.second, row.at(0).toLongLong(), contact.first, row.at(3), row.at(5)};
        }
        int startsNew = 0;
        int startsRunning = 0;
        for (auto it = episodes.begin(); it != episodes.end(); ++it) {
            QVector<TLine> &lines = it.value();
            // Lines are ordered by contact day, and lines on the same day by line id, so the first
            // line is well defined.
            std::sort(lines.begin(), lines.end(),
                      [](const TLine &a, const TLine &b) { return a.day != b.day ? a.day < b.day : a.id < b.id; });
            const QString first = lines.first().nox;
            QVERIFY2(first == QLatin1String("1") || first == QLatin1String("2"), qPrintable(it.key()));
            (first == QLatin1String("1") ? startsNew : startsRunning) += 1;
            for (int k = 1; k < lines.size(); ++k) {
                const QString expected = k == 1 && first == QLatin1String("1") ? QStringLiteral("2") : QStringLiteral("3");
                QVERIFY2(lines[k].nox == expected, qPrintable(QStringLiteral("episode %1 line %2").arg(it.key()).arg(lines[k].id)));
                // Every line of an episode belongs to the same patient and diagnosis as its first
                // line.
                QCOMPARE(lines[k].patient, lines.first().patient);
                QCOMPARE(lines[k].epDia, lines.first().epDia);
            }
        }
        // Both kinds of opening must occur in every demo frame and in test frame '1', whenever the
        // frame has episodes.
        if (!episodes.isEmpty() && (kind == QLatin1String("demo") || code == QLatin1Char('1'))) {
            QVERIFY(startsNew > 0);
            QVERIFY(startsRunning > 0);
        }
    }

    void codesKnownToReferenceTables_data() { addFrameRows(); }
    void codesKnownToReferenceTables()
    {
        QFETCH(QString, kind);
        QFETCH(QChar, code);
        TRegistryFiles &r = registry(kind);
        // The test registry's dataframe "p" holds codes that look like
        // statement text on purpose, in no reference list (TEST-REGISTRY.md).
        if (kind == QLatin1String("test") && code == QLatin1Char('p'))
            return;
        const TDataframeInfo &info = *FindDataframe(code);
        // The ICPC table is chosen by the frame's type, for example "icpc" plus "t" gives icpct.
        // Both code columns 3 and 4 of each line must appear in that table's first column.
        const QSet<QString> icpc = r.column(QStringLiteral("icpc") + QLatin1String(info.icpcType), 0);
        for (const QStringList &row : r.rows(Suffixed("diaregel", code))) {
            QVERIFY2(icpc.contains(row.at(3)), qPrintable(row.at(3)));
            QVERIFY2(icpc.contains(row.at(4)), qPrintable(row.at(4)));
        }
        // Column 3 of an item is its code and column 2 its type. Types are 0, 1, 20 or 40 and
        // above, and in the demo type 20 occurs only in frame 't'.
        for (const QStringList &row : r.rows(Suffixed("item", code))) {
            // The test registry's dataframe "6" holds one faulty intervention
            // code on purpose (TEST-REGISTRY.md).
            const bool deliberateFault =
                kind == QLatin1String("test") && code == QLatin1Char('6') && row.at(3) == QLatin1String("KAB");
            QVERIFY2(deliberateFault || icpc.contains(row.at(3)), qPrintable(row.at(3)));
            const int type = row.at(2).toInt();
            QVERIFY2(type <= 1 || type == 20 || type >= 40, qPrintable(row.at(2)));
            if (kind == QLatin1String("demo") && type == 20)
                QCOMPARE(code, QLatin1Char('t'));
        }
        // Referral column 2 must be a known provider type.
        const QSet<QString> providers = r.column(QStringLiteral("stam_referral_provtyp"), 0);
        for (const QStringList &row : r.rows(Suffixed("referral", code)))
            QVERIFY2(providers.contains(row.at(2)), qPrintable(row.at(2)));

        // Medication columns 2, 3 and 4 hold the generic, trade and prescription ids, where "0"
        // means none. A trade id must map to the same generic id as the row, and column 5 must be
        // positive.
        QHash<QString, QString> tradeToGeneric;
        for (const QStringList &row : r.rows(QStringLiteral("hpknew")))
            tradeToGeneric.insert(row.at(0), row.at(1));
        const QSet<QString> generic = r.column(QStringLiteral("gpknew"), 0);
        const QSet<QString> prescription = r.column(QStringLiteral("prknew"), 0);
        const QString zero = QStringLiteral("0");
        for (const QStringList &row : r.rows(Suffixed("medicat", code))) {
            QVERIFY2(row.at(2) == zero || generic.contains(row.at(2)), qPrintable(row.join(QLatin1Char(' '))));
            QVERIFY2(row.at(3) == zero || tradeToGeneric.value(row.at(3)) == row.at(2), qPrintable(row.join(QLatin1Char(' '))));
            QVERIFY2(row.at(4) == zero || prescription.contains(row.at(4)), qPrintable(row.join(QLatin1Char(' '))));
            QVERIFY(row.at(5).toInt() > 0);
        }
        const QSet<QString> investigations = r.column(QStringLiteral("labcode_bepaling"), 0);
        for (const QStringList &row : r.rows(Suffixed("labtable", code))) {
            // Lab rows must use a known investigation code below 5000, and column 3 must be 0 or
            // 1.
            QVERIFY2(investigations.contains(row.at(2)) && row.at(2).toInt() < 5000, qPrintable(row.at(2)));
            QVERIFY(row.at(3) == QLatin1String("0") || row.at(3) == QLatin1String("1"));
        }
    }

    void sameSeedSameRegistry()
    {
        // Two more registries are built. The same seed must reproduce the demo's file list and
        // every file byte for byte, while the next seed must change at least contact1. A file that
        // cannot be opened reads as an empty byte array.
        const QString again = generate(QStringLiteral("again"), kSeed, false);
        const QString other = generate(QStringLiteral("other"), kSeed + 1, false);
        const QStringList names = fDemo->tableNames();
        QCOMPARE(TRegistryFiles(again).tableNames(), names);
        auto bytes = [](const QString &dir, const QString &table) {
            QFile file(dir + QLatin1Char('/') + table + QStringLiteral(".tsv"));
            return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        };
        for (const QString &table : names)
            QVERIFY2(bytes(again, table) == bytes(fDir.filePath(QStringLiteral("demo")), table), qPrintable(table));
        QVERIFY(bytes(other, QStringLiteral("contact1")) != bytes(again, QStringLiteral("contact1")));
    }

    // The demo looks like general practice: respiratory infections peak in
    // winter, otitis is a childhood disease, cystitis mostly a women's one,
    // hypertension rises with age and leads the chronic conditions.
    // Every practice list holds children, adults and elderly people of both
    // sexes, whatever population table its ages come from.
    void ageAndSexMakeUp_data() { addDemoFrameRows(); }
    // Counts children under 15, people aged 65 and over, and women (sex "1") among the frame's
    // patients. With integer division, 1000 patients need 51..499 children, 41..499 elderly and
    // 401..599 women.
    void ageAndSexMakeUp()
    {
        QFETCH(QChar, code);
        int children = 0, elderly = 0, women = 0, all = 0;
        for (const QStringList &row : fDemo->rows(QStringLiteral("patient") + code)) {
            const int age = row.at(2).toInt();
            children += age < 15;
            elderly += age >= 65;
            women += row.at(1) == QLatin1String("1");
            ++all;
        }
        QVERIFY(all > 0);
        QVERIFY2(children > all / 20 && children < all / 2, qPrintable(QStringLiteral("children %1 of %2").arg(children).arg(all)));
        QVERIFY2(elderly > all / 25 && elderly < all / 2, qPrintable(QStringLiteral("elderly %1 of %2").arg(elderly).arg(all)));
        QVERIFY2(women > all * 2 / 5 && women < all * 3 / 5, qPrintable(QStringLiteral("women %1 of %2").arg(women).arg(all)));
    }

    // Uses the demo's frame '1' only.
    void demoEpidemiology()
    {
        TRegistryFiles &r = *fDemo;
        QHash<QString, QPair<int, int>> patients;  // id -> sex, age
        for (const QStringList &row : r.rows(QStringLiteral("patient1")))
            patients.insert(row.at(0), {row.at(1).toInt(), row.at(2).toInt()});
        QHash<QString, QPair<QString, QDate>> contacts;
        QHash<QString, int> types;
        for (const QStringList &row : r.rows(QStringLiteral("contact1"))) {
            contacts.insert(row.at(0), {row.at(1), Day(row.at(2))});
            ++types[row.at(3)];
        }
        QHash<QString, int> titles;
        int urtiWinter = 0, urtiSummer = 0, otitisChildren = 0, otitis = 0, cystitisWomen = 0, cystitisMen = 0;
        QSet<QString> hypertensiveOld, hypertensiveYoung;
        for (const QStringList &row : r.rows(QStringLiteral("diaregel1"))) {
            const auto contact = contacts.value(row.at(1));
            const auto patient = patients.value(contact.first);
            const QString title = row.at(3);
            // Only status 1 and 2 lines, which open an episode, count toward a code's frequency.
            // Each line is still checked for hypertension, before the skip below.
            if (row.at(5) != QLatin1String("3"))
                ++titles[title];
            if (title == QLatin1String("K86") && patient.second >= 65)
                hypertensiveOld.insert(contact.first);
            if (title == QLatin1String("K86") && patient.second >= 25 && patient.second < 45)
                hypertensiveYoung.insert(contact.first);
            // The seasonal, otitis and cystitis counts use new episodes only. Winter is December
            // to February and summer June to August.
            if (row.at(5) != QLatin1String("1"))
                continue;
            const int month = contact.second.month();
            if (title == QLatin1String("R74")) {
                urtiWinter += month <= 2 || month == 12;
                urtiSummer += month >= 6 && month <= 8;
            } else if (title == QLatin1String("H71")) {
                ++otitis;
                otitisChildren += patient.second < 15;
            } else if (title == QLatin1String("U71")) {
                (patient.first == 1 ? cystitisWomen : cystitisMen) += 1;
            }
        }
        QVERIFY2(urtiWinter > 2 * urtiSummer, qPrintable(QStringLiteral("%1 %2").arg(urtiWinter).arg(urtiSummer)));
        // More than 70% of otitis episodes must be in children.
        QVERIFY(otitisChildren * 10 > otitis * 7);
        QVERIFY(cystitisWomen > 2 * cystitisMen);

        int old = 0, young = 0;
        for (const auto &patient : patients) {
            old += patient.second >= 65;
            young += patient.second >= 25 && patient.second < 45;
        }
        // The share of hypertensive patients aged 65 and over must be more than five times the
        // share among those aged 25-44.
        QVERIFY(double(hypertensiveOld.size()) / old > 5.0 * hypertensiveYoung.size() / young);

        QList<QPair<int, QString>> top;
        for (auto it = titles.begin(); it != titles.end(); ++it)
            top << qMakePair(it.value(), it.key());
        // Pairs sort by count and then by code, both descending. R74 must lead, with K86 among the
        // first five.
        std::sort(top.begin(), top.end(), std::greater<>());
        QCOMPARE(top.at(0).second, QStringLiteral("R74"));
        QStringList firstFive;
        for (int k = 0; k < 5; ++k)
            firstFive << top.at(k).second;
        QVERIFY2(firstFive.contains(QStringLiteral("K86")), qPrintable(firstFive.join(QLatin1Char(' '))));
        // Contact type 1 must outnumber type 4, and type 4 must outnumber type 5.
        QVERIFY(types.value(QStringLiteral("1")) > types.value(QStringLiteral("4")));
        QVERIFY(types.value(QStringLiteral("4")) > types.value(QStringLiteral("5")));
    }
};

// Provides main() with a core application and runs the slots above in declaration order, after
// initTestCase.
QTEST_GUILESS_MAIN(TestRegistryFiles)
#include "tst_registryfiles.moc"
