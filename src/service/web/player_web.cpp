/*
 * Shared pieces of the players' pages. PlayerWeb holds references to the stores, mailer and
 * proxies and, at construction, points its onPicksSaved hook at mailReceipt. requirePool turns a
 * "/p/<admin>/<pool>" request and its session cookie into a PoolAccess, or answers the request
 * itself with a redirect or 404; requirePostedPool adds the form-token check in front of it. The
 * remaining functions are league helpers the pages call: a week's games, the current week, team
 * names, cached kick-off texts and the pick-locking rules.
 */
#include "service/web/player_web.h"

#include "service/config.h"
#include "service/store/session_store.h"

#include <httplib.h>

#include <QLocale>
#include <QTimeZone>
#include <QUrl>
#include <QUrlQuery>
#include <map>

namespace gv::service {

PlayerWeb::PlayerWeb(const ServiceConfig &c, bool tls, SessionStore &s, AccountStore &a, PoolStore &p, PoolReader &r,
                     PublishedStore &pub, PlayerLogins &l, const TrustedProxies &t, const Mailer &m,
                     TokenStore &k)
    : config(c), cookies("/", tls), adminCookies("/fplogin", tls), clock(c.clockFile), sessions(s), accounts(a),
      pools(p), reader(r), published(pub), logins(l), proxies(t), mailer(m), tokens(k)
{
    // The lambda captures this, so the hook is bound to this object; a copy of a PlayerWeb would
    // still mail through the original.
    onPicksSaved = [this](const PoolAccess &access, const QString &week, const QStringList &changes) {
        mailReceipt(*this, access, week, changes);
    };
}

QString weekTitle(const League::Week &week)
{
    // A blank or whitespace-only name falls back to the number: week 3 named "  " gives "Week 3".
    return week.name.trimmed().isEmpty() ? QStringLiteral("Week %1").arg(week.week) : week.name;
}

std::string poolBase(const QString &adminId, qlonglong poolId)
{
    return "/p/" + QUrl::toPercentEncoding(adminId).toStdString() + "/" + std::to_string(poolId);
}

std::optional<PoolAccess> requirePool(PlayerWeb &web, const httplib::Request &req, httplib::Response &res)
{
    // Captures 1 and 2 of the route, so any route using this must capture the admin first and the
    // pool second.
    const QString adminId = QString::fromStdString(req.matches[1]);
    const QString poolId = QString::fromStdString(req.matches[2]);
    const std::string token = requestCookie(req, kPlayerSessionCookie);
    bool numeric = false;
    const qlonglong id = poolId.toLongLong(&numeric);
    // The session and the pool it asks for in one read; a pool number
    // beyond any pool's looks the session up alone.
    PoolReader::SessionPool session;
    // When the token is 64 characters and the pool id is numeric, the session and its membership
    // are read together by the token's digest. Otherwise only the session is read and member stays
    // empty, so a valid session gets 404 below, while no session gets the log-in redirect.
    if (token.size() == 64 && numeric) {
        session = web.reader.sessionPool(SessionStore::tokenDigest(QString::fromStdString(token)), adminId, id);
    } else if (const PlayerSession alone = web.sessions.player(QString::fromStdString(token)); alone.valid()) {
        session.adminId = alone.adminId;
        session.playerId = alone.playerId;
    }
    if (session.adminId.isEmpty()) {
        QUrlQuery q;
        q.addQueryItem(QStringLiteral("admin"), QString::fromLatin1(QUrl::toPercentEncoding(adminId)));
        q.addQueryItem(QStringLiteral("pool"), QString::fromLatin1(QUrl::toPercentEncoding(poolId)));
        // Both admin and pool go into the redirect's query so the log-in form comes back filled.
        // The /login route then drops a pool that is not a positive number.
        res.set_redirect("/login?" + q.toString(QUrl::FullyEncoded).toStdString(), 303);
        return std::nullopt;
    }
    const auto &member = session.member;
    // member holds the pool and member records as a pair. It is empty when the session belongs to
    // another account or the player is not in the pool.
    if (!member) {
        sendNotFound(res);
        return std::nullopt;
    }
    // base is built from the parsed id, so "/p/x/007" yields the base "/p/x/7".
    PoolAccess a{member->first, member->second, poolBase(adminId, id), web.cookies.csrfToken(req, res, kPlayerCsrfCookie),
                 token};
    return a;
}

std::optional<PoolAccess> requirePostedPool(PlayerWeb &web, const httplib::Request &req, httplib::Response &res)
{
    if (!CookieScope::csrfMatches(req, kPlayerCsrfCookie)) {
        sendExpiredForm(res);
        return std::nullopt;
    }
    return requirePool(web, req, res);
}

PageData poolPageData(const PoolAccess &a)
{
    PageData d;
    pageText(d, "base", a.base);
    pageText(d, "csrf", a.csrf);
    pageText(d, "poolTitle", a.pool.title.toStdString());
    pageText(d, "alias", a.me.alias.toStdString());
    pageText(d, "scheduleType", a.pool.scheduleType.toStdString());
    return d;
}

WeekView weekOf(const League &league, int week)
{
    WeekView v;
    for (const League::Week &w : league.weeks)
        if (w.week == week && !v.week)
            v.week = &w;
    for (const League::Game &g : league.games)
        if (g.week == week)
            v.games << &g;
    return v;
}

int currentWeek(const League &league, const QDateTime &now)
{
    if (league.weeks.isEmpty())
        return 0;
    // Walks the weeks in list order, and within each the games of that week. It returns the first
    // week with a game whose kick-off is valid and still ahead. Games with no kick-off time never
    // qualify, so a week of only unscheduled games is passed over. If no week qualifies, the last
    // listed week is returned.
    for (const League::Week &w : league.weeks)
        for (const League::Game &g : league.games)
            if (g.week == w.week && !kickedOff(g, now) && g.kickoff.isValid())
                return w.week;
    return league.weeks.last().week;
}

QString teamName(const League &league, const QString &teamId)
{
    for (const League::Team &t : league.teams)
        if (t.id == teamId) {
            // City and mascott are each trimmed and joined. When both are blank the name is empty
            // and the id is shown instead.
            const QString name = (t.city.trimmed() + QLatin1Char(' ') + t.mascott.trimmed()).trimmed();
            return name.isEmpty() ? teamId : name;
        }
    return teamId;
}

QString kickoffText(const QDateTime &utc, const QString &timeZone)
{
    if (!utc.isValid())
        return {};
    // Any zone code other than C, M or P, including an empty one, gives Eastern time.
    const char *zone = "America/New_York";
    const char *abbreviation = "ET";
    if (timeZone == QLatin1String("C")) {
        zone = "America/Chicago";
        abbreviation = "CT";
    } else if (timeZone == QLatin1String("M")) {
        zone = "America/Denver";
        abbreviation = "MT";
    } else if (timeZone == QLatin1String("P")) {
        zone = "America/Los_Angeles";
        abbreviation = "PT";
    }
    // Written once per thread for each kick-off and zone: a page shows a
    // kick-off per game, and converting and formatting a moment costs more
    // than the rest of its game's row.
    thread_local std::map<std::pair<qint64, const char *>, QString> written;
    // The key holds the zone's pointer rather than its text. That is enough because zone only ever
    // points at one of the four literals above.
    const std::pair<qint64, const char *> key{utc.toMSecsSinceEpoch(), zone};
    if (const auto known = written.find(key); known != written.end())
        return known->second;
    // Once the cache reaches 4096 entries it is emptied whole rather than trimmed.
    if (written.size() >= 4096)
        written.clear();
    // Made once per thread: a zone is costly to make.
    thread_local std::map<const char *, QTimeZone> zones;
    auto found = zones.find(zone);
    if (found == zones.end())
        found = zones.emplace(zone, QTimeZone(zone)).first;
    // The locale is fixed to US English, so day names, month names and AM/PM do not follow the
    // server's locale.
    thread_local const QLocale english(QLocale::English, QLocale::UnitedStates);
    const QDateTime local = utc.toTimeZone(found->second);
    return written[key] = english.toString(local, QStringLiteral("ddd MMM d, h:mm AP")) + QLatin1Char(' ')
                          + QLatin1String(abbreviation);
}

bool kickedOff(const League::Game &game, const QDateTime &now)
{
    // A time equal to the kick-off already counts as kicked off.
    return game.kickoff.isValid() && now >= game.kickoff;
}

bool gameLocked(const League::Week &week, const League::Game &game, const QDateTime &now)
{
    return week.locked || kickedOff(game, now);
}

} // namespace gv::service
