// Text that looks like statement text, typed or stored, stays data. The codes
// of dataframe "p" carry the table aliases "m.1", "l.1", "rf.1" and "itr.1",
// quotes, backslashes, comment markers and semicolons. Counted by hand from
// tools/TestRegistry.cpp, its diagnosis lines by episode title (N new, X first
// follow-up, no others):
//   m.1 N 1, X 1   l.1 N 1   rf.1 N 1   itr.1 N 1
//   a' Or 1# N 1, X 1   c/*;*/ N 1   K86 N 1
// RFEs: l.1 on a line of m.1, b\';-- on a line of a' Or 1#. Intervention K50
// on a line of m.1. Referrals: F on a line of m.1, d"`;# on the line of c/*;*/.

#include "CliRun.h"
#include "TestSupport.h"

#include "analyses/uAnalyses.h"
#include "analyses/uMaakTop.h"
#include "analyses/uTableExport.h"
#include "cli/uCli.h"
#include "data/Datamod.h"
#include "query/uMaakSql.h"
#include "state/uErrors.h"
#include "state/uSelection.h"
#include "state/uSetting.h"

#include <QTemporaryDir>
#include <QTextStream>
#include <QtTest>

namespace {

const QString kQuoteCode = QStringLiteral("a' Or 1#");
const QString kCommentCode = QStringLiteral("c/*;*/");
const QString kBackslashRfe = QStringLiteral("b\\';--");
const QString kReferralCode = QStringLiteral("d\"`;#");

QMap<QString, int> AsMap(const TRijFreq &rij)
{
    QMap<QString, int> counts;
    for (const TFreq &entry : rij)
        counts.insert(entry.Code, entry.Aantal);
    return counts;
}

TSelection WithCodes(QChar dataframe, const QStringList &codes, int codeType)
{
    TSelection selection = DefaultSelection(dataframe);
    selection.setting.fIcpcList = codes;
    selection.setting.fCodeType = codes.isEmpty() ? 0 : codeType;
    return selection;
}

// Runs a top-list command as the menu does, and checks that every statement
// it sent kept the builder's structure: no statement separator or comment
// outside quoted data, and no table joined that the command does not use.
TTopResult RunTop(const TSelection &selection, const char *item, const QStringList &allowedJoins)
{
    const std::unique_ptr<TAnalysisResult> result = RunAnalysis(QString::fromLatin1(item), selection);
    const auto *top = dynamic_cast<const TTopResult *>(result.get());
    if (!top)
        throw ETallionError(QStringLiteral("no top-N result"));
    for (const QString &statement : top->statements) {
        const QString own = SqlOutsideQuotes(statement);
        for (const char *marker : {";", "#", "--", "/*"})
            if (own.contains(QLatin1String(marker)))
                throw ETallionError(QStringLiteral("statement structure changed: ") + statement);
        for (const char *table : {"item", "labtable", "medicat", "referral"})
            if (own.contains(QStringLiteral(" join %1%2 ").arg(QLatin1String(table), QString(selection.RegType()))) &&
                !allowedJoins.contains(QLatin1String(table)))
                throw ETallionError(QStringLiteral("unexpected join of %1: %2").arg(QLatin1String(table), statement));
    }
    return *top;
}

}  // namespace

class TestInjection : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { InitSession(QLatin1Char('p')); }
    void cleanupTestCase() { FreeSession(); }

    // Quoted parts are blanked out with their length kept; doubled quotes
    // stay inside the part.
    void quotedPartsAreBlanked_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("none") << "d.EpDia=m.x" << "d.EpDia=m.x";
        QTest::newRow("single") << "d.EpDia='m.1' and l.x" << "d.EpDia='   ' and l.x";
        QTest::newRow("doubled quote") << "x='a'' m.'+m." << "x='      '+m.";
        QTest::newRow("double quotes") << "x=\"m.\"\"\" y" << "x=\"    \" y";
        QTest::newRow("backquotes") << "`m.`.x" << "`  `.x";
        QTest::newRow("backslash is plain") << "x='b\\' m." << "x='  ' m.";
        QTest::newRow("other quotes inside") << "x='\"`' rf." << "x='  ' rf.";
        QTest::newRow("unclosed") << "x='m. FROM y" << "x='         ";
    }
    void quotedPartsAreBlanked()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(SqlOutsideQuotes(text), expected);
    }

    // A selected code that holds a table alias brings in no table: the
    // statement is the one of any other code.
    void codesWithAliasesAddNoJoin_data()
    {
        QTest::addColumn<QString>("code");
        for (const char *code : {"m.1", "l.1", "rf.1", "itr.1", "ith.1", "iti.1", "ito.1", "xm.l.rf.", "' m.", "a' Or 1#"})
            QTest::newRow(code) << QString::fromLatin1(code);
    }
    void codesWithAliasesAddNoJoin()
    {
        QFETCH(QString, code);
        const TSelection selection = WithCodes(QLatin1Char('1'), {code}, 1);
        QCOMPARE(EpiQuery(selection, QStringLiteral("d.EpDia"), QStringLiteral("d.EpDia"), 0),
                 QStringLiteral("Select d.EpDia From patient1 p inner join contact1 c on c.patid=p.id "
                                "inner join diaregel1 d on d.contid=c.id Where d.EpDia=") +
                     SqlQuoted(code));
        // The subject's own alias still brings its join, and only that one.
        QCOMPARE(RfeQuery(selection, QStringLiteral("itr.code"), 0),
                 QStringLiteral("Select itr.code From patient1 p inner join contact1 c on c.patid=p.id "
                                "inner join diaregel1 d on d.contid=c.id inner join item1 itr on itr.diaid=d.id "
                                "and itr.itemtype<=1 Where itr.code=") +
                     SqlQuoted(code));
        QVERIFY(EpisodeQuery(selection, QStringLiteral("m.GpkNr"), QString(), false).endsWith(
            QLatin1String(" inner join medicat1 m on m.diaid=d.id")));
    }

    // The count goes in before the statement's own FROM, never before a
    // "from" inside a quoted code, a name or a wrapped statement.
    void insertBeforeFromSeesOnlyStatementText_data()
    {
        QTest::addColumn<QString>("statement");
        QTest::addColumn<QString>("expected");
        QTest::newRow("plain") << "Select d.EpDia From patientp p" << "Select d.EpDia,N From patientp p";
        QTest::newRow("literal before") << "Select ' FROM x' as k From patientp p"
                                        << "Select ' FROM x' as k,N From patientp p";
        QTest::newRow("name before") << "Select `a from b` From patientp p" << "Select `a from b`,N From patientp p";
        QTest::newRow("wrapped") << "select number from (Select x From t where c=' from ') as hp"
                                 << "select number,N from (Select x From t where c=' from ') as hp";
        QTest::newRow("only quoted") << "Select ' FROM '" << "Select ' FROM '";
    }
    void insertBeforeFromSeesOnlyStatementText()
    {
        QFETCH(QString, statement);
        QFETCH(QString, expected);
        QCOMPARE(InsertBeforeFrom(statement, QStringLiteral(",N")), expected);
    }

    // The top-N statement of a code holding " FROM " and a comment marker.
    void topStatementOfAQuotedFrom()
    {
        const TSelection selection = WithCodes(QLatin1Char('p'), {QStringLiteral("' FROM #")}, 1);
        const QString sql = EpiQuery(selection, QStringLiteral("d.EpDia"), QStringLiteral("d.EpDia"), 1);
        QCOMPARE(TopStatement(sql, 1, tmNormal),
                 QStringLiteral("Select d.EpDia,count(*) as Aantal From patientp p inner join contactp c on c.patid=p.id "
                                "inner join diaregelp d on d.contid=c.id Where d.EpDia=''' FROM #' "
                                "group by 1"));
    }

    // Stored codes come back as they are stored, each counted as data.
    void storedCodesAreListedAsData()
    {
        REQUIRE_TEST_REGISTRY();
        try {
            const TSelection selection = DefaultSelection(QLatin1Char('p'));
            const QMap<QString, int> episodes = AsMap(RunTop(selection, "MiEpiTop", {}).rij);
            const QMap<QString, int> expected = {{QStringLiteral("m.1"), 2}, {QStringLiteral("l.1"), 1},
                                                 {QStringLiteral("rf.1"), 1}, {QStringLiteral("itr.1"), 1},
                                                 {kQuoteCode, 2},             {kCommentCode, 1},
                                                 {QStringLiteral("K86"), 1}};
            QCOMPARE(episodes, expected);

            const TTopResult rfes = RunTop(selection, "MiRfeTop", {QStringLiteral("item")});
            QCOMPARE(AsMap(rfes.rij), (QMap<QString, int>{{QStringLiteral("l.1"), 1}, {kBackslashRfe, 1}}));
            // The table looks up the titles of the codes (none is in icpc1).
            const TResultTable table = rfes.Table(TViewOptions());
            QVERIFY(table.RowCount() >= 2);

            const TTopResult referrals = RunTop(selection, "MiRefTop", {QStringLiteral("referral")});
            QCOMPARE(AsMap(referrals.rij), (QMap<QString, int>{{QStringLiteral("F"), 1}, {kReferralCode, 1}}));
            referrals.Table(TViewOptions());
        } catch (const ETallionError &error) {
            QFAIL(qPrintable(error.Message()));
        }
    }

    // A selected code holding an alias, a quote, a comment or a semicolon
    // counts its own lines: no table is joined that would drop lines (rf.1,
    // itr.1: lines without referral or RFE) or fail (m.1, l.1: "p" has no
    // medication or investigation tables).
    void selectedCodesCountTheirOwnLines_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<int>("lines");
        QTest::newRow("m.1") << "m.1" << 2;
        QTest::newRow("l.1") << "l.1" << 1;
        QTest::newRow("rf.1") << "rf.1" << 1;
        QTest::newRow("itr.1") << "itr.1" << 1;
        QTest::newRow("quote and comment") << kQuoteCode << 2;
        QTest::newRow("block comment and semicolons") << kCommentCode << 1;
        QTest::newRow("not stored") << "K86' Or '1'='1" << 0;
        QTest::newRow("backslash before quote") << "K86\\' Or 1=1 -- " << 0;
    }
    void selectedCodesCountTheirOwnLines()
    {
        QFETCH(QString, code);
        QFETCH(int, lines);
        REQUIRE_TEST_REGISTRY();
        try {
            const TTopResult result = RunTop(WithCodes(QLatin1Char('p'), {code}, 1), "MiEpiTop", {});
            const QMap<QString, int> expected =
                lines ? QMap<QString, int>{{code, lines}} : QMap<QString, int>{};
            QCOMPARE(AsMap(result.rij), expected);
        } catch (const ETallionError &error) {
            QFAIL(qPrintable(error.Message()));
        }
    }

    // Several codes at once, one with a "*" (a Like condition) among them.
    void severalSelectedCodes()
    {
        REQUIRE_TEST_REGISTRY();
        try {
            const QStringList codes = {QStringLiteral("m.1"), kQuoteCode, QStringLiteral("rf.1")};
            QCOMPARE(AsMap(RunTop(WithCodes(QLatin1Char('p'), codes, 1), "MiEpiTop", {}).rij),
                     (QMap<QString, int>{{QStringLiteral("m.1"), 2}, {kQuoteCode, 2}, {QStringLiteral("rf.1"), 1}}));
            const QStringList withWildcard = {QStringLiteral("*86"), QStringLiteral("l.1")};
            QCOMPARE(AsMap(RunTop(WithCodes(QLatin1Char('p'), withWildcard, 1), "MiEpiTop", {}).rij),
                     (QMap<QString, int>{{QStringLiteral("K86"), 1}, {QStringLiteral("l.1"), 1}}));
            // A backslash ending a code escapes nothing: were it to escape the
            // closing quote, the second code would become statement text and
            // select every line.
            const QStringList backslash = {QStringLiteral("x\\"), QStringLiteral(") Or 1=1 #")};
            QCOMPARE(AsMap(RunTop(WithCodes(QLatin1Char('p'), backslash, 1), "MiEpiTop", {}).rij), (QMap<QString, int>{}));
        } catch (const ETallionError &error) {
            QFAIL(qPrintable(error.Message()));
        }
    }

    // Selected RFE and referral codes of the same kind.
    void selectedRfeAndReferralCodes()
    {
        REQUIRE_TEST_REGISTRY();
        try {
            QCOMPARE(AsMap(RunTop(WithCodes(QLatin1Char('p'), {QStringLiteral("l.1")}, 1), "MiRfeTop",
                                  {QStringLiteral("item")})
                               .rij),
                     (QMap<QString, int>{{QStringLiteral("l.1"), 1}}));
            QCOMPARE(AsMap(RunTop(WithCodes(QLatin1Char('p'), {kBackslashRfe}, 1), "MiRfeTop", {QStringLiteral("item")})
                               .rij),
                     (QMap<QString, int>{{kBackslashRfe, 1}}));
            QCOMPARE(AsMap(RunTop(WithCodes(QLatin1Char('p'), {kReferralCode}, 10), "MiRefTop",
                                  {QStringLiteral("referral")})
                               .rij),
                     (QMap<QString, int>{{kReferralCode, 1}}));
        } catch (const ETallionError &error) {
            QFAIL(qPrintable(error.Message()));
        }
    }

    // The cross tables put the selected codes into their select lists too.
    void crossTablesOfCodesWithAliases_data()
    {
        QTest::addColumn<QString>("item");
        for (const char *item : {"MiEpiComA2B", "MiEpiComB2A", "MiEpiCrossRfe"})
            QTest::newRow(item) << QString::fromLatin1(item);
    }
    void crossTablesOfCodesWithAliases()
    {
        QFETCH(QString, item);
        REQUIRE_TEST_REGISTRY();
        try {
            const TSelection selection = WithCodes(QLatin1Char('p'), {QStringLiteral("m.1"), QStringLiteral("l.1")}, 1);
            const std::unique_ptr<TAnalysisResult> result = RunAnalysis(item, selection);
            QVERIFY(result);
            QVERIFY(!result->statements.isEmpty());
            for (const QString &statement : result->statements) {
                const QString own = SqlOutsideQuotes(statement);
                QVERIFY2(!own.contains(QLatin1String("medicatp")) && !own.contains(QLatin1String("labtablep")),
                         qPrintable(statement));
            }
        } catch (const ETallionError &error) {
            QFAIL(qPrintable(error.Message()));
        }
    }

    // tallion-cli checks codes against the dataframe's code list: anything
    // else is refused before a statement runs, with the code named.
    void cliRefusesUnknownCodes_data()
    {
        QTest::addColumn<QString>("code");
        QTest::newRow("alias") << "m.1";
        QTest::newRow("quote") << "K86' Or '1'='1";
        QTest::newRow("comment") << "K86'--x";
        QTest::newRow("semicolon") << "K86';select 1";
        QTest::newRow("backslash") << "K86\\'";
    }
    void cliRefusesUnknownCodes()
    {
        QFETCH(QString, code);
        REQUIRE_TEST_REGISTRY();
        const TCliRun run = RunCliInProcess({QStringLiteral("-d"), QStringLiteral("p"), QStringLiteral("--codes"), code,
                                             QStringLiteral("MiEpiTop")});
        QCOMPARE(run.status, 2);
        QVERIFY2(run.err.contains(code), qPrintable(run.err));
        QVERIFY(run.out.isEmpty());
    }

    // Every other option of tallion-cli is parsed into a number, a date or
    // one of its own choices; text that looks like a statement is refused
    // before anything runs.
    void cliRefusesStatementTextInOptions_data()
    {
        QTest::addColumn<QStringList>("options");
        QTest::newRow("dataframe") << QStringList{"-d", "p'; --"};
        QTest::newRow("sex") << QStringList{"--sex", "female' Or 1=1 #"};
        QTest::newRow("ages") << QStringList{"--ages", "65+;select 1"};
        QTest::newRow("tranches") << QStringList{"--tranches", "1) Or (1=1"};
        QTest::newRow("status") << QStringList{"--status", "N' --"};
        QTest::newRow("from") << QStringList{"--from", "01-01-1998' Or '1'='1"};
        QTest::newRow("until") << QStringList{"--until", "01-01-1999/*"};
        QTest::newRow("comorbidity period") << QStringList{"--comorbidity-period", "30 Or 1=1"};
        QTest::newRow("rows") << QStringList{"--rows", "all; --"};
        QTest::newRow("table") << QStringList{"--table", "Promillages' #"};
        QTest::newRow("code type") << QStringList{"--code-type", "icpc`", "--codes", "K86"};
        QTest::newRow("medication number") << QStringList{"--code-type", "generic", "--codes", "1001 Or 1=1"};
    }
    void cliRefusesStatementTextInOptions()
    {
        QFETCH(QStringList, options);
        REQUIRE_TEST_REGISTRY();
        const TCliRun run = RunCliInProcess(options + QStringList{QStringLiteral("MiEpiTop")});
        QCOMPARE(run.status, 2);
        QVERIFY(!run.err.isEmpty());
        QVERIFY(run.out.isEmpty());
    }

    // The export's table name: only a table the server lists is accepted;
    // anything else is refused with a message and no file is written.
    void exportTableNameMustBeAListedTable_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("semicolon") << "icpc1; select 1";
        QTest::newRow("backquote") << "icpc1` where 1 --";
        QTest::newRow("quote") << "icpc1' #";
        QTest::newRow("comment") << "icpc1/**/";
        QTest::newRow("backslash") << "icpc1\\";
        QTest::newRow("two tables") << "icpc1,icpc2";
    }
    void exportTableNameMustBeAListedTable()
    {
        QFETCH(QString, name);
        REQUIRE_TEST_REGISTRY();
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("out.xls"));
        try {
            ExportTableToXls(name, file);
            QFAIL("the name was accepted");
        } catch (const EInputError &error) {
            QCOMPARE(error.Message(), QStringLiteral("There is no table \"%1\" in the registry database.").arg(name.trimmed()));
        }
        QVERIFY(!QFile::exists(file));
        const TCliRun run = RunCliInProcess({QStringLiteral("--export-xls"), name, QStringLiteral("-o"), file});
        QCOMPARE(run.status, 2);
        QVERIFY(!QFile::exists(file));
    }

    // Settings hold text; what reaches a statement or a table name is
    // checked or converted first.
    void settingsValuesStayData()
    {
        InitSession(QLatin1Char('p'));
        RegWrite(QStringLiteral("GridRowHeight"), QStringLiteral("18; drop table x"));
        QCOMPARE(RegReadInteger(QStringLiteral("GridRowHeight"), 21), 21);
        // The dataframe of a setting must be one of the catalogue.
        QVERIFY(!FindDataframe(QLatin1Char('\'')));
        QVERIFY(!FindDataframe(QLatin1Char(';')));

        // The database name goes to the client library as a name, never
        // into a statement: a strange one is simply not found.
        const TConnectionSettings server = ReadConnectionSettings();
        const QByteArray envName = qgetenv("TALLION_DB_NAME");
        const QByteArray envFile = qgetenv("TALLION_OPTION_FILE");
        qunsetenv("TALLION_DB_NAME");
        qputenv("TALLION_OPTION_FILE", "/nonexistent/tallion-client.cnf");
        const QString strange = QStringLiteral("x`; select 1; -- '");
        RegWrite(QStringLiteral("DatabaseName"), strange);
        const QString fromSetting = ReadConnectionSettings().database;
        qputenv("TALLION_DB_NAME", envName);
        qputenv("TALLION_OPTION_FILE", envFile);
        Registry().remove(QStringLiteral("DatabaseName"));
        Registry().remove(QStringLiteral("GridRowHeight"));
        QCOMPARE(fromSetting, strange);
        TConnectionSettings settings = server;
        settings.database = strange;
        Dm().SetConnectionSettings(settings);
        try {
            Dm().Connection();
            QFAIL("connected to a database with that name");
        } catch (const EDatabaseError &error) {
            QVERIFY2(error.Message().contains(QLatin1String("database"), Qt::CaseInsensitive),
                     qPrintable(error.Message()));
        }
        REQUIRE_TEST_REGISTRY();
    }
};

QTEST_GUILESS_MAIN(TestInjection)
#include "tst_injection.moc"
