// The pick page of a week: /p/<admin>/<pool>/week/<n> (and the current week
// at /p/<admin>/<pool>/). It works without JavaScript: the "Pick all" buttons
// submit the form and the server answers it filled in, not yet saved.

#include "service/config.h"
#include "service/store/pool_store.h"
#include "service/web/player_web.h"
#include "service/web/pool_server.h"
#include "service/web/week_rows.h"

#include <httplib.h>

#include <QHash>
#include <QRegularExpression>

namespace gv::service {

namespace {

// Stored picks use this key for the tie-breaker total; every other key is a game number.
const int kTieBreakerPick = 99;

// saved starts as the store's picks and is updated as changes are accepted. chosen is what the
// form shows, including unsaved fills and picks later refused.
struct WeekState {
    QHash<int, QString> saved;  // as stored: game -> team, 99 -> points
    QHash<int, QString> chosen; // as the form shows it
    QString tieBreaker;         // as the form shows it
    QString error;
    QString notice;
    // One line per accepted or refused change, listed on the page after a save.
    QStringList savedTexts;
    QStringList refusedTexts;
};

QString gameLabel(const League &league, const League::Game &g)
{
    return QStringLiteral("%1 at %2").arg(teamName(league, g.awayTeam), teamName(league, g.homeTeam));
}

// The tie-breaker game of the week when the pool plays one and the game exists.
const League::Game *tieBreakerGame(const PoolRecord &pool, const WeekView &view)
{
    // A tieBreaker of 0 or less means none. A game number missing from view.games also yields
    // null, which hides and ignores the tie-breaker.
    if (!pool.useTieBreaker || !view.week || view.week->tieBreaker <= 0)
        return nullptr;
    for (const League::Game *g : view.games)
        if (g->game == view.week->tieBreaker)
            return g;
    return nullptr;
}

void weekPage(PlayerWeb &web, httplib::Response &res, const PoolAccess &access, const League &league,
              const WeekView &view, const WeekState &state)
{
    // Renders only from state and writes nothing, so every answer of postWeek, saved or not, goes
    // through here.
    const QDateTime now = web.clock.now();
    const PoolRecord &pool = access.pool;
    PageData d = poolPageData(access);
    const int week = view.week->week;
    pageText(d, "week", std::to_string(week));
    pageText(d, "weekName", (view.week->name.trimmed().isEmpty() ? QStringLiteral("Week %1").arg(week) : view.week->name)
                          .toStdString());
    std::string weekLinks;
    appendWeekLinks(weekLinks, league, week, access.base);
    pageText(d, "weekLinks", weekLinks);
    d.set("weekLocked", pageFlag(view.week->locked));

    const League::Game *tb = tieBreakerGame(pool, view);
    std::string gameRows;
    gameRows.reserve(16384);
    // The rows show chosen picks against saved ones. seen.open drives canPick, and the favourites
    // button needs both favourites in the rows and a pool that uses spreads.
    const GameRowsSeen seen =
        appendGameRows(gameRows, league, view, pool, tb, GameRowPicks{state.chosen, state.saved}, now);
    pageText(d, "gameRows", gameRows);
    if (tb) {
        PageData t;
        pageText(t, "tbGame", gameLabel(league, *tb).toStdString());
        pageText(t, "tbValue", state.tieBreaker.toStdString());
        // The tie-breaker locks on its own game's time, independently of the other rows.
        t.set("tbLocked", pageFlag(gameLocked(*view.week, *tb, now)));
        pageSet(d, "tieBreaker", std::move(t));
    }
    d.set("canPick", pageFlag(seen.open));
    d.set("hasFavourites", pageFlag(seen.favourites && pool.useSpreads));
    if (!state.error.isEmpty())
        pageText(d, "error", state.error.toStdString());
    if (!state.notice.isEmpty())
        pageText(d, "notice", state.notice.toStdString());
    PageList saved, refused;
    for (const QString &t : state.savedTexts) {
        PageData r;
        pageText(r, "text", t.toStdString());
        saved.push_back(std::move(r));
    }
    for (const QString &t : state.refusedTexts) {
        PageData r;
        pageText(r, "text", t.toStdString());
        refused.push_back(std::move(r));
    }
    d.set("hasSaved", pageFlag(!state.savedTexts.isEmpty()));
    pageSet(d, "saved", pageList(std::move(saved)));
    d.set("hasRefused", pageFlag(!state.refusedTexts.isEmpty()));
    pageSet(d, "refused", pageList(std::move(refused)));
    sendPage(res, renderPage("week.mustache", d, QStringLiteral("Picks - %1").arg(pool.title).toStdString()));
}

WeekState storedState(PlayerWeb &web, const PoolAccess &a, int week)
{
    WeekState s;
    s.saved = web.reader.weekPicks(a.pool.adminId, a.pool.scheduleType, a.me.playerId, week);
    // chosen starts equal to saved, so an untouched GET shows the stored picks.
    s.chosen = s.saved;
    s.tieBreaker = s.saved.value(kTieBreakerPick);
    return s;
}

// The week a request names, or the current one; 0 when there is none.
int requestedWeek(const httplib::Request &req, const League &league, const QDateTime &now)
{
    // The current-week route's third group is always empty, so it gets currentWeek. "(\d+)" makes
    // toInt fail only on overflow, which gives -1.
    if (req.matches.size() < 4 || req.matches[3].length() == 0)
        return currentWeek(league, now);
    bool ok = false;
    const int n = QString::fromStdString(req.matches[3]).toInt(&ok);
    return ok ? n : -1;
}

void showWeek(PlayerWeb &web, const httplib::Request &req, httplib::Response &res)
{
    const std::optional<PoolAccess> access = requirePool(web, req, res);
    if (!access)
        return;
    const League league = web.published.league(access->pool.scheduleType);
    const int week = requestedWeek(req, league, web.clock.now());
    const WeekView view = weekOf(league, week);
    // A week that weekOf does not find is a 404.
    if (!view.week)
        return sendNotFound(res);
    weekPage(web, res, *access, league, view, storedState(web, *access, week));
}

// Steps run in this order: check every sent team, take the tie-breaker text, apply a fill button
// without saving, check the tie-breaker digits, then collect the changes and write them.
void postWeek(PlayerWeb &web, const httplib::Request &req, httplib::Response &res)
{
    const std::optional<PoolAccess> access = requirePostedPool(web, req, res);
    if (!access)
        return;
    const PoolRecord &pool = access->pool;
    const League league = web.published.league(pool.scheduleType);
    const QDateTime now = web.clock.now();
    const int week = requestedWeek(req, league, now);
    const WeekView view = weekOf(league, week);
    if (!view.week)
        return sendNotFound(res);

    WeekState state = storedState(web, *access, week);
    // What the form sent, checked before anything is kept.
    for (const League::Game *g : view.games) {
        // Fields are named "g" plus the game number, for example g12. An empty field leaves that
        // game's pick as it was.
        const QString sent = formField(req, ("g" + std::to_string(g->game)).c_str());
        if (sent.isEmpty())
            continue;
        // A single foreign team rejects the whole form with 400 before anything is kept.
        if (sent != g->homeTeam && sent != g->awayTeam) {
            res.status = 400;
            state.error = QStringLiteral("A pick names a team that does not play in its game.");
            return weekPage(web, res, *access, league, view, state);
        }
        state.chosen.insert(g->game, sent);
    }
    const League::Game *tb = tieBreakerGame(pool, view);
    const QString tbSent = formField(req, "tb").trimmed();
    // has_param tells a missing field from an empty one, and only a present field replaces the
    // stored tie-breaker.
    if (tb && req.has_param("tb"))
        state.tieBreaker = tbSent;

    const QString fill = formField(req, "fill");
    // "home" picks every unlocked game's home team. "favourites" picks only where favoredTeam is
    // one of the two teams. Locked games keep what the form showed, and the page returns unsaved.
    if (fill == QLatin1String("home") || fill == QLatin1String("favourites")) {
        for (const League::Game *g : view.games) {
            if (gameLocked(*view.week, *g, now))
                continue;
            if (fill == QLatin1String("home"))
                state.chosen.insert(g->game, g->homeTeam);
            else if (g->favoredTeam == g->homeTeam || g->favoredTeam == g->awayTeam)
                state.chosen.insert(g->game, g->favoredTeam);
        }
        state.notice = QStringLiteral("Not saved yet: check the picks and press Save picks.");
        return weekPage(web, res, *access, league, view, state);
    }

    // One to three digits: 0 to 999, with leading zeros allowed.
    static const QRegularExpression points(QStringLiteral("^[0-9]{1,3}$"));
    if (tb && !tbSent.isEmpty() && !points.match(tbSent).hasMatch()) {
        res.status = 400;
        state.error = QStringLiteral("The tie-breaker total is a whole number from 0 to 999; nothing was saved.");
        return weekPage(web, res, *access, league, view, state);
    }

    // Every change of the save is written in one transaction, after the checks.
    QList<PickRecord> changed;
    for (const League::Game *g : view.games) {
        const QString want = state.chosen.value(g->game);
        const QString had = state.saved.value(g->game);
        // Games with no pick or an unchanged pick produce no record.
        if (want.isEmpty() || want == had)
            continue;
        const QString label = gameLabel(league, *g);
        if (gameLocked(*view.week, *g, now)) {
            state.refusedTexts << QStringLiteral("%1: %2, so the pick stays %3.")
                                      .arg(label,
                                           view.week->locked ? QStringLiteral("the week is locked")
                                                             : QStringLiteral("it has kicked off"),
                                           had.isEmpty() ? QStringLiteral("empty") : teamName(league, had));
            // chosen is set back to the stored pick, so the page shows what is really kept.
            state.chosen.insert(g->game, had);
            continue;
        }
        changed.append({pool.scheduleType, access->me.playerId, week, g->game, want, 0});
        // saved follows each accepted change so the page and later comparisons match the write.
        state.saved.insert(g->game, want);
        state.savedTexts << QStringLiteral("%1: %2").arg(label, teamName(league, want));
    }
    if (tb && !tbSent.isEmpty()) {
        // Leading zeros are dropped before comparing, so "042" against a stored "42" is no change.
        const QString value = QString::number(tbSent.toInt());
        const QString had = state.saved.value(kTieBreakerPick);
        if (value != had) {
            if (gameLocked(*view.week, *tb, now)) {
                state.refusedTexts << QStringLiteral("Tie-breaker: its game has kicked off, so it stays %1.")
                                          .arg(had.isEmpty() ? QStringLiteral("empty") : had);
            } else {
                changed.append({pool.scheduleType, access->me.playerId, week, kTieBreakerPick, value, 0});
                state.saved.insert(kTieBreakerPick, value);
                state.savedTexts << QStringLiteral("Tie-breaker: %1").arg(value);
            }
        }
        // The field then shows the stored value, whether the new one was accepted or refused.
        state.tieBreaker = state.saved.value(kTieBreakerPick);
    }
    // All accepted changes go in a single call, with the address requestAddress derives with
    // web.proxies.
    web.pools.recordWebPicks(pool.adminId, changed, requestAddress(req, web.proxies));
    if (state.savedTexts.isEmpty() && state.refusedTexts.isEmpty())
        state.notice = QStringLiteral("Nothing changed.");
    // The callback runs only when something was saved, with the week name or its "Week N"
    // fallback.
    if (web.onPicksSaved && !state.savedTexts.isEmpty())
        web.onPicksSaved(*access, view.week->name.trimmed().isEmpty() ? QStringLiteral("Week %1").arg(week)
                                                                       : view.week->name,
                         state.savedTexts);
    weekPage(web, res, *access, league, view, state);
}

} // namespace

void addPickRoutes(httplib::Server &s, PlayerWeb &web)
{
    // The empty third group keeps matches[3] empty, so requestedWeek picks the current week.
    const char *current = R"(/p/([^/]+)/(\d+)/()?)";
    const char *week = R"(/p/([^/]+)/(\d+)/week/(\d+))";
    s.Get(current, [&web](const httplib::Request &req, httplib::Response &res) { showWeek(web, req, res); });
    s.Get(week, [&web](const httplib::Request &req, httplib::Response &res) { showWeek(web, req, res); });
    s.Post(week, [&web](const httplib::Request &req, httplib::Response &res) { postWeek(web, req, res); });
}

} // namespace gv::service
