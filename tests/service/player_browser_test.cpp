// The players' pages in headless Chromium against a real server: a week
// picked and changed, a game locking at its kick-off, another player's picks
// hidden until then, the administrator's not-picked list; the page at 360 px
// without sideways scrolling, every control labelled, the focus visible.

#include "player_site.h"

#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace gv::test {
namespace {

// Reports the first of the three programs the browser run needs that is absent: its path goes into
// `what`, which must not be null, and true is returned; false means all three exist.
bool browserMissing(std::string *what)
{
    for (const char *needed : {"/usr/bin/chromium", "/usr/bin/chromedriver", "/usr/bin/python3"})
        if (!QFileInfo::exists(S(needed))) {
            *what = needed;
            return true;
        }
    return false;
}

// The Python script drives headless Chromium through the players' pages and prints one line per
// finding; the test then checks the printed lines, the picks left in the database and the two
// screenshots.
TEST(PlayerBrowser, PicksAWeekSeesALockAtKickOffHiddenPicksAndTheNotPickedList)
{
    std::string missing;
    // Without them the test is skipped rather than failed.
    if (browserMissing(&missing))
        GTEST_SKIP() << missing << " is missing (scripts/setup installs it)";
    PlayerSite site;
    QTemporaryDir shots;
    // GV_GUIDE_IMAGES=docs/guide/images renews the guide's two pictures of the page.
    const QString folder = qEnvironmentVariableIsSet("GV_GUIDE_IMAGES") ? qEnvironmentVariable("GV_GUIDE_IMAGES")
                                                                         : shots.path();
    QProcess browser;
    // Merged channels put the script's errors into the same text that is printed when a check
    // fails.
    browser.setProcessChannelMode(QProcess::MergedChannels);
    // The script gets the server's base URL, the path of the clock file the service reads its time
    // from (so it can move the time to a kick-off), and the folder for its two screenshots.
    browser.start(S("/usr/bin/python3"), {S(GV_PLAYER_BROWSER_SCRIPT), site.svc.server.url(QString()).toString(),
                                          site.svc.server.folder() + S("/clock"), folder});
    // Three minutes for the whole browser run.
    ASSERT_TRUE(browser.waitForFinished(180000));
    const QString out = QString::fromUtf8(browser.readAll());
    ASSERT_EQ(browser.exitCode(), 0) << out.toStdString();
    const QStringList expected{
        S("page: /p/pooladmin/3/"),
        S("week: Week 1"),
        S("unlabelled: none"),
        S("saved: Saved: Buffalo Bills at Miami Dolphins: Miami Dolphins; New England Patriots at New York Jets: New "
          "England Patriots; Las <Vegas> \"Raiders\" & Co \xF0\x9F\x8F\x88 at Kansas City Chiefs: Kansas City Chiefs; "
          "Tie-breaker: 45;"),
        S("picks: MIA NE KC 45"),
        S("changed: Saved: Buffalo Bills at Miami Dolphins: Buffalo Bills;"),
        S("focus outline: solid 3px"),
        S("360 wide: fits"),
        S("refused: Buffalo Bills at Miami Dolphins: it has kicked off, so the pick stays Buffalo Bills."),
        S("saved after kick-off: Saved: New England Patriots at New York Jets: New York Jets;"),
        S("game 1 disabled: True game 2 disabled: False"),
        S("after logout: /login"),
        S("recap at 17:00: BUF|\u2013|\u2013|\u2013"),
        S("recap after the last kick-off: BUF|NYJ|KC|45"),
        S("not picked: Amy|2 of 2|amy@example.com"),
        S("not picked: Bo <b>&\"\xF0\x9F\x98\x80|2 of 2|"),
        S("not picked: Zed|2 of 2|zed@example.com"),
    };
    // Each expected line must be followed by a newline in the output, so a printed line that
    // carries extra text after it does not pass.
    for (const QString &line : expected)
        EXPECT_TRUE(out.contains(line + S("\n"))) << line.toStdString() << "\n--- the browser said:\n" << out.toStdString();
    // The database must hold the changed pick of game 1 for player 1, Zed, and the game-2 pick
    // saved after game 1 kicked off.
    EXPECT_EQ(site.storedPick(1, 1, 1), S("BUF"));
    EXPECT_EQ(site.storedPick(1, 1, 2), S("NYJ"));

    // A missing screenshot loads as a null image of width 0, so these checks also prove both files
    // were written.
    const QImage phone(folder + S("/web_picks_phone.png")), desk(folder + S("/web_picks.png"));
    EXPECT_EQ(phone.width(), 360);
    EXPECT_EQ(desk.width(), 1280);
}

} // namespace
} // namespace gv::test
