// The standings and recap pages are worked out once per change of what they
// are computed from and kept otherwise: the kept results (one computation
// for callers that ask together, never an older version than asked for), the
// data version every write of the stored data moves, and the pages following
// a score, a pick and a player at once, on one process and across two.

#include "player_site.h"

#include "service/store/pool_reader.h"
#include "service/web/versioned_cache.h"

#include <QSet>
#include <QSqlQuery>
#include <atomic>
#include <gtest/gtest.h>
#include <stdexcept>
#include <thread>
#include <vector>

namespace gv::test {
namespace {

using service::VersionedCache;

TEST(VersionedCache, ComputesOncePerVersionAndNeverServesAnOlderOne)
{
    VersionedCache<int> cache(4);
    int computed = 0;
    const auto compute = [&](int value) {
        return [&computed, value] {
            ++computed;
            return value;
        };
    };
    struct Ask {
        const char *key;
        std::int64_t version;
        int value;   // what the computation would give
        int served;  // what the cache answers
        int computations; // in all, after the ask
    };
    const Ask asks[] = {
        {"a", 5, 10, 10, 1},
        {"a", 5, 11, 10, 1}, // same version: kept
        {"a", 3, 12, 10, 1}, // a caller that read an older version gets the newer result
        {"a", 6, 13, 13, 2}, // a change: computed again
        {"b", 6, 20, 20, 3}, // another key has its own
        {"a", 6, 14, 13, 3},
    };
    for (const Ask &a : asks) {
        EXPECT_EQ(*cache.get(S(a.key), a.version, compute(a.value)), a.served) << a.key << " " << a.version;
        EXPECT_EQ(computed, a.computations) << a.key << " " << a.version;
    }
}

TEST(VersionedCache, AFailedComputationIsNotKeptAndTheLeastUsedKeyGoesFirst)
{
    VersionedCache<int> cache(2);
    EXPECT_THROW(cache.get(S("a"), 1, []() -> int { throw std::runtime_error("no data"); }), std::runtime_error);
    EXPECT_EQ(*cache.get(S("a"), 1, [] { return 7; }), 7) << "the failure was not kept";

    cache.get(S("b"), 1, [] { return 8; });
    cache.get(S("a"), 1, [] { return 0; }); // "a" used last, "b" least
    cache.get(S("c"), 1, [] { return 9; });
    EXPECT_EQ(cache.size(), 2u);
    EXPECT_EQ(*cache.get(S("a"), 1, [] { return 1; }), 7);
    EXPECT_EQ(*cache.get(S("b"), 1, [] { return 2; }), 2) << "the least used key was dropped";
}

TEST(VersionedCache, CallersMissingTogetherWaitForOneComputation)
{
    VersionedCache<int> cache(4);
    std::atomic<int> computations{0};
    std::atomic<bool> release{false};
    std::vector<std::thread> callers;
    std::vector<int> served(8, 0);
    for (int i = 0; i < 8; ++i)
        callers.emplace_back([&, i] {
            served[size_t(i)] = *cache.get(S("pool"), 4, [&] {
                ++computations;
                while (!release)
                    std::this_thread::yield();
                return 42;
            });
        });
    while (computations == 0)
        std::this_thread::yield();
    // Every caller is either waiting on the one computation or not yet asked.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    release = true;
    for (std::thread &t : callers)
        t.join();
    EXPECT_EQ(computations.load(), 1);
    EXPECT_EQ(served, std::vector<int>(8, 42));
}

// What a write of the stored data does to the version the pages are keyed by.
class DataVersion : public OnEachStore {};

TEST_P(DataVersion, EveryChangeOfWhatThePagesShowMovesItAndOtherWritesLeaveIt)
{
    if (IsSkipped() || HasFatalFailure())
        return;
    PlayerSite site({}, GetParam());
    service::PoolReader reader(*site.store.db);
    const auto version = [&] { return reader.dataVersion(S("pooladmin"), S("NFL")); };
    const auto admin = site.svc.as(S("pooladmin"), S("secret"));
    const auto other = site.svc.as(S("other"), S("other-pw"));
    struct Write {
        const char *what;
        std::function<void()> run;
        bool moves;
    };
    const std::vector<Write> writes = {
        {"a pick from the program", [&] { admin->AddPlayerPicks(S("pooladmin,NFL,2,1,1,MIA,0,")); }, true},
        {"a pick on the web",
         [&] {
             site.store.pools->recordWebPick(S("pooladmin"), {S("NFL"), 2, 1, 2, S("NE"), 0}, S("198.51.100.7"));
         },
         true},
        {"the program receiving the web picks", [&] { admin->GetNewPicks(S("pooladmin")); }, false},
        {"a published score", [&] { site.score(1, 20, 10); }, true},
        {"a locked week", [&] { site.lockWeek(2, true); }, true},
        {"a new member", [&] { admin->AddPoolPlayers(S("pooladmin,4,1")); }, true},
        {"a member leaving", [&] { admin->DeletePoolPlayers(S("pooladmin")); }, true},
        {"a player's alias", [&] { admin->AddPlayers2(S("pooladmin|Zack|1| | | | | |0| |")); }, true},
        {"the pool's rules", [&] {
             admin->AddUpdatePool(S("pooladmin,3,NFL,Friday,10,E,0,True,0,-1,C,0,9/1/2026 1:05:07 PM"));
         }, true},
        {"a team's name", [&] { site.store.db->exec(S("UPDATE teams SET city = 'Renamed' WHERE team_id = 'MIA'")); },
         true},
        {"another account's pick", [&] { other->AddPlayerPicks(S("other,NFL,1,1,1,MIA,0,")); }, false},
        {"a pick the program sends again unchanged", [&] { admin->AddPlayerPicks(S("pooladmin,NFL,2,1,1,MIA,0,")); },
         false},
        {"a pick the program changes and one it adds",
         [&] { admin->AddPlayerPicks(S("pooladmin,NFL,2,1,1,BUF,0,pooladmin,NFL,2,1,3,KC,0,")); }, true},
        {"a replacement sending the same picks again",
         [&] {
             admin->DeletePicks(S("pooladmin"));
             admin->AddPlayerPicks(S("pooladmin,NFL,2,1,1,BUF,0,"));
         },
         false},
        {"the replacement settling: the pick not sent again goes", [&] { admin->GetPoolAdmin(S("pooladmin"), S("secret")); },
         true},
    };
    for (const Write &w : writes) {
        const qint64 before = version();
        w.run();
        if (w.moves)
            EXPECT_GT(version(), before) << w.what;
        else
            EXPECT_EQ(version(), before) << w.what;
    }
}

GV_ON_EACH_STORE(DataVersion);

// The cells of the standings row of `alias`.
QStringList standingsRow(const WebClient::Page &page, const QString &alias)
{
    for (const QStringList &row : tableOf(page.html, S("standings")))
        if (row.value(0) == alias)
            return row;
    return {};
}

class StandingsPages : public OnEachStore {};

TEST_P(StandingsPages, FollowAScoreAPickAndARenameAtOnce)
{
    if (IsSkipped() || HasFatalFailure())
        return;
    PlayerSite site({}, GetParam());
    WebClient zed(site.svc.server), amy(site.svc.server);
    site.logIn(zed, S("Zed"), S(kZedPassword));
    site.logIn(amy, S("Amy"), S(kAmyPassword));
    zed.get(S("/p/pooladmin/3/week/1"));
    zed.post(S("/p/pooladmin/3/week/1"), {{S("g1"), S("MIA")}, {S("g2"), S("NYJ")}, {S("g3"), S("KC")}, {S("tb"), S("41")}});
    amy.get(S("/p/pooladmin/3/week/1"));
    amy.post(S("/p/pooladmin/3/week/1"), {{S("g1"), S("MIA")}, {S("g2"), S("NE")}, {S("g3"), S("LV")}, {S("tb"), S("30")}});

    const QString standings = S("/p/pooladmin/3/standings");
    WebClient::Page page = amy.get(standings);
    ASSERT_EQ(page.status, 200);
    const QStringList amyBefore = standingsRow(page, S("Amy"));
    ASSERT_FALSE(amyBefore.isEmpty()) << page.html.toStdString();
    EXPECT_EQ(amy.get(standings).html, page.html) << "nothing changed, the same page";

    // BUF wins by 10 at MIA (MIA by 3.5): both picked MIA and lost.
    site.score(1, 20, 10);
    page = amy.get(standings);
    const QStringList amyScored = standingsRow(page, S("Amy"));
    EXPECT_NE(amyScored, amyBefore) << "the score is counted at once";
    EXPECT_EQ(amyScored.value(2), S("0-1-0")) << "the score is counted at once";
    EXPECT_EQ(standingsRow(page, S("Zed")).value(2), S("0-1-0")) << "the same pick, the same record";

    // Amy changes her pick to the winner.
    amy.get(S("/p/pooladmin/3/week/1"));
    amy.post(S("/p/pooladmin/3/week/1"), {{S("g1"), S("BUF")}, {S("g2"), S("NE")}, {S("g3"), S("LV")}, {S("tb"), S("30")}});
    page = amy.get(standings);
    EXPECT_EQ(standingsRow(page, S("Amy")).value(2), S("1-0-0")) << "the pick is counted at once";
    EXPECT_EQ(standingsRow(page, S("Amy")).value(1), S("1")) << "Amy ranks first";

    // The recap shows the changed pick and the new shares.
    const WebClient::Page recap = amy.get(S("/p/pooladmin/3/recap/1"));
    ASSERT_EQ(recap.status, 200);
    EXPECT_TRUE(recap.html.contains(S("<th>BUF 50%</th>"))) << recap.html.toStdString();

    // The program renames a player: the next page shows the new name.
    ASSERT_TRUE(site.svc.as(S("pooladmin"), S("secret"))->AddPlayers2(S("pooladmin|Zack|1| | | | | |0| |")));
    page = amy.get(standings);
    EXPECT_EQ(standingsRow(page, S("Zed")), QStringList());
    EXPECT_EQ(standingsRow(page, S("Zack")).value(2), S("0-1-0"));
}

GV_ON_EACH_STORE(StandingsPages);

// The rows of the kept table go into the page with the viewer's own marked,
// wherever it stands: first, among the others or last.
TEST(StandingsPage, EachViewerSeesEveryRowOnceAndOnlyTheirOwnMarked)
{
    PlayerSite site;
    const struct {
        const char *alias;
        const char *password;
    } viewers[] = {{"Zed", kZedPassword}, {"Amy", kAmyPassword}, {kBoAlias, kBoPassword}};
    QSet<qsizetype> places;
    QString first;
    for (const auto &v : viewers) {
        WebClient client(site.svc.server);
        site.logIn(client, S(v.alias), S(v.password));
        const WebClient::Page page = client.get(S("/p/pooladmin/3/standings"));
        ASSERT_EQ(page.status, 200) << v.alias;
        const QString html = page.html;
        const qsizetype body = html.indexOf(S("<tbody>\n")), end = html.indexOf(S("</tbody>"));
        ASSERT_TRUE(body > 0 && end > body) << html.toStdString();
        EXPECT_EQ(html.count(S("<tbody>")), 1);
        const QString rows = html.mid(body, end - body);
        EXPECT_EQ(rows.count(S("<tr")), 3) << rows.toStdString();
        EXPECT_EQ(rows.count(S("<tr class=\"notice\">")), 1) << rows.toStdString();
        const QList<QStringList> table = tableOf(html, S("standings"));
        ASSERT_EQ(table.size(), 4) << html.toStdString();
        QStringList aliases;
        for (qsizetype r = 1; r < table.size(); ++r)
            aliases << table[r].value(0);
        aliases.sort();
        EXPECT_EQ(aliases, (QStringList{S("Amy"), S(kBoAlias), S("Zed")}));
        const qsizetype marked = rows.indexOf(S("<tr class=\"notice\">"));
        const QString mine = rows.mid(marked, rows.indexOf(S("</tr>"), marked) - marked);
        EXPECT_EQ(tableOf(S("<table id=\"t\">") + mine + S("</tr></table>"), S("t")).value(0).value(0), S(v.alias));
        places.insert(rows.left(marked).count(S("<tr")));
        // The rest of the page is the same for everyone but the viewer's names.
        QString unmarked = rows;
        unmarked.replace(S("<tr class=\"notice\">"), S("<tr>"));
        if (first.isEmpty())
            first = unmarked;
        EXPECT_EQ(unmarked, first) << v.alias;
    }
    EXPECT_EQ(places, (QSet<qsizetype>{0, 1, 2})) << "the viewers' rows stand first, in the middle and last";
}

// The league the pick pages show is kept by its version: a renamed team and
// a locked week show on the very next page.
class KeptLeague : public OnEachStore {};

TEST_P(KeptLeague, ARenamedTeamAndALockedWeekShowOnTheNextPage)
{
    if (IsSkipped() || HasFatalFailure())
        return;
    PlayerSite site({}, GetParam());
    WebClient zed(site.svc.server);
    site.logIn(zed, S("Zed"), S(kZedPassword));
    const QString week = S("/p/pooladmin/3/week/1");
    const WebClient::Page before = zed.get(week);
    ASSERT_EQ(before.status, 200);
    ASSERT_FALSE(before.html.contains(S("Renamed")));
    site.store.db->exec(S("UPDATE teams SET city = 'Renamed' WHERE team_id = 'MIA'"));
    EXPECT_TRUE(zed.get(week).html.contains(S("Renamed"))) << "the new team name at once";
    site.lockWeek(1, true);
    const WebClient::Page locked = zed.get(week);
    EXPECT_TRUE(locked.html.contains(S("id=\"weekLocked\""))) << locked.html.toStdString();
}

GV_ON_EACH_STORE(KeptLeague);

} // namespace
} // namespace gv::test
