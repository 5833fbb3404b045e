#pragma once

#include "service/clock.h"
#include "service/mail/mailer.h"
#include "service/store/token_store.h"
#include "service/store/pool_reader.h"
#include "service/store/published_store.h"
#include "service/web/client_address.h"
#include "service/web/versioned_cache.h"
#include "service/web/web_page.h"
#include "scoring/recap_sheet.h"
#include "scoring/statistics_sheet.h"

#include <QDateTime>
#include <QStringList>
#include <functional>
#include <QString>
#include <optional>
#include <string>
#include <vector>

namespace gv::service {

class AccountStore;
class PlayerLogins;
class PoolStore;
class SessionStore;
struct ServiceConfig;

inline const char *kAdminSessionCookie = "gv_session";
inline const char *kAdminCsrfCookie = "gv_csrf";
inline const char *kPlayerSessionCookie = "gv_player";
inline const char *kPlayerCsrfCookie = "gv_pcsrf";

// The standings of a pool as its page shows them: the table's rows made
// once per data version, since a big pool's rows cost more to make than to
// send. The viewer's own row is marked at each request.
struct StandingsTable {
    QStringList headings;
    std::string headingCells; // the table head's cells, as the page shows them
    int columns = 0;
    QList<QStringList> cells;  // a row per player, as the ranking lists them
    std::string rows;          // every row's HTML, unmarked, one after another
    std::vector<size_t> rowStarts; // where each row starts in `rows`, and its end last
};

// What the players' pages (and the administrator's pages about players)
// share: the stores, the clock and the cookies of the players' area.
struct PlayerWeb {
    PlayerWeb(const ServiceConfig &config, bool tls, SessionStore &sessions, AccountStore &accounts, PoolStore &pools,
              PoolReader &reader, PublishedStore &published, PlayerLogins &logins, const TrustedProxies &proxies,
              const Mailer &mailer, TokenStore &tokens);

    const ServiceConfig &config;
    CookieScope cookies;      // path "/": the players' area
    CookieScope adminCookies; // path "/fplogin": the administrators' area
    ServiceClock clock;
    SessionStore &sessions;
    AccountStore &accounts;
    PoolStore &pools;
    PoolReader &reader;
    PublishedStore &published;
    PlayerLogins &logins;
    const TrustedProxies &proxies;
    const Mailer &mailer;
    TokenStore &tokens;
    // After a save that changed picks: the pool page, the week's name and
    // what changed (the e-mail receipt hooks in here).
    std::function<void(const struct PoolAccess &, const QString &, const QStringList &)> onPicksSaved;
    // The standings and weekly recaps worked out last, by pool (and week),
    // each at the data version it was computed from; the standings as the
    // rows of the page's table, ready to send.
    VersionedCache<StandingsTable> standings{8};
    VersionedCache<RecapSheet> recaps{24};
};

// The pool page a request asks for, when the session's player may see it.
struct PoolAccess {
    PoolRecord pool;
    MemberRecord me;
    std::string base; // "/p/<admin>/<pool>" as a link
    std::string csrf;
    std::string sessionToken;
};

// "/p/<admin>/<pool>" with the id percent-encoded.
std::string poolBase(const QString &adminId, qlonglong poolId);

// The access of the request's player session to the pool its address names
// ("/p/<admin>/<pool>...": the first two parts the route matched). Without a
// session it answers a redirect to the log-in page for the pool; with one of
// another account, or of a player not in the pool, 404 (the same as a pool
// that does not exist). Empty when it answered.
std::optional<PoolAccess> requirePool(PlayerWeb &web, const httplib::Request &req, httplib::Response &res);
// The same for a form posted to a pool page: without the player's form token
// the form is answered as expired.
std::optional<PoolAccess> requirePostedPool(PlayerWeb &web, const httplib::Request &req, httplib::Response &res);

// The navigation and identity every pool page shows.
PageData poolPageData(const PoolAccess &access);

// The league's texts for a pool's pages.
struct WeekView {
    const League::Week *week = nullptr;
    QList<const League::Game *> games; // schedule order
};
WeekView weekOf(const League &league, int week);
// The week the pages open on: the first with a game still to kick off,
// else the last week; 0 when the league has no week.
int currentWeek(const League &league, const QDateTime &now);
// "City Mascot" of a team id; the id itself when the team is unknown.
QString teamName(const League &league, const QString &teamId);
// Kick-off in the pool's time zone ("E", "C", "M", "P"): "Sun Sep 13, 1:00 PM ET".
QString kickoffText(const QDateTime &utc, const QString &timeZone);
// Whether a game can no longer be picked: its week is locked, or it has kicked off.
bool gameLocked(const League::Week &week, const League::Game &game, const QDateTime &now);
// Whether the game has kicked off (a game without a kick-off time has not).
bool kickedOff(const League::Game &game, const QDateTime &now);

// Who of a pool's active players has not picked every game of the current week.
struct MissingPicks {
    MemberRecord member;
    int missing = 0;
    int games = 0;
};
struct NotPicked {
    int week = 0;
    QString weekName; // empty when the league has no week
    QList<MissingPicks> players;
};
NotPicked notPickedOf(PlayerWeb &web, const PoolRecord &pool);

// "Week 3", or the week's own name.
QString weekTitle(const League::Week &week);

// Mails the player what a save changed, when the player has an address and
// the service sends mail; a failure is logged, the save stands.
void mailReceipt(PlayerWeb &web, const PoolAccess &access, const QString &weekName, const QStringList &changes);

void addPlayerLoginRoutes(httplib::Server &server, PlayerWeb &web);
void addPickRoutes(httplib::Server &server, PlayerWeb &web);
void addStandingsRoutes(httplib::Server &server, PlayerWeb &web);
void addMyPicksRoutes(httplib::Server &server, PlayerWeb &web);
void addAdminPlayerRoutes(httplib::Server &server, PlayerWeb &web);
void addPasswordResetRoutes(httplib::Server &server, PlayerWeb &web);

} // namespace gv::service
