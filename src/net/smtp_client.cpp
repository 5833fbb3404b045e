/*
 * Sends one mail message over SMTP by building a libcurl easy handle and driving it through a
 * multi handle, so onIdle runs between polls. send checks the host, port, attachment and
 * recipients, then sets the envelope, folded headers and a MIME body. SmtpTransfer's debug
 * callback watches the exchange: it remembers the address of each RCPT command, splits server
 * replies into lines, records 4xx and 5xx replies as the last error and as refusals, and reports
 * every line through setStatus. The static helpers shape header text and decide the TLS policy;
 * per-send state is cleared at the start of each send.
 */
#include "net/smtp_client.h"

#include "net/curl_handles.h"

#include <QByteArray>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUuid>
#include <arpa/inet.h>
#include <curl/curl.h>
#include <cstring>
#include <memory>

namespace gv {

namespace {

// Only 0x20 to 0x7E pass, so a tab, any control character or any non-ASCII character makes the
// text need encoding; an empty string counts as ASCII.
bool isAscii(const QString &s)
{
    for (QChar c : s) {
        if (c.unicode() < 0x20 || c.unicode() > 0x7E)
            return false;
    }
    return true;
}

// Returns the new head of the list, which the caller stores in place of the old one; a failed
// allocation becomes std::bad_alloc.
curl_slist *append(curl_slist *list, const QString &text)
{
    curl_slist *next = curl_slist_append(list, text.toUtf8().constData());
    if (!next)
        throw std::bad_alloc();
    return next;
}

} // namespace

// State shared with libcurl's debug callback during one transfer.
struct SmtpTransfer {
    SmtpClient *client;
    QByteArray pending; // part of a reply line not yet ended
    QString recipient;  // the address of the RCPT command awaiting its reply

    // libcurl reports commands sent as CURLINFO_HEADER_OUT and server replies as
    // CURLINFO_HEADER_IN; every other kind (data, TLS traffic) is ignored, and 0 is returned each
    // time so the transfer goes on.
    static int debug(CURL *, curl_infotype type, char *data, size_t size, void *user)
    {
        auto *self = static_cast<SmtpTransfer *>(user);
        if (type == CURLINFO_HEADER_OUT) {
            // Commands go one at a time: the next reply answers this one.
            const QString command = QString::fromUtf8(data, qsizetype(size)).trimmed();
            if (command.startsWith(QLatin1String("RCPT TO:"), Qt::CaseInsensitive))
                self->recipient = command.mid(8).trimmed().remove(QLatin1Char('<')).remove(QLatin1Char('>'));
            return 0;
        }
        if (type != CURLINFO_HEADER_IN)
            return 0;
        // A reply can arrive split across calls, so bytes collect here and only complete lines are
        // taken; the rest waits for the next call.
        self->pending.append(data, qsizetype(size));
        qsizetype end;
        while ((end = self->pending.indexOf('\n')) >= 0) {
            const QString line = QString::fromUtf8(self->pending.left(end)).trimmed();
            self->pending.remove(0, end + 1);
            if (line.isEmpty())
                continue;
            // In a multi-line reply "250-..." lines continue it and the line with a blank (or
            // fewer than 4 characters) ends it.
            const bool last = line.size() < 4 || line.at(3) != QLatin1Char('-'); // "250-" goes on
            // A line that does not start with digits gives 0 and is never taken for a refusal.
            if (line.left(3).toInt() >= 400) {
                self->client->m_lastErrorReply = line;
                // A refusal is filed once per address, on the final line of the reply to the
                // pending RCPT.
                if (last && !self->recipient.isEmpty())
                    self->client->m_refused.append({self->recipient, line});
            }
            // Forgetting the address here keeps a later reply, such as the one to DATA, from being
            // filed under it.
            if (last)
                self->recipient.clear();
            self->client->setStatus(line);
        }
        return 0;
    }
};

// Keeps the text for lastStatus and forwards it to onStatus when one is set.
void SmtpClient::setStatus(const QString &text)
{
    m_status = text;
    if (onStatus)
        onStatus(text);
}

// No name lookup is done: only the text is judged, after brackets are stripped and letters
// lowered.
bool SmtpClient::isLocalHost(const QString &h)
{
    QString name = h.trimmed().toLower();
    if (name.startsWith(QLatin1Char('[')) && name.endsWith(QLatin1Char(']')))
        name = name.mid(1, name.size() - 2);
    if (name == QLatin1String("localhost") || name.endsWith(QLatin1String(".localhost")))
        return true;
    const QByteArray text = name.toLatin1();
    in_addr v4{};
    if (inet_pton(AF_INET, text.constData(), &v4) == 1)
        return (ntohl(v4.s_addr) >> 24) == 127;
    in6_addr v6{};
    if (inet_pton(AF_INET6, text.constData(), &v6) == 1) {
        if (IN6_IS_ADDR_LOOPBACK(&v6))
            return true;
        // An IPv4 loopback address written as IPv6 (::ffff:127.0.0.1).
        return IN6_IS_ADDR_V4MAPPED(&v6) && v6.s6_addr[12] == 127;
    }
    return false;
}

// Folds by putting a CRLF before a blank, so the blank starts the continuation line and removing
// the CRLFs gives back the line unchanged.
QString SmtpClient::foldHeader(const QString &line)
{
    constexpr qsizetype kWidth = 78;
    QString out;
    qsizetype start = 0;
    // The first blank of a line is the one after "Name:", never a place to fold.
    while (line.size() - start > kWidth) {
        // Searching back from start + 78 keeps the piece before the cut at most 78 characters.
        qsizetype cut = line.lastIndexOf(QLatin1Char(' '), start + kWidth);
        // A cut at start or start + 1 is the blank that opened this continuation line, and on the
        // first line a blank no later than the one after "Name:" is not usable; either way the
        // next blank past the window is taken.
        if (cut <= start + 1 || (start == 0 && cut <= line.indexOf(QLatin1Char(' '))))
            cut = line.indexOf(QLatin1Char(' '), start + kWidth); // a long word: its line stays long
        if (cut < 0)
            break;
        // A continuation line must hold more than blanks.
        qsizetype next = cut;
        while (next < line.size() && line.at(next) == QLatin1Char(' '))
            ++next;
        // Only blanks remain after the cut, so the rest stays on the current line.
        if (next >= line.size())
            break;
        out += line.mid(start, cut - start) + QStringLiteral("\r\n");
        start = cut;
    }
    return out + line.mid(start);
}

// Returns the text as it is when it is ASCII and has no word longer than 66 characters; otherwise
// the whole text, blanks included, becomes encoded words joined by blanks, which decoders drop
// between adjacent encoded words. An empty text comes back empty.
QString SmtpClient::encodeHeaderText(const QString &text)
{
    const QString clean = headerValue(text);
    // A word too long to fold under the line limit is encoded as well, so it
    // can be split into encoded words.
    bool longWord = false;
    for (const QString &word : clean.split(QLatin1Char(' ')))
        longWord = longWord || word.size() > 66;
    if (isAscii(clean) && !longWord)
        return clean;
    // RFC 2047 encoded words of at most 40 bytes of UTF-8 each (66 characters,
    // so "Subject: " and one word fit a line), never splitting a character.
    QStringList words;
    QByteArray chunk;
    for (int i = 0; i < clean.size(); ++i) {
        // A surrogate pair is taken as one unit, so a character is never split; a lone high
        // surrogate at the end is taken alone.
        int len = clean.at(i).isHighSurrogate() && i + 1 < clean.size() ? 2 : 1;
        const QByteArray bytes = clean.mid(i, len).toUtf8();
        // "é" is 2 bytes of UTF-8, so 20 of them fill a 40-byte chunk and the 21st starts a new
        // word; a full chunk becomes 56 base64 characters.
        if (chunk.size() + bytes.size() > 40) {
            words << QStringLiteral("=?UTF-8?B?") + QString::fromLatin1(chunk.toBase64()) + QStringLiteral("?=");
            chunk.clear();
        }
        chunk += bytes;
        i += len - 1;
    }
    if (!chunk.isEmpty())
        words << QStringLiteral("=?UTF-8?B?") + QString::fromLatin1(chunk.toBase64()) + QStringLiteral("?=");
    return words.join(QLatin1Char(' '));
}

// An empty name gives "<address>" alone; an ASCII name is quoted with backslash and double quote
// escaped, so Ann "A" becomes "Ann \"A\"" followed by the address.
QString SmtpClient::fromHeader(const QString &name, const QString &address)
{
    const QString addr = QLatin1Char('<') + headerValue(address) + QLatin1Char('>');
    const QString n = headerValue(name);
    if (n.isEmpty())
        return addr;
    if (isAscii(n)) {
        QString quoted = n;
        quoted.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
        quoted.replace(QLatin1Char('"'), QStringLiteral("\\\""));
        return QLatin1Char('"') + quoted + QStringLiteral("\" ") + addr;
    }
    return encodeHeaderText(n) + QLatin1Char(' ') + addr;
}

bool SmtpClient::send(const MailMessage &message)
{
    // A library that did not start shows when the handles below cannot be made.
    (void)startCurlOnce();
    // Clearing first makes lastStatus, skipped and refused describe only this send.
    m_lastErrorReply.clear();
    m_status.clear();
    m_skipped.clear();
    m_refused.clear();

    const QString hostName = host.trimmed();
    // Blanks, '/', '@', '?', '#' and backslash are refused because they would change the meaning
    // of the URL built below.
    if (hostName.isEmpty() || hostName.contains(QRegularExpression(QStringLiteral("[\\s/@?#\\\\]")))) {
        setStatus(QStringLiteral("No valid outgoing mail server is set"));
        return false;
    }
    if (port < 0 || port > 65535) {
        setStatus(QStringLiteral("%1 is not a valid port number").arg(port));
        return false;
    }
    if (!message.attachmentPath.isEmpty() && !QFileInfo(message.attachmentPath).isFile()) {
        setStatus(QStringLiteral("The attachment %1 was not found").arg(message.attachmentPath));
        return false;
    }
    QStringList to;
    // Primary recipients and blind copies both go into the envelope; each unusable address is
    // reported on its own and the send goes on.
    for (const QString &a : message.addresses(MailRecipient::Kind::Primary) +
                                message.addresses(MailRecipient::Kind::BlindCopy)) {
        if (isMailAddress(a)) {
            to << a;
        } else {
            m_skipped << a;
            setStatus(QStringLiteral("Left out \"%1\": not a usable address").arg(headerValue(a)));
        }
    }
    if (to.isEmpty()) {
        setStatus(m_skipped.isEmpty() ? QStringLiteral("No recipients")
                                      : QStringLiteral("No recipient has a usable address"));
        return false;
    }

    std::unique_ptr<CURL, CurlEasyDeleter> curl(curl_easy_init());
    std::unique_ptr<CURLM, CurlMultiDeleter> multi(curl_multi_init());
    if (!curl || !multi) {
        setStatus(QString::fromUtf8(curl_easy_strerror(CURLE_OUT_OF_MEMORY)));
        return false;
    }
    CURL *h = curl.get();

    QString hostPart = hostName;
    // "::1" becomes "[::1]" so its colons are not read as a port separator.
    if (hostPart.contains(QLatin1Char(':')) && !hostPart.startsWith(QLatin1Char('[')))
        hostPart = QLatin1Char('[') + hostPart + QLatin1Char(']'); // IPv6 literal
    // Port 465 gets smtps, TLS from the start; port 0 leaves the port out of the URL, so libcurl's
    // default for the scheme applies.
    QString url = (port == 465 ? QStringLiteral("smtps://") : QStringLiteral("smtp://")) + hostPart;
    if (port > 0)
        url += QLatin1Char(':') + QString::number(port);
    const QByteArray urlBytes = url.toUtf8();
    curl_easy_setopt(h, CURLOPT_URL, urlBytes.constData());

    const bool login = !userName.isEmpty();
    const bool local = isLocalHost(hostName);
    // STARTTLS whenever offered; a login to a server elsewhere requires it.
    curl_easy_setopt(h, CURLOPT_USE_SSL, long(login && !local ? CURLUSESSL_ALL : CURLUSESSL_TRY));
    const QByteArray user = userName.toUtf8();
    const QByteArray pass = password.toUtf8();
    if (login) {
        curl_easy_setopt(h, CURLOPT_USERNAME, user.constData());
        curl_easy_setopt(h, CURLOPT_PASSWORD, pass.constData());
    }

    const QByteArray from = (QLatin1Char('<') + headerValue(message.fromAddress) + QLatin1Char('>')).toUtf8();
    curl_easy_setopt(h, CURLOPT_MAIL_FROM, from.constData());
    // Each append releases the list and takes the returned head back, so the unique_ptr owns the
    // whole list after every step and frees it when send returns, after the transfer.
    std::unique_ptr<curl_slist, CurlListDeleter> rcpt;
    for (const QString &a : to)
        rcpt.reset(append(rcpt.release(), QLatin1Char('<') + headerValue(a) + QLatin1Char('>')));
    curl_easy_setopt(h, CURLOPT_MAIL_RCPT, rcpt.get());
    // A recipient the server refuses does not keep the message from the others.
    curl_easy_setopt(h, CURLOPT_MAIL_RCPT_ALLLOWFAILS, 1L);

    std::unique_ptr<curl_slist, CurlListDeleter> headers;
    // Every header line passes through foldHeader before joining the list.
    auto header = [&headers](const QString &line) { headers.reset(append(headers.release(), foldHeader(line))); };
    header(QStringLiteral("Date: ") + QDateTime::currentDateTime().toString(Qt::RFC2822Date));
    // The sender's domain names the message; a sender without a usable
    // address gets this machine's stand-in.
    const QString sender = headerValue(message.fromAddress);
    // section('@', 1) is the text after the first '@'.
    const QString domain = isMailAddress(sender) ? sender.section(QLatin1Char('@'), 1) : QStringLiteral("localhost");
    header(QStringLiteral("Message-ID: <") + QUuid::createUuid().toString(QUuid::WithoutBraces) + QLatin1Char('@') +
           domain + QLatin1Char('>'));
    header(QStringLiteral("From: ") + fromHeader(message.fromName, message.fromAddress));
    // The To header lists usable primary recipients only, so blind copies never appear in it.
    QStringList shown;
    for (const QString &a : message.addresses(MailRecipient::Kind::Primary)) {
        if (isMailAddress(a))
            shown << QLatin1Char('<') + a + QLatin1Char('>');
    }
    // Everyone a blind copy: the message is addressed to its sender.
    if (shown.isEmpty())
        shown << QLatin1Char('<') + sender + QLatin1Char('>');
    header(QStringLiteral("To: ") + shown.join(QStringLiteral(", ")));
    header(QStringLiteral("Subject: ") + encodeHeaderText(message.subject));
    // For an SMTP MIME upload libcurl takes the message's own header lines from this option.
    curl_easy_setopt(h, CURLOPT_HTTPHEADER, headers.get());

    std::unique_ptr<curl_mime, CurlMimeDeleter> mime(curl_mime_init(h));
    curl_mimepart *text = curl_mime_addpart(mime.get());
    // Lines are joined with CRLF and one more CRLF ends the body; no lines gives a body of just
    // "\r\n".
    const QByteArray body = message.bodyLines.join(QStringLiteral("\r\n")).toUtf8() + "\r\n";
    curl_mime_data(text, body.constData(), size_t(body.size()));
    curl_mime_type(text, "text/plain; charset=utf-8");
    curl_mime_encoder(text, "quoted-printable");
    if (!message.attachmentPath.isEmpty()) {
        curl_mimepart *file = curl_mime_addpart(mime.get());
        const QByteArray path = QFile::encodeName(message.attachmentPath);
        curl_mime_filedata(file, path.constData());
        // The type is judged by the file suffix alone, in any case: "x.PDF" is sent as
        // application/pdf.
        const bool pdf = QFileInfo(message.attachmentPath).suffix().compare(QLatin1String("pdf"), Qt::CaseInsensitive) == 0;
        curl_mime_type(file, pdf ? "application/pdf" : "application/octet-stream");
        curl_mime_encoder(file, "base64");
    }
    curl_easy_setopt(h, CURLOPT_MIMEPOST, mime.get());

    // The transfer lives on this stack frame for the whole loop, since the callback writes through
    // the pointer given as debug data.
    SmtpTransfer transfer{this, {}, {}};
    // libcurl calls the debug function only in verbose mode, so replies could not be watched
    // without this.
    curl_easy_setopt(h, CURLOPT_VERBOSE, 1L);
    curl_easy_setopt(h, CURLOPT_DEBUGFUNCTION, &SmtpTransfer::debug);
    curl_easy_setopt(h, CURLOPT_DEBUGDATA, &transfer);
    char errorBuffer[CURL_ERROR_SIZE] = {0};
    curl_easy_setopt(h, CURLOPT_ERRORBUFFER, errorBuffer);
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT, long(connectTimeoutSeconds));
    // The transfer is abandoned when fewer than 1 byte per second moves for stallTimeoutSeconds.
    curl_easy_setopt(h, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(h, CURLOPT_LOW_SPEED_TIME, long(stallTimeoutSeconds));
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L);

    curl_multi_add_handle(multi.get(), h);
    int running = 1;
    CURLcode result = CURLE_OK;
    // Each pass performs pending work, waits at most 50 ms for activity, then calls onIdle; it
    // stops when no transfer is running or the multi interface fails.
    while (running) {
        CURLMcode mc = curl_multi_perform(multi.get(), &running);
        if (mc == CURLM_OK && running)
            mc = curl_multi_poll(multi.get(), nullptr, 0, 50, nullptr);
        if (mc != CURLM_OK) {
            result = CURLE_SEND_ERROR;
            // The multi error text goes into the error buffer so the status chosen below can
            // report it.
            qstrncpy(errorBuffer, curl_multi_strerror(mc), CURL_ERROR_SIZE);
            break;
        }
        if (onIdle)
            onIdle();
    }
    int queued = 0;
    // The transfer's own result comes only from its CURLMSG_DONE message.
    while (CURLMsg *msg = curl_multi_info_read(multi.get(), &queued)) {
        if (msg->msg == CURLMSG_DONE && msg->easy_handle == h)
            result = msg->data.result;
    }
    // The server's refusal that ended the transfer (its goodbye may follow it).
    const QString failingReply = m_lastErrorReply;
    curl_multi_remove_handle(multi.get(), h);
    curl.reset(); // closes the connection (QUIT)

    if (result == CURLE_OK) {
        setStatus(QStringLiteral("Disconnected"));
        return true;
    }
    // The status picks the most specific reason: the missing STARTTLS for a login, then the
    // server's last refusal, then libcurl's error text, then the text of the code itself.
    if (result == CURLE_USE_SSL_FAILED && login && !local) {
        setStatus(QStringLiteral("The server offers no secure connection (STARTTLS), so the login was not sent"));
    } else if (!failingReply.isEmpty()) {
        setStatus(failingReply);
    } else {
        const QString detail = QString::fromUtf8(errorBuffer).trimmed();
        setStatus(detail.isEmpty() ? QString::fromUtf8(curl_easy_strerror(result)) : detail);
    }
    return false;
}

} // namespace gv
