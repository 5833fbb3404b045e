// The administrator's pages about players, behind /fplogin: a pool's players
// with who has not picked the current week (and how many games each is
// missing), setting a player's web password, and the history of the web
// changes of picks.

#include "service/config.h"
#include "service/store/player_logins.h"
#include "service/store/pool_store.h"
#include "service/store/session_store.h"
#include "service/web/player_web.h"

#include <httplib.h>

namespace gv::service {

namespace {

// The account of the request's administrator session; empty (and a redirect
// answered) when there is none.
QString requireAdmin(PlayerWeb &web, const httplib::Request &req, httplib::Response &res)
{
    // The cookie's token is looked up only as an administrator session, so a player's token yields
    // an empty id. The 303 status sends the browser to the login page with a GET.
    const QString id = web.sessions.account(QString::fromStdString(requestCookie(req, kAdminSessionCookie)));
    if (id.isEmpty())
        res.set_redirect("/fplogin", 303);
    return id;
}

// Renders a pool's player page: the players still missing picks for the current week, every member
// of the pool for the password form, and an optional error message or notice. The password and
// reminder routes re-render through here to show their outcome.
void poolPlayersPage(PlayerWeb &web, const httplib::Request &req, httplib::Response &res, const QString &adminId,
                     const PoolRecord &pool, const std::string &message, const std::string &notice)
{
    const NotPicked notPicked = notPickedOf(web, pool);
    PageData d;
    // The page's forms carry this token, and the POST routes check it through postedAdminPool.
    d.set("csrf", web.adminCookies.csrfToken(req, res, kAdminCsrfCookie));
    d.set("id", adminId.toStdString());
    d.set("poolId", std::to_string(pool.poolId));
    d.set("poolTitle", pool.title.toStdString());
    d.set("link", web.mailer.link(QString::fromStdString(poolBase(adminId, pool.poolId) + "/")).toStdString());
    d.set("weekName", notPicked.weekName.isEmpty() ? std::string("(no week published)") : notPicked.weekName.toStdString());
    PageList missing, players;
    // This list includes inactive members, while the missing-picks list below leaves them out.
    for (const MemberRecord &m : web.reader.members(adminId, pool.poolId)) {
        PageData p;
        p.set("playerId", std::to_string(m.playerId));
        p.set("alias", m.alias.toStdString());
        players.push_back(p);
    }
    for (const MissingPicks &m : notPicked.players) {
        PageData row;
        row.set("alias", m.member.alias.toStdString());
        row.set("email", m.member.email.toStdString());
        row.set("missing", std::to_string(m.missing));
        row.set("of", std::to_string(m.games));
        missing.push_back(row);
    }
    d.set("hasMissing", pageFlag(!missing.empty()));
    d.set("missing", missing);
    // The reminder button is offered only when the mailer is configured; otherwise the remind
    // route answers 409.
    d.set("canRemind", pageFlag(web.mailer.configured()));
    d.set("players", players);
    setPageMessages(d, message, notice);
    sendPage(res, renderPage("admin_players.mustache", d, ("Players - " + pool.title).toStdString()));
}

// The pool of the page's address, when the administrator is logged in and the
// pool is theirs; otherwise the answer (login page, not found) is sent.
std::optional<PoolRecord> adminPool(PlayerWeb &web, const httplib::Request &req, httplib::Response &res)
{
    const QString adminId = requireAdmin(web, req, res);
    if (adminId.isEmpty())
        return std::nullopt;
    const std::optional<PoolRecord> pool =
        web.reader.pool(adminId, QString::fromStdString(req.matches[1]).toLongLong());
    if (!pool)
        sendNotFound(res);
    return pool;
}

// The same for a form posted about the pool, which must also carry the
// administrator's form token.
std::optional<PoolRecord> postedAdminPool(PlayerWeb &web, const httplib::Request &req, httplib::Response &res)
{
    // The form token is checked before the session, so a forged or stale post gets the
    // expired-form answer without any session lookup.
    if (!CookieScope::csrfMatches(req, kAdminCsrfCookie)) {
        sendExpiredForm(res);
        return std::nullopt;
    }
    return adminPool(web, req, res);
}

} // namespace

NotPicked notPickedOf(PlayerWeb &web, const PoolRecord &pool)
{
    NotPicked out;
    const League league = web.published.league(pool.scheduleType);
    // The current week comes from the league of the pool's schedule type and the service clock.
    // When that week has no view, weekName and the player list both stay empty.
    out.week = currentWeek(league, web.clock.now());
    const WeekView view = weekOf(league, out.week);
    if (!view.week)
        return out;
    out.weekName = weekTitle(*view.week);
    for (const MemberRecord &m : web.reader.members(pool.adminId, pool.poolId)) {
        if (m.inactive)
            continue;
        const QHash<int, QString> picks = web.reader.weekPicks(pool.adminId, pool.scheduleType, m.playerId, out.week);
        int count = 0;
        // Counts the week's games that have no pick: with 16 games and 13 picked, the member is
        // listed as missing 3 of 16. A member who has picked every game is not listed.
        for (const League::Game *g : view.games)
            count += picks.value(g->game).isEmpty() ? 1 : 0;
        if (count > 0)
            out.players << MissingPicks{m, count, int(view.games.size())};
    }
    return out;
}

void addAdminPlayerRoutes(httplib::Server &s, PlayerWeb &web)
{
    s.Get(R"(/fplogin/pools/(\d+))", [&web](const httplib::Request &req, httplib::Response &res) {
        if (const std::optional<PoolRecord> pool = adminPool(web, req, res))
            poolPlayersPage(web, req, res, pool->adminId, *pool, {}, {});
    });
    s.Post(R"(/fplogin/pools/(\d+)/password)", [&web](const httplib::Request &req, httplib::Response &res) {
        const std::optional<PoolRecord> pool = postedAdminPool(web, req, res);
        if (!pool)
            return;
        const QString &adminId = pool->adminId;
        const qlonglong playerId = formField(req, "player").toLongLong();
        const std::optional<MemberRecord> player = web.reader.player(adminId, playerId);
        // The player must exist and belong to this pool; a player from another of this
        // administrator's pools is answered as not found.
        if (!player || !web.reader.isMember(adminId, pool->poolId, playerId))
            return sendNotFound(res);
        const QString password = formField(req, "password");
        if (password.size() < 8) {
            res.status = 400;
            return poolPlayersPage(web, req, res, adminId, *pool, "A player's password needs at least 8 characters.",
                                   {});
        }
        // After the password is stored, the login record for the alias is forgotten, and
        // closePlayer is called with no token to keep, so sessions opened under the old password
        // are ended.
        web.pools.setWebPassword(adminId, playerId, password);
        web.logins.forget(adminId, player->alias);
        web.sessions.closePlayer(adminId, playerId);
        poolPlayersPage(web, req, res, adminId, *pool, {},
                        "The web password of " + player->alias.toStdString() + " is set.");
    });
    s.Post(R"(/fplogin/pools/(\d+)/remind)", [&web](const httplib::Request &req, httplib::Response &res) {
        const std::optional<PoolRecord> pool = postedAdminPool(web, req, res);
        if (!pool)
            return;
        const QString &adminId = pool->adminId;
        if (!web.mailer.configured()) {
            res.status = 409;
            return poolPlayersPage(web, req, res, adminId, *pool, "This service sends no mail (no SMTP server is set).",
                                   {});
        }
        // The list is computed again at posting time, so it may differ from the page the
        // administrator was looking at.
        const NotPicked notPicked = notPickedOf(web, *pool);
        const QString link = web.mailer.link(QString::fromStdString(poolBase(adminId, pool->poolId) + "/week/")
                                             + QString::number(notPicked.week));
        QStringList sent, notSent;
        for (const MissingPicks &m : notPicked.players) {
            // Each single arg fills the lowest-numbered placeholder still left: alias, missing and
            // games take %1 to %3, and the four-text call fills %4 to %7, with the administrator
            // id shown as the pool name to log in with.
            const QString body =
                QStringLiteral("Hello %1,\n\nYou have not picked %2 of the %3 games of %4 in the pool %5 yet.\n"
                               "Make your picks before each game kicks off at:\n%6\n\nLog in with the pool %7, your "
                               "alias and your web password.\n")
                    .arg(m.member.alias)
                    .arg(m.missing)
                    .arg(m.games)
                    .arg(notPicked.weekName, pool->title, link, adminId);
            QString why;
            // A member with no address, or whose send fails, is recorded with a reason, and the
            // loop moves on to the others.
            if (m.member.email.isEmpty())
                notSent << m.member.alias + QStringLiteral(" (no e-mail address)");
            else if (web.mailer.send(m.member.email, QStringLiteral("%1: your picks for %2").arg(pool->title, notPicked.weekName),
                                     body, &why))
                sent << m.member.alias;
            else
                notSent << QStringLiteral("%1 (%2)").arg(m.member.alias, why);
        }
        // With three sent and one member lacking an address, the notice reads: Reminders sent: 3.
        // Not sent: that alias (no e-mail address).
        std::string notice = "Reminders sent: " + QString::number(sent.size()).toStdString() + ".";
        if (!notSent.isEmpty())
            notice += " Not sent: " + notSent.join(QStringLiteral("; ")).toStdString() + ".";
        poolPlayersPage(web, req, res, adminId, *pool, {}, notice);
    });
    s.Get("/fplogin/history", [&web](const httplib::Request &req, httplib::Response &res) {
        const QString adminId = requireAdmin(web, req, res);
        if (adminId.isEmpty())
            return;
        PageData d;
        d.set("csrf", web.adminCookies.csrfToken(req, res, kAdminCsrfCookie));
        d.set("id", adminId.toStdString());
        PageList rows;
        // At most 500 changes by this administrator's players are shown.
        for (const HistoryRecord &h : web.reader.history(adminId, 500)) {
            PageData row;
            row.set("at", h.at.toStdString());
            // When the alias is empty, the player number is shown instead, as #42; game number 99
            // is shown as the tie-breaker.
            row.set("player", (h.alias.isEmpty() ? QStringLiteral("#%1").arg(h.playerId) : h.alias).toStdString());
            row.set("scheduleType", h.scheduleType.toStdString());
            row.set("week", std::to_string(h.week));
            row.set("game", h.game == 99 ? std::string("tie-breaker") : std::to_string(h.game));
            row.set("oldTeam", h.oldTeam.toStdString());
            row.set("newTeam", h.newTeam.toStdString());
            row.set("address", h.address.toStdString());
            rows.push_back(row);
        }
        d.set("hasRows", pageFlag(!rows.empty()));
        d.set("rows", rows);
        sendPage(res, renderPage("admin_history.mustache", d, "Web pick changes"));
    });
}

} // namespace gv::service
