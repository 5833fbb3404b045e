#pragma once

#include <QJsonObject>
#include <QList>
#include <QProcess>
#include <QTemporaryDir>

namespace gv::test {

// A real SMTP server (aiosmtpd, run with Debian's python3) on `host`, started
// for one test; it writes what it receives for the test to read back.
class SmtpPeer {
public:
    explicit SmtpPeer(const QString &host = QStringLiteral("127.0.0.1"), const QString &login = QString(),
                      const QString &password = QString());
    ~SmtpPeer();

    bool isRunning() const { return m_port > 0; }
    int port() const { return m_port; }
    QString startError() const { return m_error; }

    // The messages received so far, in order: mail_from, rcpt_tos, headers
    // ([name, value] pairs, unfolded), raw_headers (the header block as sent),
    // subject, from, body, attachments, login.
    QList<QJsonObject> received() const;
    // The decoded attachment of message `n` (1-based).
    QByteArray attachment(int n) const;

private:
    QTemporaryDir m_dir;
    QProcess m_process;
    int m_port = 0;
    QString m_error;
};

} // namespace gv::test
