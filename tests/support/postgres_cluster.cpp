/*
 * Provides one throwaway PostgreSQL 15 cluster per test program and user under the temporary
 * folder, shared by all processes of that program through file locks. shared() calls attach()
 * once, which reuses a cluster that answers on the port written in the port file or else runs
 * start(), which creates the data folder, starts the server and launches a detached watcher.
 * Newcomers and the watcher take turns on start.lock, and each process using the cluster holds a
 * shared lock on users.lock until it exits; the watcher stops the cluster and deletes its files
 * after enough seconds with no such holder. Tests get their own databases through
 * PostgresDatabase, which creates one on construction and drops it on destruction.
 */
#include "support/postgres_cluster.h"

#include <QCoreApplication>
#include <QCryptographicHash>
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
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace gv::test {

namespace {

// Fixed location of the version 15 tools; installed() checks for initdb, pg_ctl and postgres
// there.
const char *kBin = "/usr/lib/postgresql/15/bin";

// Seconds without any test process before the watcher stops the cluster:
// long enough for CTest to start the next test of the program.
const char *kIdleSeconds = "8";

// Returns the first executable runuser of the three paths, or an empty string when none is
// present.
QString runuserPath()
{
    for (const char *p : {"/usr/sbin/runuser", "/sbin/runuser", "/usr/bin/runuser"})
        if (QFileInfo(QString::fromLatin1(p)).isExecutable())
            return QString::fromLatin1(p);
    return {};
}

// Returns a port the system reported free at that moment, or 0; the probe releases it on return,
// so another process can take it first, which is why start() retries with new ports.
quint16 freeLoopbackPort()
{
    QTcpServer probe;
    if (!probe.listen(QHostAddress::LocalHost, 0))
        return 0;
    return probe.serverPort();
}

// Holds an exclusive lock on a file for its lifetime.
class FileLock {
public:
    // O_CREAT lets the first user create the lock file, and O_CLOEXEC keeps started tools and the
    // watcher from inheriting the descriptor. flock blocks until the exclusive lock is granted; if
    // open fails, held() is false and no lock is taken.
    explicit FileLock(const QString &file)
        : m_fd(::open(QFile::encodeName(file).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600))
    {
        if (m_fd >= 0)
            ::flock(m_fd, LOCK_EX);
    }
    // Closing the descriptor releases the lock.
    ~FileLock()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    FileLock(const FileLock &) = delete;
    FileLock &operator=(const FileLock &) = delete;
    bool held() const { return m_fd >= 0; }

private:
    int m_fd;
};

// The process's single cluster, empty when attaching failed; destroying it at exit closes the
// users' lock.
std::unique_ptr<PostgresCluster> &sharedCluster()
{
    static std::unique_ptr<PostgresCluster> cluster;
    return cluster;
}

} // namespace

// Reports the first missing tool through `why` when a pointer is given.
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

// Only the first call tries to attach; its failure text is kept and handed to every later caller,
// and the pointer stays null after a failure.
PostgresCluster *PostgresCluster::shared(QString *why)
{
    static QString failure;
    static bool tried = false;
    if (!tried) {
        tried = true;
        std::unique_ptr<PostgresCluster> c(new PostgresCluster);
        failure = c->attach();
        if (failure.isEmpty())
            sharedCluster() = std::move(c);
    }
    if (why)
        *why = failure;
    return sharedCluster().get();
}

PostgresCluster::~PostgresCluster()
{
    // Closing this descriptor drops the shared users' lock, which the watcher counts as this
    // process leaving.
    if (m_usersLock >= 0)
        ::close(m_usersLock);
}

QString PostgresCluster::path(const char *name) const
{
    return QDir(m_base).filePath(QString::fromLatin1(name));
}

QString PostgresCluster::socketFolder() const
{
    return path("pg/socket");
}

// Output and errors are merged into one channel, so failure messages carry whatever the tool
// printed. As root the tool runs as postgres through runuser. Returns an empty string on success;
// on a timeout the process is killed and its output returned.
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

// The steps run in order: tools, user, folder, turn lock, users' lock, then reuse or start. An
// empty result means the cluster is ready and this process counts as one of its users.
QString PostgresCluster::attach()
{
    m_bin = QString::fromLatin1(kBin);
    QString why;
    if (!installed(&why))
        return why;
    m_asPostgres = geteuid() == 0;
    if (m_asPostgres && runuserPath().isEmpty())
        return QStringLiteral("runuser is missing, and PostgreSQL does not run as root");
    const passwd *me = getpwuid(geteuid());
    // As root the server and its superuser are postgres; otherwise it is the login name, or empty
    // when the account cannot be looked up.
    m_user = m_asPostgres ? QStringLiteral("postgres") : me ? QString::fromLocal8Bit(me->pw_name) : QString();

    // One folder per test program and user.
    const QByteArray key = QCryptographicHash::hash(
        (QCoreApplication::applicationFilePath() + QLatin1Char('|') + QString::number(geteuid())).toUtf8(),
        QCryptographicHash::Sha256);
    // The first 16 hex digits of a SHA-256 over the program path and user id name the folder, so
    // different programs and users never share a cluster.
    m_base = QDir(QDir::tempPath()).filePath(QStringLiteral("gridvale-pg-") + QString::fromLatin1(key.toHex().left(16)));
    ::mkdir(QFile::encodeName(m_base).constData(), 0711);
    struct stat st {};
    // lstat, unlike stat, does not follow links, so a link or a folder owned by someone else is
    // refused rather than used.
    if (::lstat(QFile::encodeName(m_base).constData(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != geteuid())
        return QStringLiteral("%1 is not a folder of this user").arg(m_base);
    ::chmod(QFile::encodeName(m_base).constData(), 0711); // the postgres user passes through to pg/

    // Newcomers and the watcher take turns; a process counts as a user of the
    // cluster while it holds its shared lock.
    const FileLock turn(path("start.lock"));
    // The turn lock is held until attach returns, start() included, so the watcher cannot stop the
    // cluster between this check and this process taking its shared lock.
    if (!turn.held())
        return QStringLiteral("no lock file in %1").arg(m_base);
    m_usersLock = ::open(QFile::encodeName(path("users.lock")).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    // The shared lock lasts for the process's lifetime; the watcher's non-blocking exclusive try
    // fails while any process holds it.
    if (m_usersLock < 0 || ::flock(m_usersLock, LOCK_SH) != 0)
        return QStringLiteral("no users' lock in %1").arg(m_base);
    QFile portFile(path("port"));
    if (portFile.open(QIODevice::ReadOnly)) {
        m_port = quint16(portFile.readAll().trimmed().toUInt());
        portFile.close();
        // A port of 0 or a cluster that does not answer means it must be started again.
        if (m_port != 0 && answers())
            return {};
    }
    return start();
}

// A cluster answers when an admin connection can run SELECT 1.
bool PostgresCluster::answers() const
{
    return adminStatement(QStringLiteral("SELECT 1")).isEmpty();
}

QString PostgresCluster::start()
{
    // Whatever an earlier run left is of no use.
    QFile::remove(path("port"));
    QDir(path("pg")).removeRecursively();
    QDir().mkpath(socketFolder());
    if (m_asPostgres) {
        const passwd *pw = getpwnam("postgres");
        if (!pw)
            return QStringLiteral("there is no user postgres to run PostgreSQL as (its package creates it)");
        for (const QString &folder : {path("pg"), socketFolder()})
            if (chown(QFile::encodeName(folder).constData(), pw->pw_uid, pw->pw_gid) != 0)
                return QStringLiteral("the cluster's folder cannot be given to the user postgres");
    }
    const QString data = path("pg/data");
    // initdb with trust authentication and the chosen user as superuser lets later connections
    // need no password; UTF8 and the C locale keep behaviour independent of the host, and
    // --no-sync skips flushing to disk.
    QString why = runTool(QStringLiteral("initdb"),
                          {QStringLiteral("-D"), data, QStringLiteral("-U"), m_user, QStringLiteral("--auth=trust"),
                           QStringLiteral("-E"), QStringLiteral("UTF8"), QStringLiteral("--locale=C"),
                           QStringLiteral("--no-sync")},
                          120000);
    if (!why.isEmpty())
        return why;

    // Quick and disposable: nothing of it has to survive a crash.
    for (int attempt = 0; attempt < 5; ++attempt) {
        m_port = freeLoopbackPort();
        const QString options = QStringLiteral("-c listen_addresses=127.0.0.1 -p %1 -k %2 -c fsync=off "
                                               "-c synchronous_commit=off -c full_page_writes=off "
                                               "-c max_connections=300 -c shared_buffers=32MB")
                                    .arg(m_port)
                                    .arg(socketFolder());
        // -w makes pg_ctl wait up to 60 seconds for the server to accept connections, so success
        // means it is ready.
        why = runTool(QStringLiteral("pg_ctl"),
                      {QStringLiteral("-D"), data, QStringLiteral("-l"), path("pg/server.log"), QStringLiteral("-w"),
                       QStringLiteral("-t"), QStringLiteral("60"), QStringLiteral("-o"), options, QStringLiteral("start")},
                      90000);
        if (why.isEmpty())
            break;
    }
    if (!why.isEmpty()) {
        QFile log(path("pg/server.log"));
        if (log.open(QIODevice::ReadOnly))
            why += QString::fromLocal8Bit(log.readAll().right(2000));
        return why;
    }
    // The port is written only after a successful start, so newcomers reading it find a running
    // server.
    QFile portFile(path("port"));
    if (!portFile.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return QStringLiteral("the cluster's port cannot be written down");
    portFile.write(QByteArray::number(m_port));
    portFile.close();

    // The watcher: once no test process has held the cluster for a while, it
    // stops it and removes its files, in turn with newcomers. Its output goes
    // nowhere, so that nobody waits for it to end.
    const QString stopAs = m_asPostgres ? runuserPath() + QStringLiteral(" -u postgres -- ") : QString();
    // $1 the cluster's folder, $2 the newcomers' lock, $3 the users' lock,
    // $4 pg_ctl, $5 the idle seconds, $6 the data folder, $7 the port file.
    const QString script =
        QStringLiteral("idle=0; while [ -d \"$1\" ]; do sleep 1; "
                       "if flock -n -x \"$3\" true; then idle=$((idle+1)); else idle=0; fi; "
                       "if [ \"$idle\" -ge \"$5\" ]; then "
                       "flock -x \"$2\" sh -c 'flock -n -x \"$1\" true || exit 1; ")
        + stopAs
        + QStringLiteral("\"$2\" -D \"$3\" -m immediate stop; rm -rf \"$4\" \"$5\"' "
                         "sh \"$3\" \"$4\" \"$6\" \"$1\" \"$7\" && exit 0; idle=0; fi; done");
    QProcess watcher;
    watcher.setProgram(QStringLiteral("/bin/sh"));
    // After the script and its $0 name come the seven values listed above, in that order.
    watcher.setArguments({QStringLiteral("-c"), script, QStringLiteral("gridvale-pg-watch"), path("pg"),
                          path("start.lock"), path("users.lock"), QDir(m_bin).filePath(QStringLiteral("pg_ctl")),
                          QString::fromLatin1(kIdleSeconds), data, path("port")});
    watcher.setStandardInputFile(QProcess::nullDevice());
    watcher.setStandardOutputFile(QProcess::nullDevice());
    watcher.setStandardErrorFile(QProcess::nullDevice());
    // startDetached leaves the watcher running after the test program exits.
    if (!watcher.startDetached())
        return QStringLiteral("the cluster's watcher cannot be started");
    return {};
}

QString PostgresCluster::adminStatement(const QString &sql) const
{
    // A unique connection name per call keeps concurrent calls from sharing or replacing a
    // connection.
    const QString name = QStringLiteral("gridvale-test-pg-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    QString why;
    {
        // The inner scope ends the database handle before removeDatabase, which expects no handle
        // to the connection to remain.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
        db.setHostName(QStringLiteral("127.0.0.1"));
        db.setPort(m_port);
        db.setUserName(m_user);
        db.setDatabaseName(QStringLiteral("postgres"));
        db.setConnectOptions(QStringLiteral("connect_timeout=5"));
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
    return why;
}

// Names combine the process id and a per-cluster counter, so the third database of process 4321 is
// gv_test_4321_3. A failure is reported as a test failure, but the name is still returned.
QString PostgresCluster::createDatabase()
{
    // A name made here of letters and digits only: no outside text reaches
    // the statement, which cannot take its name as a bound value.
    const QString name = QStringLiteral("gv_test_%1_%2").arg(QCoreApplication::applicationPid()).arg(++m_serial);
    const QString why = adminStatement(QStringLiteral("CREATE DATABASE %1").arg(name));
    if (!why.isEmpty())
        ADD_FAILURE() << "the test cluster cannot create a database: " << why.toStdString();
    return name;
}

void PostgresCluster::dropDatabase(const QString &name)
{
    // FORCE ends sessions still connected to the database so the drop does not wait on them.
    const QString why = adminStatement(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(name));
    if (!why.isEmpty())
        ADD_FAILURE() << "the test cluster cannot drop a database: " << why.toStdString();
}

QString PostgresCluster::address(const QString &database) const
{
    // No password is included because the cluster uses trust authentication.
    return QStringLiteral("postgresql://%1@127.0.0.1:%2/%3").arg(m_user).arg(m_port).arg(database);
}

// The cluster must outlive the database object, since it is kept by reference and used again in
// the destructor.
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
