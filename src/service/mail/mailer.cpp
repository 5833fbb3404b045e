/*
 * Sends plain-text mail for the service and builds absolute links for it. The settings are copied
 * once at construction, and each send call builds a fresh SmtpClient from them for that one
 * message. A failed send returns false, with the reason in the optional out-string.
 */
#include "service/mail/mailer.h"

#include "net/mail_message.h"
#include "net/smtp_client.h"

namespace gv::service {

Mailer::Mailer(const ServiceConfig &config)
    : m_host(config.smtpHost)
    , m_port(config.smtpPort)
    , m_user(config.smtpUser)
    , m_password(config.smtpPassword)
    , m_fromAddress(config.mailFromAddress)
    , m_fromName(config.mailFromName)
    , m_linkBase(config.linkBase())
{
}

bool Mailer::send(const QString &to, const QString &subject, const QString &textBody, QString *why) const
{
    // Writes the reason only when the caller passed a string, and returns false, so that each
    // check below is a single return.
    const auto fail = [&](const QString &reason) {
        if (why)
            *why = reason;
        return false;
    };
    if (!configured())
        return fail(QStringLiteral("The service sends no mail (no SMTP server is set)."));
    if (!isMailAddress(to))
        return fail(QStringLiteral("\"%1\" is not an e-mail address.").arg(to));

    MailMessage message;
    message.fromAddress = m_fromAddress;
    message.fromName = m_fromName;
    message.recipients << MailRecipient{to, QString(), MailRecipient::Kind::Primary};
    message.subject = headerValue(subject);
    // Turns CRLF into LF before splitting, so "a\r\nb" and "a\nb" both give the lines ["a", "b"]
    // with no stray "\r".
    QString body = textBody;
    body.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    message.bodyLines = body.split(QLatin1Char('\n'));

    SmtpClient client;
    client.host = m_host;
    client.port = m_port;
    client.userName = m_user;
    client.password = m_password;
    // A web page waits on this send; a mail server that does not answer
    // should not hold the page for minutes.
    client.connectTimeoutSeconds = 15;
    client.stallTimeoutSeconds = 30;
    // Even after a completed send, the one recipient may have been refused or skipped. Both cases
    // still count as a failure, with the server's reply or an address message as the reason.
    if (!client.send(message))
        return fail(client.lastStatus());
    if (!client.refused().isEmpty())
        return fail(client.refused().first().reply);
    if (!client.skipped().isEmpty())
        return fail(QStringLiteral("\"%1\" is not an e-mail address.").arg(to));
    // Cleared on success, so a caller that reuses the string does not see an earlier reason.
    if (why)
        why->clear();
    return true;
}

QString Mailer::link(const QString &pathAndQuery) const
{
    return pathAndQuery.startsWith(QLatin1Char('/')) ? m_linkBase + pathAndQuery
                                                      : m_linkBase + QLatin1Char('/') + pathAndQuery;
}

} // namespace gv::service
