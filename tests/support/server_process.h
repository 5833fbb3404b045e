#pragma once

#include <QMap>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QUrl>

namespace gv::test {

// A real gridvale-server in a folder of its own: its INI file (any port on
// 127.0.0.1, SQLite in the folder, a cheap password hash so tests stay
// quick), its commands, and `serve` as a child process on loopback.
class ServerProcess {
public:
    struct Result {
        int exitCode = -1;
        QString out;
        QString err;
    };

    // `binary` is the built gridvale-server; `settings` adds or overrides
    // keys of the INI file ("service/login_attempts" -> "3").
    explicit ServerProcess(const QString &binary, const QMap<QString, QString> &settings = {});
    ~ServerProcess();
    ServerProcess(const ServerProcess &) = delete;
    ServerProcess &operator=(const ServerProcess &) = delete;

    QString folder() const { return m_dir.path(); }
    QString configFile() const;
    QString databaseFile() const;
    // Rewrites the INI file with more keys (for the next command or start).
    void configure(const QMap<QString, QString> &settings);

    // Runs a command to its end with `input` on stdin.
    Result run(const QStringList &args, const QByteArray &input = {}) const;
    // migrate + admin add; fails the test when either does.
    void addAdmin(const QString &id, const QString &password, const QString &email = QString());

    // Starts `serve` and waits for its "listening on" line.
    void start();
    // SIGTERM and wait; returns the exit code.
    int stop();
    bool running() const { return m_serve.state() != QProcess::NotRunning; }

    quint16 port() const { return m_port; }
    // http://127.0.0.1:<port>/cfcs/gridvale.cfc, with credentials for HTTP
    // Basic when a user is given.
    QUrl endpoint(const QString &user = QString(), const QString &password = QString()) const;
    QUrl url(const QString &path) const;
    // Everything the server wrote to stderr so far.
    QString log();

private:
    void writeConfig();

    QString m_binary;
    QTemporaryDir m_dir;
    QMap<QString, QString> m_settings;
    QProcess m_serve;
    QByteArray m_log;
    quint16 m_port = 0;
};

} // namespace gv::test
