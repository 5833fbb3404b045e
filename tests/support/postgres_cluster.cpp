#include "support/postgres_cluster.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTcpServer>
#include <QUuid>
#include <gtest/gtest.h>
#include <grp.h>
#include <pwd.h>
#include <unistd.h>

namespace gv::test {

namespace {

const char *kBin = "/usr/lib/postgresql/15/bin";

QString runuserPath()
{
    for (const char *p : {"/usr/sbin/runuser", "/sbin/runuser", "/usr/bin/runuser"})
        if (QFileInfo(QString::fromLatin1(p)).isExecutable())
            return QString::fromLatin1(p);
    return {};
}

quint16 freeLoopbackPort()
{
    QTcpServer probe;
    if (!probe.listen(QHostAddress::LocalHost, 0))
        return 0;
    return probe.serverPort();
}

// Stops the shared cluster when the program's tests are over.
class StopAtTheEnd : public ::testing::Environment {
public:
    explicit StopAtTheEnd(PostgresCluster *cluster) : m_cluster(cluster) {}
    void TearDown() override { m_cluster->stop(); }

private:
    PostgresCluster *m_cluster;
};

std::unique_ptr<PostgresCluster> &sharedCluster()
{
    static std::unique_ptr<PostgresCluster> cluster;
    return cluster;
}

} // namespace

bool PostgresCluster::installed(QString *why)
{
    const QString bin = QString::fromLatin1(kBin);
    for (const char *tool : {"initdb", "pg_ctl", "postgres"})
        if (!QFileInfo(QDir(bin).filePath(QString::fromLatin1(tool))).isExecutable()) {
            if (why)
                *why = QStringLiteral("PostgreSQL 15 is not installed (%1/%2 is missing; scripts/setup installs it)")
                           .arg(bin, QString::fromLatin1(tool));
            return false;
        }
    return true;
}

PostgresCluster *PostgresCluster::shared(QString *why)
{
    static QString failure;
    static bool tried = false;
    if (!tried) {
        tried = true;
        std::unique_ptr<PostgresCluster> c(new PostgresCluster);
        failure = c->start();
        if (failure.isEmpty()) {
            sharedCluster() = std::move(c);
            ::testing::AddGlobalTestEnvironment(new StopAtTheEnd(sharedCluster().get()));
        }
    }
    if (why)
        *why = failure;
    return sharedCluster().get();
}

PostgresCluster::~PostgresCluster()
{
    stop();
}

QString PostgresCluster::socketFolder() const
{
    return QDir(m_dir->path()).filePath(QStringLiteral("socket"));
}

QString PostgresCluster::runTool(const QString &tool, const QStringList &args, int timeoutMs) const
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    const QString program = QDir(m_bin).filePath(tool);
    if (m_asPostgres)
        p.start(runuserPath(), QStringList{QStringLiteral("-u"), QStringLiteral("postgres"), QStringLiteral("--"), program} + args);
    else
        p.start(program, args);
    if (!p.waitForStarted(10000))
        return QStringLiteral("%1 cannot be started").arg(tool);
    if (!p.waitForFinished(timeoutMs)) {
        p.kill();
        p.waitForFinished(5000);
        return QStringLiteral("%1 did not finish: %2").arg(tool, QString::fromLocal8Bit(p.readAll()));
    }
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return QStringLiteral("%1 failed: %2").arg(tool, QString::fromLocal8Bit(p.readAll()));
    return {};
}

QString PostgresCluster::start()
{
    m_bin = QString::fromLatin1(kBin);
    QString missing;
    if (!installed(&missing))
        return missing;
    m_asPostgres = geteuid() == 0;
    m_dir = std::make_unique<QTemporaryDir>(QDir(QDir::tempPath()).filePath(QStringLiteral("gridvale-pg-XXXXXX")));
    if (!m_dir->isValid())
        return QStringLiteral("no temporary folder for the PostgreSQL cluster");
    QDir().mkpath(socketFolder());
    if (m_asPostgres) {
        if (runuserPath().isEmpty())
            return QStringLiteral("runuser is missing, and PostgreSQL does not run as root");
        const passwd *pw = getpwnam("postgres");
        if (!pw)
            return QStringLiteral("there is no user postgres to run PostgreSQL as (scripts/setup creates it)");
        for (const QString &path : {m_dir->path(), socketFolder()})
            if (chown(QFile::encodeName(path).constData(), pw->pw_uid, pw->pw_gid) != 0)
                return QStringLiteral("the cluster's folder cannot be given to the user postgres");
        m_user = QStringLiteral("postgres");
    } else {
        const passwd *pw = getpwuid(geteuid());
        m_user = pw ? QString::fromLocal8Bit(pw->pw_name) : QStringLiteral("postgres");
    }
    const QString data = QDir(m_dir->path()).filePath(QStringLiteral("data"));
    QString why = runTool(QStringLiteral("initdb"),
                          {QStringLiteral("-D"), data, QStringLiteral("-U"), m_user, QStringLiteral("--auth=trust"),
                           QStringLiteral("-E"), QStringLiteral("UTF8"), QStringLiteral("--locale=C"),
                           QStringLiteral("--no-sync")},
                          120000);
    if (!why.isEmpty())
        return why;

    // Should this program die before its end, a watcher stops the cluster
    // and removes its folder once the program is gone.
    const QString pgCtl = QDir(m_bin).filePath(QStringLiteral("pg_ctl"));
    const QString stopAs = m_asPostgres ? runuserPath() + QStringLiteral(" -u postgres -- ") : QString();
    QProcess::startDetached(QStringLiteral("/bin/sh"),
                            {QStringLiteral("-c"),
                             QStringLiteral("while kill -0 \"$1\" 2>/dev/null; do sleep 1; done; ") + stopAs
                                 + QStringLiteral("\"$2\" -D \"$3\" -m immediate stop >/dev/null 2>&1; rm -rf \"$4\""),
                             QStringLiteral("gridvale-pg-watch"), QString::number(QCoreApplication::applicationPid()),
                             pgCtl, data, m_dir->path()});

    // Quick and disposable: nothing of it has to survive a crash.
    for (int attempt = 0; attempt < 5; ++attempt) {
        m_port = freeLoopbackPort();
        const QString options = QStringLiteral("-c listen_addresses=127.0.0.1 -p %1 -k %2 -c fsync=off "
                                               "-c synchronous_commit=off -c full_page_writes=off "
                                               "-c max_connections=300 -c shared_buffers=32MB")
                                    .arg(m_port)
                                    .arg(socketFolder());
        why = runTool(QStringLiteral("pg_ctl"),
                      {QStringLiteral("-D"), data, QStringLiteral("-l"),
                       QDir(m_dir->path()).filePath(QStringLiteral("server.log")), QStringLiteral("-w"),
                       QStringLiteral("-t"), QStringLiteral("60"), QStringLiteral("-o"), options, QStringLiteral("start")},
                      90000);
        if (why.isEmpty()) {
            m_running = true;
            return {};
        }
    }
    QFile log(QDir(m_dir->path()).filePath(QStringLiteral("server.log")));
    if (log.open(QIODevice::ReadOnly))
        why += QString::fromLocal8Bit(log.readAll().right(2000));
    return why;
}

void PostgresCluster::stop()
{
    if (!m_running)
        return;
    m_running = false;
    runTool(QStringLiteral("pg_ctl"),
            {QStringLiteral("-D"), QDir(m_dir->path()).filePath(QStringLiteral("data")), QStringLiteral("-m"),
             QStringLiteral("fast"), QStringLiteral("-w"), QStringLiteral("stop")},
            60000);
    m_dir.reset();
}

void PostgresCluster::adminStatement(const QString &sql)
{
    const QString name = QStringLiteral("gridvale-test-pg-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    QString why;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
        db.setHostName(QStringLiteral("127.0.0.1"));
        db.setPort(m_port);
        db.setUserName(m_user);
        db.setDatabaseName(QStringLiteral("postgres"));
        if (!db.open()) {
            why = db.lastError().text();
        } else {
            QSqlQuery q(db);
            if (!q.exec(sql))
                why = q.lastError().text();
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    if (!why.isEmpty())
        ADD_FAILURE() << "the test cluster refused " << sql.toStdString() << ": " << why.toStdString();
}

QString PostgresCluster::createDatabase()
{
    // A name made here of letters and digits only: no outside text reaches
    // the statement, which cannot take its name as a bound value.
    const QString name = QStringLiteral("gv_test_%1_%2").arg(QCoreApplication::applicationPid()).arg(++m_serial);
    adminStatement(QStringLiteral("CREATE DATABASE %1").arg(name));
    return name;
}

void PostgresCluster::dropDatabase(const QString &name)
{
    if (m_running)
        adminStatement(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(name));
}

QString PostgresCluster::address(const QString &database) const
{
    return QStringLiteral("postgresql://%1@127.0.0.1:%2/%3").arg(m_user).arg(m_port).arg(database);
}

PostgresDatabase::PostgresDatabase(PostgresCluster &cluster)
    : m_cluster(cluster)
    , m_name(cluster.createDatabase())
{
}

PostgresDatabase::~PostgresDatabase()
{
    m_cluster.dropDatabase(m_name);
}

} // namespace gv::test
