#pragma once

#include "support/server_process.h"

#include <QList>
#include <QNetworkAccessManager>
#include <QString>
#include <QUrl>
#include <utility>

class QNetworkReply;
class QNetworkRequest;

namespace gv::test {

// A browser without a screen for the service's pages: cookies kept, redirects
// followed, forms posted with the CSRF token of the last page.
class Browser {
public:
    struct Page {
        int status = 0;
        QString html;
        QUrl url;
        QList<QByteArray> cookies; // Set-Cookie lines of the last answer
    };

    explicit Browser(const ServerProcess &server) : m_server(server) {}

    // `path` may carry a query ("/fplogin/reset?token=...").
    Page get(const QString &path);

    // Posts a form; the CSRF token of the last page goes with it unless
    // `withToken` is false.
    Page post(const QString &path, const QList<std::pair<QString, QString>> &fields, bool withToken = true);

    QString csrf() const;

private:
    QNetworkRequest request(const QString &path) const;
    Page finish(QNetworkReply *reply);

    const ServerProcess &m_server;
    QNetworkAccessManager m_net;
    Page m_last;
};

} // namespace gv::test
