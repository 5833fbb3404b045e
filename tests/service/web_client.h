#pragma once

#include "support/server_process.h"

#include <QByteArray>
#include <QList>
#include <QNetworkAccessManager>
#include <QNetworkRequest>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <utility>

class QNetworkReply;

namespace gv::test {

// A browser without a screen for the service's pages: cookies kept,
// redirects followed, forms posted with the CSRF token of the last page.
class WebClient {
public:
    struct Page {
        int status = 0;
        QString html;
        QUrl url;
        QList<QByteArray> cookies; // Set-Cookie lines of the last answer
        QByteArray retryAfter;
    };
    using Fields = QList<std::pair<QString, QString>>;

    explicit WebClient(const ServerProcess &server) : m_server(&server) {}

    // Goes on with the same cookies on another server (another process on
    // the same database).
    void useServer(const ServerProcess &server) { m_server = &server; }

    Page get(const QString &path);
    // Posts a form; the CSRF token of the last page goes with it unless
    // `withToken` is false.
    Page post(const QString &path, const Fields &fields, bool withToken = true);
    // The CSRF token of the last page.
    QString csrf() const;
    const Page &last() const { return m_last; }

private:
    QNetworkRequest request(const QString &path) const;
    Page finish(QNetworkReply *reply);

    const ServerProcess *m_server;
    QNetworkAccessManager m_net;
    Page m_last;
};

// The cells of the table `id` of a page, row by row, as a reader sees them.
QList<QStringList> tableOf(const QString &html, const QString &id);

} // namespace gv::test
