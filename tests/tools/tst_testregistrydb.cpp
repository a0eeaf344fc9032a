// The loaded test registry as the program sees it: reached through the
// option file's account, it holds the documented fixture figures
// (tools/TEST-REGISTRY.md), and the account can only read.

#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QtTest>

namespace {

// Key/value pairs of one [section] of a MySQL option file.
QHash<QString, QString> OptionSection(const QString &path, const QString &section)
{
    // Returns an empty hash when the file cannot be opened, so a missing or unreadable option file
    // shows up in initTestCase as the empty-password failure rather than as an error here.
    QHash<QString, QString> values;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return values;
    // Name of the most recent [header]. Key lines are kept only while it equals the wanted
    // section, so keys of every other section are skipped.
    QString current;
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        // A header is any trimmed line wrapped in brackets, and its name is trimmed too, so "[
        // client ]" opens "client". A key line splits at its first '=': "password=a=b" gives key
        // "password" and value "a=b". A later duplicate key replaces the earlier one, and lines
        // without '=' are ignored.
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']')))
            current = line.mid(1, line.size() - 2).trimmed();
        else if (current == section && line.contains(QLatin1Char('=')))
            values.insert(line.section(QLatin1Char('='), 0, 0).trimmed(), line.section(QLatin1Char('='), 1).trimmed());
    }
    return values;
}

// Named connection rather than the default one, so db() and cleanupTestCase reach exactly the
// connection that initTestCase opened.
const char *const kConnection = "testregistry";

}  // namespace

class TestTestRegistryDb : public QObject {
    Q_OBJECT

private:
    // Looks the connection up by name on every call, so it only works between initTestCase and
    // cleanupTestCase.
    QSqlDatabase db() const { return QSqlDatabase::database(QLatin1String(kConnection)); }

private slots:
    void initTestCase()
    {
        const QString optionFile = qEnvironmentVariable("TALLION_OPTION_FILE");
        // Skips the whole test case, not just this function, when the variable is missing.
        if (optionFile.isEmpty())
            QSKIP("TALLION_OPTION_FILE is not set (./test sets it)");
        const QHash<QString, QString> client = OptionSection(optionFile, QStringLiteral("client"));
        // A section without a password fails here, with the option file's path as the message.
        QVERIFY2(!client.value(QStringLiteral("password")).isEmpty(), qPrintable(optionFile));
        QSqlDatabase database = QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), QLatin1String(kConnection));
        database.setHostName(client.value(QStringLiteral("host"), QStringLiteral("127.0.0.1")));
        database.setPort(client.value(QStringLiteral("port"), QStringLiteral("3366")).toInt());
        database.setUserName(client.value(QStringLiteral("user")));
        database.setPassword(client.value(QStringLiteral("password")));
        database.setDatabaseName(qEnvironmentVariable("TALLION_DB_NAME", QStringLiteral("tallion_test")));
        QVERIFY2(database.open(), qPrintable(database.lastError().text()));
    }

    void cleanupTestCase()
    {
        // Every QSqlDatabase copy and QSqlQuery used by the tests was a local of its test
        // function, so none of them still holds the connection when it is removed.
        QSqlDatabase::removeDatabase(QLatin1String(kConnection));
    }

    void documentedFigures_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<qint64>("expected");
        // Each row pairs a data tag, a query that yields one number in its first column, and the
        // fixture figure. The tranche filter "id div 1000000 - 1 = 0" keeps ids 1000000 to
        // 1999999. "least(age div 5, 17) = 17" keeps ages of 85 and over, because 85 div 5 is 17.
        // In 'Z''1' the doubled quote is the SQL escape for a single quote.
        const struct {
            const char *name;
            const char *sql;
            qint64 expected;
        } rows[] = {
            {"version row", "select count(*) from tallion_generator where name='test' and built_at is not null", 1},
            {"patients of 1", "select count(*) from patient1", 12},
            {"women of 1", "select count(*) from patient1 where sex=1", 7},
            {"1995 tranche of 1", "select count(*) from patient1 where id div 1000000 - 1 = 0", 6},
            {"listed days of 1", "select sum(datediff(MomOut, MomIn)) from patient1", 3869},
            {"85+ of 1", "select count(*) from patient1 where least(age div 5, 17) = 17", 1},
            {"lines of 1", "select count(*) from diaregel1", 35},
            {"N and X lines of 1", "select count(*) from diaregel1 where Nox < '3'", 27},
            {"K86 lines", "select count(*) from diaregel1 where EpDia = 'K86'", 12},
            {"K86 N and X lines", "select count(*) from diaregel1 where EpDia = 'K86' and Nox in ('1','2')", 6},
            {"episodes of 1", "select count(distinct EpId) from diaregel1", 21},
            {"diagnosis differs", "select count(*) from diaregel1 where Dia <> EpDia", 5},
            {"house calls of 1", "select count(*) from contact1 where EncType = '2'", 3},
            {"1996 lines", "select count(*) from diaregel1 d join contact1 c on c.id = d.contid "
                           "where c.EncDatum >= '1996/01/01' and c.EncDatum < '1997/01/01'", 12},
            {"reasons for encounter", "select count(*) from item1 where itemtype <= 1", 17},
            {"interventions", "select count(*) from item1 where itemtype >= 40", 7},
            {"1499 thousandths", "select m.Hoeveel * h.ddd from medicat1 m join hpknew h on h.hpknr = m.HpkNr where m.id = 2", 1499},
            {"2500 thousandths", "select m.Hoeveel * h.ddd from medicat1 m join hpknew h on h.hpknr = m.HpkNr where m.id = 3", 2500},
            {"ddd by generic product", "select h.ddd from medicat1 m join hpknew h on h.gpknr = m.GpkNr where m.id = 5", 500},
            {"abnormal tests", "select count(*) from labtable1 where Afwijkend = 1", 3},
            {"specialist referrals", "select count(*) from referral1 r join stam_referral_provtyp s on s.code = r.provtyp "
                                     "where s.kind = 2", 2},
            {"base population of 4", "select count(*) from patient4 where datediff(MomOut, MomIn) >= 4 * 365", 3},
            {"lines of practice 1", "select count(*) from diaregel4 d join contact4 c on c.id = d.contid "
                                    "where c.patid div 10000 = 1", 6},
            {"first tranche of t", "select count(*) from patientt where id < 1000000", 2},
            {"history items of t", "select count(*) from itemt where itemtype = 20", 2},
            {"lines of m", "select count(*) from diaregelm", 3},
            {"icpc2 lacks K87", "select count(*) from icpc2 where code = 'K87'", 0},
            {"icpc1 lacks *31", "select count(*) from icpc1 where code = '*31'", 0},
            {"codes compare without case", "select count(*) from icpc1 where code = 'k86'", 1},
            {"code with a quote", "select count(*) from icpc1 where code = 'Z''1'", 1},
            {"empty frame table", "select count(*) from item9", 0},
            {"standard populations", "select count(*) from standard", 18},
        };
        for (const auto &row : rows)
            QTest::newRow(row.name) << QString::fromLatin1(row.sql) << row.expected;
    }
    void documentedFigures()
    {
        QFETCH(QString, sql);
        QFETCH(qint64, expected);
        QSqlQuery query(db());
        // A failed exec fails the row with the driver's error text. An empty table still yields
        // one count(*) row, so "empty frame table" compares 0.
        QVERIFY2(query.exec(sql), qPrintable(query.lastError().text()));
        QVERIFY(query.next());
        QCOMPARE(query.value(0).toLongLong(), expected);
    }

    // One statement per kind of write: insert, update, delete and create.
    void accountCannotWrite_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::newRow("insert") << QStringLiteral("insert into patient1 values (1000099, 0, 40, '1995-01-01', '1996-01-01')");
        QTest::newRow("update") << QStringLiteral("update icpc1 set title = 'x' where code = 'K86'");
        QTest::newRow("delete") << QStringLiteral("delete from contact1 where id = 1");
        QTest::newRow("create") << QStringLiteral("create table scratch (id int)");
    }
    void accountCannotWrite()
    {
        QFETCH(QString, sql);
        QSqlQuery query(db());
        // The write must be refused. The count that follows must still be 12, so a refused insert
        // that had nevertheless added id 1000099 would show up as 13.
        QVERIFY(!query.exec(sql));
        // A second query object, so the count does not depend on the state left by the failed
        // statement.
        QSqlQuery count(db());
        QVERIFY(count.exec(QStringLiteral("select count(*) from patient1")) && count.next());
        QCOMPARE(count.value(0).toInt(), 12);
    }
};

QTEST_GUILESS_MAIN(TestTestRegistryDb)
#include "tst_testregistrydb.moc"
