// What a player sees of the others (picks hidden until kick-off), the
// player's own page and password, and the administrator's pages about the
// players: who has not picked, a player's web password, the history.

#include "player_site.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

namespace gv::test {
namespace {

// The cells of the recap row of `alias`.
QStringList recapRow(const QString &html, const QString &alias)
{
    // The lazy match stops at the first </tr>, and DotMatchesEverythingOption lets a row run over
    // several lines. The first cell cannot contain '<', so the alias is compared in escaped form.
    static const QRegularExpression row(S("<tr[^>]*><td>([^<]*)</td>(.*?)</tr>"),
                                        QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression cell(S("<td>(.*?)</td>"));
    for (auto m = row.globalMatch(html); m.hasNext();) {
        const auto hit = m.next();
        if (hit.captured(1) != alias.toHtmlEscaped())
            continue;
        QStringList cells{hit.captured(1)};
        const QString rest = S("<td>") + hit.captured(2);
        for (auto c = cell.globalMatch(rest); c.hasNext();)
            cells << c.next().captured(1);
        return cells;
    }
    // An empty list means no row's first cell equals the escaped alias.
    return {};
}

TEST(RecapPage, AnotherPlayersPicksAndTheSharesAreHiddenUntilKickOff)
{
    PlayerSite site;
    WebClient zed(site.svc.server), amy(site.svc.server);
    site.logIn(zed, S("Zed"), S(kZedPassword));
    site.logIn(amy, S("Amy"), S(kAmyPassword));
    zed.get(S("/p/pooladmin/3/week/1"));
    zed.post(S("/p/pooladmin/3/week/1"), {{S("g1"), S("MIA")}, {S("g2"), S("NYJ")}, {S("g3"), S("KC")}, {S("tb"), S("41")}});
    amy.get(S("/p/pooladmin/3/week/1"));
    amy.post(S("/p/pooladmin/3/week/1"), {{S("g1"), S("BUF")}, {S("g2"), S("NE")}, {S("g3"), S("LV")}, {S("tb"), S("30")}});

    const QString hidden = S("<span class=\"hidden-pick\" title=\"Shown at kick-off\">&ndash;</span>");
    WebClient::Page p = amy.get(S("/p/pooladmin/3/recap/1"));
    ASSERT_EQ(p.status, 200);
    QStringList z = recapRow(p.html, S("Zed"));
    // The row has 11 cells; cells 7 to 10 are the three games and the tie-breaker.
    ASSERT_EQ(z.size(), 11) << p.html.toStdString();
    EXPECT_EQ(z.mid(7, 4), (QStringList{hidden, hidden, hidden, hidden}));
    EXPECT_EQ(recapRow(p.html, S("Amy")).mid(7, 4), (QStringList{S("BUF"), S("NE"), S("LV"), S("30")}))
        << "the player's own picks are always shown";
    // A share header ends in "%</th>", so its absence shows that no share is shown yet.
    EXPECT_FALSE(p.html.contains(S("%</th>"))) << "no pick share before kick-off";
    EXPECT_TRUE(p.html.contains(S("id=\"hiddenNote\"")));

    // Game 1 kicks off: its picks and shares are everyone's; the rest stay hidden.
    site.setClock(S("2026-09-13T17:00:00Z"));
    p = amy.get(S("/p/pooladmin/3/recap/1"));
    z = recapRow(p.html, S("Zed"));
    EXPECT_EQ(z.mid(7, 4), (QStringList{S("MIA"), hidden, hidden, hidden}));
    EXPECT_TRUE(p.html.contains(S("<th>BUF 50%</th>"))) << p.html.toStdString();
    EXPECT_TRUE(p.html.contains(S("<th>MIA* 50%</th>")));

    // After the last game everything is shown.
    site.setClock(S("2026-09-14T00:20:00Z"));
    z = recapRow(amy.get(S("/p/pooladmin/3/recap/1")).html, S("Zed"));
    EXPECT_EQ(z.mid(7, 4), (QStringList{S("MIA"), S("NYJ"), S("KC"), S("41")}));
}

TEST(MyPage, ShowsTheOwnPicksAndChangesThePasswordEndingOtherSessions)
{
    PlayerSite site;
    // Two sessions of the same player, so the password change can be seen ending the one that did
    // not make it.
    WebClient phone(site.svc.server), laptop(site.svc.server);
    site.logIn(phone, S("Zed"), S(kZedPassword));
    site.logIn(laptop, S("Zed"), S(kZedPassword));
    phone.get(S("/p/pooladmin/3/week/1"));
    phone.post(S("/p/pooladmin/3/week/1"), {{S("g1"), S("MIA")}, {S("tb"), S("33")}});
    WebClient::Page p = phone.get(S("/p/pooladmin/3/me"));
    EXPECT_TRUE(p.html.contains(S("<tr><td>Buffalo Bills at Miami Dolphins</td><td>Miami Dolphins</td></tr>")));
    // A game without a pick is listed as "(none)".
    EXPECT_TRUE(p.html.contains(S("<tr><td>New England Patriots at New York Jets</td><td>(none)</td></tr>")));
    EXPECT_TRUE(p.html.contains(S("<tr><td>Tie-breaker total</td><td>33</td></tr>")));

    struct Case {
        const char *current, *password, *again, *problem;
    };
    // Each case has a single fault: a wrong current password, a new one under 8 characters, or two
    // new passwords that differ. Each gets 400 and its own message.
    for (const Case &c : {Case{"wrong", "new-pass-99", "new-pass-99", "The current password is wrong."},
                          Case{kZedPassword, "short", "short", "at least 8 characters"},
                          Case{kZedPassword, "new-pass-99", "new-pass-98", "The two new passwords differ."}}) {
        SCOPED_TRACE(c.problem);
        p = phone.post(S("/p/pooladmin/3/me/password"),
                       {{S("current"), S(c.current)}, {S("password"), S(c.password)}, {S("password2"), S(c.again)}});
        EXPECT_EQ(p.status, 400);
        EXPECT_TRUE(p.html.contains(S(c.problem)));
    }
    p = phone.post(S("/p/pooladmin/3/me/password"),
                   {{S("current"), S(kZedPassword)}, {S("password"), S("new-pass-99")}, {S("password2"), S("new-pass-99")}});
    EXPECT_EQ(p.status, 200);
    EXPECT_TRUE(p.html.contains(S("Your password is changed.")));
    EXPECT_EQ(phone.get(S("/p/pooladmin/3/me")).status, 200) << "this session goes on";
    // The laptop's session ends when the password changes, so its next request lands on the login
    // page.
    EXPECT_EQ(laptop.get(S("/p/pooladmin/3/me")).url.path(), S("/login")) << "the other one has ended";

    WebClient again(site.svc.server);
    again.get(S("/login"));
    // The old password no longer logs in (401).
    EXPECT_EQ(again.post(S("/login"), {{S("admin"), S("pooladmin")}, {S("alias"), S("Zed")}, {S("password"), S(kZedPassword)}})
                  .status,
              401);
    site.logIn(again, S("Zed"), S("new-pass-99"));

    // The program's next synchronisation sends the same desktop password: the web one stays.
    ASSERT_TRUE(site.svc.as(S("pooladmin"), S("secret"))
                    ->AddPlayers2(S("pooladmin|Zed|1|Zulu|Zoe| | |zed@example.com|0|%1|").arg(S(kZedPassword))));
    WebClient later(site.svc.server);
    site.logIn(later, S("Zed"), S("new-pass-99"));
}

TEST(AdminPlayerPages, NotPickedListPasswordsAndHistory)
{
    PlayerSite site;
    WebClient zed(site.svc.server);
    site.logIn(zed, S("Zed"), S(kZedPassword));
    zed.get(S("/p/pooladmin/3/week/1"));
    // Zed picks all three games and then changes only game 1, so Zed has no game left without a
    // pick and is not listed.
    zed.post(S("/p/pooladmin/3/week/1"), {{S("g1"), S("MIA")}, {S("g2"), S("NE")}, {S("g3"), S("KC")}});
    zed.post(S("/p/pooladmin/3/week/1"), {{S("g1"), S("BUF")}});
    WebClient amy(site.svc.server);
    site.logIn(amy, S("Amy"), S(kAmyPassword));
    amy.get(S("/p/pooladmin/3/week/1"));
    amy.post(S("/p/pooladmin/3/week/1"), {{S("g2"), S("NE")}});

    WebClient admin(site.svc.server);
    // Without an administrator login, the pool page sends the client to /fplogin.
    EXPECT_EQ(admin.get(S("/fplogin/pools/3")).url.path(), S("/fplogin")) << "administrators only";
    admin.get(S("/fplogin"));
    admin.post(S("/fplogin/login"), {{S("id"), S("pooladmin")}, {S("password"), S("secret")}});
    WebClient::Page p = admin.get(S("/fplogin/pools/3"));
    ASSERT_EQ(p.status, 200) << p.html.toStdString();
    EXPECT_TRUE(p.html.contains(S("<h3>Not picked yet: Week 1</h3>")));
    // Amy picked only game 2, so 2 of the 3 games are still without her pick. Bo picked none, so 3
    // of 3.
    EXPECT_TRUE(p.html.contains(S("<tr><td>Amy</td><td>2 of 3</td><td>amy@example.com</td></tr>"))) << p.html.toStdString();
    // The alias appears HTML-escaped in the cell.
    EXPECT_TRUE(p.html.contains(S("<tr><td>Bo &lt;b&gt;&amp;&quot;\xF0\x9F\x98\x80</td><td>3 of 3</td><td></td></tr>")));
    EXPECT_FALSE(p.html.contains(S("<tr><td>Zed</td>")));
    // A pool number the administrator does not have gives 404.
    EXPECT_EQ(admin.get(S("/fplogin/pools/99")).status, 404);

    // Another account's pool of the same number is not this administrator's.
    WebClient theirs(site.svc.server);
    theirs.get(S("/fplogin"));
    theirs.post(S("/fplogin/login"), {{S("id"), S("other")}, {S("password"), S("other-pw")}});
    // Logged in as another account, pool 3 does not show this pool's players, and pool 4 gives
    // 404.
    EXPECT_FALSE(theirs.get(S("/fplogin/pools/3")).html.contains(S("Amy")));
    EXPECT_EQ(theirs.get(S("/fplogin/pools/4")).status, 404);

    // A web password set by the administrator.
    admin.get(S("/fplogin/pools/3"));
    // The same under-8-character rule as the player's own change gives 400.
    p = admin.post(S("/fplogin/pools/3/password"), {{S("player"), S("3")}, {S("password"), S("short")}});
    EXPECT_EQ(p.status, 400);
    p = admin.post(S("/fplogin/pools/3/password"), {{S("player"), S("3")}, {S("password"), S("set-by-admin")}});
    EXPECT_EQ(p.status, 200);
    EXPECT_TRUE(p.html.contains(S("The web password of Bo &lt;b&gt;&amp;&quot;\xF0\x9F\x98\x80 is set.")));
    // Player 1 is not in pool 4, so the request gives 404 instead of setting a password.
    EXPECT_EQ(admin.post(S("/fplogin/pools/4/password"), {{S("player"), S("1")}, {S("password"), S("set-by-admin")}}).status,
              404)
        << "Zed is not in pool 4";
    // Without the form's token (false), the request is refused with 403.
    p = admin.post(S("/fplogin/pools/3/password"), {{S("player"), S("2")}, {S("password"), S("x-long-enough")}}, false);
    EXPECT_EQ(p.status, 403);
    WebClient bo(site.svc.server);
    site.logIn(bo, S(kBoAlias), S("set-by-admin"));

    // The history: newest first, who, from where, old and new team.
    p = admin.get(S("/fplogin/history"));
    // The rows are newest first: Amy's pick, then Zed's change of game 1, then Zed's first pick of
    // game 1.
    const QList<QString> rows{
        S("<td>Amy</td><td>NFL</td><td>1</td><td>2</td><td></td><td>NE</td><td>127.0.0.1</td>"),
        S("<td>Zed</td><td>NFL</td><td>1</td><td>1</td><td>MIA</td><td>BUF</td><td>127.0.0.1</td>"),
        S("<td>Zed</td><td>NFL</td><td>1</td><td>1</td><td></td><td>MIA</td><td>127.0.0.1</td>")};
    qsizetype at = 0;
    for (const QString &r : rows) {
        // Each row has to be found after the one before it. max() keeps `at` from going back to -1
        // when a row is missing, so the next search still starts after the last row found.
        const qsizetype found = p.html.indexOf(r, at);
        EXPECT_GT(found, at) << r.toStdString() << "\n" << p.html.toStdString();
        at = std::max(at, found);
    }
}

} // namespace
} // namespace gv::test
