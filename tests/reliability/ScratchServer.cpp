/*
 * Sets up a throwaway MariaDB server in a temporary folder for tests. Create writes a config with
 * a free loopback port, initialises the data folder and starts the server. It then generates the
 * test registry, loads its scripts into a database named scratch and adds a user with a random
 * password that may only read it. Admin and Client talk to the server as root through its socket,
 * while ExportConnection publishes host, port, user, database and password in environment
 * variables. Stop ends the server gracefully, Kill ends it forcibly, and the destructor kills any
 * server still running.
 */
#include "ScratchServer.h"

#include "Generator.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QThread>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// A port on 127.0.0.1 that nothing listens on now.
int FreePort()
{
    // Binding to port 0 lets the kernel pick an unused port, which getsockname reports; the socket
    // is closed again so the server can bind that port. Any failure returns 0.
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0)
        return 0;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    int port = 0;
    socklen_t length = sizeof(address);
    if (::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof(address)) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr *>(&address), &length) == 0)
        port = ntohs(address.sin_port);
    ::close(fd);
    return port;
}

QStringList UserOption()
{
    // When run as root, the MariaDB tools are told to run as root.
    return ::geteuid() == 0 ? QStringList{QStringLiteral("--user=root")} : QStringList();
}

}  // namespace

// The trailing XXXXXX template gives each scratch folder a unique name.
TScratchServer::TScratchServer() : fDir(QDir::tempPath() + QStringLiteral("/tallion-scratch-XXXXXX")) {}

TScratchServer::~TScratchServer()
{
    // A server still running is killed rather than stopped, so destruction does not wait for a
    // clean shutdown.
    Kill();
}

QString TScratchServer::Path(const QString &name) const
{
    return fDir.filePath(name);
}

QString TScratchServer::Socket() const
{
    return Path(QStringLiteral("mariadb.sock"));
}

QString TScratchServer::Create()
{
    if (!fDir.isValid())
        return QStringLiteral("no temporary folder");
    // The port is written into my.cnf, so it must be chosen before the config is written.
    fPort = FreePort();
    if (fPort == 0)
        return QStringLiteral("no free port");
    // A random 64-bit number written in base 36 serves as the password of the read-only user.
    fPassword = QString::number(QRandomGenerator::system()->generate64(), 36);

    QFile config(Path(QStringLiteral("my.cnf")));
    if (!config.open(QIODevice::WriteOnly))
        return QStringLiteral("cannot write my.cnf");
    config.write(QStringLiteral("[mysqld]\n"
                                "datadir=%1\nsocket=%2\npid-file=%3\nlog-error=%4\nport=%5\n"
                                "bind-address=127.0.0.1\nskip-name-resolve\nlocal-infile=1\n"
                                "character-set-server=utf8mb4\ncollation-server=utf8mb4_general_ci\n"
                                "innodb_buffer_pool_size=16M\ninnodb_log_file_size=8M\n"
                                "innodb_flush_log_at_trx_commit=2\ninnodb_doublewrite=0\n"
                                "performance_schema=OFF\n")
                     .arg(Path(QStringLiteral("data")), Socket(), Path(QStringLiteral("mariadb.pid")),
                          Path(QStringLiteral("mariadb.err")))
                     .arg(fPort)
                     .toUtf8());
    config.close();

    QProcess install;
    install.setProcessChannelMode(QProcess::MergedChannels);
    // Root logs in by socket authentication, so the later root clients need no password; no test
    // database is created.
    install.start(QStringLiteral("mariadb-install-db"),
                  QStringList{QStringLiteral("--defaults-file=") + config.fileName(),
                              QStringLiteral("--auth-root-authentication-method=socket"),
                              QStringLiteral("--skip-test-db")} +
                      UserOption());
    // Initialisation may take up to two minutes; on failure the last 600 bytes of its output are
    // returned.
    if (!install.waitForFinished(120000) || install.exitCode() != 0)
        return QStringLiteral("mariadb-install-db failed: ") + QString::fromLocal8Bit(install.readAll().right(600));
    if (!Start())
        return QStringLiteral("the scratch server did not start");

    TGeneratorOptions options;
    options.outDir = Path(QStringLiteral("registry"));
    options.test = true;
    // The registry files are generated into the scratch folder before the database is filled.
    GenerateRegistry(options);

    QString error = Client(QString(), QStringLiteral("CREATE DATABASE scratch CHARACTER SET utf8mb4 COLLATE utf8mb4_general_ci"));
    if (!error.isEmpty())
        return error;
    QByteArray script;
    // The three scripts are joined in this order, schema first and indexes last, and piped to a
    // single client run.
    for (const char *name : {"schema.sql", "load.sql", "indexes.sql"}) {
        QFile file(options.outDir + QLatin1Char('/') + QLatin1String(name));
        if (!file.open(QIODevice::ReadOnly))
            return QStringLiteral("the generator wrote no ") + QLatin1String(name);
        script += file.readAll();
        script += '\n';
    }
    QProcess load;
    // The client runs in the generator's output folder with local-infile enabled on both client
    // and server.
    load.setWorkingDirectory(options.outDir);
    load.setProcessChannelMode(QProcess::MergedChannels);
    load.start(QStringLiteral("mariadb"), {QStringLiteral("--no-defaults"), QStringLiteral("--socket=") + Socket(),
                                           QStringLiteral("--user=root"), QStringLiteral("--local-infile=1"),
                                           Database()});
    load.write(script);
    load.closeWriteChannel();
    if (!load.waitForFinished(120000) || load.exitCode() != 0)
        return QStringLiteral("loading the registry failed: ") + QString::fromLocal8Bit(load.readAll().right(600));

    // The user may connect from any host but only read the scratch database; an empty return means
    // success.
    return Admin(QStringLiteral("CREATE USER '%1'@'%' IDENTIFIED BY '%2'; GRANT SELECT ON scratch.* TO '%1'@'%'")
                     .arg(User(), fPassword));
}

bool TScratchServer::Start()
{
    // Calling Start again while the server runs keeps the running server.
    if (Running())
        return true;
    fServer = std::make_unique<QProcess>();
    // Output and errors of every start are appended to one log file.
    fServer->setStandardOutputFile(Path(QStringLiteral("server.log")), QIODevice::Append);
    fServer->setStandardErrorFile(Path(QStringLiteral("server.log")), QIODevice::Append);
    fServer->start(QStringLiteral("mariadbd"),
                   QStringList{QStringLiteral("--defaults-file=") + Path(QStringLiteral("my.cnf"))} + UserOption());
    if (!fServer->waitForStarted(10000))
        return false;
    // A started process does not yet accept connections, so the socket is pinged until it answers.
    return WaitUntilUp(60);
}

bool TScratchServer::WaitUntilUp(int seconds) const
{
    QElapsedTimer timer;
    timer.start();
    // Each try pings over the socket with a two-second connect timeout and sleeps 200 ms between
    // tries; it gives up early if the server process has exited.
    while (timer.elapsed() < seconds * 1000) {
        if (!Running())
            return false;
        QProcess ping;
        ping.start(QStringLiteral("mariadb-admin"), {QStringLiteral("--no-defaults"),
                                                     QStringLiteral("--socket=") + Socket(),
                                                     QStringLiteral("--user=root"),
                                                     QStringLiteral("--connect-timeout=2"), QStringLiteral("ping")});
        if (ping.waitForFinished(5000) && ping.exitCode() == 0)
            return true;
        QThread::msleep(200);
    }
    return false;
}

bool TScratchServer::Running() const
{
    // False when no process was started or when it has ended.
    return fServer && fServer->state() != QProcess::NotRunning;
}

void TScratchServer::Stop()
{
    if (!Running())
        return;
    ::kill(pid_t(fServer->processId()), SIGTERM);
    if (!fServer->waitForFinished(60000))
        Kill();
    fServer.reset();
}

void TScratchServer::Kill()
{
    // A process object left from a server that ended on its own is still cleared.
    if (!Running()) {
        fServer.reset();
        return;
    }
    ::kill(pid_t(fServer->processId()), SIGKILL);
    fServer->waitForFinished(30000);
    fServer.reset();
}

QString TScratchServer::Admin(const QString &sql, QString *output) const
{
    return Client(Database(), sql, output);
}

QString TScratchServer::Client(const QString &database, const QString &sql, QString *output) const
{
    QStringList arguments = {QStringLiteral("--no-defaults"), QStringLiteral("--socket=") + Socket(),
                             QStringLiteral("--user=root"), QStringLiteral("--batch"),
                             QStringLiteral("--skip-column-names")};
    if (!database.isEmpty())
        arguments << database;
    QProcess client;
    client.start(QStringLiteral("mariadb"), arguments);
    // The statement gets a closing semicolon and newline, so callers pass it without one.
    client.write(QByteArray(sql.toUtf8()).append(";\n"));
    client.closeWriteChannel();
    if (!client.waitForFinished(60000))
        return QStringLiteral("the client did not end");
    // Output is read even when the client fails.
    if (output)
        *output = QString::fromUtf8(client.readAllStandardOutput()).trimmed();
    // On a non-zero exit the client's error text is returned; an empty string means success.
    if (client.exitCode() != 0)
        return QString::fromUtf8(client.readAllStandardError()).trimmed();
    return QString();
}

void TScratchServer::ExportConnection() const
{
    qputenv("TALLION_DB_HOST", "127.0.0.1");
    // Only the TCP port and the read-only user's credentials are exported, not the root socket.
    qputenv("TALLION_DB_PORT", QByteArray::number(fPort));
    qputenv("TALLION_DB_USER", User().toUtf8());
    qputenv("TALLION_DB_NAME", Database().toUtf8());
    qputenv("TALLION_DB_PASSWORD", fPassword.toUtf8());
}
