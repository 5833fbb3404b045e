/*
 * Filters a message's recipients by kind and checks text before it goes into a mail. headerValue
 * strips line breaks from a header value. isMailAddress accepts one address with a single inner
 * '@' and no blanks, control characters or separators. isPlainAddress adds the desktop mail
 * program's rules on top of isMailAddress.
 */
#include "net/mail_message.h"

namespace gv {

QStringList MailMessage::addresses(MailRecipient::Kind kind) const
{
    QStringList out;
    // Recipients come out in the order they were added, and duplicates are kept.
    for (const MailRecipient &r : recipients) {
        if (r.kind == kind)
            out << r.address;
    }
    return out;
}

QString headerValue(const QString &value)
{
    QString out = value;
    out.remove(QLatin1Char('\r'));
    out.remove(QLatin1Char('\n'));
    return out;
}

bool isMailAddress(const QString &address)
{
    for (QChar c : address) {
        if (c.isSpace() || c.category() == QChar::Other_Control || c.category() == QChar::Other_Format)
            return false;
        switch (c.unicode()) {
        case '<':
        case '>':
        case ',':
        case ';':
            return false;
        default:
            break;
        }
    }
    const qsizetype at = address.indexOf(QLatin1Char('@'));
    // For "a@b", at is 1: it is above 0, it is the only '@', and it is below size - 1 (2), so the
    // result is true; "@b", "a@" and "a@b@c" all fail.
    return at > 0 && at == address.lastIndexOf(QLatin1Char('@')) && at < address.size() - 1;
}

bool isPlainAddress(const QString &address)
{
    // '?' and '&' would start or add fields of a mail link; a leading '-'
    // would read as an option to the mail program.
    return isMailAddress(address) && !address.contains(QLatin1Char('?')) && !address.contains(QLatin1Char('&')) &&
           !address.startsWith(QLatin1Char('-'));
}

} // namespace gv
