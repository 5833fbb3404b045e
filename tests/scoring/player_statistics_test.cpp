/*
 * Checks CalculatePlayerStatistics on a three-week schedule of eight teams. It covers weekly and
 * overall records, tie-breaker margins, pick counts and the still-alive state of each active pool
 * member. It then checks the order RankPlayers gives and the grid and text built from a ranking.
 * The fixture marks one member inactive and adds a non-member, and the tests expect both to be
 * left out. picks() writes one player's picks for a week, game by game. Each test opens the tables
 * on the pool and week it asks about before calculating.
 */
#include "data/program_state.h"
#include "engine/errors.h"
#include "scoring/player_statistics.h"
#include "scoring/statistics_sheet.h"
#include "support/test_env.h"

#include "text_printer.h"

#include <gtest/gtest.h>

using namespace gv;

namespace {

const QString kNfl = QStringLiteral("NFL");

QString T(int n)
{
    return QStringLiteral("T%1").arg(n);
}

// Week 1 is a preseason week; weeks 2 and 3 are regular. Each week has four
// games, game 4 the tie-breaker game. Week 2 is fully played: T1 beats T2,
// T4 beats T3, T5 and T6 draw, T7 beats T8 31-17 (combined 48). Week 3 has
// its game 4 still to play.
class PlayerStatisticsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto &b = env.builder();
        b.scheduleType(kNfl, QStringLiteral("Pro"));
        for (int t = 1; t <= 8; ++t)
            b.team(kNfl, T(t), QStringLiteral("City %1").arg(t), QStringLiteral("Team %1").arg(t));
        b.week(kNfl, 1, QStringLiteral("Preseason"), true, 4);
        b.week(kNfl, 2, QStringLiteral("Week 2"), false, 4);
        b.week(kNfl, 3, QStringLiteral("Week 3"), false, 4);
        for (int w = 1; w <= 3; ++w) {
            // The arguments run away team, home team, away score, home score, so game 1 ends T1
            // 20, T2 10.
            b.game(kNfl, w, 1, T(2), T(1), QDateTime(), 10, 20);
            b.game(kNfl, w, 2, T(4), T(3), QDateTime(), 17, 14);
            b.game(kNfl, w, 3, T(6), T(5), QDateTime(), 10, 10);
            // Week 3's tie-breaker game gets no scores and stays unplayed.
            if (w == 3)
                b.game(kNfl, w, 4, T(8), T(7));
            else
                b.game(kNfl, w, 4, T(8), T(7), QDateTime(), 17, 31);
        }
        // Spreads are off, so records follow the final scores alone.
        pool = b.pool(QStringLiteral("Friday Picks"), kNfl, {{QStringLiteral("UseSpreads"), false}});
        ace = member("Ace");
        bo = member("Bo");
        eve = member("Eve");
        const int cy = member("Cy");
        // Cy has a pick but is inactive; three entries are expected, so Cy is not among them.
        env.dm.db.exec(QStringLiteral("UPDATE \"Players\" SET \"Inactive\" = 1 WHERE \"Player_ID\" = ?"), {cy});
        b.player(QStringLiteral("Outsider")); // in no pool
        b.pick(kNfl, cy, 2, 1, T(1));
    }

    int member(const char *alias)
    {
        const int id = env.builder().player(QString::fromUtf8(alias));
        env.builder().member(pool, id);
        return id;
    }

    // teams has one entry per game from game 1. A 0 skips that game but still advances the number,
    // so {1, 4, 0, 8} picks games 1, 2 and 4. A negative tieBreaker writes none.
    void picks(int player, int week, std::initializer_list<int> teams, int tieBreaker = -1)
    {
        int game = 1;
        for (int t : teams) {
            if (t > 0)
                env.builder().pick(kNfl, player, week, game, T(t));
            ++game;
        }
        if (tieBreaker >= 0)
            env.builder().tieBreakerPick(kNfl, player, week, tieBreaker);
    }

    PlayerRanking calculate(StatisticsView view, int week, bool includePreseason = false)
    {
        env.openTables(pool, week);
        return CalculatePlayerStatistics(env.dm, env.globals, {view, week, includePreseason});
    }

    test::TestEnv env;
    int pool = 0;
    int ace = 0, bo = 0, eve = 0;
};

TEST_F(PlayerStatisticsTest, WeeklyEntriesOfActiveMembersInAliasOrder)
{
    picks(ace, 2, {1, 3, 5, 7}, 50); // win, loss, tie, win; 50 against 48
    picks(bo, 2, {1, 4, 0, 8}, 44);  // win, win, -, loss; 44 against 48
    PlayerRanking r = calculate(StatisticsView::Weekly, 2);
    ASSERT_EQ(r.entries.size(), 3u);
    const RankingEntry &a = r.entries[0];
    EXPECT_EQ(a.alias, QStringLiteral("Ace"));
    EXPECT_EQ(a.rank, QStringLiteral("1"));
    EXPECT_EQ(a.record, QStringLiteral("2-1-1"));
    EXPECT_EQ(a.wins, 2);
    EXPECT_EQ(a.margin, 2);
    // The percentage is wins over all decided games, ties included: 2 of 4 gives 0.50, and Bo's 2
    // of 3 gives 0.67.
    EXPECT_EQ(a.percentage, QStringLiteral("0.50"));
    EXPECT_EQ(a.picked, 4);
    const RankingEntry &b = r.entries[1];
    EXPECT_EQ(b.record, QStringLiteral("2-1-0"));
    EXPECT_EQ(b.margin, -4);
    EXPECT_EQ(b.percentage, QStringLiteral("0.67"));
    EXPECT_EQ(b.picked, 3);
    const RankingEntry &e = r.entries[2];
    EXPECT_EQ(e.alias, QStringLiteral("Eve"));
    EXPECT_EQ(e.record, QStringLiteral("0-0-0"));
    EXPECT_EQ(e.percentage, QStringLiteral("0.00"));
    EXPECT_EQ(e.picked, 0);
    // maxWins is the best win count among the entries: Ace and Bo both have 2.
    EXPECT_EQ(r.maxWins, 2);
    // Every week 2 game is played, so the week is not alive, and the flag is also copied to
    // ProgramState.
    EXPECT_FALSE(r.stillAlive);
    EXPECT_FALSE(env.globals.StillAlive);

    // The entries come out in alias order; only RankPlayers reorders them.
    RankPlayers(r.entries, RankingRules::current(env.dm));
    EXPECT_EQ(r.entries[0].alias, QStringLiteral("Bo")) << "under by 4 beats over by 2 without going over";
}

TEST_F(PlayerStatisticsTest, MarginIsZeroWithoutTieBreakerPool)
{
    // With the pool's tie-breaker off, the margin is 0 although Ace picked 50.
    env.dm.db.exec(QStringLiteral("UPDATE \"Pool\" SET \"UseTieBreaker\" = 0"));
    picks(ace, 2, {1, 3, 5, 7}, 50);
    const PlayerRanking r = calculate(StatisticsView::Weekly, 2);
    EXPECT_EQ(r.entries[0].margin, 0);
    EXPECT_EQ(r.entries[0].picked, 4);
}

TEST_F(PlayerStatisticsTest, OneUnplayedGameKeepsTheWeekAlive)
{
    picks(ace, 3, {1, 3, 5, 7}, 50);
    picks(eve, 3, {2, 4, 6, 8}, 40);
    PlayerRanking r = calculate(StatisticsView::Weekly, 3);
    EXPECT_TRUE(r.stillAlive);
    EXPECT_TRUE(env.globals.StillAlive);
    // remainingPick is the team picked in the unplayed game. Eve's entry sits at index 2 because
    // entries are in alias order.
    EXPECT_EQ(r.entries[0].remainingPick, T(7));
    EXPECT_EQ(r.entries[2].remainingPick, T(8));
    EXPECT_EQ(r.entries[0].record, QStringLiteral("1-1-1")) << "the unplayed game is not counted";
    EXPECT_EQ(r.entries[0].picked, 4);
    EXPECT_EQ(r.entries[0].margin, 50) << "an unplayed tie-breaker game counts 0";

    // The last active player in alias order decides: Eve without picks.
    env.dm.db.exec(QStringLiteral("DELETE FROM \"Picks\" WHERE \"Player_ID\" = ?"), {eve});
    r = calculate(StatisticsView::Weekly, 3);
    EXPECT_FALSE(r.stillAlive);
}

TEST_F(PlayerStatisticsTest, OverallSumsTheSeasonAndLeavesPreseasonOut)
{
    picks(ace, 1, {1, 4, 5, 7}, 40); // preseason: 3-0-1, 40 against 48
    picks(ace, 2, {2, 3, 6, 8}, 45); // 0-3-1, 45 against 48
    picks(ace, 3, {1, 4, 5, 7}, 30); // 2-0-1, game 4 unplayed: 30 against 0
    PlayerRanking r = calculate(StatisticsView::Overall, 2);
    EXPECT_EQ(r.entries[0].record, QStringLiteral("2-3-2"));
    // The overall margin is picked totals minus actual totals: 75 - 48 = 27, with the unplayed
    // game counting 0.
    EXPECT_EQ(r.entries[0].margin, (45 + 30) - (48 + 0));
    EXPECT_EQ(r.entries[0].picked, 8);
    EXPECT_EQ(r.entries[0].remainingPick, QString()) << "the overall view keeps no remaining pick";
    EXPECT_FALSE(r.stillAlive);

    // Including preseason adds week 1's 3-0-1, giving 5-3-3 and a percentage of 5 of 11, which
    // shows as 0.45.
    r = calculate(StatisticsView::Overall, 2, true);
    EXPECT_EQ(r.entries[0].record, QStringLiteral("5-3-3"));
    EXPECT_EQ(r.entries[0].margin, (40 + 45 + 30) - (48 + 48 + 0));
    EXPECT_EQ(r.entries[0].picked, 12);
    EXPECT_EQ(r.entries[0].percentage, QStringLiteral("0.45"));
}

TEST_F(PlayerStatisticsTest, TieBreakerPickThatIsNoNumberStopsTheCalculation)
{
    picks(ace, 2, {1, 3, 5, 7});
    // Game 99 holds the tie-breaker pick as text. "4x" is no integer, so TieBreakerPoints'
    // UserError reaches the caller.
    env.builder().pick(kNfl, ace, 2, 99, QStringLiteral("4x"));
    env.openTables(pool, 2);
    EXPECT_THROW(CalculatePlayerStatistics(env.dm, env.globals, {StatisticsView::Weekly, 2, false}), UserError);
}

TEST_F(PlayerStatisticsTest, GridAndTextOfTheRanking)
{
    picks(ace, 2, {1, 3, 5, 7}, 50);
    picks(bo, 2, {1, 4, 0, 8}, 44);
    PlayerRanking r = calculate(StatisticsView::Weekly, 2);
    const RankingRules rules = RankingRules::current(env.dm);
    RankPlayers(r.entries, rules);
    const StatisticsGrid grid = BuildStatisticsGrid(r, rules);
    // One header row plus one row per entry.
    ASSERT_EQ(grid.rows.size(), 4);
    EXPECT_EQ(grid.rows[0], (QStringList{QStringLiteral("Player"), QStringLiteral("Rank"), QStringLiteral("Record"),
                                         QStringLiteral("Points"), QStringLiteral("Percentage"),
                                         QStringLiteral("# Picked")}));
    EXPECT_EQ(grid.rows[1], (QStringList{QStringLiteral("Bo"), QStringLiteral("1"), QStringLiteral("2-1-0"),
                                         QStringLiteral("-4"), QStringLiteral("0.67"), QStringLiteral("3")}));
    // The text lines are the title with the schedule type in parentheses, the week title and a
    // blank line. The heading follows at index 3, the dashes at 4, then one line per grid row.
    const QStringList text = BuildStatisticsText(QStringLiteral("Friday Picks"), kNfl, QStringLiteral("Week 2"), grid);
    EXPECT_EQ(text.mid(0, 3), (QStringList{QStringLiteral("Friday Picks (NFL)"), QStringLiteral("Week 2"), QString()}));
    // The player column is 20 wide (19 dashes and a space); every other column is 12 wide (ten
    // dashes and two spaces).
    EXPECT_EQ(text[4], QStringLiteral("-------------------") + QStringLiteral(" ") +
                           QStringLiteral("----------  ").repeated(5));
    // Each cell is padded to its column width, trailing spaces included.
    EXPECT_EQ(text[5], QStringLiteral("Bo") + QString(18, QLatin1Char(' ')) + QStringLiteral("1           ") +
                           QStringLiteral("2-1-0       -4          0.67        3           "));
}

TEST(StatisticsGrid, PointsHeadingFollowsThePool)
{
    // A false first value gives no heading at all. "M" with both values true gives Margin, while
    // "C" or an empty value gives Points.
    EXPECT_EQ(PointsHeading({true, true, QStringLiteral("M")}), QStringLiteral("Margin"));
    EXPECT_EQ(PointsHeading({true, false, QStringLiteral("C")}), QStringLiteral("Points"));
    EXPECT_EQ(PointsHeading({true, false, QString()}), QStringLiteral("Points"));
    EXPECT_EQ(PointsHeading({false, true, QStringLiteral("M")}), QString());
}

TEST(StatisticsGrid, EmptyTableKeepsOneBlankRowAndStillAliveAddsNeeds)
{
    PlayerRanking empty;
    const RankingRules rules{false, false, QStringLiteral("C")};
    // Without entries, the grid still keeps the header and one row of six empty cells.
    StatisticsGrid grid = BuildStatisticsGrid(empty, rules);
    ASSERT_EQ(grid.rows.size(), 2);
    EXPECT_EQ(grid.rows[1], QStringList(6, QString()));

    PlayerRanking alive;
    // A still-alive ranking adds a seventh column headed Needs.
    alive.stillAlive = true;
    alive.maxWins = 3;
    RankingEntry e;
    e.alias = QStringLiteral("Ace");
    e.wins = 3;
    e.remainingPick = QStringLiteral("NE");
    alive.entries.push_back(e);
    grid = BuildStatisticsGrid(alive, rules);
    EXPECT_EQ(grid.columnCount(), 7);
    EXPECT_EQ(grid.rows[0].value(6), QStringLiteral("Needs"));
    EXPECT_EQ(grid.rows[1].value(3), QString()) << "no margin without a tie-breaker";
    // Ace's 3 wins equal maxWins of 3 with a pick still to play, which reads Won outright.
    EXPECT_EQ(grid.rows[1].value(6), QStringLiteral("Won outright"));
}

} // namespace
