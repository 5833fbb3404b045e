#pragma once

#include <QByteArray>
#include <QList>
#include <QUrl>

namespace gv {

struct HttpResponse {
    long status = 0;
    QByteArray body;
};

// HTTP for the service binding, on libcurl: one request at a time, with a
// connect and a total time-out. While it waits it lets pending events run
// (windows keep painting); an https address has its certificate verified; no
// redirect is followed. Failures (no connection, time-out, TLS, an answer
// beyond the size limit) are ServiceError of kind Transport.
class HttpTransport {
public:
    struct Options {
        int connectTimeoutMs = 15000;
        int totalTimeoutMs = 120000;
        qint64 maxAnswerBytes = 64 * 1024 * 1024;
    };

    HttpTransport() = default;
    explicit HttpTransport(const Options &options) : m_options(options) {}

    const Options &options() const { return m_options; }
    void setOptions(const Options &options) { m_options = options; }

    // `headers` are complete header lines ("Content-Type: text/xml").
    HttpResponse post(const QUrl &url, const QByteArray &body, const QList<QByteArray> &headers);
    HttpResponse get(const QUrl &url);

    // True while a request of this thread waits; a second one is then refused
    // (kind Busy), since event processing could otherwise start one.
    static bool isBusy();

private:
    HttpResponse perform(const QUrl &url, const QByteArray *postBody, const QList<QByteArray> &headers);

    Options m_options;
};

} // namespace gv
