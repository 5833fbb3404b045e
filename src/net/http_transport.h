#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QUrl>
#include <functional>
#include <memory>

namespace gv {

struct HttpResponse {
    long status = 0;
    QByteArray body;
};

// HTTP for the service binding, on libcurl: one request at a time. While it
// waits it lets pending events run (windows keep painting, a Cancel button
// can be pressed); an https address has its certificate verified. A redirect
// (301, 302, 307, 308) to the same host, or from http to https on the same
// host, is followed once with the same request; any other redirect fails
// naming the new address. Failures (no connection, time-out, cancel, TLS, an
// answer beyond the size limit) are ServiceError of kind Transport.
//
// A transport keeps its connection open between calls (a synchronisation is
// thousands of calls: a new connection each time costs both sides more than
// most calls themselves). A kept connection that the service has closed is
// noticed before sending and replaced. One that dies while a call is on its
// way is tried again on a new connection only for a call marked safe to send
// twice (a read); any other call fails as before, since the service may have
// acted on it. Before a call that is not safe to send twice, a connection
// left idle for a while is replaced anyway rather than trusted. Copies of a
// transport share nothing but their options.
class HttpTransport {
public:
    struct Options {
        int connectTimeoutMs = 10000;
        // A call that receives no byte for this long fails.
        int idleTimeoutMs = 30000;
        // A limit on the whole call; 0 for none (a big answer may take minutes).
        int totalTimeoutMs = 0;
        qint64 maxAnswerBytes = qint64(1) << 30;
        // Asked while the call waits; true ends it at once (a failed call).
        std::function<bool()> cancelled;
        // HTTP Basic credentials, sent with every request when `user` is set;
        // over plain http to another machine only when the user accepted that.
        QString user;
        QString password;
        bool plainHttpCredentialsAccepted = false;
    };

    // Receives the body of a 200 answer as it arrives, instead of collecting
    // it; an exception it throws ends the call and reaches the caller.
    using BodySink = std::function<void(const char *data, qsizetype size)>;

    HttpTransport();
    explicit HttpTransport(const Options &options);
    ~HttpTransport();
    HttpTransport(const HttpTransport &other);
    HttpTransport &operator=(const HttpTransport &other);

    const Options &options() const { return m_options; }
    void setOptions(const Options &options) { m_options = options; }

    // Whether a call may be sent a second time when its connection dies on
    // the way (only a call that changes nothing on the service).
    enum class Resend { Never, Allowed };

    // `headers` are complete header lines ("Content-Type: text/xml"). With a
    // sink, the body of a 200 answer goes to it (the response's body stays
    // empty); other answers are collected.
    HttpResponse post(const QUrl &url, const QByteArray &body, const QList<QByteArray> &headers,
                      const BodySink &sink = {}, Resend resend = Resend::Never);
    HttpResponse get(const QUrl &url);

    // Connections opened by this transport so far (a kept one reused counts
    // once).
    qint64 connectionsOpened() const;

    // Whether an address is on this machine (loopback).
    static bool isLocalHost(const QString &host);
    // Whether a request to `url` carries the credentials of `options`.
    static bool sendsCredentials(const QUrl &url, const Options &options);

    // True while a request of this thread waits; a second one is then refused
    // (kind Busy), since event processing could otherwise start one.
    static bool isBusy();

private:
    struct Connection;

    HttpResponse perform(const QUrl &url, const QByteArray *postBody, const QList<QByteArray> &headers,
                         const BodySink &sink, Resend resend);
    HttpResponse performOnce(const QUrl &url, const QByteArray *postBody, const QList<QByteArray> &headers,
                             const BodySink &sink, Resend resend, QUrl *redirect);

    Options m_options;
    std::unique_ptr<Connection> m_connection;
};

} // namespace gv
