#pragma once

// The data module: the connection to the registry, the query class, the
// short query helpers and the code-to-label lookups. The registry is read
// only, so every lookup is cached for the session.
//
// Each thread has a connection of its own with the same settings (a
// command's statements run on a worker thread); the caches are shared and
// safe to use from any thread.

#include "data/uDbConfig.h"

#include <QHash>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

#include <QMutex>

#include <atomic>
#include <functional>
#include <memory>

// Whether a statement only reads: it begins with SELECT, SHOW, EXPLAIN,
// DESCRIBE or WITH, holds no second statement and writes no file and takes
// no row locks (quoted literals do not count). TTopQuery sends nothing else.
bool IsReadingStatement(const QString &sql);

class TStatementControl;

// A statement and its result, read row by row:
//   TTopQuery q; q.SetSql(sql); q.Open(); while (q.Next()) { q.AsInteger("Aantal"); }
class TTopQuery {
public:
    TTopQuery();
    ~TTopQuery();
    TTopQuery(const TTopQuery &) = delete;
    TTopQuery &operator=(const TTopQuery &) = delete;

    void SetSql(const QString &sql);
    const QString &Sql() const { return fSql; }
    // Runs the statement; throws EDatabaseError with the server's message.
    void Open();
    void Close();
    bool IsOpen() const { return fOpen; }
    // Moves to the next row (the first row on the first call).
    bool Next();
    // The open statement itself, for a reader that streams every row and
    // column of it (the table export).
    QSqlQuery &Rows() { return *fQuery; }

    int FieldCount() const;
    QString FieldName(int index) const;
    int FieldIndex(const QString &name) const;  // case-insensitive, -1 when absent
    QVariant Field(int index) const;
    // By name, case-insensitive; throws EDatabaseError when there is no such field.
    QVariant Field(const QString &name) const;
    QString AsString(const QString &name) const;
    qint64 AsInteger(const QString &name) const;
    double AsFloat(const QString &name) const;
    QDate AsDate(const QString &name) const;
    bool IsNull(const QString &name) const;

private:
    int RequireField(const QString &name) const;

    QString fSql;
    std::unique_ptr<QSqlQuery> fQuery;
    QSqlRecord fRecord;
    bool fOpen = false;
};

// A whole result held in memory: the field names and every row as text.
struct TQueryTable {
    QStringList fields;
    QVector<QStringList> rows;
};

class TDm {
public:
    static TDm &Instance();

    // The calling thread's connection, opened on first use and reopened
    // after it was lost.
    QSqlDatabase Connection();
    // Applies to connections opened afterwards; closes the calling thread's.
    void SetConnectionSettings(const TConnectionSettings &settings);
    TConnectionSettings ConnectionSettings();
    // The "DatabaseLocal" switch: the server on this machine.
    void UseLocalServer();
    bool IsConnected() const;
    // Closes the calling thread's connection.
    void Disconnect();

    // Lets another thread stop the statements of the calling thread: the
    // control learns the id of each connection the thread opens, and a
    // statement started after it was cancelled fails at once. nullptr
    // detaches it.
    void AttachControl(std::shared_ptr<TStatementControl> control);
    // Throws ECancelled when the calling thread's control was cancelled.
    void CheckCancelled() const;
    bool Cancelled() const;

    // The calling thread's auxiliary query.
    TTopQuery &QyHulp();

    QString SqS(const QString &sql);
    qint64 SqN(const QString &sql);
    qint64 SqCount(const QString &fromPart);
    TQueryTable Fetch(const QString &sql);

    // Label lookups: code in, text out; empty when no row matches.
    // ICPC titles from the table of an ICPC type ("1", "2", "t"); the
    // one-argument form reads the loaded dataframe's table.
    QString IcpcLab(const QString &code, const QString &icpcType);
    QString IcpcLab(const QString &code);
    QString RefLab(const QString &code);
    QString GpkLab(const QString &code);
    QString HpkLab(const QString &code);
    QString PrkLab(const QString &code);
    QString Gpk2Atc(const QString &code);
    QString Gpk2Atc1(const QString &code);
    QString Gpk2Atc3(const QString &code);
    QString Gpk2Atc4(const QString &code);
    QString Gpk2Atc5(const QString &code);
    QString AtcLab(const QString &code);
    QString LabCodeLab(const QString &code);
    QString LabCodeAub(const QString &code);
    static QString Identiek(const QString &code) { return code; }

    // Dosage form of a product ("st" for pieces).
    QString MedUnit(const QString &gpkNr, const QString &hpkNr);
    // Thousandths of a defined daily dose in a prescription line.
    qint64 Dd1000(const QString &gpkNr, const QString &hpkNr, qint64 quantity);

    // Statements run since the counter was last read: the lookups' queries
    // count too. Used by the benchmarks and tests.
    int StatementCount() const { return fStatementCount; }
    void CountStatement() { ++fStatementCount; }

    // Forgets every cached label (after the connection moved elsewhere).
    void ClearCaches();

private:
    TDm();
    QString CachedLookup(const QString &cacheName, const QString &key, const QString &sql);
    QString NumberLookup(const QString &cacheName, const QString &code, const QString &sqlStart);
    void OpenConnection();

    // Guards the settings and the caches.
    mutable QMutex fMutex;
    TConnectionSettings fSettings;
    bool fSettingsRead = false;
    QHash<QString, QHash<QString, QString>> fCache;
    struct TDddInfo {
        qint64 ddd = 0;
        QString unit;
    };
    QHash<QString, TDddInfo> fDddCache;
    std::atomic<int> fStatementCount{0};
};

inline TDm &Dm()
{
    return TDm::Instance();
}
