#pragma once

#include "net/mail_message.h"

#include <QString>
#include <functional>

namespace gv {

// Sends one message over SMTP through libcurl: a MIME message with a text body
// and the attachment in base64; every recipient goes only into the envelope,
// so blind copies stay blind (the To header then names the sender). A
// recipient whose address is not usable (isMailAddress), or that the server
// refuses, is left out and the message goes to the others. Every message carries Date, Message-ID and To;
// header lines are folded to 78 characters where a blank allows. STARTTLS is used whenever the server offers it
// (a certificate that fails verification fails the send). A login is sent only
// over TLS, or in the clear to a server on this machine.
class SmtpClient {
public:
    QString host;
    int port = 25; // 0: the standard port; 465: TLS from the first byte
    QString userName;
    QString password;
    int connectTimeoutSeconds = 30;
    int stallTimeoutSeconds = 60; // gives up when nothing moves for this long

    // Each status the client reports: the server's replies as they arrive,
    // "Disconnected" once the connection is closed after a send, or the reason
    // a send failed.
    std::function<void(const QString &)> onStatus;
    // Called while waiting on the network, so windows keep painting.
    std::function<void()> onIdle;

    // Connects, sends and disconnects. False when any step failed; lastStatus()
    // then says why.
    bool send(const MailMessage &message);
    QString lastStatus() const { return m_status; }
    // The addresses the last send left out as not usable.
    QStringList skipped() const { return m_skipped; }
    // The recipients the server refused in the last send, with its reply; the
    // message went to the others.
    struct Refusal {
        QString address;
        QString reply;
    };
    QList<Refusal> refused() const { return m_refused; }

    // The From header value: "Display Name" <address>, encoded when not ASCII.
    static QString fromHeader(const QString &name, const QString &address);
    // A header text encoded for the wire when it is not plain ASCII.
    static QString encodeHeaderText(const QString &text);
    // localhost or a loopback address.
    static bool isLocalHost(const QString &host);
    // A header line "Name: value" folded before blanks into lines of at most
    // 78 characters where a blank allows (RFC 5322); unfolding gives it back.
    static QString foldHeader(const QString &line);

private:
    void setStatus(const QString &text);
    friend struct SmtpTransfer;

    QString m_status;
    QStringList m_skipped;
    QList<Refusal> m_refused;
    QString m_lastErrorReply; // the last refusal (4xx or 5xx) of this send
};

} // namespace gv
