/*
 * Runs a built gridvale-server inside a QTemporaryDir: the constructor merges test settings over
 * defaults and writes them as an INI file, run() executes one command to its end, and start() and
 * stop() manage the long-running `serve` child. start() reads stderr until the server announces
 * its port, which url() and endpoint() then use, so their addresses carry port 0 until start() has
 * succeeded. Every stderr byte read is appended to m_log, so log() shows the whole output
 * including the lines start() consumed.
 */
#include "support/server_process.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace gv::test {

ServerProcess::ServerProcess(const QString &binary, const QMap<QString, QString> &settings)
    : m_binary(binary)
{
    // Port 0 lets the server choose a free port, which start() reads back from its log.
    m_settings.insert(QStringLiteral("server/address"), QStringLiteral("127.0.0.1"));
    m_settings.insert(QStringLiteral("server/port"), QStringLiteral("0"));
    m_settings.insert(QStringLiteral("server/threads"), QStringLiteral("4"));
    m_settings.insert(QStringLiteral("store/data_folder"), QStringLiteral("data"));
    m_settings.insert(QStringLiteral("passwords/argon2_ops"), QStringLiteral("1"));
    m_settings.insert(QStringLiteral("passwords/argon2_memory_kib"), QStringLiteral("64"));
    // Caller settings are inserted after the defaults, so any key they give replaces the default.
    for (auto it = settings.cbegin(); it != settings.cend(); ++it)
        m_settings.insert(it.key(), it.value());
    writeConfig();
}

ServerProcess::~ServerProcess()
{
    if (running())
        stop();
}

QString ServerProcess::configFile() const
{
    return QDir(m_dir.path()).filePath(QStringLiteral("gridvale-server.conf"));
}

QString ServerProcess::databaseFile() const
{
    return QDir(m_dir.path()).filePath(QStringLiteral("data/gridvale-server.db"));
}

void ServerProcess::configure(const QMap<QString, QString> &settings)
{
    for (auto it = settings.cbegin(); it != settings.cend(); ++it)
        m_settings.insert(it.key(), it.value());
    writeConfig();
}

// Each key is split at its first slash into group and name: "server/port" -> "0" becomes the line
// port=0 under [server]; QMap keeps groups and keys sorted.
void ServerProcess::writeConfig()
{
    QMap<QString, QStringList> groups;
    for (auto it = m_settings.cbegin(); it != m_settings.cend(); ++it) {
        // A key without a slash gives -1, so left() yields the whole key as group and mid(0) the
        // whole key as name.
        const qsizetype slash = it.key().indexOf(QLatin1Char('/'));
        groups[it.key().left(slash)] << it.key().mid(slash + 1) + QLatin1Char('=') + it.value();
    }
    QFile f(configFile());
    // On failure ASSERT_TRUE returns from this void method, leaving whatever file was there
    // before.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    for (auto it = groups.cbegin(); it != groups.cend(); ++it)
        f.write((QLatin1Char('[') + it.key() + QStringLiteral("]\n") + it.value().join(QLatin1Char('\n'))
                 + QLatin1Char('\n'))
                    .toUtf8());
}

ServerProcess::Result ServerProcess::run(const QStringList &args, const QByteArray &input) const
{
    QProcess p;
    p.setWorkingDirectory(m_dir.path());
    // Every command gets the same --config file and runs in the folder, so the relative data
    // folder resolves inside it.
    p.start(m_binary, QStringList{QStringLiteral("--config"), configFile()} + args);
    Result r;
    // A process that fails to start gives exit code -1 and empty output.
    if (!p.waitForStarted(10000))
        return r;
    p.write(input);
    p.closeWriteChannel();
    p.waitForFinished(60000);
    // A crash maps to -1, so callers need only compare exit codes.
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = QString::fromUtf8(p.readAllStandardOutput());
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}

void ServerProcess::addAdmin(const QString &id, const QString &password, const QString &email)
{
    // migrate runs first so the schema exists before the admin is added; the password goes on
    // stdin ending in a newline.
    const Result m = run({QStringLiteral("migrate")});
    ASSERT_EQ(m.exitCode, 0) << m.err.toStdString();
    QStringList args{QStringLiteral("admin"), QStringLiteral("add"), id};
    if (!email.isEmpty())
        args << QStringLiteral("--email") << email;
    const Result a = run(args, password.toUtf8() + '\n');
    ASSERT_EQ(a.exitCode, 0) << a.err.toStdString();
}

void ServerProcess::start()
{
    m_log.clear();
    m_serve.setWorkingDirectory(m_dir.path());
    m_serve.setProcessChannelMode(QProcess::SeparateChannels);
    m_serve.start(m_binary, {QStringLiteral("--config"), configFile(), QStringLiteral("serve")});
    ASSERT_TRUE(m_serve.waitForStarted(10000)) << "gridvale-server did not start";
    static const QRegularExpression listening(QStringLiteral(R"(listening on https?://[^:]+:(\d+)/)"));
    QDeadlineTimer deadline(30000);
    while (!deadline.hasExpired()) {
        // Polls in 200 ms steps and matches against all stderr gathered so far, so a line split
        // across reads still matches.
        m_serve.waitForReadyRead(200);
        m_log += m_serve.readAllStandardError();
        const QRegularExpressionMatch m = listening.match(QString::fromUtf8(m_log));
        if (m.hasMatch()) {
            m_port = quint16(m.captured(1).toUInt());
            return;
        }
        // A server that exits before listening ends the wait early instead of using the full 30
        // seconds.
        if (m_serve.state() == QProcess::NotRunning)
            break;
    }
    FAIL() << "gridvale-server did not start listening: " << m_log.toStdString();
}

int ServerProcess::stop()
{
    // terminate() sends SIGTERM on Unix; a server still alive after 20 seconds is killed and
    // reported as -1.
    m_serve.terminate();
    if (!m_serve.waitForFinished(20000)) {
        m_serve.kill();
        m_serve.waitForFinished(5000);
        return -1;
    }
    // The shutdown output joins the log before the exit status is judged.
    m_log += m_serve.readAllStandardError();
    return m_serve.exitStatus() == QProcess::NormalExit ? m_serve.exitCode() : -1;
}

QUrl ServerProcess::endpoint(const QString &user, const QString &password) const
{
    QUrl u = url(QStringLiteral("/cfcs/gridvale.cfc"));
    // Credentials are set only with a user, so endpoint() without arguments has none.
    if (!user.isEmpty()) {
        u.setUserName(user);
        u.setPassword(password);
    }
    return u;
}

QUrl ServerProcess::url(const QString &path) const
{
    return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(m_port).arg(path));
}

QString ServerProcess::log()
{
    m_log += m_serve.readAllStandardError();
    return QString::fromUtf8(m_log);
}

} // namespace gv::test
