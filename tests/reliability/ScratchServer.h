#pragma once

// A throwaway MariaDB server for the fault tests: its own data folder,
// socket and port in a temporary folder, the test registry loaded into the
// database "scratch", and a reading account with SELECT only. The tests stop,
// kill and restart it at will; the shared server of the other tests is never
// touched.

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

#include <memory>

class TScratchServer {
public:
    TScratchServer();
    ~TScratchServer();
    TScratchServer(const TScratchServer &) = delete;
    TScratchServer &operator=(const TScratchServer &) = delete;

    // Creates the data folder, starts the server, loads the test registry
    // written by the generator and creates the reading account. Empty on
    // success, else what went wrong.
    QString Create();

    // Starts the server on its data folder and waits until it answers.
    bool Start();
    // An orderly shutdown; returns when the server has ended.
    void Stop();
    // SIGKILL, as a crash or an operator would; returns when it has ended.
    void Kill();
    bool Running() const;
    qint64 Pid() const { return fServer ? fServer->processId() : 0; }

    // Runs statements as root over the socket; empty on success, else the
    // client's message. The output goes to *output when given.
    QString Admin(const QString &sql, QString *output = nullptr) const;

    int Port() const { return fPort; }
    static QString Database() { return QStringLiteral("scratch"); }
    static QString User() { return QStringLiteral("reader"); }
    QString Password() const { return fPassword; }
    QString Socket() const;
    // The connection environment of the program (TALLION_DB_*) for this server.
    void ExportConnection() const;

private:
    QString Path(const QString &name) const;
    bool WaitUntilUp(int seconds) const;
    QString Client(const QString &database, const QString &sql, QString *output = nullptr) const;

    QTemporaryDir fDir;
    int fPort = 0;
    QString fPassword;
    std::unique_ptr<QProcess> fServer;
};
