// The players' way in: /login (the pool's administrator id, alias and web
// password), POST /logout, and /p/<admin>/, the pools of the player.

#include "service/config.h"
#include "service/store/player_logins.h"
#include "service/store/session_store.h"
#include "service/web/player_web.h"
#include "service/web/pool_server.h"

#include <httplib.h>

#include <QUrl>

namespace gv::service {

namespace {

// One message for every wrong credential: nothing tells whether the pool,
// the alias or the password was wrong.
const char *kRefused = "Unknown pool or player, or wrong password.";

// Renders the log-in form for the GET route, for both failed POST outcomes and for the landing
// after a password reset. The admin id is set twice: as raw text for the form field and
// percent-encoded for query strings in the page's links, so "a b" becomes "a%20b". The response is
// passed to csrfToken before sendPage, so the token and the page go out in the same answer. A
// "reset" parameter, which the reset route's redirect adds, shows the notice that the new password
// is set.
void loginPage(PlayerWeb &web, const httplib::Request &req, httplib::Response &res, const std::string &message,
               const QString &adminId, const QString &poolId, const QString &alias)
{
    PageData d;
    d.set("csrf", web.cookies.csrfToken(req, res, kPlayerCsrfCookie));
    d.set("admin", adminId.toStdString());
    d.set("adminQuery", QUrl::toPercentEncoding(adminId).toStdString());
    d.set("pool", poolId.toStdString());
    d.set("alias", alias.toStdString());
    setPageMessages(d, message);
    d.set("canReset", pageFlag(web.mailer.configured()));
    if (req.has_param("reset"))
        d.set("notice", "Your new password is set; log in with it.");
    sendPage(res, renderPage("player_login.mustache", d, "Log in to your pool"));
}

// Only a pool number the player could have been given goes back into a link.
QString poolNumber(const QString &text)
{
    // Keeps only a positive whole number and writes it back in canonical form. " 007 " becomes
    // "7", while "0", "-3", "abc" or an empty field all give an empty string. Later code reads an
    // empty string as "no pool asked for".
    bool ok = false;
    const qlonglong n = text.trimmed().toLongLong(&ok);
    return ok && n > 0 ? QString::number(n) : QString();
}

} // namespace

void addPlayerLoginRoutes(httplib::Server &s, PlayerWeb &web)
{
    addPasswordResetRoutes(s, web);
    s.Get("/login", [&web](const httplib::Request &req, httplib::Response &res) {
        // The form is filled from the query (?admin=...&pool=...), which is how the log-in
        // redirects from requirePool and from the pools list send it. The alias always starts
        // blank.
        loginPage(web, req, res, {}, formField(req, "admin").trimmed(), poolNumber(formField(req, "pool")), {});
    });
    s.Post("/login", [&web](const httplib::Request &req, httplib::Response &res) {
        // The token check runs before any credential is read, so a form without the matching token
        // never reaches logins.check.
        if (!CookieScope::csrfMatches(req, kPlayerCsrfCookie))
            return sendExpiredForm(res);
        const QString adminId = formField(req, "admin").trimmed();
        const QString pool = poolNumber(formField(req, "pool"));
        const QString alias = formField(req, "alias").trimmed();
        // check gets the client address as resolved through the trusted proxies, along with the
        // three credentials. Limited and Ok are handled below; every other result falls into the
        // one refusal.
        const PlayerLogin login = web.logins.check(adminId, alias, formField(req, "password"),
                                                   requestAddress(req, web.proxies));
        // Limited answers 429 with Retry-After in seconds. The form keeps the typed admin, pool
        // and alias but never the password.
        if (login.result == LoginResult::Limited) {
            res.status = 429;
            res.set_header("Retry-After", std::to_string(login.waitSeconds));
            return loginPage(web, req, res, "Too many failed log-ins; try again in " + waitText(login.waitSeconds) + ".",
                             adminId, pool, alias);
        }
        if (login.result != LoginResult::Ok) {
            res.status = 401;
            return loginPage(web, req, res, kRefused, adminId, pool, alias);
        }
        // The session lasts config.sessionHours. The cookie's max age is the same span in seconds,
        // so 12 hours gives 43200.
        const QString token = web.sessions.openPlayer(adminId, login.playerId, web.config.sessionHours);
        res.set_header("Set-Cookie", web.cookies.cookieText(kPlayerSessionCookie, token.toStdString(),
                                                            web.config.sessionHours * 3600));
        // The pool from the form is only followed when the player is a member of it; otherwise the
        // player lands on the list of their pools. Both redirects use 303, so the browser follows
        // with a GET.
        if (!pool.isEmpty() && web.reader.isMember(adminId, pool.toLongLong(), login.playerId))
            return res.set_redirect(poolBase(adminId, pool.toLongLong()) + "/", 303);
        res.set_redirect("/p/" + QUrl::toPercentEncoding(adminId).toStdString() + "/", 303);
    });
    s.Post("/logout", [&web](const httplib::Request &req, httplib::Response &res) {
        if (!CookieScope::csrfMatches(req, kPlayerCsrfCookie))
            return sendExpiredForm(res);
        // Closes the session named by the cookie, then clears the cookie with a max age of 0. Both
        // steps run even when no session cookie came with the request.
        web.sessions.close(QString::fromStdString(requestCookie(req, kPlayerSessionCookie)));
        res.set_header("Set-Cookie", web.cookies.cookieText(kPlayerSessionCookie, "", 0));
        res.set_redirect("/login", 303);
    });
    // The pools of the player; one pool opens at once.
    s.Get(R"(/p/([^/]+)/?)", [&web](const httplib::Request &req, httplib::Response &res) {
        const QString adminId = QString::fromStdString(req.matches[1]);
        const PlayerSession session =
            web.sessions.player(QString::fromStdString(requestCookie(req, kPlayerSessionCookie)));
        // Without a valid session the player is sent to log in with this account prefilled. A
        // session of another account gets 404, the same answer as an account that does not exist.
        if (!session.valid())
            return res.set_redirect("/login?admin=" + QUrl::toPercentEncoding(adminId).toStdString(), 303);
        if (session.adminId != adminId)
            return sendNotFound(res);
        const QList<PoolRecord> pools = web.reader.poolsOf(adminId, session.playerId);
        // Exactly one pool redirects straight to it. Zero or several pools render the list, with
        // hasPools false when the list is empty.
        if (pools.size() == 1)
            return res.set_redirect(poolBase(adminId, pools.first().poolId) + "/", 303);
        const std::optional<MemberRecord> me = web.reader.player(adminId, session.playerId);
        PageData d;
        d.set("csrf", web.cookies.csrfToken(req, res, kPlayerCsrfCookie));
        // The alias stays empty when no player record is found for the session's player.
        d.set("alias", me ? me->alias.toStdString() : std::string());
        PageList rows;
        for (const PoolRecord &p : pools) {
            PageData row;
            row.set("link", poolBase(adminId, p.poolId) + "/");
            row.set("title", p.title.toStdString());
            row.set("scheduleType", p.scheduleType.toStdString());
            rows.push_back(row);
        }
        d.set("hasPools", pageFlag(!rows.empty()));
        d.set("pools", rows);
        sendPage(res, renderPage("player_pools.mustache", d, "Your pools"));
    });
}

} // namespace gv::service
