// The week's pick page: what it shows, what a POST saves, the locks at
// kick-off and per week, the tie-breaker check and the "Pick all" buttons
// that work without JavaScript; every change reaches the history and waits
// for the program's GetNewPicks.

#include "player_site.h"

#include <QRegularExpression>
#include <QSqlQuery>
#include <gtest/gtest.h>

namespace gv::test {
namespace {

// The value of the checked radio button of a game on a page, "" when none.
QString checked(const QString &html, int game)
{
    // Both placeholders are %1, so arg() fills the game number into each. The input has to carry
    // id, name, value and checked in this order; markup in any other order reads as "".
    const QRegularExpression re(S(R"re(<input type="radio" id="g%1-\w+" name="g%1" value="([^"]*)" checked)re").arg(game));
    return re.match(html).captured(1);
}

bool disabled(const QString &html, int game)
{
    // True when a radio button of the game has disabled right after its value, with or without
    // checked in between.
    return QRegularExpression(S(R"re(name="g%1" value="[^"]*"( checked)? disabled)re").arg(game)).match(html).hasMatch();
}

QString savedMark(const QString &html, int game)
{
    // Finds the value of the radio button whose label holds a span of class "saved", i.e. the
    // stored pick; "" when none is marked.
    const QRegularExpression re(
        S(R"re(name="g%1" value="([^"]*)"[^>]*><span>[^<]*<span class="saved">)re").arg(game));
    return re.match(html).captured(1);
}

struct HistoryRow {
    QString oldTeam, newTeam, address;
};

// Reads the history of player 1 in week 1 of pooladmin's pool for one game, oldest first because
// it is ordered by id.
QList<HistoryRow> history(PlayerSite &site, int game)
{
    QList<HistoryRow> rows;
    QSqlQuery q = site.store.db->exec(S("SELECT old_team, new_team, address FROM pick_history WHERE admin_id = "
                                        "'pooladmin' AND player_id = 1 AND week = 1 AND game = ? ORDER BY id"),
                                      {game});
    while (q.next())
        rows << HistoryRow{q.value(0).toString(), q.value(1).toString(), q.value(2).toString()};
    return rows;
}

TEST(PickPage, AWeekIsShownPickedChangedAndHandedToTheProgram)
{
    PlayerSite site;
    WebClient zed(site.svc.server);
    site.logIn(zed, S("Zed"), S(kZedPassword));

    // The pool's link opens the current week: games in schedule order, the
    // kick-off in the pool's zone, favourite and spread, the tie-breaker.
    WebClient::Page p = zed.get(S("/p/pooladmin/3/"));
    ASSERT_EQ(p.status, 200);
    EXPECT_TRUE(p.html.contains(S("<h2 id=\"weekTitle\">Week 1</h2>")));
    // indexOf gives -1 for a missing game, so g1 > 0 also catches a missing first game, and the
    // chain checks schedule order.
    const qsizetype g1 = p.html.indexOf(S("id=\"game1\"")), g2 = p.html.indexOf(S("id=\"game2\"")),
                    g3 = p.html.indexOf(S("id=\"game3\""));
    EXPECT_TRUE(g1 > 0 && g1 < g2 && g2 < g3);
    EXPECT_TRUE(p.html.contains(S("<legend>Sun Sep 13, 1:00 PM ET</legend>"))) << p.html.toStdString();
    EXPECT_TRUE(p.html.contains(S("<legend>Sun Sep 13, 8:20 PM ET (tie-breaker game)</legend>")));
    EXPECT_TRUE(p.html.contains(S("Favourite: <strong>Miami Dolphins</strong> by 3.5")));
    EXPECT_TRUE(p.html.contains(S("<label for=\"tb\">")));
    EXPECT_TRUE(p.html.contains(S("min=\"0\" max=\"999\"")));
    EXPECT_EQ(checked(p.html, 1), QString());

    p = zed.post(S("/p/pooladmin/3/week/1"),
                 {{S("g1"), S("MIA")}, {S("g2"), S("NE")}, {S("g3"), S("KC")}, {S("tb"), S("45")}, {S("action"), S("save")}});
    ASSERT_EQ(p.status, 200) << p.html.toStdString();
    EXPECT_TRUE(p.html.contains(S("id=\"saved\""))) << p.html.toStdString();
    // Each game's pick has to be stored, shown as checked and marked as saved on the page that
    // answers the POST.
    for (const auto &[game, team] : {std::pair{1, "MIA"}, std::pair{2, "NE"}, std::pair{3, "KC"}}) {
        EXPECT_EQ(site.storedPick(1, 1, game), S(team));
        EXPECT_EQ(checked(p.html, game), S(team));
        EXPECT_EQ(savedMark(p.html, game), S(team));
    }
    // Game number 99 holds the tie-breaker total in the same store as the picks.
    EXPECT_EQ(site.storedPick(1, 1, 99), S("45"));
    EXPECT_TRUE(p.html.contains(S("id=\"tb\" name=\"tb\" type=\"number\" min=\"0\" max=\"999\" step=\"1\" "
                                  "inputmode=\"numeric\" value=\"45\"")));

    // A change: one game only, with its history.
    p = zed.post(S("/p/pooladmin/3/week/1"),
                 {{S("g1"), S("BUF")}, {S("g2"), S("NE")}, {S("g3"), S("KC")}, {S("tb"), S("45")}});
    EXPECT_EQ(site.storedPick(1, 1, 1), S("BUF"));
    EXPECT_TRUE(p.html.contains(S("Saved: Buffalo Bills at Miami Dolphins: Buffalo Bills; </p>"))) << p.html.toStdString();
    const QList<HistoryRow> h = history(site, 1);
    ASSERT_EQ(h.size(), 2);
    EXPECT_EQ(h[0].oldTeam, QString());
    EXPECT_EQ(h[0].newTeam, S("MIA"));
    EXPECT_EQ(h[1].oldTeam, S("MIA"));
    EXPECT_EQ(h[1].newTeam, S("BUF"));
    EXPECT_EQ(h[1].address, S("127.0.0.1"));
    EXPECT_EQ(history(site, 2).size(), 1) << "an unchanged pick writes no history";

    // The program gets them at its next synchronisation.
    const QueryBean fresh = site.svc.as(S("pooladmin"), S("secret"))->GetNewPicks(S("pooladmin"));
    QMap<int, QString> teams;
    for (int r = 0; r < fresh.rowCount(); ++r)
        teams[int(fresh.integer(r, 4))] = fresh.text(r, 5);
    EXPECT_EQ(teams, (QMap<int, QString>{{1, S("BUF")}, {2, S("NE")}, {3, S("KC")}, {99, S("45")}}));
}

TEST(PickPage, AGameLocksAtItsKickOffAndALockedWeekRefusesEveryChange)
{
    PlayerSite site;
    WebClient zed(site.svc.server);
    site.logIn(zed, S("Zed"), S(kZedPassword));
    zed.get(S("/p/pooladmin/3/week/1"));
    // g3 is not sent, so game 3 stays without a pick; the tie-breaker is 40.
    zed.post(S("/p/pooladmin/3/week/1"), {{S("g1"), S("MIA")}, {S("g2"), S("NE")}, {S("tb"), S("40")}});

    // One second before kick-off the game is open; at kick-off it is not.
    site.setClock(S("2026-09-13T16:59:59Z"));
    WebClient::Page p = zed.get(S("/p/pooladmin/3/week/1"));
    EXPECT_FALSE(disabled(p.html, 1));
    site.setClock(S("2026-09-13T17:00:00Z"));
    p = zed.get(S("/p/pooladmin/3/week/1"));
    EXPECT_TRUE(disabled(p.html, 1));
    // Game 2 kicks off later, so at game 1's kick-off it is still open.
    EXPECT_FALSE(disabled(p.html, 2));
    EXPECT_TRUE(p.html.contains(S("Kicked off: locked.")));

    // A POST for the started game is refused; the others are still saved.
    p = zed.post(S("/p/pooladmin/3/week/1"), {{S("g1"), S("BUF")}, {S("g2"), S("NYJ")}, {S("g3"), S("LV")}});
    EXPECT_EQ(p.status, 200);
    EXPECT_EQ(site.storedPick(1, 1, 1), S("MIA"));
    EXPECT_EQ(site.storedPick(1, 1, 2), S("NYJ"));
    EXPECT_EQ(site.storedPick(1, 1, 3), S("LV"));
    EXPECT_TRUE(p.html.contains(S("<li>Buffalo Bills at Miami Dolphins: it has kicked off, so the pick stays Miami "
                                  "Dolphins.</li>")))
        << p.html.toStdString();
    EXPECT_EQ(checked(p.html, 1), S("MIA")) << "the page shows what is stored";

    // The tie-breaker closes with its game.
    site.setClock(S("2026-09-14T00:20:00Z"));
    p = zed.post(S("/p/pooladmin/3/week/1"), {{S("tb"), S("51")}});
    EXPECT_EQ(site.storedPick(1, 1, 99), S("40"));
    EXPECT_TRUE(p.html.contains(S("Tie-breaker: its game has kicked off, so it stays 40.")));

    // The operator locks week 2 before any game: nothing of it changes.
    site.lockWeek(2, true);
    p = zed.get(S("/p/pooladmin/3/week/2"));
    EXPECT_TRUE(p.html.contains(S("id=\"weekLocked\"")));
    EXPECT_TRUE(disabled(p.html, 1) && disabled(p.html, 2));
    EXPECT_FALSE(p.html.contains(S("id=\"btnSave\""))) << "nothing left to save";
    p = zed.post(S("/p/pooladmin/3/week/2"), {{S("g1"), S("MIA")}});
    EXPECT_EQ(site.storedPick(1, 2, 1), QString());
    EXPECT_TRUE(p.html.contains(S("the week is locked")));
    // Unlocking the week makes the same POST save again.
    site.lockWeek(2, false);
    zed.post(S("/p/pooladmin/3/week/2"), {{S("g1"), S("MIA")}});
    EXPECT_EQ(site.storedPick(1, 2, 1), S("MIA"));
}

TEST(PickPage, TheTieBreakerIsAWholeNumberFrom0To999)
{
    PlayerSite site;
    WebClient zed(site.svc.server);
    site.logIn(zed, S("Zed"), S(kZedPassword));
    zed.get(S("/p/pooladmin/3/week/1"));
    struct Case {
        const char *sent;
        int status;
        const char *stored;
    };
    // Out of range, negative, fractional and non-numeric totals give 400. "007" is stored as 7. An
    // empty total changes nothing, so the 7 from the case before it stays.
    for (const Case &c : {Case{"1000", 400, ""}, Case{"-1", 400, ""}, Case{"4.5", 400, ""}, Case{"abc", 400, ""},
                          Case{"0", 200, "0"}, Case{"999", 200, "999"}, Case{"007", 200, "7"}, Case{"", 200, "7"}}) {
        SCOPED_TRACE(c.sent);
        const WebClient::Page p = zed.post(S("/p/pooladmin/3/week/1"), {{S("g1"), S("MIA")}, {S("tb"), S(c.sent)}});
        EXPECT_EQ(p.status, c.status);
        EXPECT_EQ(site.storedPick(1, 1, 99), S(c.stored));
        if (c.status == 400) {
            EXPECT_TRUE(p.html.contains(S("nothing was saved")));
            // The 400 cases come first, before any save of g1, so game 1 still has no pick when
            // they run. A 200 case moved in front of them would store MIA and make this check
            // fail.
            EXPECT_EQ(site.storedPick(1, 1, 1), QString()) << "the whole form is refused";
        }
    }
    // A team that does not play in the game is refused too.
    const WebClient::Page p = zed.post(S("/p/pooladmin/3/week/1"), {{S("g2"), S("MIA")}});
    EXPECT_EQ(p.status, 400);
    EXPECT_EQ(site.storedPick(1, 1, 2), QString());
}

TEST(PickPage, PickAllButtonsFillTheFormWithoutSavingAndLeaveLockedGamesAlone)
{
    PlayerSite site;
    WebClient zed(site.svc.server);
    site.logIn(zed, S("Zed"), S(kZedPassword));
    zed.get(S("/p/pooladmin/3/week/1"));
    zed.post(S("/p/pooladmin/3/week/1"), {{S("g1"), S("BUF")}});
    // Game 1 has kicked off with BUF stored, while games 2 and 3 are still open.
    site.setClock(S("2026-09-13T18:00:00Z"));

    // A "fill" POST only fills the form. Home teams go into the open games, the locked game keeps
    // its stored pick, and nothing is stored.
    WebClient::Page p = zed.post(S("/p/pooladmin/3/week/1"), {{S("fill"), S("home")}});
    ASSERT_EQ(p.status, 200);
    EXPECT_TRUE(p.html.contains(S("Not saved yet")));
    EXPECT_EQ(checked(p.html, 1), S("BUF")) << "game 1 has kicked off";
    EXPECT_EQ(checked(p.html, 2), S("NYJ"));
    EXPECT_EQ(checked(p.html, 3), S("KC"));
    EXPECT_EQ(site.storedPick(1, 1, 2), QString());

    // The favourites fill replaces the LV sent for game 3 with the favourite, and still stores
    // nothing.
    p = zed.post(S("/p/pooladmin/3/week/1"), {{S("fill"), S("favourites")}, {S("g3"), S("LV")}});
    EXPECT_EQ(checked(p.html, 2), S("NE"));
    EXPECT_EQ(checked(p.html, 3), S("KC"));
    EXPECT_EQ(site.storedPick(1, 1, 3), QString());

    // Saving the filled form is an ordinary save.
    p = zed.post(S("/p/pooladmin/3/week/1"), {{S("g2"), S("NE")}, {S("g3"), S("KC")}});
    EXPECT_EQ(site.storedPick(1, 1, 2), S("NE"));
    EXPECT_EQ(site.storedPick(1, 1, 3), S("KC"));
}

TEST(PickPage, APostWithoutTheFormsTokenChangesNothing)
{
    PlayerSite site;
    WebClient zed(site.svc.server);
    site.logIn(zed, S("Zed"), S(kZedPassword));
    // The false argument sends the POST without the form's token, so it is refused with 403.
    const WebClient::Page p = zed.post(S("/p/pooladmin/3/week/1"), {{S("g1"), S("MIA")}}, false);
    EXPECT_EQ(p.status, 403);
    EXPECT_EQ(site.storedPick(1, 1, 1), QString());
}

TEST(PickPage, TheDesktopsReceivedRulesHoldForWebPicks)
{
    PlayerSite site;
    const auto admin = site.svc.as(S("pooladmin"), S("secret"));
    WebClient zed(site.svc.server);
    site.logIn(zed, S("Zed"), S(kZedPassword));
    zed.get(S("/p/pooladmin/3/week/1"));
    zed.post(S("/p/pooladmin/3/week/1"), {{S("g1"), S("MIA")}});
    // The program has not taken it yet: its own older pick does not overwrite it.
    ASSERT_TRUE(admin->AddPlayerPicks(S("pooladmin,NFL,1,1,1,BUF,0,")));
    EXPECT_EQ(site.storedPick(1, 1, 1), S("MIA"));
    EXPECT_EQ(admin->GetNewPicks(S("pooladmin")).rowCount(), 1);
    // Once it has (the same team sent back), the administrator's value is the pick.
    ASSERT_TRUE(admin->AddPlayerPicks(S("pooladmin,NFL,1,1,1,MIA,0,")));
    EXPECT_EQ(admin->GetNewPicks(S("pooladmin")).rowCount(), 0);
    // After that the program's value wins, and the page marks BUF as saved.
    ASSERT_TRUE(admin->AddPlayerPicks(S("pooladmin,NFL,1,1,1,BUF,0,")));
    EXPECT_EQ(site.storedPick(1, 1, 1), S("BUF"));
    const WebClient::Page p = zed.get(S("/p/pooladmin/3/week/1"));
    EXPECT_EQ(savedMark(p.html, 1), S("BUF"));
}

} // namespace
} // namespace gv::test
