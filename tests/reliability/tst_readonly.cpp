// The program only reads the registry. Its account has SELECT and nothing
// else, its session is read-only, the data module refuses to send anything
// but a query, and running every analysis command with that account works
// and changes none of the server's counters of writing statements.

#include "CommandSweep.h"
#include "TestSupport.h"

#include "analyses/uAnalyses.h"
#include "data/Datamod.h"
#include "state/uErrors.h"

#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QtTest>

namespace {

// The session's statement counters ("Com_insert" ...).
QHash<QString, qint64> CommandCounters()
{
    QHash<QString, qint64> counters;
    const TQueryTable table = Dm().Fetch(QStringLiteral("SHOW SESSION STATUS LIKE 'Com%'"));
    for (const QStringList &row : table.rows)
        counters.insert(row.value(0), row.value(1).toLongLong());
    return counters;
}

// Counters that reading statements move: the queries themselves, this
// test's own SHOW STATUS and the session set-up.
bool ReadingCounter(const QString &name)
{
    static const QStringList reading = {QStringLiteral("Com_select"), QStringLiteral("Com_show_status"),
                                        QStringLiteral("Com_set_option"), QStringLiteral("Com_empty_query")};
    return reading.contains(name) || name.startsWith(QLatin1String("Com_stmt_"));
}

// A statement sent past the data module, straight to the connection.
QSqlError RawExec(const QString &sql)
{
    QSqlQuery query(Dm().Connection());
    if (query.exec(sql))
        return QSqlError();
    return query.lastError();
}

}  // namespace

class TestReadOnly : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        IsolateSettings();
        REQUIRE_TEST_REGISTRY();
    }

    // Every privilege the account holds, on the server, a database, a table
    // or a column, is SELECT (USAGE is "no privilege").
    void accountHoldsSelectOnly()
    {
        const TQueryTable privileges = Dm().Fetch(QStringLiteral(
            "select privilege_type from information_schema.user_privileges "
            "union select privilege_type from information_schema.schema_privileges "
            "union select privilege_type from information_schema.table_privileges "
            "union select privilege_type from information_schema.column_privileges"));
        QStringList held;
        for (const QStringList &row : privileges.rows)
            held << row.value(0).toUpper();
        held.removeAll(QStringLiteral("USAGE"));
        QCOMPARE(held, QStringList{QStringLiteral("SELECT")});

        const TQueryTable grants = Dm().Fetch(QStringLiteral("SHOW GRANTS"));
        QVERIFY(!grants.rows.isEmpty());
        static const QRegularExpression onlyReading(QStringLiteral("^GRANT (USAGE|SELECT) ON "));
        for (const QStringList &row : grants.rows)
            QVERIFY2(onlyReading.match(row.value(0)).hasMatch(), qPrintable(row.value(0)));
    }

    // The session is read-only, and a write sent past the data module fails
    // on the server.
    void sessionIsReadOnly()
    {
        QCOMPARE(Dm().SqN(QStringLiteral("select @@session.tx_read_only")), qint64(1));
        const QSqlError error = RawExec(QStringLiteral("update tallion_generator set name=name"));
        QVERIFY(error.isValid());
        QVERIFY2(error.nativeErrorCode() == QLatin1String("1792") || error.nativeErrorCode() == QLatin1String("1142"),
                 qPrintable(error.nativeErrorCode() + QLatin1Char(' ') + error.text()));
        QVERIFY(RawExec(QStringLiteral("create temporary table tallion_probe (x int)")).isValid());
    }

    void dataModuleSendsQueriesOnly_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<bool>("sent");
        QTest::newRow("select") << QStringLiteral("select count(*) from patient1") << true;
        QTest::newRow("select in brackets") << QStringLiteral(" (select 1) union (select 2)") << true;
        QTest::newRow("show") << QStringLiteral("SHOW TABLES") << true;
        QTest::newRow("insert") << QStringLiteral("insert into patient1 values (1,1,1,'2000-1-1','2000-1-1')") << false;
        QTest::newRow("update") << QStringLiteral("  Update patient1 set age=1") << false;
        QTest::newRow("delete") << QStringLiteral("delete from patient1") << false;
        QTest::newRow("drop") << QStringLiteral("drop table patient1") << false;
        QTest::newRow("set") << QStringLiteral("set session transaction read write") << false;
        QTest::newRow("comment first") << QStringLiteral("/* x */ delete from patient1") << false;
        QTest::newRow("call") << QStringLiteral("call anything()") << false;
        QTest::newRow("select into a file")
            << QStringLiteral("select * from patient1 into outfile '/tmp/tallion-probe'") << false;
        QTest::newRow("select for update") << QStringLiteral("select * from patient1 for update") << false;
    }

    // The one place where statements leave the program refuses anything but
    // a query, before it reaches the server.
    void dataModuleSendsQueriesOnly()
    {
        QFETCH(QString, sql);
        QFETCH(bool, sent);
        const int before = Dm().StatementCount();
        TTopQuery query;
        query.SetSql(sql);
        if (sent) {
            query.Open();
            QVERIFY(query.IsOpen());
            return;
        }
        QVERIFY_THROWS_EXCEPTION(EDatabaseError, query.Open());
        QCOMPARE(Dm().StatementCount(), before);
        try {
            query.Open();
        } catch (const EDatabaseError &error) {
            QVERIFY2(error.Message().contains(QLatin1String("only reads")), qPrintable(error.Message()));
        }
    }

    // Every analysis command runs with the SELECT-only account, on one
    // connection, and the server counts no statement but queries.
    void everyCommandRunsAndNothingWrites()
    {
        const qint64 connection = Dm().SqN(QStringLiteral("select connection_id()"));
        const QHash<QString, qint64> before = CommandCounters();
        const TSweepOutcome outcome = RunEveryCommand(SweepSelections());
        const QHash<QString, qint64> after = CommandCounters();
        QCOMPARE(Dm().SqN(QStringLiteral("select connection_id()")), connection);

        QVERIFY2(outcome.unresolved.isEmpty(), qPrintable(outcome.unresolved.join(QLatin1Char('\n'))));
        QVERIFY2(outcome.failures.isEmpty(), qPrintable(outcome.failures.join(QLatin1Char('\n'))));
        QStringList notRun;
        for (const QString &item : AnalysisItems())
            if (!outcome.ran.contains(item))
                notRun << item;
        if (!outcome.refused.isEmpty())
            qInfo("%s", qPrintable(QStringLiteral("refused:\n") + outcome.refused.join(QLatin1Char('\n'))));
        // History is kept only in dataframe "t", which has neither
        // medication nor investigations: the menus never enable these.
        QCOMPARE(notRun, (QStringList{QStringLiteral("MiHistMed"), QStringLiteral("MiHistDd"),
                                      QStringLiteral("MiHistLab")}));

        QStringList moved;
        for (auto it = after.cbegin(); it != after.cend(); ++it)
            if (!ReadingCounter(it.key()) && it.value() != before.value(it.key()))
                moved << QStringLiteral("%1 %2 -> %3").arg(it.key()).arg(before.value(it.key())).arg(it.value());
        QVERIFY2(moved.isEmpty(), qPrintable(moved.join(QLatin1Char('\n'))));
        QVERIFY(after.value(QStringLiteral("Com_select")) > before.value(QStringLiteral("Com_select")) + 100);
    }

    void cleanupTestCase() { FreeSession(); }
};

QTEST_GUILESS_MAIN(TestReadOnly)
#include "tst_readonly.moc"
