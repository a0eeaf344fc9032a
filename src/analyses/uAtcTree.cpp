/*
 * Reads the ATC code tree from the atccode and gpknew tables. AtcChildren returns the codes
 * directly below a parent, meaning those under it with no nearer ancestor among the fetched codes,
 * and marks each one that has codes or products further down. Under a non-empty parent it also
 * adds the products whose ATC code equals the parent. AtcPath returns every prefix of a code that
 * exists in atccode, shortest first. Codes are compared trimmed and upper-cased.
 */
#include "uAtcTree.h"

#include "data/Datamod.h"
#include "state/uSetting.h"

#include <QSet>

#include <algorithm>

namespace {

QString Like(const QString &prefix)
{
    // Builds a LIKE pattern that matches every value starting with the prefix.
    return SqlQuoted(prefix + QLatin1Char('%'));
}

// True when a code of the set lies strictly between the parent and the code.
bool HasNearerAncestor(const QString &code, int parentLength, const QSet<QString> &codes)
{
    // Tests every length between the parent and the code. Under parent "A", code "A10B" tests "A1"
    // and "A10"; if "A10" is in the set, "A10B" is not a direct child.
    for (int length = parentLength + 1; length < code.size(); ++length)
        if (codes.contains(code.left(length)))
            return true;
    return false;
}

}  // namespace

QVector<TAtcNode> AtcChildren(const QString &atcCode)
{
    const QString parent = atcCode.trimmed().toUpper();
    QString codeSql = QStringLiteral("select atcode,atomsn from atccode");
    QString productSql = QStringLiteral("select gpknr,label,atcode from gpknew");
    if (!parent.isEmpty()) {
        // The length condition leaves the parent itself out of its own children.
        codeSql += QStringLiteral(" where atcode like ") + Like(parent) +
                   QStringLiteral(" and length(atcode)>") + QString::number(parent.size());
        productSql += QStringLiteral(" where atcode like ") + Like(parent);
    }
    const TQueryTable codeRows = Dm().Fetch(codeSql + QStringLiteral(" order by atcode"));
    const TQueryTable productRows = Dm().Fetch(productSql + QStringLiteral(" order by label"));

    QSet<QString> codes;
    for (const QStringList &row : codeRows.rows)
        codes.insert(row.value(0).trimmed().toUpper());
    QStringList productAtc;
    for (const QStringList &row : productRows.rows)
        productAtc << row.value(2).trimmed().toUpper();

    QVector<TAtcNode> nodes;
    for (const QStringList &row : codeRows.rows) {
        const QString code = row.value(0).trimmed().toUpper();
        // With an empty parent the length is 0, so the top level is every code with no shorter
        // code of the table in front of it.
        if (code.isEmpty() || HasNearerAncestor(code, parent.size(), codes))
            continue;
        TAtcNode node;
        node.code = row.value(0).trimmed();
        node.label = row.value(1);
        // A node has children when any longer code or any product's ATC code starts with it. Both
        // lists are scanned in full for each node.
        for (const QString &other : codes)
            node.hasChildren = node.hasChildren || (other.size() > code.size() && other.startsWith(code));
        for (const QString &atc : productAtc)
            node.hasChildren = node.hasChildren || atc.startsWith(code);
        nodes << node;
    }
    if (parent.isEmpty())
        return nodes;
    // Products are added only under a non-empty parent, and only on an exact match of their ATC
    // code. They keep the label order of the query.
    for (int i = 0; i < productRows.rows.size(); ++i) {
        if (productAtc.at(i) != parent)
            continue;
        TAtcNode node;
        // A product node's code is its gpknr, not an ATC code.
        node.code = productRows.rows.at(i).value(0);
        node.label = productRows.rows.at(i).value(1);
        node.product = true;
        nodes << node;
    }
    return nodes;
}

QStringList AtcPath(const QString &atcCode)
{
    const QString code = atcCode.trimmed().toUpper();
    if (code.isEmpty())
        return {};
    QStringList prefixes;
    // Every prefix is listed, so "A10" gives "A", "A1" and "A10". Ordering by length then gives
    // the path from the root down to the code.
    for (int length = 1; length <= code.size(); ++length)
        prefixes << SqlQuoted(code.left(length));
    const TQueryTable rows = Dm().Fetch(QStringLiteral("select atcode from atccode where atcode in (") +
                                        prefixes.join(QLatin1Char(',')) + QStringLiteral(") order by length(atcode)"));
    QStringList path;
    for (const QStringList &row : rows.rows)
        path << row.value(0).trimmed();
    return path;
}
