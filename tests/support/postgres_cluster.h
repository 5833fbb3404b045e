#pragma once

#include <QString>
#include <memory>

namespace gv::test {

// A private PostgreSQL 15 cluster for a test program: made with initdb in a
// temporary folder of its own at the first call of shared(), listening on a
// free loopback port with its socket in that folder. CTest runs each test in
// a process of its own, so the processes of one test program share the
// cluster: each holds a shared lock on a file beside it while it lives, and a
// watcher started with the cluster stops it and removes its folder once no
// process has held it for a few seconds (also after a crash). Run as the
// `postgres` user when the tests run as root, since PostgreSQL refuses to run
// as root.
class PostgresCluster {
public:
    // The program's cluster, started now if it is not yet; null when it
    // cannot run, with the reason in `why`.
    static PostgresCluster *shared(QString *why);
    // Whether PostgreSQL 15's programs are here at all; null with the reason
    // when they are not (the one case in which its tests are skipped).
    static bool installed(QString *why = nullptr);

    ~PostgresCluster();
    PostgresCluster(const PostgresCluster &) = delete;
    PostgresCluster &operator=(const PostgresCluster &) = delete;

    quint16 port() const { return m_port; }
    QString user() const { return m_user; }
    QString socketFolder() const;

    // A new empty database with a name of its own; dropDatabase() removes it
    // with whatever is still connected to it.
    QString createDatabase();
    void dropDatabase(const QString &name);

    // postgresql://<user>@127.0.0.1:<port>/<database>
    QString address(const QString &database) const;

private:
    PostgresCluster() = default;
    QString attach();
    QString start();
    bool answers() const;
    QString runTool(const QString &tool, const QStringList &args, int timeoutMs) const;
    QString adminStatement(const QString &sql) const;
    QString path(const char *name) const;

    QString m_base; // the test program's folder: locks, port, and pg/
    QString m_bin;
    QString m_user;
    bool m_asPostgres = false;
    quint16 m_port = 0;
    int m_usersLock = -1; // held shared while this process lives
    int m_serial = 0;
};

// A database of the shared cluster for one test, dropped at its end.
class PostgresDatabase {
public:
    explicit PostgresDatabase(PostgresCluster &cluster);
    ~PostgresDatabase();
    PostgresDatabase(const PostgresDatabase &) = delete;
    PostgresDatabase &operator=(const PostgresDatabase &) = delete;

    QString name() const { return m_name; }
    QString address() const { return m_cluster.address(m_name); }

private:
    PostgresCluster &m_cluster;
    QString m_name;
};

} // namespace gv::test
