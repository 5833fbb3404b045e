/*
 * Drives the service's web pages over HTTP for tests. get and post each build a request for the
 * current server, then finish blocks in a local event loop until the reply ends and turns it into
 * a Page. That Page is also stored as the last page, which is the shared state: csrf reads its
 * token from it, so a post carries the token of whatever page was fetched just before. tableOf
 * stands apart, pulling a table's cell text out of page HTML with regular expressions.
 */
#include "web_client.h"

#include <QEventLoop>
#include <QNetworkReply>
#include <QRegularExpression>
#include <QUrlQuery>

namespace gv::test {

WebClient::Page WebClient::get(const QString &path)
{
    return finish(m_net.get(request(path)));
}

WebClient::Page WebClient::post(const QString &path, const Fields &fields, bool withToken)
{
    QUrlQuery form;
    // Each value is percent-encoded before it goes in, so an & or = inside a value stays part of
    // that value instead of starting a new field.
    for (const auto &[k, v] : fields)
        form.addQueryItem(k, QString::fromLatin1(QUrl::toPercentEncoding(v)));
    if (withToken)
        form.addQueryItem(QStringLiteral("csrf"), csrf());
    QNetworkRequest r = request(path);
    r.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/x-www-form-urlencoded"));
    return finish(m_net.post(r, form.toString(QUrl::FullyEncoded).toLatin1()));
}

QString WebClient::csrf() const
{
    // Matches the hidden csrf input, whose value must be exactly 64 lowercase hex characters;
    // static so the pattern is compiled once.
    static const QRegularExpression token(QStringLiteral(R"re(name="csrf" value="([0-9a-f]{64})")re"));
    return token.match(m_last.html).captured(1);
}

QNetworkRequest WebClient::request(const QString &path) const
{
    // `path` may carry a query ("/fplogin/reset?token=...").
    const qsizetype q = path.indexOf(QLatin1Char('?'));
    // The query is cut off before calling url() and set on its own, so "/fplogin/reset?token=ab"
    // becomes the path "/fplogin/reset" with the query "token=ab".
    QUrl url = m_server->url(q < 0 ? path : path.left(q));
    if (q >= 0)
        url.setQuery(path.mid(q + 1));
    QNetworkRequest r(url);
    // Redirects are followed unless one goes from https to http, so the Page holds the final
    // answer.
    r.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    return r;
}

WebClient::Page WebClient::finish(QNetworkReply *reply)
{
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // Blocks until the reply finishes; the nested loop keeps the network manager's events running
    // meanwhile.
    loop.exec();
    Page p;
    // A reply without an HTTP status, such as a failed connection, leaves status at 0.
    p.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    p.html = QString::fromUtf8(reply->readAll());
    p.url = reply->url();
    p.retryAfter = reply->rawHeader("Retry-After");
    // Header names are compared in lower case, so every Set-Cookie line of this answer is kept
    // whatever its spelling.
    for (const auto &[name, value] : reply->rawHeaderPairs())
        if (name.toLower() == "set-cookie")
            p.cookies << value;
    reply->deleteLater();
    // Stored so that csrf() and last() see this page.
    m_last = p;
    return p;
}

QList<QStringList> tableOf(const QString &html, const QString &id)
{
    // Only the exact opening tag matches: a table with extra attributes or other spacing gives no
    // rows.
    const qsizetype from = html.indexOf(QStringLiteral("<table id=\"%1\">").arg(id));
    const qsizetype to = html.indexOf(QStringLiteral("</table>"), from);
    QList<QStringList> rows;
    if (from < 0 || to < 0)
        return rows;
    const QString table = html.mid(from, to - from);
    // Lazy matches with dot-all take each row and each cell in turn, even across line breaks.
    static const QRegularExpression row(QStringLiteral("<tr[^>]*>(.*?)</tr>"),
                                        QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression cell(QStringLiteral("<t[hd][^>]*>(.*?)</t[hd]>"),
                                         QRegularExpression::DotMatchesEverythingOption);
    // Tags inside a cell are removed, leaving only its text.
    static const QRegularExpression tag(QStringLiteral("<[^>]*>"));
    for (auto r = row.globalMatch(table); r.hasNext();) {
        QStringList cells;
        const QString inner = r.next().captured(1);
        for (auto c = cell.globalMatch(inner); c.hasNext();) {
            QString text = c.next().captured(1);
            text.remove(tag);
            const std::pair<const char *, const char *> entities[] = {
                {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&#39;", "'"}, {"&ndash;", "\u2013"}, {"&amp;", "&"}};
            for (const auto &[entity, character] : entities)
                text.replace(QString::fromUtf8(entity), QString::fromUtf8(character));
            cells << text.trimmed();
        }
        rows << cells;
    }
    return rows;
}

} // namespace gv::test
