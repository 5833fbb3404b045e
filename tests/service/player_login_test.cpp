// The players' way in (/login, /logout, sessions) and what keeps one player
// or pool apart from another, over plain HTTP against a real server.

#include "player_site.h"

#include <QEventLoop>
#include <QFileInfo>
#include <QProcess>
#include <QSslConfiguration>
#include <QSslSocket>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QRegularExpression>
#include <QSqlQuery>
#include <gtest/gtest.h>

namespace gv::test {
namespace {

// Every refused login in this file must show exactly this text, whatever part of the credentials
// was wrong, so the answer tells nothing about which pools or aliases exist.
const QString kRefused = S("Unknown pool or player, or wrong password.");

TEST(PlayerLogin, EveryWrongCredentialGetsTheSameAnswerAndTheRightOneOpensThePool)
{
    PlayerSite site;
    struct Case {
        const char *what;
        QString admin, alias, password;
    };
    // The other account's password is the one PlayerSite gives the Zed of the "other" account, and
    // the last case tries the administrator's own name and password as a player's alias and
    // password.
    const QList<Case> wrong{
        {"unknown pool", S("nobody"), S("Zed"), S(kZedPassword)},
        {"unknown alias", S("pooladmin"), S("Nobody"), S(kZedPassword)},
        {"wrong password", S("pooladmin"), S("Zed"), S("not-it")},
        {"another account's password", S("pooladmin"), S("Zed"), S("other-zed-1")},
        {"empty password", S("pooladmin"), S("Zed"), QString()},
        {"an administrator's password", S("pooladmin"), S("pooladmin"), S("secret")},
    };
    for (const Case &c : wrong) {
        SCOPED_TRACE(c.what);
        // A fresh client per case keeps cookies from one case out of the next; the GET fetches the
        // form first, as a browser would.
        WebClient web(site.svc.server);
        web.get(S("/login"));
        const WebClient::Page p =
            web.post(S("/login"), {{S("admin"), c.admin}, {S("alias"), c.alias}, {S("password"), c.password}});
        EXPECT_EQ(p.status, 401);
        // The message must appear in the alert paragraph, escaped as the page escapes its text.
        EXPECT_TRUE(p.html.contains(S("<p class=\"message\" id=\"message\" role=\"alert\">") + kRefused.toHtmlEscaped()))
            << p.html.toStdString();
        EXPECT_EQ(web.get(S("/p/pooladmin/3/")).url.path(), S("/login")) << "no session was opened";
    }

    WebClient web(site.svc.server);
    // The pool's own link fills the log-in form.
    WebClient::Page p = web.get(S("/p/pooladmin/3/week/1"));
    // Unauthenticated, the pool's week link redirects to /login with the admin and pool already
    // filled into the form, and cookies are already set.
    EXPECT_EQ(p.url.path(), S("/login"));
    EXPECT_TRUE(p.html.contains(S("name=\"admin\" value=\"pooladmin\""))) << p.html.toStdString();
    EXPECT_TRUE(p.html.contains(S("name=\"pool\" value=\"3\"")));
    ASSERT_FALSE(p.cookies.isEmpty());
    // The alias is sent in lower case although it was registered as Zed; the login still succeeds
    // and lands on the pool's front page, not the week page first asked for.
    p = web.post(S("/login"), {{S("admin"), S("pooladmin")}, {S("pool"), S("3")}, {S("alias"), S("zed")},
                               {S("password"), S(kZedPassword)}});
    ASSERT_EQ(p.status, 200) << p.html.toStdString();
    EXPECT_EQ(p.url.path(), S("/p/pooladmin/3/")) << "the alias is found whatever its case";
    EXPECT_TRUE(p.html.contains(S("<span id=\"player\">Zed</span>")));
    bool sessionCookie = false;
    // Only the final page's cookies are examined; the session cookie must have arrived on the
    // redirect before it.
    for (const QByteArray &c : web.last().cookies)
        sessionCookie = sessionCookie || c.startsWith("gv_player=");
    EXPECT_FALSE(sessionCookie) << "the cookie came with the redirect, not the page";

    // Logging out needs the form's token, then ends the session.
    p = web.post(S("/logout"), {}, false);
    // Posted with false, the logout is answered 403 and the session survives, as the following 200
    // shows; the call with the default argument then logs out.
    EXPECT_EQ(p.status, 403);
    EXPECT_EQ(web.get(S("/p/pooladmin/3/")).status, 200);
    p = web.post(S("/logout"), {});
    EXPECT_EQ(p.url.path(), S("/login"));
    EXPECT_EQ(web.get(S("/p/pooladmin/3/")).url.path(), S("/login"));
}

TEST(PlayerLogin, TheSessionCookieIsHttpOnlyLaxAndTheLoginFormNeedsItsToken)
{
    PlayerSite site;
    WebClient web(site.svc.server);
    web.get(S("/login"));
    // Posted with false, even a correct login is refused with 403.
    WebClient::Page p = web.post(S("/login"), {{S("admin"), S("pooladmin")}, {S("alias"), S("Zed")},
                                               {S("password"), S(kZedPassword)}},
                                 false);
    EXPECT_EQ(p.status, 403);

    // The redirect carries the cookie; follow it by hand to read its flags.
    QNetworkAccessManager net;
    // A plain network manager is used because WebClient follows redirects; manual redirect policy
    // keeps the 303 and its Set-Cookie header readable.
    QNetworkRequest first(site.svc.server.url(S("/login")));
    QNetworkReply *r = net.get(first);
    QEventLoop loop;
    QObject::connect(r, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    loop.exec();
    const QString html = QString::fromUtf8(r->readAll());
    r->deleteLater();
    // The form's token is 64 lower-case hex characters in the hidden csrf field; the manager's
    // cookie jar carries the GET's cookies into the POST alongside it.
    const QString token = QRegularExpression(S(R"re(name="csrf" value="([0-9a-f]{64})")re")).match(html).captured(1);
    ASSERT_EQ(token.size(), 64);
    QNetworkRequest login(site.svc.server.url(S("/login")));
    login.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    login.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/x-www-form-urlencoded"));
    r = net.post(login, S("csrf=%1&admin=pooladmin&pool=3&alias=Zed&password=%2").arg(token, S(kZedPassword)).toLatin1());
    QObject::connect(r, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    loop.exec();
    EXPECT_EQ(r->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 303);
    QByteArray session;
    for (const auto &[name, value] : r->rawHeaderPairs())
        if (name.toLower() == "set-cookie" && value.startsWith("gv_player="))
            session = value;
    r->deleteLater();
    EXPECT_TRUE(session.contains("HttpOnly")) << session.toStdString();
    EXPECT_TRUE(session.contains("SameSite=Lax"));
    EXPECT_TRUE(session.contains("Path=/;"));
    // Secure is left off because the connection is plain HTTP; the TLS test below checks it under
    // TLS.
    EXPECT_FALSE(session.contains("Secure")) << "plain HTTP on loopback";
    // Skipping the ten characters of "gv_player=" leaves the 64-character token.
    const QByteArray value = session.mid(10, 64);
    EXPECT_EQ(value.size(), 64);
    // Only a digest of the token is kept.
    QSqlQuery q = site.store.db->exec(S("SELECT COUNT(*) FROM sessions WHERE token_hash = ?"), {QString::fromLatin1(value)});
    // Looking the raw token up as token_hash finds no row, so the table does not hold the cookie's
    // value as it is.
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toInt(), 0);

    // A player's session does not open the administrator's pages.
    QNetworkRequest admin(site.svc.server.url(S("/fplogin/pools")));
    admin.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    // The player's token is offered under the administrator's cookie name; the admin pages answer
    // with a 303 back to their own login page.
    admin.setRawHeader("Cookie", "gv_session=" + value);
    r = net.get(admin);
    QObject::connect(r, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    loop.exec();
    EXPECT_EQ(r->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 303);
    EXPECT_EQ(r->rawHeader("Location"), QByteArray("/fplogin"));
    r->deleteLater();
}

TEST(PlayerLogin, FailuresAreLimitedPerPlayerAndPerAddressWithTheWaitTold)
{
    // Three failures per player and fifteen per address, counted over a 600-second window.
    PlayerSite site({{S("service/login_attempts"), S("3")},
                     {S("service/login_attempts_per_address"), S("15")},
                     {S("service/login_window_seconds"), S("600")}});
    WebClient web(site.svc.server);
    web.get(S("/login"));
    const auto attempt = [&](const QString &alias, const QString &password) {
        return web.post(S("/login"), {{S("admin"), S("pooladmin")}, {S("alias"), alias}, {S("password"), password}});
    };
    // Zed's three wrong passwords use up his own limit.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(attempt(S("Zed"), S("wrong")).status, 401);
    WebClient::Page p = attempt(S("Zed"), S(kZedPassword));
    EXPECT_EQ(p.status, 429) << "the right password is not even tried";
    // Retry-After may fall a few seconds below the full window, the time already spent since the
    // first failure; 600 seconds is the page's "10 minutes".
    EXPECT_GE(p.retryAfter.toInt(), 590);
    EXPECT_LE(p.retryAfter.toInt(), 600);
    EXPECT_TRUE(p.html.contains(S("try again in 10 minutes"))) << p.html.toStdString();
    // Another player from the same address is not held up by Zed's failures ...
    p = attempt(S("Amy"), S(kAmyPassword));
    EXPECT_EQ(p.status, 200);
    // ... until the address has used up its own limit, whoever it tried.
    WebClient other(site.svc.server);
    other.get(S("/login"));
    // Twelve distinct aliases, each tried once, so no single alias reaches its limit of three;
    // with Zed's three failures the loopback address has made fifteen.
    for (int i = 0; i < 12; ++i)
        other.post(S("/login"), {{S("admin"), S("pooladmin")}, {S("alias"), S("guess%1").arg(i)}, {S("password"), S("x")}});
    // Bo's right password from the same address is then refused.
    p = other.post(S("/login"), {{S("admin"), S("pooladmin")}, {S("alias"), S(kBoAlias)}, {S("password"), S(kBoPassword)}});
    EXPECT_EQ(p.status, 429);
    EXPECT_GT(p.retryAfter.toInt(), 0);
}

TEST(PlayerPages, AnotherPoolOrAccountAnswersNotFound)
{
    PlayerSite site;
    WebClient zed(site.svc.server);
    site.logIn(zed, S("Zed"), S(kZedPassword));
    // A pool Zed is not in, another account's pool 3, a pool that does not exist, week 7 when only
    // weeks 1 and 2 are published, and an account root all answer the same 404 body, so none
    // reveals whether it exists.
    const QStringList paths{S("/p/pooladmin/4/"),        S("/p/pooladmin/4/week/1"), S("/p/pooladmin/4/standings"),
                            S("/p/pooladmin/4/recap/1"), S("/p/pooladmin/4/me"),     S("/p/other/3/"),
                            S("/p/other/3/week/1"),      S("/p/pooladmin/99/"),      S("/p/pooladmin/3/week/7"),
                            S("/p/pooladmin/3/recap/7"), S("/p/other/")};
    for (const QString &path : paths) {
        SCOPED_TRACE(path.toStdString());
        const WebClient::Page p = zed.get(path);
        EXPECT_EQ(p.status, 404);
        EXPECT_EQ(p.html, S("Not found.\n"));
    }
    // His own week page still opens, so the 404s do not come from a lost session.
    EXPECT_EQ(zed.get(S("/p/pooladmin/3/week/1")).status, 200);
    // A pick posted into another pool is refused and stores nothing.
    const WebClient::Page p = zed.post(S("/p/other/3/week/1"), {{S("g1"), S("MIA")}});
    EXPECT_EQ(p.status, 404);
    // Neither account's table gets a pick for player 1, week 1, game 1.
    EXPECT_EQ(site.storedPick(1, 1, 1, S("other")), QString());
    EXPECT_EQ(site.storedPick(1, 1, 1), QString());
}

TEST(PlayerPages, NamesAreEscapedEverywhere)
{
    PlayerSite site;
    WebClient bo(site.svc.server);
    site.logIn(bo, S(kBoAlias), S(kBoPassword));
    // Each page showing the pool and Bo's alias must escape <, >, & and double quotes, and the raw
    // markup must never appear; the trailing UTF-8 bytes pass through unescaped.
    for (const QString &path : {S("/p/pooladmin/3/"), S("/p/pooladmin/3/standings"), S("/p/pooladmin/3/recap/1"),
                                S("/p/pooladmin/3/me")}) {
        SCOPED_TRACE(path.toStdString());
        const WebClient::Page p = bo.get(path);
        ASSERT_EQ(p.status, 200);
        EXPECT_TRUE(p.html.contains(S("Friday &lt;Picks&gt; &amp; &quot;Co&quot; \xF0\x9F\x8F\x88"))) << p.html.toStdString();
        EXPECT_TRUE(p.html.contains(S("Bo &lt;b&gt;&amp;&quot;\xF0\x9F\x98\x80")));
        EXPECT_FALSE(p.html.contains(S("<b>&")));
        EXPECT_FALSE(p.html.contains(S("<Picks>")));
    }
    // The week page also names the teams, so it is checked for the Las Vegas team's escaped name.
    const WebClient::Page week = bo.get(S("/p/pooladmin/3/week/1"));
    EXPECT_TRUE(week.html.contains(S("Las &lt;Vegas&gt; &quot;Raiders&quot; &amp; Co \xF0\x9F\x8F\x88")));
    EXPECT_FALSE(week.html.contains(S("<Vegas>")));
}

} // namespace
} // namespace gv::test

namespace gv::test {
namespace {

TEST(PlayerLogin, UnderTlsTheCookiesAreSecure)
{
    if (!QFileInfo::exists(S("/usr/bin/openssl")))
        GTEST_SKIP() << "/usr/bin/openssl is missing (scripts/setup installs it)";
    // This server gets the certificate settings and an administrator before start is called.
    ServerProcess server(S(GV_SERVER_BINARY));
    QProcess openssl;
    openssl.setWorkingDirectory(server.folder());
    // A self-signed certificate for the loopback address, valid for one day, with an unencrypted
    // key, both written into the server's folder, where the configuration below names them.
    openssl.start(S("/usr/bin/openssl"), {S("req"), S("-x509"), S("-newkey"), S("rsa:2048"), S("-nodes"), S("-keyout"),
                                          S("key.pem"), S("-out"), S("cert.pem"), S("-days"), S("1"), S("-subj"),
                                          S("/CN=127.0.0.1")});
    ASSERT_TRUE(openssl.waitForFinished(60000));
    ASSERT_EQ(openssl.exitCode(), 0) << openssl.readAllStandardError().toStdString();
    server.configure({{S("server/certificate"), S("cert.pem")}, {S("server/private_key"), S("key.pem")}});
    server.addAdmin(S("pooladmin"), S("secret"));
    server.start();

    QNetworkAccessManager net;
    QNetworkRequest r(QUrl(S("https://127.0.0.1:%1/login").arg(server.port())));
    QSslConfiguration ssl = QSslConfiguration::defaultConfiguration();
    ssl.setPeerVerifyMode(QSslSocket::VerifyNone); // the test's own certificate
    r.setSslConfiguration(ssl);
    QNetworkReply *reply = net.get(r);
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    loop.exec();
    ASSERT_EQ(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 200)
        << reply->errorString().toStdString();
    QByteArray csrf;
    // The login form's token cookie gv_pcsrf is the one read; over TLS it must carry Secure as
    // well as HttpOnly.
    for (const auto &[name, value] : reply->rawHeaderPairs())
        if (name.toLower() == "set-cookie" && value.startsWith("gv_pcsrf="))
            csrf = value;
    reply->deleteLater();
    EXPECT_TRUE(csrf.contains("; Secure")) << csrf.toStdString();
    EXPECT_TRUE(csrf.contains("HttpOnly"));
}

} // namespace
} // namespace gv::test
