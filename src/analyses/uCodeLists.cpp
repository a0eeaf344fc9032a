/*
 * Maps each kind of code to the statement that lists its codes, and turns a set of codes into a
 * TCodeSelection with labels, product numbers and the codes that failed. ResolveCodeSelection runs
 * CodeListStatement once and matches the given codes against its rows without regard to case. It
 * then passes the codes it found to CodeSelectionOf, which adds the caption and, for ATC kinds
 * 23-29, the generic product numbers that AtcGenericProducts finds under each code.
 * ApplyCodeSelection copies the outcome into a TSetting.
 */
#include "uCodeLists.h"

#include "data/Datamod.h"
#include "state/uSetting.h"

#include <QVector>

const QVector<TCodeKind> &CodeKinds()
{
    // Built once on first use. Each code type listed here has its own case in CodeListStatement,
    // and each name is distinct ignoring case, so CodeTypeFromName finds at most one kind.
    static const QVector<TCodeKind> kinds = {
        {1, "icpc", "ICPC diagnostic codes (components 1 and 7)"},
        {2, "icpc-process", "ICPC intervention codes without chapter (\"*31\")"},
        {3, "icpc-process-chapter", "ICPC intervention codes with chapter (components 2 to 6)"},
        {4, "icpc-all", "all ICPC codes (RFEs and/or interventions)"},
        {10, "referral", "referral provider types, primary care and specialist"},
        {11, "referral-primary", "referral provider types of primary care"},
        {12, "referral-specialist", "referral provider types of specialists"},
        {20, "generic", "generic drugs (product numbers)"},
        {21, "prk", "prescription products (product numbers)"},
        {22, "trade", "trade products (product numbers)"},
        {23, "atc", "ATC codes, complete"},
        {24, "atc7", "ATC codes of 7 characters"},
        {25, "atc5", "ATC codes of 5 characters"},
        {26, "atc4", "ATC codes of 4 characters"},
        {27, "atc3", "ATC codes of 3 characters"},
        {28, "atc1", "ATC codes of 1 character"},
        {30, "lab", "laboratory tests and diagnostic investigations (ids)"},
        {31, "lab-tests", "laboratory tests (ids)"},
        {32, "lab-other", "diagnostic investigations (ids)"},
    };
    return kinds;
}

int CodeTypeFromName(const QString &name)
{
    // A name that parses as a number matches only a listed code type, so "23" gives 23 and "5"
    // gives -1; names compare without case, so "ATC3" gives 27.
    bool number = false;
    const int value = name.toInt(&number);
    for (const TCodeKind &kind : CodeKinds())
        if ((number && kind.codeType == value) || name.compare(QLatin1String(kind.name), Qt::CaseInsensitive) == 0)
            return kind.codeType;
    return -1;
}

QString CodeListStatement(int codeType, const QString &icpcType)
{
    // The ICPC table name carries the ICPC type as a suffix; with icpcType "1", for instance, the
    // statements read from icpc1.
    const QString icpc = QStringLiteral("Select Code,Title From icpc") + icpcType;
    switch (codeType) {
    case 1:
        return icpc + QStringLiteral(" where component in (1,7) Order By 1");
    case 2:
        return icpc + QStringLiteral(" where code like \"*%\" Order By 1");
    case 3:
        return icpc + QStringLiteral(" where component>=2 and component<=6 and not code like \"*%\" Order By 1");
    case 4:
        return icpc + QStringLiteral(" where component<10 Order By 1");
    case 10:
        return QStringLiteral("Select Code,text From stam_referral_provtyp Order By 2");
    case 11:
        return QStringLiteral("Select Code,text From stam_referral_provtyp where kind=1 Order By 2");
    case 12:
        return QStringLiteral("Select Code,text From stam_referral_provtyp where kind=2 Order By 2");
    case 20:
        return QStringLiteral("select gpknr,label,atcode from gpknew order by 2");
    case 21:
        return QStringLiteral("select prknr,label,gpknr from prknew order by 2");
    case 22:
        return QStringLiteral("select hpknr,label,gpknr from hpknew order by 2");
    case 23:
        return QStringLiteral("select atcode,atomsn from atccode order by 1");
    case 24:
    case 25:
    case 26:
    case 27:
    case 28: {
        // Indexed by codeType - 24, so 24 lists codes of length 7 and 28 lists codes of length 1.
        static const int lengths[] = {7, 5, 4, 3, 1};
        return QStringLiteral("select atcode,atomsn from atccode where length(atcode)=%1 order by 1")
            .arg(lengths[codeType - 24]);
    }
    case 30:
    case 31:
    case 32:
        // The three lab kinds take the full list with aub 0, so here they are never narrowed by
        // request or result type.
        return LabCodeListStatement(codeType, 0);
    default:
        // An unknown code type gives an empty statement, which ResolveCodeSelection treats as
        // every given code being unknown.
        return QString();
    }
}

QString LabCodeListStatement(int codeType, int aub)
{
    // A kind or aub outside its range gives an empty statement.
    if (codeType < 30 || codeType > 32 || aub < 0 || aub > 3)
        return QString();
    QString sql = QStringLiteral("Select Id,Label From labcode_bepaling where id<5000");
    if (codeType == 31)
        sql += QStringLiteral(" and soort=") + SqlQuoted(QStringLiteral("L"));
    else if (codeType == 32)
        sql += QStringLiteral(" and soort<>") + SqlQuoted(QStringLiteral("L"));
    // Indexed by aub; aub 0 adds no condition, and 1-3 compare Aub with a single letter.
    static const char *const aubLetters[] = {"", "A", "U", "B"};
    if (aub > 0)
        sql += QStringLiteral(" and Aub=") + SqlQuoted(QLatin1String(aubLetters[aub]));
    return sql + QStringLiteral(" Order By 2");
}

QStringList AtcGenericProducts(const QString &atcCode)
{
    QStringList numbers;
    const TQueryTable products =
        Dm().Fetch(QStringLiteral("select gpknr from gpknew where atcode like ") + SqlQuoted(atcCode + QLatin1Char('%')));
    for (const QStringList &row : products.rows)
        numbers << row.value(0);
    return numbers;
}

TCodeSelection CodeSelectionOf(int codeType, const QStringList &codes, const QStringList &labels)
{
    TCodeSelection selection;
    selection.codeType = codeType;
    selection.caption = SelectionCaption(codeType);
    selection.codes = codes;
    selection.labels = labels;
    // Labels are padded so that labels[i] exists for every code; labels beyond the number of codes
    // are kept as given.
    while (selection.labels.size() < codes.size())
        selection.labels << QString();
    if (codeType >= 23 && codeType <= 29) {
        // The products of every code are appended in turn, so overlapping codes such as A10 and
        // A10B repeat products in medList. A code with none still stays in codes, is listed in
        // noProducts, and gets the warning added to its label.
        for (int i = 0; i < codes.size(); ++i) {
            const QStringList products = AtcGenericProducts(codes.at(i));
            if (products.isEmpty()) {
                selection.noProducts << codes.at(i);
                selection.labels[i] += QStringLiteral(" (no generic products: counts nothing)");
            }
            selection.medList += products;
        }
    } else if (codeType >= 20 && codeType <= 22) {
        // For the three product kinds the codes already are the product numbers the medication
        // filter takes.
        selection.medList = codes;
    }
    return selection;
}

QString SelectionCaption(int codeType)
{
    // The captions go by ranges of code type, so types with no list of their own, such as 5 or 40,
    // still get a caption.
    if (codeType >= 1 && codeType <= 9)
        return QStringLiteral("Selected ICPC codes");
    if (codeType >= 10 && codeType <= 19)
        return QStringLiteral("Selected referral codes");
    if (codeType == 20)
        return QStringLiteral("Selected generic drugs");
    if (codeType == 21)
        return QStringLiteral("Selected PRK drugs");
    if (codeType == 22)
        return QStringLiteral("Selected trade drugs");
    if (codeType >= 23 && codeType <= 29)
        return QStringLiteral("Selected ATC codes");
    if (codeType >= 30)
        return QStringLiteral("Selected labcodes");
    return QStringLiteral("Selection");
}

TCodeSelection ResolveCodeSelection(int codeType, const QStringList &codes, const QString &icpcType)
{
    const QString statement = CodeListStatement(codeType, icpcType);
    // Without a list to check against, no code can be confirmed: the selection stays empty,
    // carries the caption, and returns every code as unknown.
    if (statement.isEmpty()) {
        TCodeSelection selection = CodeSelectionOf(codeType, {}, {});
        selection.unknown = codes;
        return selection;
    }
    // The whole list once, so that every code is checked as the dialog's
    // list would show it (the database compares codes without case).
    QHash<QString, QStringList> rows;
    const TQueryTable list = Dm().Fetch(statement);
    // Rows are keyed on their upper-cased first column, and rows with fewer than two columns are
    // skipped; when two rows share a key, the later one replaces the earlier.
    for (const QStringList &row : list.rows)
        if (row.size() >= 2)
            rows.insert(row.at(0).toUpper(), row);
    QStringList known;
    QStringList labels;
    QStringList unknown;
    for (const QString &code : codes) {
        // The input is trimmed and upper-cased before the lookup, so " k86 " finds the row keyed
        // "K86"; known takes the list's own spelling, and unknown keeps the input as given.
        const auto row = rows.constFind(code.trimmed().toUpper());
        if (row == rows.constEnd()) {
            unknown << code;
            continue;
        }
        known << row->at(0);
        labels << row->at(1);
    }
    TCodeSelection selection = CodeSelectionOf(codeType, known, labels);
    selection.unknown = unknown;
    return selection;
}

void ApplyCodeSelection(TSetting &s, const TCodeSelection &selection)
{
    s.fIcpcList = selection.codes;
    s.fMedList = selection.medList;
    // An empty selection leaves the code type at 0, whatever kind it was made for.
    s.fCodeType = selection.codes.isEmpty() ? 0 : selection.codeType;
}
