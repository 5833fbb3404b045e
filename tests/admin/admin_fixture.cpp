/*
 * Seeds the admin tests' season through the environment's builder and counts table rows with SQL
 * for the tests' assertions.
 */
#include "admin_fixture.h"

#include "engine/database.h"

namespace gv::test {

void AdminTest::seed(bool openNow)
{
    LeagueBuilder &b = env.builder();
    b.scheduleType(S("NFL"), S("Pro Football")).scheduleType(S("NCAA"), S("College Football"));
    b.week(S("NFL"), 1, S("Week 1")).week(S("NFL"), 2, S("Week 2")).week(S("NCAA"), 1, S("Game Week 1"));
    for (const char *t : {"MET", "HAR", "LNG", "BAY"})
        b.team(S("NFL"), S(t), S(t) + S(" City"), S("Team"));
    // Two week-1 games get null dates and final scores; the week-2 game has no score.
    b.game(S("NFL"), 1, 1, S("HAR"), S("MET"), QDateTime(), 17, 24);
    b.game(S("NFL"), 1, 2, S("LNG"), S("BAY"), QDateTime(), 30, 10);
    b.game(S("NFL"), 2, 1, S("MET"), S("HAR"));

    friday = b.pool(S("Friday Picks"), S("NFL"), {{S("PoolFee"), 10}, {S("UseSpreads"), false}});
    sunday = b.pool(S("Sunday Pool"), S("NFL"),
                    {{S("PoolFee"), 12.5}, {S("PoolAdmin_ID"), S("adm")}, {S("Password"), S("secret")},
                     {S("TimeZone"), S("P")}});
    college = b.pool(S("College Pool"), S("NCAA"));

    ann = b.player(S("Ann"), S("Lee"), S("Ann"),
                   {{S("Phone"), S("(555)123-4567")}, {S("Email"), S("ann@example.com")}, {S("password"), S("pw1")}});
    bob = b.player(S("Bob"), S("Marsh"), S("Bob"));
    cal = b.player(S("Cal"), S("Ray"), S("Cal"), {{S("Inactive"), true}});
    dee = b.player(S("Dee"), S("Fox"), S("Dee"));
    b.member(friday, ann).member(friday, bob).member(friday, cal);
    b.member(sunday, ann).member(sunday, dee);
    b.member(college, bob);

    // Picks are given by schedule type, player, week and game number; the two NCAA picks name
    // teams that were never added.
    b.pick(S("NFL"), ann, 1, 1, S("MET")).pick(S("NFL"), ann, 1, 2, S("BAY")).pick(S("NFL"), ann, 2, 1, S("MET"));
    b.pick(S("NFL"), bob, 1, 1, S("MET")).pick(S("NFL"), bob, 1, 2, S("LNG"));
    b.pick(S("NCAA"), ann, 1, 1, S("XU")).pick(S("NCAA"), ann, 1, 2, S("YU"));
    // seed(false) skips opening the Friday pool, so a test can choose the pool and week with
    // open().
    if (openNow)
        open(friday);
}

int AdminTest::count(const char *table, const char *where, const QVariantList &values)
{
    // The table name is double-quoted as an SQL identifier while `where` is pasted in as written;
    // its ? placeholders take `values` in order.
    Statement st = env.dm.db.prepare(S("SELECT count(*) FROM \"") + S(table) + S("\" WHERE ") + S(where));
    st.bindAll(values);
    st.step();
    // count(*) is read as a 64-bit column and narrowed to int.
    return int(st.columnInt64(0));
}

} // namespace gv::test
