// The players' standings and recap pages give the desktop's numbers: a sample
// pool synchronised by the program, its league published from the same data
// file, and the pages compared cell by cell with the desktop's statistics
// and recap. A week picked on the web comes into the desktop's recap at the
// next synchronisation.

#include "service_fixture.h"
#include "web_client.h"

#include "engine/database.h"
#include "online/web_synch.h"
#include "program_context.h"
#include "sample_season.h"
#include "scoring/player_statistics.h"
#include "scoring/recap_sheet.h"
#include "scoring/statistics_sheet.h"
#include "support/test_env.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace gv::test {
namespace {

// Cuts or pads every row to `columns` cells, each trimmed; value() yields an empty cell past the
// end of a short row, so rows with hidden trailing columns compare equal to the table shown.
QList<QStringList> trimmed(const QList<QStringList> &rows, int columns)
{
    QList<QStringList> out;
    for (const QStringList &r : rows) {
        QStringList cells;
        for (int c = 0; c < columns; ++c)
            cells << r.value(c).trimmed();
        out << cells;
    }
    return out;
}

// Each test starts a service that reads its time from a file, builds a sample season in the
// desktop database, publishes its league to the service, synchronises the pool once and gives the
// season's first player a web password.
class WebScores : public ::testing::Test {
protected:
    // The service is pointed at the file `clock` in its folder, which setClock writes.
    WebScores()
        : svc({{S("service/clock_file"), S("clock")}})
        , m_dir(S("desktop"))
    {
        env.builder();
        season = buildSampleSeason(env.dm.db);
        // The pool gets the admin and password that synchronisation and the web login use, with
        // spreads switched on.
        env.dm.db.exec(S("UPDATE \"Pool\" SET \"PoolAdmin_ID\" = ?, \"Password\" = ?, \"UseSpreads\" = 1 "
                         "WHERE \"Pool_ID\" = ?"),
                       {S("pooladmin"), S("secret"), season.poolId});
        env.openTables(season.poolId, 1);
        env.globals.Version = S("1.0.0.1");
        env.ctx.serviceEndpoint = svc.server.endpoint();
        // The league is published from the data file, so the service's schedule and the desktop's
        // come from the same data.
        const ServerProcess::Result r = svc.server.run(
            {S("publish"), S("--from-database"), QDir::current().filePath(S("data/gridvale.db")), S("--league"), S("NFL")});
        EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
        // An ASSERT inside synchronise only leaves that helper, so the constructor goes on after a
        // failure, but the test still fails.
        synchronise();
        // The first player's alias is both the web login name and the key to that player's row in
        // the recaps.
        Statement st = env.dm.db.prepare(S("SELECT \"Alias\" FROM \"Players\" WHERE \"Player_ID\" = ?"));
        st.bind(1, season.firstPlayerId);
        EXPECT_TRUE(st.step());
        alias = st.column(0).toString();
        StoreBeside store(svc.server);
        store.pools->setWebPassword(S("pooladmin"), season.firstPlayerId, S("web-pass-1"));
    }

    void synchronise()
    {
        env.messages.expect(BoxKind::Information, S("Players and Player Picks Settings successfully updated"));
        ASSERT_TRUE(SynchronizePool(programContext(env, S("http://127.0.0.1/fplogin"), S("1.0.0.1"))));
    }

    void setClock(const char *iso)
    {
        // The file is truncated and rewritten, so each call replaces the service's time with the
        // given ISO UTC instant.
        QFile f(svc.server.folder() + S("/clock"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(iso);
    }

    void logIn(WebClient &web)
    {
        // The login page is fetched first so that its CSRF token goes with the login form.
        web.get(S("/login"));
        const WebClient::Page p = web.post(S("/login"), {{S("admin"), S("pooladmin")}, {S("pool"), QString::number(season.poolId)},
                                                         {S("alias"), alias}, {S("password"), S("web-pass-1")}});
        ASSERT_EQ(p.status, 200) << p.html.toStdString();
    }

    // With pool 7 and rest "standings" this gives "/p/pooladmin/7/standings".
    QString poolPath(const QString &rest) const { return S("/p/pooladmin/%1/%2").arg(season.poolId).arg(rest); }

    // The desktop's recap of a week, the cells it shows.
    QList<QStringList> desktopRecap(int week)
    {
        RecapOptions options;
        options.week = week;
        // The week's tables are opened before calculating, so the recap is built on that week's
        // data.
        env.openTables(season.poolId, week);
        const RecapSheet sheet = CalculateRecapStandings(env.dm, env.globals, options);
        QList<QStringList> rows;
        for (const QStringList &r : sheet.rows)
            rows << r;
        return trimmed(rows, sheet.shownColumnCount());
    }

    RunningService svc;
    CaseDirectory m_dir;
    TestEnv env;
    SeasonSummary season;
    QString alias;
};

TEST_F(WebScores, StandingsAndRecapsShowTheDesktopsNumbers)
{
    setClock("2099-01-01T00:00:00Z"); // every game has kicked off: nothing is hidden
    WebClient web(svc.server);
    logIn(web);

    // The overall standings are computed, ranked by the pool's current rules and laid out as the
    // grid the desktop shows.
    StatisticsRequest request;
    request.view = StatisticsView::Overall;
    PlayerRanking ranking = CalculatePlayerStatistics(env.dm, env.globals, request);
    const RankingRules rules = RankingRules::current(env.dm);
    RankPlayers(ranking.entries, rules);
    const StatisticsGrid grid = BuildStatisticsGrid(ranking, rules);
    const WebClient::Page standings = web.get(poolPath(S("standings")));
    ASSERT_EQ(standings.status, 200);
    const QList<QStringList> shown = tableOf(standings.html, S("standings"));
    // More than five rows keeps the comparison from passing on two empty or near-empty tables.
    ASSERT_GT(grid.rows.size(), 5);
    EXPECT_EQ(shown, trimmed(grid.rows, grid.columnCount()));

    for (int week : {1, 3, 4, 5}) {
        SCOPED_TRACE(week);
        const WebClient::Page recap = web.get(poolPath(S("recap/%1").arg(week)));
        ASSERT_EQ(recap.status, 200);
        EXPECT_EQ(tableOf(recap.html, S("recap")), desktopRecap(week));
    }
}

TEST_F(WebScores, AWeekPickedOnTheWebComesIntoTheDesktopsRecap)
{
    // An early clock, so the games of week 5 can still be picked; later the clock moves past every
    // kick-off.
    setClock("2026-09-01T00:00:00Z");
    WebClient web(svc.server);
    logIn(web);
    WebClient::Page p = web.get(poolPath(S("week/5")));
    ASSERT_EQ(p.status, 200);
    // Every home team, by the button, then saved.
    p = web.post(poolPath(S("week/5")), {{S("fill"), S("home")}});
    // Reads back each game's checked radio from the filled page: name="g3" value="NE" checked
    // becomes the field g3=NE.
    static const QRegularExpression choice(S(R"re(name="(g\d+)" value="([^"]*)" checked)re"));
    WebClient::Fields fields;
    for (auto m = choice.globalMatch(p.html); m.hasNext();) {
        const auto hit = m.next();
        fields << std::pair{hit.captured(1), hit.captured(2)};
    }
    ASSERT_GE(fields.size(), 14);
    // tb carries the tie-breaker total, which the recap shows right after the picks.
    fields << std::pair{S("tb"), S("44")};
    p = web.post(poolPath(S("week/5")), fields);
    ASSERT_TRUE(p.html.contains(S("id=\"saved\"")));

    // Synchronising brings the saved web picks into the desktop database.
    synchronise();
    const QList<QStringList> recap = desktopRecap(5);
    QStringList row;
    for (const QStringList &r : recap)
        if (r.value(0) == alias)
            row = r;
    ASSERT_FALSE(row.isEmpty()) << "the player has a row in the desktop's recap of week 5";
    Statement st = env.dm.db.prepare(S("SELECT \"HomeTeam\" FROM \"Schedule\" WHERE \"ScheduleType\" = 'NFL' AND "
                                       "\"Week\" = 5 ORDER BY \"Game\""));
    QStringList homes;
    while (st.step())
        homes << st.column(0).toString();
    // The recap row holds the picks from column 7 in game order, so they must equal the home
    // teams; the tie-breaker value follows right after them.
    EXPECT_EQ(row.mid(7, homes.size()), homes);
    EXPECT_EQ(row.value(7 + int(homes.size())), S("44"));

    // And the web shows the same sheet once the games are under way.
    setClock("2099-01-01T00:00:00Z");
    EXPECT_EQ(tableOf(web.get(poolPath(S("recap/5"))).html, S("recap")), recap);
}

TEST_F(WebScores, AWeekPickedInTheBrowserComesIntoTheDesktopsRecap)
{
    // Skipped unless a headless browser, its driver and Python are all installed.
    for (const char *needed : {"/usr/bin/chromium", "/usr/bin/chromedriver", "/usr/bin/python3"})
        if (!QFileInfo::exists(S(needed)))
            GTEST_SKIP() << needed << " is missing (scripts/setup installs it)";
    setClock("2026-09-01T00:00:00Z");
    QProcess browser;
    browser.setProcessChannelMode(QProcess::MergedChannels);
    // The script gets the service root, the pool's path, the player's alias and web password and
    // the week to pick, 6.
    browser.start(S("/usr/bin/python3"), {S(GV_PLAYER_BROWSER_SCRIPT), S("--home-picks"),
                                          svc.server.url(QString()).toString(), poolPath(QString()), alias,
                                          S("web-pass-1"), S("6")});
    // Waits up to 120 seconds for the browser run to end.
    ASSERT_TRUE(browser.waitForFinished(120000));
    const QString out = QString::fromUtf8(browser.readAll());
    ASSERT_EQ(browser.exitCode(), 0) << out.toStdString();
    EXPECT_TRUE(out.contains(S("filled: Not saved yet"))) << out.toStdString();
    EXPECT_TRUE(out.contains(S("saved games: 15\n"))) << "14 games and the tie-breaker: " << out.toStdString();

    synchronise();
    Statement st = env.dm.db.prepare(S("SELECT \"HomeTeam\" FROM \"Schedule\" WHERE \"ScheduleType\" = 'NFL' AND "
                                       "\"Week\" = 6 ORDER BY \"Game\""));
    QStringList homes;
    while (st.step())
        homes << st.column(0).toString();
    ASSERT_EQ(homes.size(), 14);
    QStringList row;
    for (const QStringList &r : desktopRecap(6))
        if (r.value(0) == alias)
            row = r;
    // 14 home teams plus the tie-breaker 44 make the 15 cells from column 7.
    EXPECT_EQ(row.mid(7, 15), homes + QStringList{S("44")});
}

} // namespace
} // namespace gv::test
