/*
 * Builds the demo registry's reference tables. Load() reads the ICPC-2 and ATC files from a
 * directory when it is given one, falls back to the built-in ICPC list when nothing parses, and
 * records where each list came from. icpc1() and icpct() are derived on demand from the ICPC-2
 * codes. write() streams every reference table through a TRegistryWriter in a fixed order, and
 * that order is also the order of tables in the generated SQL scripts.
 */
#include "ReferenceData.h"

#include "AtcList.h"
#include "DemoCatalog.h"
#include "Schema.h"
#include "StandardPopulations.h"
#include "TableWriter.h"

#include <QFile>
#include <QSet>

namespace {

// An absent or unreadable file yields an empty string, the parsers turn that into an empty list,
// and Load() then treats the list as not read.
QString ReadFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(file.readAll());
}

// An unknown name gives a default-constructed definition with no columns.
TTableDef RefDef(const char *name)
{
    for (const TTableDef &def : ReferenceTableDefs())
        if (def.name == QLatin1String(name))
            return def;
    return {};
}

const QString kBuiltIn = QStringLiteral("built-in");

}  // namespace

TReferenceData TReferenceData::Load(const QString &dir)
{
    TReferenceData data;
    QString package;
    if (!dir.isEmpty()) {
        data.fIcpc2 = ParseGnumedIcpc(ReadFile(dir + QStringLiteral("/v15-ref-icpc2-data.sql")));
        data.fAtc = ParseAtcCsv(ReadFile(dir + QStringLiteral("/atc_only-utf8.csv")));
        package = ReadFile(dir + QStringLiteral("/source.txt")).trimmed();
        if (package.isEmpty())
            package = QStringLiteral("gnumed-server");
    }
    const bool icpcRead = !data.fIcpc2.isEmpty();
    const bool atcRead = !data.fAtc.isEmpty();
    if (!icpcRead)
        data.fIcpc2 = FallbackIcpc();
    // If ICPC parses and ATC does not, the result is "gnumed-server (ICPC), built-in (ATC)". fAtc
    // then stays empty, because only ICPC has a fallback list here.
    if (icpcRead && atcRead)
        data.fSource = package;
    else if (icpcRead || atcRead)
        data.fSource = (icpcRead ? package : kBuiltIn) + QStringLiteral(" (ICPC), ") + (atcRead ? package : kBuiltIn) +
                       QStringLiteral(" (ATC)");
    else
        data.fSource = kBuiltIn;
    // hasCode() looks codes up here; a code listed twice keeps the component of its last row.
    for (const TIcpcCode &code : data.fIcpc2)
        data.fCodes.insert(code.code, code.component);
    return data;
}

QVector<TIcpcCode> TReferenceData::icpc1() const
{
    return fIcpc2 + StarCodes(fIcpc2);
}

QVector<TIcpcCode> TReferenceData::icpct() const
{
    QVector<TIcpcCode> codes;
    // Components 1 and 7, meaning code numbers 01-29 and 70-99 by IcpcComponent's ranges.
    for (const TIcpcCode &code : fIcpc2)
        if (code.component == 1 || code.component == 7)
            codes << code;
    return codes + StarCodes(fIcpc2);
}

void WriteIcpcTable(TRegistryWriter &out, const QString &name, const QVector<TIcpcCode> &codes)
{
    // The name must match a reference definition, or create() receives an empty one.
    TTableFile &table = out.create(RefDef(name.toLatin1().constData()));
    for (const TIcpcCode &code : codes)
        table.row(code.code, code.title, code.component);
}

void WriteStandardTable(TRegistryWriter &out)
{
    TTableFile &table = out.create(RefDef("standard"));
    for (const TStandardPopulation &population : StandardPopulations()) {
        // Field order follows the standard table's columns: Jaar, then m1..m18, then v1..v18.
        table.put(population.code);
        for (qint64 value : population.men)
            table.put(value);
        for (qint64 value : population.women)
            table.put(value);
        table.endRow();
    }
}

void TReferenceData::write(TRegistryWriter &out) const
{
    WriteIcpcTable(out, QStringLiteral("icpc1"), icpc1());
    WriteIcpcTable(out, QStringLiteral("icpc2"), fIcpc2);
    WriteIcpcTable(out, QStringLiteral("icpct"), icpct());

    const QVector<TDrug> &drugs = DemoDrugs();
    TTableFile &gpk = out.create(RefDef("gpknew"));
    TTableFile &hpk = out.create(RefDef("hpknew"));
    TTableFile &prk = out.create(RefDef("prknew"));
    static const char *const makers[] = {"Medivel", "Orvanta"};
    QSet<QString> atcCodes;
    QHash<QString, QString> drugNames;
    // Each drug index i yields one gpknew row, two hpknew rows (one per maker) and one prknew row,
    // and the hpknew and prknew rows both point back at DrugGpk(i).
    for (int i = 0; i < drugs.size(); ++i) {
        const TDrug &d = drugs[i];
        const QString name = QString::fromUtf8(d.name);
        const QString label = QStringLiteral("%1 %2 %3").arg(name, QString::fromUtf8(d.form), QString::fromUtf8(d.strength));
        gpk.row(DrugGpk(i), label, d.atc);
        for (int variant = 0; variant < 2; ++variant)
            hpk.row(DrugHpk(i, variant), DrugGpk(i), label + QLatin1Char(' ') + QLatin1String(makers[variant]),
                    label + QStringLiteral(", demo product of ") + QLatin1String(makers[variant]), d.ddd, d.dostype, 0);
        prk.row(DrugPrk(i), DrugGpk(i), QStringLiteral("%1 %2 %3").arg(name, QString::fromUtf8(d.strength), QString::fromUtf8(d.form)));
        for (const QString &code : AtcWithParents(QString::fromLatin1(d.atc)))
            atcCodes.insert(code);
        // When two drugs share an ATC code, the later drug's name wins.
        drugNames.insert(QString::fromLatin1(d.atc), name);
    }
    // A QSet has no order, so the codes are sorted to give atccode the same rows on every run.
    QStringList sortedAtc = atcCodes.values();
    sortedAtc.sort();
    TTableFile &atc = out.create(RefDef("atccode"));
    for (const QString &code : sortedAtc)
        atc.row(code, AtcLabel(fAtc, code, drugNames.value(code)), 0);

    TTableFile &lab = out.create(RefDef("labcode_bepaling"));
    for (const TLabCode &code : DemoLabCodes())
        lab.row(code.id, code.label, code.aub, code.soort);

    TTableFile &provider = out.create(RefDef("stam_referral_provtyp"));
    for (const TProviderType &type : DemoProviderTypes())
        provider.row(type.code, type.text, type.kind);

    WriteStandardTable(out);
}
