// The drug and investigation lists a selection is made from, what a
// selection of them gives the medication filter (the generic products under
// ATC codes), the ATC classification as a tree, and the medication and
// investigation analyses run on such selections. Figures from the test
// registry (tools/TEST-REGISTRY.md): generic products 1001 C07AB02, 1002
// C09AA02, 1003 C03AA03, 1004 J01CA04; group N has no generic product.
// Prescriptions in dataframe "1": 1001 four, 1002 two, 1003 one, 1004 one.
// Investigations: id 1 on lines 10 (abnormal) and 33, id 6 on lines 7 and
// 24 (abnormal).

#include "TestSupport.h"

#include "analyses/uAnalyses.h"
#include "analyses/uAtcTree.h"
#include "analyses/uCodeLists.h"
#include "analyses/uMaakTop.h"
#include "data/Datamod.h"
#include "state/uSelection.h"

#include <QtTest>

#include <algorithm>

namespace {

QStringList Column(const TQueryTable &table, int col)
{
    QStringList values;
    for (const QStringList &row : table.rows)
        values << row.value(col);
    return values;
}

QStringList Sorted(QStringList list)
{
    std::sort(list.begin(), list.end());
    return list;
}

QStringList NodeTexts(const QVector<TAtcNode> &nodes)
{
    QStringList texts;
    for (const TAtcNode &node : nodes)
        texts << node.Text() + (node.hasChildren ? QStringLiteral(" +") : QString());
    return texts;
}

QMap<QString, int> TopCounts(const TSelection &selection, const char *item)
{
    const std::unique_ptr<TAnalysisResult> result = RunAnalysis(QString::fromLatin1(item), selection);
    const auto *top = dynamic_cast<const TTopResult *>(result.get());
    Q_ASSERT(top);
    QMap<QString, int> counts;
    for (const TFreq &entry : top->rij)
        counts.insert(entry.Code, entry.Aantal);
    return counts;
}

}  // namespace

class TestDrugLists : public QObject {
    Q_OBJECT

private slots:
    void init() { REQUIRE_TEST_REGISTRY(); }

    // The lists of each kind, in their order; ids of 5000 and above never.
    void lists_data()
    {
        QTest::addColumn<int>("codeType");
        QTest::addColumn<int>("aub");
        QTest::addColumn<QStringList>("codes");
        QTest::newRow("ATC 3 characters") << 27 << 0 << QStringList{"C03", "C07", "C09", "J01", "N02"};
        QTest::newRow("ATC 7 characters") << 24 << 0
                                          << QStringList{"C03AA03", "C07AB02", "C09AA02", "J01CA04", "N02BE01", "N02BE51"};
        QTest::newRow("ATC 1 character") << 28 << 0 << QStringList{"C", "J", "N"};
        QTest::newRow("trade drugs by label") << 22 << 0
                                              << QStringList{"10041", "10021", "10022", "10031", "10011", "10012"};
        QTest::newRow("all investigations") << 30 << 0 << QStringList{"103", "11", "100", "1", "6", "12"};
        QTest::newRow("labtests, result types") << 31 << 2 << QStringList{"11"};
        QTest::newRow("labtests, request types") << 31 << 1 << QStringList{"6"};
        QTest::newRow("diagnostic investigations") << 32 << 0 << QStringList{"103", "100"};
        QTest::newRow("both request and result") << 30 << 3 << QStringList{"100", "1", "12"};
    }
    void lists()
    {
        QFETCH(int, codeType);
        QFETCH(int, aub);
        QFETCH(QStringList, codes);
        const QString sql = codeType >= 30 ? LabCodeListStatement(codeType, aub) : CodeListStatement(codeType, "1");
        QCOMPARE(Column(Dm().Fetch(sql), 0), codes);
    }

    // Overlapping ATC groups repeat their shared products; a group without
    // products stays selected, adds nothing and says so.
    void atcSelectionGivesGenericProducts()
    {
        const TCodeSelection both =
            CodeSelectionOf(23, {"C", "C07", "N02"}, {"Cardiovascular system", "Beta blocking agents", "Analgesics"});
        QCOMPARE(both.codes, QStringList({"C", "C07", "N02"}));
        QCOMPARE(Sorted(both.medList), QStringList({"1001", "1001", "1002", "1003"}));
        QCOMPARE(both.noProducts, QStringList{"N02"});
        QCOMPARE(both.labels.at(1), QStringLiteral("Beta blocking agents"));
        QVERIFY(both.labels.at(2).startsWith(QLatin1String("Analgesics (no generic products")));
        QCOMPARE(both.caption, QStringLiteral("Selected ATC codes"));

        const TCodeSelection generic = CodeSelectionOf(20, {"1001", "1004"}, {"a", "b"});
        QCOMPARE(generic.medList, generic.codes);
        QCOMPARE(generic.caption, QStringLiteral("Selected generic drugs"));
        QVERIFY(CodeSelectionOf(31, {"11"}, {"Creatinine"}).medList.isEmpty());

        // The command line takes the same way, codes in any case.
        const TCodeSelection resolved = ResolveCodeSelection(27, {"c07", "n02"}, "1");
        QCOMPARE(resolved.codes, QStringList({"C07", "N02"}));
        QCOMPARE(resolved.medList, QStringList{"1001"});
        QCOMPARE(resolved.noProducts, QStringList{"N02"});
    }

    // A quote in a code is text, never part of the statement.
    void quotesInCodesAreText()
    {
        QVERIFY(CodeSelectionOf(23, {"C'%"}, {""}).medList.isEmpty());
        QVERIFY(AtcChildren(QStringLiteral("C' or 'x'='x")).isEmpty());
        QVERIFY(AtcPath(QStringLiteral("C') or ('1'='1")).size() <= 1);
    }

    // Level by level, codes first, then the generic products of a code;
    // "+" marks a node with something below it.
    void atcTree_data()
    {
        QTest::addColumn<QString>("parent");
        QTest::addColumn<QStringList>("nodes");
        QTest::newRow("top") << QString()
                             << QStringList{"C Cardiovascular system +", "J Antiinfectives for systemic use +",
                                            "N Nervous system +"};
        QTest::newRow("C") << "C"
                           << QStringList{"C03 Diuretics +", "C07 Beta blocking agents +",
                                          "C09 Agents acting on the renin-angiotensin system +"};
        QTest::newRow("N02BE") << "N02BE" << QStringList{"N02BE01 Paracetamol", "N02BE51 Paracetamol, combinations"};
        QTest::newRow("C07AB") << "C07AB" << QStringList{"C07AB02 Metoprolol +"};
        QTest::newRow("products of C07AB02") << "C07AB02" << QStringList{"1001 Metoprolol tablet 100mg"};
        QTest::newRow("nothing below") << "N02BE01" << QStringList{};
    }
    void atcTree()
    {
        QFETCH(QString, parent);
        QFETCH(QStringList, nodes);
        QCOMPARE(NodeTexts(AtcChildren(parent)), nodes);
    }

    void atcPath()
    {
        QCOMPARE(AtcPath("C07AB02"), QStringList({"C", "C07", "C07A", "C07AB", "C07AB02"}));
        QCOMPARE(AtcPath("c07xx"), QStringList({"C", "C07"}));
        QVERIFY(AtcPath("24686").isEmpty());
        QVERIFY(AtcPath("").isEmpty());
    }

    // The medication analyses filter on the generic products of the ATC
    // codes: overlapping groups count each prescription once.
    void medicationTopOnAtcSelection()
    {
        TSelection s = DefaultSelection(QLatin1Char('1'));
        ApplyCodeSelection(s.setting, CodeSelectionOf(23, {"C", "C07"}, {"", ""}));
        QMap<QString, int> expected{{"1001", 4}, {"1002", 2}, {"1003", 1}};
        QCOMPARE(TopCounts(s, "MiMedTop"), expected);

        ApplyCodeSelection(s.setting, CodeSelectionOf(22, {"10021"}, {""}));
        QCOMPARE(TopCounts(s, "MiMedTop"), (QMap<QString, int>{{"1002", 2}}));
    }

    void investigationTopOnLabSelection()
    {
        TSelection s = DefaultSelection(QLatin1Char('1'));
        ApplyCodeSelection(s.setting, CodeSelectionOf(31, {"1", "6"}, {"", ""}));
        QCOMPARE(TopCounts(s, "MiLabTop"), (QMap<QString, int>{{"1", 2}, {"6", 2}}));
        s.setting.fTestAbnormal = true;
        QCOMPARE(TopCounts(s, "MiLabTop"), (QMap<QString, int>{{"1", 1}, {"6", 1}}));
    }
};

QTEST_GUILESS_MAIN(TestDrugLists)
#include "tst_druglists.moc"
