/*
 * Starts a Python SMTP peer script on a temporary folder and waits for its READY line carrying the
 * port. The peer writes each message as n.json and its attachment as n.attachment, numbered from
 * 1, which received() and attachment() read back; closing its stdin stops it.
 */
#include "support/smtp_peer.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>

namespace gv::test {

SmtpPeer::SmtpPeer(const QString &host, const QString &login, const QString &password)
{
    // -W ignore silences Python warnings; login and password are passed only when a login is
    // given.
    QStringList args{QStringLiteral("-W"), QStringLiteral("ignore"), QStringLiteral(GV_SMTP_PEER_SCRIPT), m_dir.path(),
                     host};
    if (!login.isEmpty())
        args << login << password;
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // Debian's python3, which has aiosmtpd, whatever python3 comes first on PATH.
    m_process.start(QStringLiteral("/usr/bin/python3"), args);
    if (!m_process.waitForStarted(10000)) {
        m_error = m_process.errorString();
        return;
    }
    QByteArray line;
    // Reads until the first newline, until the process stops, or until 30 seconds pass without
    // output.
    while (!line.contains('\n') && m_process.state() == QProcess::Running) {
        if (!m_process.waitForReadyRead(30000))
            break;
        line += m_process.readAllStandardOutput();
    }
    // "READY 2525\n" yields port 2525; any other line leaves the port 0, so isRunning() is false.
    if (line.startsWith("READY "))
        m_port = line.mid(6).trimmed().toInt();
    else
        m_error = QStringLiteral("the SMTP peer did not start: ") + QString::fromUtf8(line);
}

SmtpPeer::~SmtpPeer()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    m_process.closeWriteChannel(); // the peer stops at the end of its input
    if (!m_process.waitForFinished(10000)) {
        m_process.kill();
        m_process.waitForFinished(5000);
    }
}

QList<QJsonObject> SmtpPeer::received() const
{
    QList<QJsonObject> out;
    // Stops at the first number with no file, so any later files are not read.
    for (int n = 1;; ++n) {
        QFile f(QDir(m_dir.path()).filePath(QStringLiteral("%1.json").arg(n)));
        if (!f.open(QIODevice::ReadOnly))
            break;
        out << QJsonDocument::fromJson(f.readAll()).object();
    }
    return out;
}

QByteArray SmtpPeer::attachment(int n) const
{
    QFile f(QDir(m_dir.path()).filePath(QStringLiteral("%1.attachment").arg(n)));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace gv::test
