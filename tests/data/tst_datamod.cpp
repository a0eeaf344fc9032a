// The data module against the test registry: the short query helpers, the
// label lookups and their caches, the defined-daily-dose helper, errors.

#include "TestSupport.h"

#include "data/Datamod.h"
#include "state/uErrors.h"
#include "state/uSetting.h"

#include <QtTest>

class TestDatamod : public QObject {
    Q_OBJECT

private slots:
    // Runs before every test function: a fresh session on dataframe 1 and a check of the
    // connection.
    void init()
    {
        InitSession(QLatin1Char('1'));
        REQUIRE_TEST_REGISTRY();
    }

    void cleanupTestCase() { FreeSession(); }

    void shortHelpersOnNoRows()
    {
        // With no rows, SqS gives an empty string and SqN gives 0.
        QCOMPARE(Dm().SqS(QStringLiteral("select title from icpc1 where code='none'")), QString());
        QCOMPARE(Dm().SqN(QStringLiteral("select id from patient1 where id<0")), qint64(0));
        // SqCount takes a table and an optional where clause. patient1 has twelve rows in the test
        // registry.
        QCOMPARE(Dm().SqCount(QStringLiteral("patient1 where id<0")), qint64(0));
        QCOMPARE(Dm().SqCount(QStringLiteral("patient1")), qint64(12));
        // The date comes back as dd-mm-yyyy text.
        QCOMPARE(Dm().SqS(QStringLiteral("select MomIn from patient1 where id=1000005")), QStringLiteral("01-07-1995"));
    }

    void labels_data()
    {
        QTest::addColumn<QString>("dataframe");
        QTest::addColumn<QString>("lookup");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("label");
        // Each row gives the dataframe, the lookup's name in the table built in labels, a code and
        // the expected label.
        QTest::newRow("icpc") << "1" << "icpc" << "K86" << "Hypertension uncomplicated";
        QTest::newRow("process code in chapter A") << "1" << "icpc" << "*31"
                                                   << "Medical examination/health evaluation partial";
        QTest::newRow("process code of its own") << "1" << "icpc" << "*30"
                                                 << "Medical examination/health evaluation complete";
        // "*97" has no process-code label, so the lookup gives an empty string.
        QTest::newRow("no process code for a diagnosis") << "1" << "icpc" << "*97" << "";
        QTest::newRow("quote in a code") << "1" << "icpc" << "Z'1" << "Quote test";
        // On dataframe m the lookup gives no label for S88.
        QTest::newRow("icpc2 table") << "m" << "icpc" << "S88" << "";
        QTest::newRow("referral") << "1" << "ref" << "3" << "Cardiology";
        QTest::newRow("generic") << "1" << "gpk" << "1001" << "Metoprolol tablet 100mg";
        QTest::newRow("trade") << "1" << "hpk" << "10021" << "Enalapril tablet 15mg Medivel";
        QTest::newRow("prescription") << "1" << "prk" << "5004" << "Amoxicillin 50mg/ml suspension";
        QTest::newRow("atc of a generic") << "1" << "gpk2atc" << "1002" << "C09AA02";
        QTest::newRow("atc level 4") << "1" << "gpk2atc4" << "1002" << "C09A";
        QTest::newRow("atc level 1") << "1" << "gpk2atc1" << "1004" << "J";
        QTest::newRow("atc of nothing") << "1" << "gpk2atc3" << "9999" << "";
        QTest::newRow("atc label") << "1" << "atc" << "C07AB02" << "Metoprolol";
        QTest::newRow("investigation") << "1" << "lab" << "6" << "HbA1c";
        QTest::newRow("investigation type") << "1" << "aub" << "11" << "U";
        // A number with SQL text after it finds no label at all, not the label of 1001.
        QTest::newRow("number that is not one") << "1" << "gpk" << "1001 or 1=1" << "";
    }

    void labels()
    {
        QFETCH(QString, dataframe);
        QFETCH(QString, lookup);
        QFETCH(QString, code);
        QFETCH(QString, label);
        // The dataframe is set up for each row, because the same lookup reads other tables on
        // another dataframe.
        SetupDataframe(dataframe.at(0));
        TDm &dm = Dm();
        // Maps each lookup name to a call on the data module, so one test function can cover every
        // helper.
        const QHash<QString, std::function<QString(const QString &)>> lookups = {
            {QStringLiteral("icpc"), [&dm](const QString &c) { return dm.IcpcLab(c); }},
            {QStringLiteral("ref"), [&dm](const QString &c) { return dm.RefLab(c); }},
            {QStringLiteral("gpk"), [&dm](const QString &c) { return dm.GpkLab(c); }},
            {QStringLiteral("hpk"), [&dm](const QString &c) { return dm.HpkLab(c); }},
            {QStringLiteral("prk"), [&dm](const QString &c) { return dm.PrkLab(c); }},
            {QStringLiteral("gpk2atc"), [&dm](const QString &c) { return dm.Gpk2Atc(c); }},
            {QStringLiteral("gpk2atc4"), [&dm](const QString &c) { return dm.Gpk2Atc4(c); }},
            {QStringLiteral("gpk2atc3"), [&dm](const QString &c) { return dm.Gpk2Atc3(c); }},
            {QStringLiteral("gpk2atc1"), [&dm](const QString &c) { return dm.Gpk2Atc1(c); }},
            {QStringLiteral("atc"), [&dm](const QString &c) { return dm.AtcLab(c); }},
            {QStringLiteral("lab"), [&dm](const QString &c) { return dm.LabCodeLab(c); }},
            {QStringLiteral("aub"), [&dm](const QString &c) { return dm.LabCodeAub(c); }},
        };
        QCOMPARE(lookups.value(lookup)(code), label);
        // The registry is read only: a second lookup asks nothing.
        const int before = dm.StatementCount();
        QCOMPARE(lookups.value(lookup)(code), label);
        QCOMPARE(dm.StatementCount(), before);
    }

    void dailyDoses_data()
    {
        QTest::addColumn<QString>("generic");
        QTest::addColumn<QString>("trade");
        QTest::addColumn<qint64>("quantity");
        QTest::addColumn<qint64>("thousandths");
        // Three pieces give 1500 thousandths. In dailyDoses, six pieces must then give 3000.
        QTest::newRow("pieces") << "1001" << "10011" << qint64(3) << qint64(1500);
        QTest::newRow("1499 a piece") << "1002" << "10021" << qint64(1) << qint64(1499);
        // With trade number "0", the dose is found by the generic number alone.
        QTest::newRow("by the generic number") << "1003" << "0" << qint64(4) << qint64(2000);
        // A product measured in millilitres gives 0 daily doses.
        QTest::newRow("millilitres") << "1004" << "10041" << qint64(100) << qint64(0);
        QTest::newRow("unknown product") << "7777" << "0" << qint64(3) << qint64(0);
    }

    void dailyDoses()
    {
        QFETCH(QString, generic);
        QFETCH(QString, trade);
        QFETCH(qint64, quantity);
        QFETCH(qint64, thousandths);
        QCOMPARE(Dm().Dd1000(generic, trade, quantity), thousandths);
        // Cached per product: another quantity asks nothing.
        const int before = Dm().StatementCount();
        // Doubling the quantity doubles the result without running another statement.
        QCOMPARE(Dm().Dd1000(generic, trade, 2 * quantity), 2 * thousandths);
        QCOMPARE(Dm().StatementCount(), before);
    }

    void noGenericNumberRunsNoQuery()
    {
        const int before = Dm().StatementCount();
        // Generic number "0" gives 0 without running any statement.
        QCOMPARE(Dm().Dd1000(QStringLiteral("0"), QStringLiteral("10011"), 5), qint64(0));
        QCOMPARE(Dm().StatementCount(), before);
        // The unit comes from the product: millilitres for 1004 and pieces ("st") for 1003.
        QCOMPARE(Dm().MedUnit(QStringLiteral("1004"), QStringLiteral("10041")), QStringLiteral("ml"));
        QCOMPARE(Dm().MedUnit(QStringLiteral("1003"), QStringLiteral("0")), QStringLiteral("st"));
    }

    void queriesReadRowsAndFields()
    {
        TTopQuery query;
        query.SetSql(QStringLiteral("select id, sex as Sexe, MomIn from patient1 where id in (1000001,1000002) order by id"));
        query.Open();
        QCOMPARE(query.FieldCount(), 3);
        // FieldName keeps the case of the column alias.
        QCOMPARE(query.FieldName(1), QStringLiteral("Sexe"));
        QVERIFY(query.Next());
        // Fields are found whatever the case of the name: "ID", "sexe" and "momin" all match.
        QCOMPARE(query.AsInteger(QStringLiteral("ID")), qint64(1000001));
        QCOMPARE(query.AsInteger(QStringLiteral("sexe")), qint64(0));
        QCOMPARE(query.AsDate(QStringLiteral("momin")), QDate(1995, 1, 1));
        QVERIFY(query.Next());
        // The query holds exactly the two rows asked for.
        QVERIFY(!query.Next());
        // An unknown field name throws EDatabaseError.
        QVERIFY_THROWS_EXCEPTION(EDatabaseError, query.Field(QStringLiteral("nothing")));
    }

    // The server's own message comes through; the connection stays usable.
    void errorsCarryTheServerMessage()
    {
        try {
            Dm().SqN(QStringLiteral("select nothing from patient1"));
            QFAIL("the statement should fail");
        } catch (const EDatabaseError &error) {
            QVERIFY2(error.Message().contains(QLatin1String("nothing")), qPrintable(error.Message()));
        }
        // A correct statement after the failed one still runs.
        QCOMPARE(Dm().SqN(QStringLiteral("select 1")), qint64(1));
    }

    // The program never writes: the session is read only, whatever the account.
    void theRegistryIsReadOnly()
    {
        // The insert must throw, and the row must not be there afterwards.
        QVERIFY_THROWS_EXCEPTION(EDatabaseError, Dm().Fetch(QStringLiteral("insert into patient1 (id) values (5)")));
        QCOMPARE(Dm().SqCount(QStringLiteral("patient1 where id=5")), qint64(0));
        // Backslashes are plain characters in string literals.
        QCOMPARE(Dm().SqS(QStringLiteral("select ") + SqlQuoted(QStringLiteral("a\\' or '1'='1"))),
                 QStringLiteral("a\\' or '1'='1"));
    }
};

QTEST_GUILESS_MAIN(TestDatamod)
#include "tst_datamod.moc"
