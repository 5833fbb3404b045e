#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace gv {

struct MailRecipient {
    enum class Kind { Primary, BlindCopy };
    QString address;
    QString name; // display name (desktop mail only)
    Kind kind = Kind::BlindCopy;
};

// A message with one attachment, as the e-mail window builds it for either
// way of sending.
struct MailMessage {
    QString fromAddress;
    QString fromName;
    QList<MailRecipient> recipients;
    QString subject;
    QStringList bodyLines;
    QString attachmentPath; // absolute path of the file to attach; empty: none

    QStringList addresses(MailRecipient::Kind kind) const;
};

// A header value with carriage returns and line feeds removed, so a value can
// never start a header of its own.
QString headerValue(const QString &value);

// True when `address` can go into an SMTP envelope as it is: one '@' between
// non-empty parts, no blank, control character, '<', '>', ',' or ';' (any of
// which could end the address early or add another).
bool isMailAddress(const QString &address);

// True when `address` may be handed to the desktop mail program: one address,
// without '?', '&', ',', ';', '<', '>', white space or control characters (any
// of which could add recipients or fields to the compose window), with one '@'
// between non-empty parts, and not starting with '-' (it would read as an option).
bool isPlainAddress(const QString &address);

} // namespace gv
