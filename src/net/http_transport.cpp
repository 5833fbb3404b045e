/*
 * Carries out one HTTP request at a time over libcurl's multi interface, keeping one easy handle,
 * and with it the open connection, between calls. perform repeats a redirected request once when
 * the target passes its host, scheme and port rules. performOnce sets every option afresh and
 * pumps the multi handle in short slices while Qt events run. It turns a cancel, an idle time-out,
 * an overflow, a sink exception or a libcurl error into ServiceError. The callbacks share a
 * per-call Sink or Upload on performOnce's stack, and BusyFlag refuses a nested call.
 */
#include "net/http_transport.h"

#include "net/curl_handles.h"
#include "net/service_error.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QRegularExpression>
#include <curl/curl.h>
#include <algorithm>
#include <cstring>
#include <exception>
#include <memory>
#include <optional>

namespace gv {

namespace {

// Per thread, because processEvents inside a call runs on the same thread and could start a second
// request there.
thread_local bool t_busy = false;

void initCurlOnce()
{
    if (!startCurlOnce())
        throw ServiceError(ServiceError::Kind::Transport, QStringLiteral("The network library could not be started."));
}

// Per-call state reached by writeBody and readHeader through libcurl's user-data pointers. It
// lives on performOnce's stack, and the handle leaves the multi handle before that frame ends.
struct Sink {
    CURL *easy = nullptr;
    QByteArray data;
    // Points at the caller's BodySink; an empty function means the body is collected into data.
    const HttpTransport::BodySink *stream = nullptr;
    qint64 received = 0;
    // Counts every body byte, whether collected or streamed.
    qint64 limit = 0;
    bool overflow = false;
    int status = -1; // known at the first byte of the body
    std::exception_ptr failure;
    // Refreshed by every header and body chunk; performOnce measures idle time from it.
    qint64 lastByteAt = 0;
};

qint64 nowMs()
{
    return QDateTime::currentMSecsSinceEpoch();
}

// Tests the limit before storing or streaming anything, so an oversize chunk is never delivered.
// For example, with limit 100 and 90 received, a 20-byte chunk sets overflow and returns 0. Only a
// 200 answer is streamed; any other status is collected, so its body stays readable.
size_t writeBody(char *ptr, size_t size, size_t nmemb, void *userdata)
{
    auto *sink = static_cast<Sink *>(userdata);
    const size_t n = size * nmemb;
    sink->lastByteAt = nowMs();
    if (sink->received + qint64(n) > sink->limit) {
        sink->overflow = true;
        return 0; // makes curl stop with a write error
    }
    sink->received += qint64(n);
    // Read once, at the first body byte, when the status line has already arrived.
    if (sink->status < 0) {
        long code = 0;
        curl_easy_getinfo(sink->easy, CURLINFO_RESPONSE_CODE, &code);
        sink->status = int(code);
    }
    if (sink->stream && *sink->stream && sink->status == 200) {
        try {
            (*sink->stream)(ptr, qsizetype(n));
        } catch (...) {
            // Not through the C library: kept and raised once the call is ended.
            sink->failure = std::current_exception();
            return 0;
        }
        return n;
    }
    sink->data.append(ptr, qsizetype(n));
    return n;
}

// The body of a request, handed to the library piece by piece so that it has
// to ask before sending it a second time (see seekBody).
struct Upload {
    const QByteArray *body = nullptr;
    qsizetype sent = 0;
    bool resendable = false;
};

size_t readBody(char *buffer, size_t size, size_t nitems, void *userdata)
{
    auto *up = static_cast<Upload *>(userdata);
    // Copies no more than libcurl's buffer holds. For example, a 100-byte body with a 64-byte
    // buffer gives 64, then 36, then 0, which ends the upload.
    const qsizetype n = std::min<qsizetype>(qsizetype(size * nitems), up->body->size() - up->sent);
    std::memcpy(buffer, up->body->constData() + up->sent, size_t(n));
    up->sent += n;
    return size_t(n);
}

// Asked when a kept connection died after the request went out: the library
// would send it again on a new connection. Only a call that changes nothing
// may go twice; for any other the call fails, since the service may have
// carried it out already.
int seekBody(void *userdata, curl_off_t offset, int origin)
{
    auto *up = static_cast<Upload *>(userdata);
    // Only a rewind to the very start can be served, and only when the call allows a resend.
    if (!up->resendable || origin != SEEK_SET || offset != 0)
        return CURL_SEEKFUNC_CANTSEEK;
    up->sent = 0;
    return CURL_SEEKFUNC_OK;
}

// Only the timestamp matters; header contents are not kept.
size_t readHeader(char *, size_t size, size_t nmemb, void *userdata)
{
    static_cast<Sink *>(userdata)->lastByteAt = nowMs();
    return size * nmemb;
}

int defaultPort(const QUrl &url)
{
    return url.port(url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0 ? 443 : 80);
}

// Sets the flag in its constructor and clears it in its destructor, so any exception leaving
// performOnce releases it. A refused call throws before setting the flag and so leaves it as it
// was.
class BusyFlag {
public:
    BusyFlag()
    {
        if (t_busy)
            throw ServiceError(ServiceError::Kind::Busy,
                               QStringLiteral("Another call to the online pool service is still in progress."));
        t_busy = true;
    }
    ~BusyFlag() { t_busy = false; }
    BusyFlag(const BusyFlag &) = delete;
    BusyFlag &operator=(const BusyFlag &) = delete;
};

// A kept connection idle longer than this is not trusted with a call that
// must not go twice (the service closes idle connections after a few seconds,
// and a close on its way is not seen before sending).
constexpr qint64 kTrustedIdleMs = 2000;

} // namespace

// The handles whose connection cache outlives one call.
struct HttpTransport::Connection {
    std::unique_ptr<CURL, CurlEasyDeleter> easy;
    std::unique_ptr<CURLM, CurlMultiDeleter> multi;
    // Set after every call, failed or not. It starts at 0, so the first call that may not be
    // resent asks for a fresh connection.
    qint64 lastUsedAt = 0;
    // Sum of CURLINFO_NUM_CONNECTS over all calls, which is 0 for a call that reused the kept
    // connection.
    qint64 opened = 0;
};

HttpTransport::HttpTransport() = default;

HttpTransport::HttpTransport(const Options &options)
    : m_options(options)
{
}

// Defined here, where Connection is complete, so std::unique_ptr can destroy it.
HttpTransport::~HttpTransport() = default;

// Copies only the options; the copy opens its own connection on its first call.
HttpTransport::HttpTransport(const HttpTransport &other)
    : m_options(other.m_options)
{
}

// Drops the kept connection, so the next call opens a new one under the new options.
HttpTransport &HttpTransport::operator=(const HttpTransport &other)
{
    if (this != &other) {
        m_options = other.m_options;
        m_connection.reset();
    }
    return *this;
}

qint64 HttpTransport::connectionsOpened() const
{
    return m_connection ? m_connection->opened : 0;
}

bool HttpTransport::isLocalHost(const QString &host)
{
    // Matches localhost in any letter case, ::1, and any dotted address beginning with 127.
    static const QRegularExpression v4(QStringLiteral(R"(^127\.\d{1,3}\.\d{1,3}\.\d{1,3}$)"));
    return host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0 || host == QLatin1String("::1")
           || v4.match(host).hasMatch();
}

bool HttpTransport::sendsCredentials(const QUrl &url, const Options &options)
{
    // Credentials never cross the network in clear unless the user accepted that.
    const bool plain = url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) != 0 && !isLocalHost(url.host());
    // An empty user never sends credentials. For example, plain http to another machine sends them
    // only if plainHttpCredentialsAccepted is true, while https or a loopback host sends them
    // whenever a user is set.
    return !options.user.isEmpty() && (!plain || options.plainHttpCredentialsAccepted);
}

bool HttpTransport::isBusy()
{
    return t_busy;
}

HttpResponse HttpTransport::post(const QUrl &url, const QByteArray &body, const QList<QByteArray> &headers,
                                 const BodySink &sink, Resend resend)
{
    return perform(url, &body, headers, sink, resend);
}

HttpResponse HttpTransport::get(const QUrl &url)
{
    // A null body makes performOnce issue a GET, and it is marked resendable.
    return perform(url, nullptr, {}, {}, Resend::Allowed);
}

HttpResponse HttpTransport::perform(const QUrl &url, const QByteArray *postBody, const QList<QByteArray> &headers,
                                    const BodySink &sink, Resend resend)
{
    QUrl redirect;
    // performOnce fills redirect only for a 3xx answer.
    HttpResponse r = performOnce(url, postBody, headers, sink, resend, &redirect);
    if (redirect.isEmpty())
        return r;
    // Once, and only where the request may go anyway: the same host, on the
    // same scheme and port, or from http up to https.
    const QString from = url.scheme().toLower();
    const QString to = redirect.scheme().toLower();
    const bool sameHost = redirect.host().compare(url.host(), Qt::CaseInsensitive) == 0;
    const bool sameScheme = from == to && defaultPort(url) == defaultPort(redirect);
    const bool upgrade = from == QLatin1String("http") && to == QLatin1String("https");
    // 303 and any other 3xx are not repeated; they reach the throw naming the address.
    const bool sameRequest = r.status == 301 || r.status == 302 || r.status == 307 || r.status == 308;
    if (sameRequest && sameHost && (sameScheme || upgrade)) {
        QUrl again;
        r = performOnce(redirect, postBody, headers, sink, resend, &again);
        if (again.isEmpty())
            return r;
        // A second redirect is not followed; the error names its address.
        redirect = again;
    }
    throw ServiceError(ServiceError::Kind::Http,
                       QStringLiteral("The online pool service redirected the call to %1, which is not followed.")
                           .arg(redirect.toDisplayString()));
}

HttpResponse HttpTransport::performOnce(const QUrl &url, const QByteArray *postBody, const QList<QByteArray> &headers,
                                        const BodySink &bodySink, Resend resend, QUrl *redirect)
{
    const QString scheme = url.scheme().toLower();
    // Checked before BusyFlag is taken, so a bad address throws without marking the thread busy.
    if (!url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")) || url.host().isEmpty())
        throw ServiceError(ServiceError::Kind::Transport,
                           QStringLiteral("The address of the online pool service (%1) is not an http or https address.")
                               .arg(url.toDisplayString()));
    initCurlOnce();
    BusyFlag busy;

    // The handles are created on the first call. If creation fails, m_connection stays empty and
    // the next call tries again.
    if (!m_connection) {
        auto c = std::make_unique<Connection>();
        c->easy.reset(curl_easy_init());
        c->multi.reset(curl_multi_init());
        if (!c->easy || !c->multi)
            throw ServiceError(ServiceError::Kind::Transport, QStringLiteral("The network library is out of resources."));
        m_connection = std::move(c);
    }
    Connection &connection = *m_connection;
    CURL *const h = connection.easy.get();
    CURLM *const multi = connection.multi.get();
    // Every option is set again for each call; the open connection stays.
    curl_easy_reset(h);

    const QByteArray address = url.toEncoded();
    // Zeroed so that an empty first byte later means libcurl wrote no message.
    char errorText[CURL_ERROR_SIZE] = {};
    Sink sink;
    sink.easy = h;
    sink.limit = m_options.maxAnswerBytes;
    sink.stream = &bodySink;
    // curl_slist_append returns the new head, which may be the old pointer. Releasing before reset
    // stops reset from freeing the list it is given. On a failed append the old list stays owned
    // and is freed by the throw.
    std::unique_ptr<curl_slist, CurlListDeleter> list;
    for (const QByteArray &line : headers) {
        curl_slist *next = curl_slist_append(list.get(), line.constData());
        if (!next)
            throw ServiceError(ServiceError::Kind::Transport, QStringLiteral("The network library is out of memory."));
        (void)list.release();
        list.reset(next);
    }
    curl_easy_setopt(h, CURLOPT_URL, address.constData());
    // Limits the request to http and https, and leaves redirect handling to perform instead of
    // libcurl.
    curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 0L);
    // Keeps libcurl from using signals for its time-outs, which matters in a program with several
    // threads.
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS, long(m_options.connectTimeoutMs));
    // A negative total limit is clamped to 0, which libcurl treats as no limit.
    curl_easy_setopt(h, CURLOPT_TIMEOUT_MS, long(std::max(0, m_options.totalTimeoutMs)));
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(h, CURLOPT_ERRORBUFFER, errorText);
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, &writeBody);
    curl_easy_setopt(h, CURLOPT_WRITEDATA, &sink);
    curl_easy_setopt(h, CURLOPT_HEADERFUNCTION, &readHeader);
    curl_easy_setopt(h, CURLOPT_HEADERDATA, &sink);
    const QByteArray user = m_options.user.toUtf8();
    const QByteArray password = m_options.password.toUtf8();
    if (sendsCredentials(url, m_options)) {
        curl_easy_setopt(h, CURLOPT_HTTPAUTH, long(CURLAUTH_BASIC));
        curl_easy_setopt(h, CURLOPT_USERNAME, user.constData());
        curl_easy_setopt(h, CURLOPT_PASSWORD, password.constData());
    }
    curl_easy_setopt(h, CURLOPT_USERAGENT, "Gridvale");
    // A service on this machine is never reached through a proxy.
    if (isLocalHost(url.host()))
        curl_easy_setopt(h, CURLOPT_NOPROXY, "*");
    Upload upload;
    // seekBody reads this flag when libcurl asks to send the body again.
    upload.resendable = resend == Resend::Allowed;
    if (postBody) {
        upload.body = postBody;
        curl_easy_setopt(h, CURLOPT_POST, 1L);
        curl_easy_setopt(h, CURLOPT_READFUNCTION, &readBody);
        curl_easy_setopt(h, CURLOPT_READDATA, &upload);
        curl_easy_setopt(h, CURLOPT_SEEKFUNCTION, &seekBody);
        curl_easy_setopt(h, CURLOPT_SEEKDATA, &upload);
        // With the size known, libcurl sends a Content-Length header instead of a chunked body.
        curl_easy_setopt(h, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(postBody->size()));
    }
    // For example, a Never call 3 s after the last use asks for a fresh connection, while one 1 s
    // after reuses the kept connection.
    if (resend == Resend::Never && nowMs() - connection.lastUsedAt > kTrustedIdleMs)
        curl_easy_setopt(h, CURLOPT_FRESH_CONNECT, 1L);
    if (list)
        curl_easy_setopt(h, CURLOPT_HTTPHEADER, list.get());

    // On failure no Attached exists yet, so nothing is removed.
    if (curl_multi_add_handle(multi, h) != CURLM_OK)
        throw ServiceError(ServiceError::Kind::Transport, QStringLiteral("The network library refused the request."));
    // The handle leaves the multi handle however the wait ends, so the next
    // call can add it again.
    struct Attached {
        Attached(CURLM *m, CURL *e) : multi(m), easy(e) {}
        ~Attached() { curl_multi_remove_handle(multi, easy); }
        Attached(const Attached &) = delete;
        Attached &operator=(const Attached &) = delete;
        CURLM *multi;
        CURL *easy;
    };
    // Emplaced only after a successful add. It is reset once the result is read, and its
    // destructor also removes the handle if cancelled() or event processing throws.
    std::optional<Attached> attached;
    attached.emplace(multi, h);

    // Waits in short slices and lets pending events run between them, so the
    // windows keep painting (and a service in this process gets its turn).
    int running = 1;
    CURLcode result = CURLE_OK;
    sink.lastByteAt = nowMs();
    qint64 receivedBefore = 0;
    bool idle = false;
    bool cancelled = false;
    while (true) {
        // A failure of the multi interface ends the loop with a generic code, reported below as an
        // unreachable service.
        if (curl_multi_perform(multi, &running) != CURLM_OK) {
            result = CURLE_FAILED_INIT;
            break;
        }
        if (running == 0)
            break;
        // While bytes flow, no waiting between slices (a service in this
        // process writes only while events run); otherwise short waits.
        const bool flowing = sink.received != receivedBefore;
        receivedBefore = sink.received;
        int ready = 0;
        // Waits up to 10 ms for socket activity when quiet, and not at all while bytes arrive.
        curl_multi_poll(multi, nullptr, 0, flowing ? 0 : 10, &ready);
        // Runs events only when a Qt application exists.
        if (QCoreApplication::instance())
            QCoreApplication::processEvents(QEventLoop::AllEvents, flowing ? 0 : 10);
        // Checked after events run, so a Cancel pressed during processEvents ends the call in the
        // same slice.
        if (m_options.cancelled && m_options.cancelled()) {
            cancelled = true;
            break;
        }
        // For example, with 30000 ms set and the last byte 31 s ago the call ends as idle; 0 turns
        // the check off.
        if (m_options.idleTimeoutMs > 0 && nowMs() - sink.lastByteAt > m_options.idleTimeoutMs) {
            idle = true;
            break;
        }
    }
    int queued = 0;
    // After an early break no DONE message is queued, so result stays CURLE_OK, but cancel and
    // idle throw first below.
    while (CURLMsg *msg = curl_multi_info_read(multi, &queued)) {
        if (msg->msg == CURLMSG_DONE && msg->easy_handle == h)
            result = msg->data.result;
    }
    attached.reset();
    connection.lastUsedAt = nowMs();
    long connects = 0;
    // NUM_CONNECTS counts the connections this transfer opened, so it is 0 when the kept one
    // served.
    if (curl_easy_getinfo(h, CURLINFO_NUM_CONNECTS, &connects) == CURLE_OK)
        connection.opened += connects;

    if (cancelled)
        throw ServiceError(ServiceError::Kind::Transport,
                           QStringLiteral("The call to the online pool service at %1 was cancelled.").arg(url.host()));
    if (idle)
        throw ServiceError(ServiceError::Kind::Transport,
                           QStringLiteral("The online pool service at %1 did not answer in time (nothing received for %2 seconds).")
                               .arg(url.host())
                               .arg(m_options.idleTimeoutMs / 1000.0));
    // A sink exception or an overflow makes libcurl report a write error, so both are checked
    // before result to give the real cause.
    if (sink.failure)
        std::rethrow_exception(sink.failure);
    if (sink.overflow)
        throw ServiceError(ServiceError::Kind::Transport,
                           QStringLiteral("The answer of the online pool service is larger than %1 bytes.")
                               .arg(m_options.maxAnswerBytes));
    if (result != CURLE_OK) {
        // Prefers libcurl's own message in errorText over the generic text for the code.
        const QString detail = errorText[0] ? QString::fromUtf8(errorText) : QString::fromUtf8(curl_easy_strerror(result));
        if (result == CURLE_OPERATION_TIMEDOUT)
            throw ServiceError(ServiceError::Kind::Transport,
                               QStringLiteral("The online pool service at %1 did not answer in time (%2).")
                                   .arg(url.host(), detail));
        throw ServiceError(ServiceError::Kind::Transport,
                           QStringLiteral("Unable to reach the online pool service at %1: %2").arg(url.host(), detail));
    }
    HttpResponse response;
    // For a streamed 200 answer the body stays empty because writeBody never appended to data.
    curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &response.status);
    response.body = std::move(sink.data);
    // Any 3xx, including 304, counts. A missing Location header gives the placeholder address, so
    // perform still sees a non-empty redirect and throws.
    if (response.status >= 300 && response.status < 400) {
        const char *location = nullptr;
        curl_easy_getinfo(h, CURLINFO_REDIRECT_URL, &location);
        *redirect = location ? QUrl(QString::fromUtf8(location)) : QUrl();
        if (redirect->isEmpty())
            *redirect = QUrl(QStringLiteral("(no address)"));
    }
    return response;
}

} // namespace gv
