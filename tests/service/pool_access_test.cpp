// What a pool page's request is let into: the session and the pool it names
// are looked up in one read, and each way of not being let in keeps its own
// answer (the log-in page for no live session, "Not found." for a pool that
// is not the player's), on either database.

#include "player_site.h"

#include <QUrlQuery>
#include <gtest/gtest.h>

namespace gv::test {
namespace {

class PoolAccessPages : public OnEachStore {};

// Whether `page` is the log-in page asked for pool 3 of pooladmin.
void expectLogInForPool(const WebClient::Page &page)
{
    EXPECT_EQ(page.status, 200);
    EXPECT_EQ(page.url.path(), S("/login"));
    const QUrlQuery q(page.url);
    EXPECT_EQ(q.queryItemValue(S("admin")), S("pooladmin"));
    EXPECT_EQ(q.queryItemValue(S("pool")), S("3"));
}

TEST_P(PoolAccessPages, EachWayOfNotBeingLetInKeepsItsAnswer)
{
    PlayerSite site({}, GetParam());
    WebClient zed(site.svc.server), amy(site.svc.server);
    site.logIn(zed, S("Zed"), S(kZedPassword));
    site.logIn(amy, S("Amy"), S(kAmyPassword));

    // The player's own pool, on each of its pages.
    for (const char *path : {"/p/pooladmin/3/", "/p/pooladmin/3/week/1", "/p/pooladmin/3/standings",
                             "/p/pooladmin/3/recap/1"}) {
        const WebClient::Page p = zed.get(S(path));
        EXPECT_EQ(p.status, 200) << path;
        EXPECT_TRUE(p.html.contains(S("<span id=\"player\">Zed</span>"))) << path;
    }
    EXPECT_TRUE(amy.get(S("/p/pooladmin/4/")).html.contains(S("<span id=\"player\">Amy</span>")));

    // A pool that is not the player's: another of the account, another
    // account's pool of the same number, none, a number beyond any pool's.
    for (const char *path : {"/p/pooladmin/4/", "/p/other/3/", "/p/pooladmin/99/standings",
                             "/p/pooladmin/99999999999999999999/"}) {
        const WebClient::Page p = zed.get(S(path));
        EXPECT_EQ(p.status, 404) << path;
        EXPECT_EQ(p.html, S("Not found.\n")) << path;
    }

    // No session, or a token that opens none: the log-in page for the pool.
    WebClient stranger(site.svc.server);
    expectLogInForPool(stranger.get(S("/p/pooladmin/3/standings")));

    // A session that has expired, and one whose player the program no
    // longer sends, open nothing; the other player's session goes on.
    site.store.db->exec(S("UPDATE sessions SET expires_at = ? WHERE kind = 'player' AND admin_id = 'pooladmin' "
                          "AND player_id = 1"),
                        {S("2000-01-01T00:00:00Z")});
    expectLogInForPool(zed.get(S("/p/pooladmin/3/week/1")));
    EXPECT_EQ(amy.get(S("/p/pooladmin/3/")).status, 200);
    site.store.db->exec(S("UPDATE players SET removed = 1 WHERE admin_id = 'pooladmin' AND player_id = 2"));
    expectLogInForPool(amy.get(S("/p/pooladmin/3/")));
}

GV_ON_EACH_STORE(PoolAccessPages);

} // namespace
} // namespace gv::test
