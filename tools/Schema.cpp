/*
 * Describes every registry table as plain data (name, typed columns, primary key, secondary
 * indexes) and renders those descriptions as MySQL DDL. DataTableDefs() builds one frame's data
 * tables with the frame's suffix on each name, and it adds medicat and labtable only when the
 * frame has medication or investigations. ReferenceTableDefs() and GeneratorTableDef() give the
 * shared tables. createSql() defines a table with its primary key only, and indexSql() adds the
 * secondary indexes in a separate statement, so they can be built after the data is loaded.
 */
#include "Schema.h"

#include "Frames.h"

// The collation ends in _ci, so code columns compare without regard to case; this string carries
// no NOT NULL, and Code() appends it for the columns defined here.
const char *const kCodeType = "VARCHAR(8) CHARACTER SET utf8mb4 COLLATE utf8mb4_general_ci";

namespace {

const char *const kId = "INT UNSIGNED NOT NULL";
// Same type as kId; it is used for the columns patid, contid, EpId and diaid.
const char *const kRef = "INT UNSIGNED NOT NULL";
const char *const kFlag = "CHAR(1) NOT NULL";
const char *const kText = "VARCHAR(255) NOT NULL";

// Column names are Latin-1 literals, while types may be built at run time.
TColumnDef Col(const char *name, const QString &type)
{
    return {QString::fromLatin1(name), type};
}

QString Code()
{
    return QString::fromLatin1(kCodeType) + QStringLiteral(" NOT NULL");
}

QString T(const char *type)
{
    return QString::fromLatin1(type);
}

TTableDef Def(const QString &name, QVector<TColumnDef> columns, const QString &key,
              QVector<QStringList> indexes = {})
{
    return {name, std::move(columns), key, std::move(indexes)};
}

// Shared by icpc1, icpc2 and icpct, so the three tables have identical columns, a primary key on
// code and an index on component.
TTableDef IcpcTable(const char *suffix)
{
    return Def(QStringLiteral("icpc") + QLatin1String(suffix),
               {Col("code", Code()), Col("title", T(kText)), Col("component", T("TINYINT NOT NULL"))},
               QStringLiteral("code"), {{QStringLiteral("component")}});
}

}  // namespace

QStringList TTableDef::columnNames() const
{
    // This order is the field order of each TSV row, and finish() uses it as the LOAD DATA column
    // list, so reordering columns here changes how the files are read.
    QStringList names;
    for (const TColumnDef &column : columns)
        names << column.name;
    return names;
}

QString TTableDef::createSql() const
{
    QStringList parts;
    for (const TColumnDef &column : columns)
        parts << QStringLiteral("  `%1` %2").arg(column.name, column.type);
    // primaryKey is inserted as written and unquoted, so a key over several columns is given as
    // "a,b".
    if (!primaryKey.isEmpty())
        parts << QStringLiteral("  PRIMARY KEY (%1)").arg(primaryKey);
    // For icpc2 this yields CREATE TABLE `icpc2`, one indented line per column such as `code`
    // VARCHAR(8) ... NOT NULL, and then PRIMARY KEY (code), all joined by commas and newlines.
    return QStringLiteral("CREATE TABLE `%1` (\n%2\n) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_general_ci;\n")
        .arg(name, parts.join(QStringLiteral(",\n")));
}

QString TTableDef::indexSql() const
{
    // Returning an empty string lets finish() append nothing for tables without secondary indexes.
    if (indexes.isEmpty())
        return QString();
    QStringList parts;
    for (const QStringList &index : indexes)
        parts << QStringLiteral("ADD INDEX `ix_%1` (%2)").arg(index.join(QLatin1Char('_')), index.join(QLatin1Char(',')));
    return QStringLiteral("ALTER TABLE `%1` %2;\n").arg(name, parts.join(QStringLiteral(", ")));
}

QVector<TTableDef> DataTableDefs(const TFrame &frame)
{
    // Every data table of the frame carries this same suffix after its base name, such as patient,
    // contact or diaregel.
    const QString s = frame.suffix();
    QVector<TTableDef> defs = {
        Def(QStringLiteral("patient") + s,
            {Col("id", T(kId)), Col("sex", T("TINYINT NOT NULL")), Col("age", T("SMALLINT NOT NULL")),
             Col("MomIn", T("DATE NOT NULL")), Col("MomOut", T("DATE NOT NULL"))},
            QStringLiteral("id")),
        Def(QStringLiteral("contact") + s,
            {Col("id", T(kId)), Col("patid", T(kRef)), Col("EncDatum", T("DATE NOT NULL")),
             Col("EncType", T(kFlag))},
            QStringLiteral("id"), {{QStringLiteral("patid")}, {QStringLiteral("EncDatum"), QStringLiteral("patid")}}),
        Def(QStringLiteral("diaregel") + s,
            {Col("id", T(kId)), Col("contid", T(kRef)), Col("EpId", T(kRef)), Col("EpDia", Code()),
             Col("Dia", Code()), Col("Nox", T(kFlag)), Col("Zeker", T(kFlag)), Col("ZekEp", T(kFlag))},
            QStringLiteral("id"),
            // A code condition reads the lines of its codes from the index
            // alone, with what the joins and the status conditions need.
            {{QStringLiteral("contid")},
             {QStringLiteral("EpId")},
             {QStringLiteral("EpDia"), QStringLiteral("contid"), QStringLiteral("EpId"), QStringLiteral("Nox")},
             {QStringLiteral("Dia"), QStringLiteral("contid"), QStringLiteral("EpId"), QStringLiteral("Nox")}}),
        Def(QStringLiteral("item") + s,
            {Col("id", T(kId)), Col("diaid", T(kRef)), Col("itemtype", T("SMALLINT NOT NULL")), Col("code", Code())},
            QStringLiteral("id"), {{QStringLiteral("diaid"), QStringLiteral("itemtype")}, {QStringLiteral("code")}}),
        Def(QStringLiteral("referral") + s,
            {Col("id", T(kId)), Col("diaid", T(kRef)), Col("provtyp", Code())}, QStringLiteral("id"),
            {{QStringLiteral("diaid")}, {QStringLiteral("provtyp")}}),
    };
    // The optional tables come after referral, so they also come last in the scripts.
    if (frame.medication)
        defs << Def(QStringLiteral("medicat") + s,
                    {Col("id", T(kId)), Col("diaid", T(kRef)), Col("GpkNr", T("INT NOT NULL")),
                     Col("HpkNr", T("INT NOT NULL")), Col("PrkNr", T("INT NOT NULL")), Col("Hoeveel", T("INT NOT NULL"))},
                    QStringLiteral("id"),
                    {{QStringLiteral("diaid")}, {QStringLiteral("GpkNr")}, {QStringLiteral("HpkNr")}, {QStringLiteral("PrkNr")}});
    if (frame.investigations)
        defs << Def(QStringLiteral("labtable") + s,
                    {Col("id", T(kId)), Col("diaid", T(kRef)), Col("LabCodeId", T("INT NOT NULL")),
                     Col("Afwijkend", T("TINYINT NOT NULL"))},
                    QStringLiteral("id"), {{QStringLiteral("diaid")}, {QStringLiteral("LabCodeId")}});
    return defs;
}

QVector<TTableDef> ReferenceTableDefs()
{
    // 37 columns in all: Jaar, then m1..m18 and v1..v18, one per five-year band for men and women.
    QVector<TColumnDef> standard = {Col("Jaar", T("VARCHAR(10) NOT NULL"))};
    for (const char *sex : {"m", "v"})
        for (int band = 1; band <= 18; ++band)
            standard << TColumnDef{QString::fromLatin1(sex) + QString::number(band), T("INT NOT NULL")};

    return {
        IcpcTable("1"),
        IcpcTable("2"),
        IcpcTable("t"),
        Def(QStringLiteral("stam_referral_provtyp"),
            {Col("code", Code()), Col("text", T(kText)), Col("kind", T("TINYINT NOT NULL"))}, QStringLiteral("code")),
        Def(QStringLiteral("gpknew"),
            {Col("gpknr", T("INT NOT NULL")), Col("label", T(kText)), Col("atcode", Code())}, QStringLiteral("gpknr"),
            {{QStringLiteral("atcode")}}),
        Def(QStringLiteral("hpknew"),
            {Col("hpknr", T("INT NOT NULL")), Col("gpknr", T("INT NOT NULL")), Col("label", T(kText)),
             Col("tekst", T(kText)), Col("ddd", T("INT NOT NULL")), Col("dostype", T("VARCHAR(4) NOT NULL")),
             Col("mutcode", T("TINYINT NOT NULL"))},
            QStringLiteral("hpknr"), {{QStringLiteral("gpknr")}}),
        Def(QStringLiteral("prknew"), {Col("prknr", T("INT NOT NULL")), Col("gpknr", T("INT NOT NULL")), Col("label", T(kText))},
            QStringLiteral("prknr"), {{QStringLiteral("gpknr")}}),
        Def(QStringLiteral("atccode"),
            {Col("atcode", Code()), Col("atomsn", T(kText)), Col("mutcode", T("TINYINT NOT NULL"))},
            QStringLiteral("atcode")),
        Def(QStringLiteral("labcode_bepaling"),
            {Col("id", T("INT NOT NULL")), Col("label", T(kText)), Col("aub", T(kFlag)), Col("soort", T(kFlag))},
            QStringLiteral("id"), {{QStringLiteral("soort")}}),
        Def(QStringLiteral("standard"), standard, QStringLiteral("Jaar")),
    };
}

// Unlike every other table here, built_at and checksum may hold NULL.
TTableDef GeneratorTableDef()
{
    return Def(QStringLiteral("tallion_generator"),
               {Col("name", T("VARCHAR(20) NOT NULL")), Col("version", T("VARCHAR(40) NOT NULL")),
                Col("seed", T("BIGINT UNSIGNED NOT NULL")), Col("scale", T("DOUBLE NOT NULL")),
                Col("reference_source", T(kText)), Col("built_at", T("DATETIME NULL")),
                Col("checksum", T("CHAR(32) NULL"))},
               QStringLiteral("name"));
}
