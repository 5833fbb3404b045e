/*
 * Builds the players' service for these tests: a running service whose time comes from a clock
 * file, a league published straight into its database, and pools and players added through an
 * administrator's calls. setClock, lockWeek and score change that setup afterwards; the last two
 * edit the kept `published` copy and replace the whole league, so their edits add up across calls.
 * logIn drives a client through the login form, and storedPick and storedWeek read picks straight
 * from the database rather than from the pages.
 */
#include "player_site.h"

#include <QFile>
#include <QSqlQuery>
#include <gtest/gtest.h>

namespace gv::test {

namespace {

// Adds the clock-file setting, replacing any value the caller gave; the relative name matches the
// file setClock writes in the server's folder.
QMap<QString, QString> withClock(QMap<QString, QString> settings)
{
    settings.insert(S("service/clock_file"), S("clock"));
    return settings;
}

} // namespace

service::League PlayerSite::league()
{
    service::League l;
    l.scheduleType = S("NFL");
    l.description = S("Pro Football");
    l.conferences = {{S("AFC"), S("American")}};
    l.divisions = {{S("AFC"), S("E"), S("East")}};
    const auto team = [](const char *id, const char *city, const char *mascott) {
        service::League::Team t;
        t.id = S(id);
        t.city = S(city);
        t.mascott = S(mascott);
        t.conferenceId = S("AFC");
        t.divisionId = S("E");
        return t;
    };
    // The Las Vegas team's names carry markup characters and non-ASCII bytes, so the pages'
    // escaping is exercised.
    l.teams = {team("BUF", "Buffalo", "Bills"), team("MIA", "Miami", "Dolphins"), team("NE", "New England", "Patriots"),
               team("NYJ", "New York", "Jets"), team("KC", "Kansas City", "Chiefs"),
               team("LV", "Las <Vegas>", "\"Raiders\" & Co \xF0\x9F\x8F\x88")};
    l.weeks = {{1, S("Week 1"), false, 3, false}, {2, S("Week 2"), false, 0, false}};
    const auto game = [](int week, int number, const char *kickoff, const char *away, const char *home,
                         const char *favoured, double spread) {
        service::League::Game g;
        g.week = week;
        g.game = number;
        // Kick-offs are ISO strings ending in Z, so they are UTC.
        g.kickoff = QDateTime::fromString(S(kickoff), Qt::ISODate);
        g.awayTeam = S(away);
        g.homeTeam = S(home);
        g.favoredTeam = S(favoured);
        g.spread = spread;
        return g;
    };
    // Three week-1 games in kick-off order, and two week-2 games sharing one kick-off with no
    // favourite or spread.
    l.games = {game(1, 1, "2026-09-13T17:00:00Z", "BUF", "MIA", "MIA", 3.5),
               game(1, 2, "2026-09-13T20:25:00Z", "NE", "NYJ", "NE", 1),
               game(1, 3, "2026-09-14T00:20:00Z", "LV", "KC", "KC", 7),
               game(2, 1, "2026-09-20T17:00:00Z", "MIA", "BUF", "", 0),
               game(2, 2, "2026-09-20T17:00:00Z", "NYJ", "NE", "", 0)};
    return l;
}

PlayerSite::PlayerSite(const QMap<QString, QString> &settings, StoreKind kind)
    : svc(withClock(settings), kind)
    , store(svc.server)
    , published(league())
{
    // The clock starts days before the first kick-off, so no game is locked until a test moves it.
    setClock(S("2026-09-10T12:00:00Z"));
    service::PublishedStore(*store.db).replaceLeague(published);
    const auto admin = svc.as(S("pooladmin"), S("secret"));
    EXPECT_TRUE(admin->AddUpdatePool(
        S("pooladmin,3,NFL,Friday <Picks> & \"Co\" \xF0\x9F\x8F\x88,10,E,-1,True,0,-1,C,0,9/1/2026 1:05:07 PM")));
    EXPECT_TRUE(admin->AddUpdatePool(S("pooladmin,4,NFL,Other pool,0,P,0,False,0,0,C,0,9/1/2026 1:05:07 PM")));
    // The third field gives the player ids the tests use (Zed 1, Amy 2, Bo 3); Bo's record has no
    // e-mail address.
    EXPECT_TRUE(admin->AddPlayers2(S("pooladmin|Zed|1|Zulu|Zoe| | |zed@example.com|0|%1|").arg(S(kZedPassword))));
    EXPECT_TRUE(admin->AddPlayers2(S("pooladmin|Amy|2| | | | |amy@example.com|0|%1|").arg(S(kAmyPassword))));
    EXPECT_TRUE(admin->AddPlayers2(S("pooladmin|%1|3| | | | | |0|%2|").arg(S(kBoAlias), S(kBoPassword))));
    for (const char *m : {"pooladmin,3,1", "pooladmin,3,2", "pooladmin,3,3", "pooladmin,4,2"})
        EXPECT_TRUE(admin->AddPoolPlayers(S(m)));
    // A second account with its own pool 3 and its own player 1 named Zed, so that accounts can be
    // tested for isolation.
    const auto other = svc.as(S("other"), S("other-pw"));
    EXPECT_TRUE(other->AddUpdatePool(S("other,3,NFL,Their pool,0,E,0,False,0,0,C,0,9/1/2026 1:05:07 PM")));
    EXPECT_TRUE(other->AddPlayers2(S("other|Zed|1| | | | | |0|other-zed-1|")));
    EXPECT_TRUE(other->AddPoolPlayers(S("other,3,1")));
}

void PlayerSite::setClock(const QString &isoUtc)
{
    // Truncating keeps a shorter new time from leaving bytes of the old one behind.
    QFile f(svc.server.folder() + S("/clock"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(isoUtc.toUtf8());
}

void PlayerSite::lockWeek(int week, bool locked)
{
    // Edits the kept copy, so earlier lockWeek and score changes are republished too.
    for (service::League::Week &w : published.weeks)
        if (w.week == week)
            w.locked = locked;
    service::PublishedStore(*store.db).replaceLeague(published);
}

void PlayerSite::score(int game, int away, int home)
{
    for (service::League::Game &g : published.games)
        if (g.week == 1 && g.game == game) {
            g.scoreAway = away;
            g.scoreHome = home;
        }
    service::PublishedStore(*store.db).replaceLeague(published);
}

void PlayerSite::logIn(WebClient &client, const QString &alias, const QString &password, const QString &admin,
                       const QString &pool)
{
    // The form is opened before posting, as the login tests show a post without the form's token
    // is refused.
    client.get(S("/login?admin=%1&pool=%2").arg(admin, pool));
    const WebClient::Page p = client.post(S("/login"), {{S("admin"), admin}, {S("pool"), pool}, {S("alias"), alias},
                                                        {S("password"), password}});
    ASSERT_EQ(p.status, 200) << p.html.toStdString();
    // A successful login ends on a page under /p/ after the redirect.
    ASSERT_TRUE(p.url.path().startsWith(S("/p/"))) << p.url.toString().toStdString();
}

QString PlayerSite::storedPick(qlonglong player, int week, int game, const QString &admin)
{
    QSqlQuery q = store.db->exec(S("SELECT pick_team FROM picks WHERE admin_id = ? AND schedule_type = 'NFL' AND "
                                   "player_id = ? AND week = ? AND game = ?"),
                                 {admin, player, week, game});
    // Only the first row is read; no row gives an empty string.
    return q.next() ? q.value(0).toString() : QString();
}

QMap<int, QString> PlayerSite::storedWeek(qlonglong player, int week, int *rows, const QString &admin)
{
    // Unlike storedPick, this query does not filter on schedule_type.
    QSqlQuery q = store.db->exec(
        S("SELECT game, pick_team FROM picks WHERE admin_id = ? AND player_id = ? AND week = ? ORDER BY game"),
        {admin, player, week});
    QMap<int, QString> stored;
    *rows = 0;
    while (q.next()) {
        // A game stored twice keeps its last row in the map but is counted twice in rows.
        stored[q.value(0).toInt()] = q.value(1).toString();
        ++*rows;
    }
    return stored;
}

} // namespace gv::test
