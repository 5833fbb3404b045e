// The player's own page (/p/<admin>/<pool>/me): their picks week by week,
// and a new web password.

#include "service/config.h"
#include "service/store/player_logins.h"
#include "service/store/pool_store.h"
#include "service/store/session_store.h"
#include "service/web/player_web.h"

#include <httplib.h>

namespace gv::service {

namespace {

// Only weeks where the player has stored picks are listed. Each one scans all league games and
// keeps those of that week, showing the picked team's name or "(none)".
void mePage(PlayerWeb &web, httplib::Response &res, const PoolAccess &access, const std::string &message,
            const std::string &notice)
{
    const PoolRecord &pool = access.pool;
    const League league = web.published.league(pool.scheduleType);
    PageData d = poolPageData(access);
    PageList weeks;
    for (const League::Week &w : league.weeks) {
        // One store read per league week.
        const QHash<int, QString> picks = web.reader.weekPicks(pool.adminId, pool.scheduleType, access.me.playerId, w.week);
        if (picks.isEmpty())
            continue;
        PageList rows;
        for (const League::Game &g : league.games) {
            if (g.week != w.week)
                continue;
            PageData row;
            row.set("game", QStringLiteral("%1 at %2").arg(teamName(league, g.awayTeam), teamName(league, g.homeTeam))
                                .toStdString());
            const QString pick = picks.value(g.game);
            row.set("pick", pick.isEmpty() ? std::string("(none)") : teamName(league, pick).toStdString());
            rows.push_back(row);
        }
        PageData week;
        // A blank week name falls back to "Week N", for example "Week 3".
        week.set("name", (w.name.trimmed().isEmpty() ? QStringLiteral("Week %1").arg(w.week) : w.name).toStdString());
        week.set("link", access.base + "/week/" + std::to_string(w.week));
        week.set("rows", rows);
        // Key 99 holds the tie-breaker total rather than a team, so it is shown apart from the
        // game rows.
        if (picks.contains(99))
            week.set("tieBreaker", picks.value(99).toStdString());
        weeks.push_back(week);
    }
    d.set("hasWeeks", pageFlag(!weeks.empty()));
    d.set("weeks", weeks);
    setPageMessages(d, message, notice);
    sendPage(res, renderPage("me.mustache", d, ("My picks - " + pool.title).toStdString()));
}

} // namespace

void addMyPicksRoutes(httplib::Server &s, PlayerWeb &web)
{
    // requirePool gives an empty result when access fails, and the handler then writes nothing
    // more.
    s.Get(R"(/p/([^/]+)/(\d+)/me)", [&web](const httplib::Request &req, httplib::Response &res) {
        const std::optional<PoolAccess> access = requirePool(web, req, res);
        if (access)
            mePage(web, res, *access, {}, {});
    });
    s.Post(R"(/p/([^/]+)/(\d+)/me/password)", [&web](const httplib::Request &req, httplib::Response &res) {
        const std::optional<PoolAccess> access = requirePostedPool(web, req, res);
        if (!access)
            return;
        const QString adminId = access->pool.adminId;
        const QString password = formField(req, "password");
        std::string problem;
        // The current password is checked first, then the new one's length (UTF-16 units) and
        // match. The first failure is shown with 400.
        if (!web.pools.playerPasswordMatches(adminId, access->me.playerId, formField(req, "current")))
            problem = "The current password is wrong.";
        else if (password.size() < 8)
            problem = "The new password needs at least 8 characters.";
        else if (password != formField(req, "password2"))
            problem = "The two new passwords differ.";
        if (!problem.empty()) {
            res.status = 400;
            return mePage(web, res, *access, problem, {});
        }
        // The new password is stored before the other sessions are closed.
        web.pools.setWebPassword(adminId, access->me.playerId, password);
        web.logins.forget(adminId, access->me.alias);
        // Every other session of the player ends; this one goes on.
        web.sessions.closePlayer(adminId, access->me.playerId, QString::fromStdString(access->sessionToken));
        // The same page comes back with a notice instead of a redirect.
        mePage(web, res, *access, {}, "Your password is changed.");
    });
}

} // namespace gv::service
