#pragma once

#include "service_fixture.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkCookieJar>
#include <QNetworkReply>
#include <QRegularExpression>
#include <QUrlQuery>

namespace gv::test {

// A browser without a screen: cookies kept, redirects followed.
class Browser {
public:
    struct Page {
        int status = 0;
        QString html;
        QUrl url;
        QList<QByteArray> cookies; // Set-Cookie lines of the last answer
    };

    explicit Browser(const ServerProcess &server) : m_server(&server) {}

    // The next requests go to `server`, with the cookies kept so far (a
    // cookie belongs to the host, whatever its port).
    void useServer(const ServerProcess &server) { m_server = &server; }

    Page get(const QString &path) { return finish(m_net.get(request(path))); }

    // Posts a form; the CSRF token of the last page goes with it unless
    // `withToken` is false.
    Page post(const QString &path, const QList<std::pair<QString, QString>> &fields, bool withToken = true)
    {
        QUrlQuery form;
        for (const auto &[k, v] : fields)
            form.addQueryItem(k, QString::fromLatin1(QUrl::toPercentEncoding(v)));
        if (withToken)
            form.addQueryItem(S("csrf"), csrf());
        QNetworkRequest r = request(path);
        r.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/x-www-form-urlencoded"));
        return finish(m_net.post(r, form.toString(QUrl::FullyEncoded).toLatin1()));
    }

    QString csrf() const
    {
        static const QRegularExpression token(S(R"re(name="csrf" value="([0-9a-f]{64})")re"));
        return token.match(m_last.html).captured(1);
    }

private:
    QNetworkRequest request(const QString &path) const
    {
        QNetworkRequest r(m_server->url(path));
        r.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
        return r;
    }

    Page finish(QNetworkReply *reply)
    {
        QEventLoop loop;
        QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        loop.exec();
        Page p;
        p.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        p.html = QString::fromUtf8(reply->readAll());
        p.url = reply->url();
        for (const auto &[name, value] : reply->rawHeaderPairs())
            if (name.toLower() == "set-cookie")
                p.cookies << value;
        reply->deleteLater();
        m_last = p;
        return p;
    }

    const ServerProcess *m_server;
    QNetworkAccessManager m_net;
    Page m_last;
};

} // namespace gv::test
