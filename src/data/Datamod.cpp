/*
 * Holds each thread's own registry connection, runs read-only statements through TTopQuery and
 * answers code-to-label lookups from caches shared by all threads. Each statement passes through
 * TTopQuery::Open. Open rejects any text IsReadingStatement refuses and checks the thread's cancel
 * control. It then gets the thread's connection from TDm::Connection, which opens it on demand
 * through OpenConnection, and retries once on a fresh connection when the first one was lost.
 * Per-thread state sits in a thread_local link, while settings and label caches live in the TDm
 * singleton under one mutex. SqS, SqN and Fetch each run a private TTopQuery, and the lookups go
 * through CachedLookup.
 */
#include "Datamod.h"

#include "data/uStatementControl.h"
#include "state/uErrors.h"
#include "state/uSetting.h"

#include <QRegularExpression>
#include <QCoreApplication>
#include <QSqlError>
#include <QThread>

namespace {

// What the data module keeps per thread: the name of its connection, the
// control that may stop its statements and its auxiliary query.
struct TThreadLink {
    // The name under which QSqlDatabase registers this thread's connection; it stays empty until
    // Link first runs for the thread.
    QString connectionName;
    // Shared with whichever thread may cancel; when null, this thread's statements cannot be
    // cancelled.
    std::shared_ptr<TStatementControl> control;
    // Created lazily by QyHulp and closed by Disconnect, so it keeps no handle on a removed
    // connection.
    std::unique_ptr<TTopQuery> qyHulp;
};

// Gives worker connections distinct names: the first worker gets tallion-thread-1, the next
// tallion-thread-2, and numbers are never reused.
std::atomic<int> gThreadConnections{0};

// Names the calling thread's connection on first call. The application's thread, or any thread
// when no QCoreApplication exists, uses tallion; each other thread gets a numbered name, because a
// Qt connection may only be used by the thread that made it.
TThreadLink &Link()
{
    thread_local TThreadLink link;
    if (link.connectionName.isEmpty()) {
        const QCoreApplication *app = QCoreApplication::instance();
        const bool mainThread = !app || app->thread() == QThread::currentThread();
        link.connectionName = mainThread ? QStringLiteral("tallion")
                                         : QStringLiteral("tallion-thread-%1").arg(++gThreadConnections);
    }
    return link;
}

// Client error numbers that mean the connection is gone rather than that the
// statement was wrong.
bool IsConnectionLost(const QSqlError &error)
{
    // A match on either the error type or one of these native codes counts as lost; any other
    // failure is reported as the statement's own error, without a retry.
    static const QStringList lost = {QStringLiteral("2002"), QStringLiteral("2003"), QStringLiteral("2006"),
                                     QStringLiteral("2013"), QStringLiteral("2055")};
    return error.type() == QSqlError::ConnectionError || lost.contains(error.nativeErrorCode());
}

// Prefers the server's text, then the combined text, then the driver text; the result is empty
// only when all three are blank.
QString ErrorText(const QSqlError &error)
{
    QString text = error.databaseText().trimmed();
    if (text.isEmpty())
        text = error.text().trimmed();
    if (text.isEmpty())
        text = error.driverText().trimmed();
    return text;
}

}  // namespace

// Quoted spans are blanked first, so a literal such as 'a; into outfile' neither trips the writing
// check nor hides the start keyword. A single trailing semicolon passes, because the lookahead
// only rejects a semicolon followed by more than whitespace: "select 1;" is accepted, "select 1;
// select 2" is not.
bool IsReadingStatement(const QString &sql)
{
    // Quoted literals and identifiers are data: a code may hold any word.
    static const QRegularExpression quoted(QStringLiteral("'(?:[^']|'')*'|`(?:[^`]|``)*`|\"(?:[^\"]|\"\")*\""));
    static const QRegularExpression start(QStringLiteral("^[\\s(]*(select|show|explain|describe|desc|with)\\b"),
                                          QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression writing(
        QStringLiteral("\\binto\\s+(outfile|dumpfile)\\b|\\bfor\\s+update\\b|\\block\\s+in\\s+share\\s+mode\\b|;(?!\\s*$)"),
        QRegularExpression::CaseInsensitiveOption);
    QString text = sql;
    text.replace(quoted, QStringLiteral("''"));
    return start.match(text).hasMatch() && !writing.match(text).hasMatch();
}

// ---------------------------------------------------------------------------
// TTopQuery

TTopQuery::TTopQuery() = default;

// Closing here releases the QSqlQuery before the object goes, so no query handle outlives it.
TTopQuery::~TTopQuery()
{
    Close();
}

// New text closes any open result, so Next never reads rows of the previous statement.
void TTopQuery::SetSql(const QString &sql)
{
    Close();
    fSql = sql;
}

void TTopQuery::Open()
{
    // Closing first ensures that a reopened query never keeps the previous result or record.
    Close();
    // Everything the program sends passes here: nothing but queries leave it.
    if (!IsReadingStatement(fSql))
        throw EDatabaseError(QStringLiteral("This program only reads the registry; a statement that is not a query "
                                            "was not sent: %1")
                                 .arg(fSql.simplified().left(80)));
    // Checked before connecting, so a command already cancelled sends nothing more.
    Dm().CheckCancelled();
    // A statement that fails because the connection was lost is tried once
    // more on a fresh connection: the registry is only read, so a retry is safe.
    // When that fails too, the message says both what happened to the
    // statement and why the server could not be reached again.
    QString lost;
    // There are at most two attempts. The second runs only after the first failed with a lost
    // connection and Disconnect removed that connection, so Connection opens a new one.
    for (int attempt = 0; attempt < 2; ++attempt) {
        QSqlDatabase connection;
        try {
            connection = Dm().Connection();
        } catch (const EDatabaseError &error) {
            // On the first attempt a connect failure passes through unchanged; on the retry its
            // message is joined to the lost statement's error.
            if (lost.isEmpty())
                throw;
            throw EDatabaseError(lost + QStringLiteral("; connecting again failed: ") + error.Message());
        }
        // No handle of the connection may outlive this: a lost connection is
        // removed below, which a live handle would keep half open.
        fQuery = std::make_unique<QSqlQuery>(connection);
        connection = QSqlDatabase();
        // Forward-only lets the driver hand rows over without keeping them for moving back; Next
        // only steps forward anyway.
        fQuery->setForwardOnly(true);
        // Counted per attempt, so a retried statement adds two to the counter.
        Dm().CountStatement();
        if (fQuery->exec(fSql)) {
            // The record is kept so that fields can be found by name while rows are read.
            fRecord = fQuery->record();
            fOpen = true;
            return;
        }
        const QSqlError error = fQuery->lastError();
        // The failed query is dropped before any Disconnect, so it cannot hold the connection
        // open.
        fQuery.reset();
        // A statement stopped by Cancel fails with the server's
        // "interrupted"; the command says it was cancelled.
        Dm().CheckCancelled();
        // A second lost connection still drops the connection, so the next statement starts on a
        // fresh one.
        if (!IsConnectionLost(error) || attempt == 1) {
            if (IsConnectionLost(error))
                Dm().Disconnect();
            throw EDatabaseError(ErrorText(error));
        }
        lost = ErrorText(error);
        Dm().Disconnect();
    }
}

void TTopQuery::Close()
{
    // finish releases the active result before the query object is destroyed.
    if (fQuery) {
        fQuery->finish();
        fQuery.reset();
    }
    fRecord = QSqlRecord();
    fOpen = false;
}

bool TTopQuery::Next()
{
    // A query that was never opened, or was closed, yields no rows instead of dereferencing a null
    // fQuery.
    if (!fOpen)
        return false;
    // Checked for every row, so a long read stops between rows once the command is cancelled.
    Dm().CheckCancelled();
    if (fQuery->next())
        return true;
    // A false next() means either the end of the rows or a failure; only a valid lastError marks
    // the failure.
    const QSqlError error = fQuery->lastError();
    if (error.isValid()) {
        Dm().CheckCancelled();
        if (IsConnectionLost(error))
            Dm().Disconnect();
        throw EDatabaseError(ErrorText(error));
    }
    return false;
}

int TTopQuery::FieldCount() const
{
    // The record is reset by Close, so a query that is not open reports 0 fields.
    return fRecord.count();
}

QString TTopQuery::FieldName(int index) const
{
    return fRecord.fieldName(index);
}

int TTopQuery::FieldIndex(const QString &name) const
{
    return fRecord.indexOf(name);
}

int TTopQuery::RequireField(const QString &name) const
{
    const int index = fRecord.indexOf(name);
    if (index < 0)
        throw EDatabaseError(QStringLiteral("Field '%1' not found").arg(name));
    return index;
}

QVariant TTopQuery::Field(int index) const
{
    // Without an open query this gives a null QVariant instead of failing.
    return fQuery ? fQuery->value(index) : QVariant();
}

QVariant TTopQuery::Field(const QString &name) const
{
    return Field(RequireField(name));
}

QString TTopQuery::AsString(const QString &name) const
{
    // Null gives empty text; dates are written day first, as dd-MM-yyyy, the same form SqS and
    // Fetch use.
    const QVariant value = Field(name);
    if (value.isNull())
        return QString();
    if (value.typeId() == QMetaType::QDate)
        return value.toDate().toString(QStringLiteral("dd-MM-yyyy"));
    return value.toString();
}

qint64 TTopQuery::AsInteger(const QString &name) const
{
    // Null reads as 0. Text such as "12.7" fails the integer conversion, goes through double and
    // is truncated toward zero to 12; a value that neither conversion accepts throws.
    const QVariant value = Field(name);
    if (value.isNull())
        return 0;
    bool ok = false;
    const qint64 number = value.toLongLong(&ok);
    if (ok)
        return number;
    const double real = value.toDouble(&ok);
    if (ok)
        return qint64(real);
    throw EDatabaseError(QStringLiteral("'%1' is not a valid integer value").arg(value.toString()));
}

double TTopQuery::AsFloat(const QString &name) const
{
    // Null reads as 0.0, so callers cannot tell a missing value from a zero.
    const QVariant value = Field(name);
    if (value.isNull())
        return 0.0;
    bool ok = false;
    const double number = value.toDouble(&ok);
    if (!ok)
        throw EDatabaseError(QStringLiteral("'%1' is not a valid floating point value").arg(value.toString()));
    return number;
}

QDate TTopQuery::AsDate(const QString &name) const
{
    const QVariant value = Field(name);
    // A datetime column yields its date part only; a null or unconvertible value gives an invalid
    // QDate.
    if (value.typeId() == QMetaType::QDateTime)
        return value.toDateTime().date();
    return value.toDate();
}

bool TTopQuery::IsNull(const QString &name) const
{
    return Field(name).isNull();
}

// ---------------------------------------------------------------------------
// TDm

TDm &TDm::Instance()
{
    // A function-local static, so it is constructed once on first use, thread-safely under C++11.
    static TDm instance;
    return instance;
}

TDm::TDm() = default;

void TDm::SetConnectionSettings(const TConnectionSettings &settings)
{
    // Only the calling thread's connection is closed, so it reopens with the new settings; other
    // threads keep their open connections until those are lost or closed.
    Disconnect();
    {
        const QMutexLocker lock(&fMutex);
        fSettings = settings;
        fSettingsRead = true;
    }
    // Labels read from another server may differ, so both caches are emptied.
    ClearCaches();
}

TConnectionSettings TDm::ConnectionSettings()
{
    const QMutexLocker lock(&fMutex);
    // Read once, lazily, under the mutex; SetConnectionSettings replaces them and marks them read.
    if (!fSettingsRead) {
        fSettings = ReadConnectionSettings();
        fSettingsRead = true;
    }
    return fSettings;
}

void TDm::AttachControl(std::shared_ptr<TStatementControl> control)
{
    // Affects only the calling thread's link; other threads keep their own controls.
    Link().control = std::move(control);
}

bool TDm::Cancelled() const
{
    const TThreadLink &link = Link();
    // A thread with no control attached is never cancelled.
    return link.control && link.control->Cancelled();
}

void TDm::CheckCancelled() const
{
    if (Cancelled())
        throw ECancelled();
}

void TDm::UseLocalServer()
{
    SetConnectionSettings(LocalServerSettings());
}

bool TDm::IsConnected() const
{
    // A connection that is registered but closed counts as not connected, so Connection reopens
    // it.
    const QString &name = Link().connectionName;
    return QSqlDatabase::contains(name) && QSqlDatabase::database(name, false).isOpen();
}

void TDm::Disconnect()
{
    TThreadLink &link = Link();
    // The auxiliary query is closed first, so it holds no handle on the connection about to be
    // removed.
    if (link.qyHulp)
        link.qyHulp->Close();
    const QString &name = link.connectionName;
    if (QSqlDatabase::contains(name)) {
        {
            // The handle is scoped so that it is gone before removeDatabase, which would otherwise
            // warn that the connection is still in use.
            QSqlDatabase db = QSqlDatabase::database(name, false);
            db.close();
        }
        QSqlDatabase::removeDatabase(name);
    }
}

void TDm::OpenConnection()
{
    const TConnectionSettings settings = ConnectionSettings();
    TThreadLink &link = Link();
    const QString &name = link.connectionName;
    QString failure;
    {
        // Reuses the registered entry after a lost connection; otherwise it registers a new QMYSQL
        // entry under the thread's name.
        QSqlDatabase db = QSqlDatabase::contains(name) ? QSqlDatabase::database(name, false)
                                                       : QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), name);
        if (!db.isValid())
            throw EDatabaseError(QStringLiteral("The MySQL client driver (QMYSQL) is not available"));
        db.setHostName(settings.host);
        db.setPort(settings.port);
        db.setUserName(settings.user);
        db.setPassword(settings.password);
        db.setDatabaseName(settings.database);
        // Connecting gives up after 30 seconds instead of waiting for the client's default.
        db.setConnectOptions(QStringLiteral("MYSQL_OPT_CONNECT_TIMEOUT=30"));
        if (!db.open()) {
            failure = ErrorText(db.lastError());
            if (failure.isEmpty())
                failure = QStringLiteral("Cannot connect to ") + settings.Describe();
        } else {
            // Codes are quoted by doubling their quotes only, so a backslash
            // must not escape anything; and this program never writes to the
            // registry.
            QSqlQuery setup(db);
            // CONCAT appends to the current sql_mode, keeping the server's other modes. Both setup
            // statements must succeed, or the connection is refused with the failing statement's
            // error.
            if (!setup.exec(
                    QStringLiteral("SET SESSION sql_mode=CONCAT(@@SESSION.sql_mode,',NO_BACKSLASH_ESCAPES')")) ||
                !setup.exec(QStringLiteral("SET SESSION TRANSACTION READ ONLY")))
                failure = ErrorText(setup.lastError());
            // Cancel stops this connection's statement by its id.
            else if (link.control && setup.exec(QStringLiteral("select connection_id()")) && setup.next())
                link.control->SetConnectionId(setup.value(0).toLongLong());
        }
        // Closed inside the scope and removed only after it, so no handle is alive when
        // removeDatabase runs.
        if (!failure.isEmpty())
            db.close();
    }
    if (!failure.isEmpty()) {
        QSqlDatabase::removeDatabase(name);
        throw EDatabaseError(failure);
    }
}

QSqlDatabase TDm::Connection()
{
    if (!IsConnected())
        OpenConnection();
    // Opened without reconnecting, since the check above has already opened it.
    return QSqlDatabase::database(Link().connectionName, false);
}

TTopQuery &TDm::QyHulp()
{
    TThreadLink &link = Link();
    // Created on the first call of each thread and kept until that thread's link goes.
    if (!link.qyHulp)
        link.qyHulp = std::make_unique<TTopQuery>();
    return *link.qyHulp;
}

QString TDm::SqS(const QString &sql)
{
    // Returns the first column of the first row. No row and NULL both give empty text, and dates
    // come back day first like AsString.
    TTopQuery query;
    query.SetSql(sql);
    query.Open();
    if (!query.Next())
        return QString();
    const QVariant value = query.Field(0);
    if (value.typeId() == QMetaType::QDate)
        return value.toDate().toString(QStringLiteral("dd-MM-yyyy"));
    return value.isNull() ? QString() : value.toString();
}

// No row or NULL gives 0; a non-integer text is truncated through double, as in AsInteger.
qint64 TDm::SqN(const QString &sql)
{
    TTopQuery query;
    query.SetSql(sql);
    query.Open();
    if (!query.Next())
        return 0;
    const QVariant value = query.Field(0);
    if (value.isNull())
        return 0;
    bool ok = false;
    const qint64 number = value.toLongLong(&ok);
    if (ok)
        return number;
    const double real = value.toDouble(&ok);
    if (ok)
        return qint64(real);
    throw EDatabaseError(QStringLiteral("'%1' is not a valid integer value").arg(value.toString()));
}

qint64 TDm::SqCount(const QString &fromPart)
{
    // fromPart is everything after FROM, including any condition: "x where y=1" runs select
    // count(*) from x where y=1.
    return SqN(QStringLiteral("select count(*) from ") + fromPart);
}

// Every row is held in memory as text; NULL becomes empty text and dates are written dd-MM-yyyy.
TQueryTable TDm::Fetch(const QString &sql)
{
    TTopQuery query;
    query.SetSql(sql);
    query.Open();
    TQueryTable table;
    for (int i = 0; i < query.FieldCount(); ++i)
        table.fields << query.FieldName(i);
    while (query.Next()) {
        QStringList row;
        row.reserve(table.fields.size());
        for (int i = 0; i < table.fields.size(); ++i) {
            const QVariant value = query.Field(i);
            row << (value.isNull() ? QString()
                    : value.typeId() == QMetaType::QDate
                        ? value.toDate().toString(QStringLiteral("dd-MM-yyyy"))
                        : value.toString());
        }
        table.rows << row;
    }
    return table;
}

void TDm::ClearCaches()
{
    const QMutexLocker lock(&fMutex);
    fCache.clear();
    fDddCache.clear();
}

namespace {

// Surrounding blanks are allowed: " 12" counts as a number, while "12a" does not.
bool IsNumber(const QString &code)
{
    bool ok = false;
    code.trimmed().toLongLong(&ok);
    return ok;
}

}  // namespace

QString TDm::NumberLookup(const QString &cacheName, const QString &code, const QString &sqlStart)
{
    // Product numbers and investigation ids are numbers; anything else has
    // no label (the database would read a number off its front).
    if (!IsNumber(code))
        return QString();
    // Once IsNumber accepts the code, its trimmed text is appended unquoted. The untrimmed code is
    // the cache key, so " 12" and "12" are cached apart.
    return CachedLookup(cacheName, code, sqlStart + code.trimmed());
}

// The mutex is released while the query runs, so other lookups are not blocked. Empty results are
// cached too, so a code with no row is queried only once per session.
QString TDm::CachedLookup(const QString &cacheName, const QString &key, const QString &sql)
{
    {
        const QMutexLocker lock(&fMutex);
        const QHash<QString, QString> &cache = fCache[cacheName];
        const auto it = cache.constFind(key);
        if (it != cache.constEnd())
            return it.value();
    }
    // Two threads may look the same label up at once; both find the same.
    const QString value = SqS(sql);
    const QMutexLocker lock(&fMutex);
    // If a racing thread has already stored this key, insert overwrites it with the same text.
    fCache[cacheName].insert(key, value);
    return value;
}

QString TDm::IcpcLab(const QString &code)
{
    return IcpcLab(code, Practice().FIcpcType);
}

QString TDm::IcpcLab(const QString &code, const QString &icpcType)
{
    // Each ICPC type has its own table and its own cache: type "2" reads icpc2 and caches under
    // icpc2.
    const QString table = QStringLiteral("icpc") + icpcType;
    const QString title = CachedLookup(table, code,
                                       QStringLiteral("select title from ") + table + QStringLiteral(" where code=") +
                                           SqlQuoted(code));
    // The chapter A fallback is tried only when no title was found and the code starts with a
    // star.
    if (!title.isEmpty() || !code.startsWith(QLatin1Char('*')))
        return title;
    // A process code without chapter: the title of the same code in chapter A.
    const QString chapterA = QStringLiteral("A") + code.mid(1, 2);
    // "*31" becomes "A31". The separate cache name keeps these keys apart from direct lookups of
    // the same code.
    return CachedLookup(table + QStringLiteral("-A"), chapterA,
                        QStringLiteral("select title from ") + table + QStringLiteral(" where code=") +
                            SqlQuoted(chapterA) + QStringLiteral(" and not component in (1,7)"));
}

QString TDm::RefLab(const QString &code)
{
    return CachedLookup(QStringLiteral("ref"), code,
                        QStringLiteral("select text from stam_referral_provtyp where code=") + SqlQuoted(code));
}

QString TDm::GpkLab(const QString &code)
{
    return NumberLookup(QStringLiteral("gpk"), code, QStringLiteral("select label from gpknew where gpknr="));
}

QString TDm::HpkLab(const QString &code)
{
    return NumberLookup(QStringLiteral("hpk"), code, QStringLiteral("select label from hpknew where hpknr="));
}

QString TDm::PrkLab(const QString &code)
{
    return NumberLookup(QStringLiteral("prk"), code, QStringLiteral("select label from prknew where prknr="));
}

QString TDm::Gpk2Atc(const QString &code)
{
    return NumberLookup(QStringLiteral("gpk2atc"), code, QStringLiteral("select atcode from gpknew where gpknr="));
}

QString TDm::Gpk2Atc1(const QString &code)
{
    // Prefixes of the ATC code; a product without an ATC code gives empty text at every length.
    return Gpk2Atc(code).left(1);
}

QString TDm::Gpk2Atc3(const QString &code)
{
    return Gpk2Atc(code).left(3);
}

QString TDm::Gpk2Atc4(const QString &code)
{
    return Gpk2Atc(code).left(4);
}

QString TDm::Gpk2Atc5(const QString &code)
{
    return Gpk2Atc(code).left(5);
}

QString TDm::AtcLab(const QString &code)
{
    return CachedLookup(QStringLiteral("atc"), code,
                        QStringLiteral("select atomsn from atccode where atcode=") + SqlQuoted(code));
}

QString TDm::LabCodeLab(const QString &code)
{
    return NumberLookup(QStringLiteral("lab"), code, QStringLiteral("select label from labcode_bepaling where id="));
}

QString TDm::LabCodeAub(const QString &code)
{
    return NumberLookup(QStringLiteral("aub"), code, QStringLiteral("select aub from labcode_bepaling where id="));
}

QString TDm::MedUnit(const QString &gpkNr, const QString &hpkNr)
{
    // A product number other than "0" takes precedence; "0" falls back to a row found by the
    // generic number.
    if (hpkNr != QLatin1String("0"))
        return NumberLookup(QStringLiteral("unit-hpk"), hpkNr, QStringLiteral("select dostype from hpknew where hpknr="));
    return NumberLookup(QStringLiteral("unit-gpk"), gpkNr, QStringLiteral("Select dostype from hpknew where gpknr="));
}

qint64 TDm::Dd1000(const QString &gpkNr, const QString &hpkNr, qint64 quantity)
{
    // A zero or non-numeric generic number, or a non-numeric product number, gives 0 without any
    // query.
    if (gpkNr == QLatin1String("0") || !IsNumber(gpkNr) || !IsNumber(hpkNr))
        return 0;
    // The key pairs both numbers, for example 123/0, so the same generic number under different
    // products is cached apart.
    const QString key = gpkNr + QLatin1Char('/') + hpkNr;
    TDddInfo info;
    bool known = false;
    {
        const QMutexLocker lock(&fMutex);
        const auto it = fDddCache.constFind(key);
        known = it != fDddCache.constEnd();
        if (known)
            info = it.value();
    }
    if (!known) {
        info.ddd = hpkNr != QLatin1String("0")
                       ? SqN(QStringLiteral("select ddd from hpknew where hpknr=") + hpkNr.trimmed())
                       : SqN(QStringLiteral("select ddd from hpknew where gpknr=") + gpkNr.trimmed());
        // The unit is looked up only for a positive ddd; the pair is cached either way, a ddd of 0
        // included.
        if (info.ddd > 0)
            info.unit = MedUnit(gpkNr, hpkNr);
        const QMutexLocker lock(&fMutex);
        fDddCache.insert(key, info);
    }
    // Only products counted in pieces ("st") give a value: with ddd 500 and quantity 30 the result
    // is 15000.
    if (info.ddd <= 0 || info.unit != QLatin1String("st"))
        return 0;
    return quantity * info.ddd;
}
