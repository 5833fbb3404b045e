/*
 * Tests PlayerSeasonRecord, which turns one player's picks into a wins-losses text (with a ties
 * part when there are ties) and leaves his total wins, tie-breaker points and possible tie-breaker
 * points in the ProgramState globals. Each case builds schedule types, weeks, games and picks
 * through the test environment's builder, opens the tables on a pool of the NFL schedule type,
 * then asks for the record through the record helper. That helper runs the calculation twice, once
 * on the store and once on a snapshot from ReadScoringSnapshot, and requires equal text and
 * globals. seasonRecordText, the formatting step, is checked separately at the end.
 */
#include "data/program_state.h"
#include "scoring/snapshot_reader.h"
#include "scoring/season_record.h"
#include "support/test_env.h"

#include "engine/errors.h"

#include <gtest/gtest.h>

using namespace gv;

namespace {

// Schedule type id shared by every week, game, pick and pool the fixture builds.
const QString kNfl = QStringLiteral("NFL");

// Team ids are "T" plus a number; game g pairs away T(2g) with home T(2g-1), so team(1) is game
// 1's home team and team(31) is game 16's.
QString team(int n)
{
    return QStringLiteral("T%1").arg(n);
}

// NFL weeks of 16 games each, game g played by away T(2g) at home T(2g-1); the
// home team wins every game 20-10 unless a week says otherwise. The last game of
// each week is its tie-breaker game.
class SeasonRecordTest : public ::testing::Test {
protected:
    // Two schedule types let a test place NCAA games that must not count; two players let a test
    // check that one player's picks stay out of the other's record.
    void SetUp() override
    {
        auto &b = env.builder();
        b.scheduleType(kNfl, QStringLiteral("Pro"));
        b.scheduleType(QStringLiteral("NCAA"), QStringLiteral("College"));
        player = b.player(QStringLiteral("Ace"));
        other = b.player(QStringLiteral("Blitz"));
    }

    // Passing 16 to the builder's week makes game 16 the tie-breaker game, as the class comment
    // says. home=0 and away=0 give 0-0 games, which the tests treat as unplayed.
    void week(int w, bool preseason = false, int home = 20, int away = 10)
    {
        auto &b = env.builder();
        b.week(kNfl, w, QStringLiteral("Week %1").arg(w), preseason, 16);
        for (int g = 1; g <= 16; ++g)
            b.game(kNfl, w, g, team(2 * g), team(2 * g - 1), QDateTime(), away, home);
    }

    // Picks the home team (a win when played) of games 1..wins and the away team
    // of the next `losses` games of week w.
    void picks(int w, int wins, int losses, int first = 1)
    {
        auto &b = env.builder();
        // The home team T(2g-1) wins with the default 20-10 score, so each of these picks is a
        // win.
        for (int g = first; g < first + wins; ++g)
            b.pick(kNfl, player, w, g, team(2 * g - 1));
        // The away team T(2g) loses with the default score, so each of these picks is a loss.
        for (int g = first + wins; g < first + wins + losses; ++g)
            b.pick(kNfl, player, w, g, team(2 * g));
    }

    // Creates a pool on the NFL schedule type with any extra pool fields, then opens the tables on
    // that pool at week 1.
    void open(const QVariantMap &poolFields = {})
    {
        const int pool = env.builder().pool(QStringLiteral("Pool"), kNfl, poolFields);
        env.openTables(pool, 1);
    }

    // The record through the store and through a snapshot; both forms must agree
    // on the text and on every figure they leave in the globals.
    QString record(int id, bool includePreseason = true, int startTotal = 0)
    {
        // The calculation changes TieBreakerTotal, so it is reset to startTotal before each of the
        // two runs; that way both runs start from the same value and can be compared.
        env.globals.TieBreakerTotal = startTotal;
        const QString direct = PlayerSeasonRecord(env.dm, env.globals, id, includePreseason);
        // Keeps the globals from the store run so the snapshot run's globals can be checked
        // against them field by field.
        const ProgramState after = env.globals;
        env.globals.TieBreakerTotal = startTotal;
        const ScoringSnapshot snapshot = ReadScoringSnapshot(env.dm);
        EXPECT_EQ(PlayerSeasonRecord(snapshot, env.globals, id, includePreseason), direct);
        EXPECT_EQ(env.globals.PlayerTotalWins, after.PlayerTotalWins);
        EXPECT_EQ(env.globals.PlayerTotalTBPoints, after.PlayerTotalTBPoints);
        EXPECT_EQ(env.globals.PlayerPossibleTBPoints, after.PlayerPossibleTBPoints);
        EXPECT_EQ(env.globals.TieBreakerTotal, after.TieBreakerTotal);
        return direct;
    }

    test::TestEnv env;
    int player = 0;
    int other = 0;
};

TEST_F(SeasonRecordTest, NoPicksGiveAnEmptyRecord)
{
    week(1);
    open();
    // The globals are preset to 5 so that the expected zeros show the call resets them even when
    // there is no record.
    env.globals.PlayerTotalWins = 5;
    env.globals.PlayerTotalTBPoints = 5;
    env.globals.PlayerPossibleTBPoints = 5;
    EXPECT_EQ(record(player), QString());
    EXPECT_EQ(env.globals.PlayerTotalWins, 0);
    EXPECT_EQ(env.globals.PlayerTotalTBPoints, 0);
    EXPECT_EQ(env.globals.PlayerPossibleTBPoints, 0);
}

TEST_F(SeasonRecordTest, OnlyUnplayedGamesGiveAnEmptyRecord)
{
    // Every game ends 0-0, so the 10 "wins" and 6 "losses" picked below count as nothing, and the
    // text is empty.
    week(1, false, 0, 0);
    picks(1, 10, 6);
    open();
    EXPECT_EQ(record(player), QString());
    EXPECT_EQ(env.globals.PlayerTotalWins, 0);
}

TEST_F(SeasonRecordTest, WinsAndLosses)
{
    week(1);
    picks(1, 10, 6);
    // This single pick is T1 on game 1 (20-10 home win), so the other player's record is 1-0 and
    // the player's own record stays 10-6.
    env.builder().pick(kNfl, other, 1, 1, team(1)); // another player's pick counts for him only
    open();
    EXPECT_EQ(record(player), QStringLiteral("10-6"));
    EXPECT_EQ(env.globals.PlayerTotalWins, 10);
    EXPECT_EQ(record(other), QStringLiteral("1-0"));
}

TEST_F(SeasonRecordTest, WinsLossesAndATie)
{
    auto &b = env.builder();
    b.week(kNfl, 1, QStringLiteral("Week 1"), false, 0);
    for (int g = 1; g <= 16; ++g) {
        // Game 16 ends 17-17; the player picks T31 there (its home team), so the game counts as a
        // tie. Games 1-10 give 10 wins and games 11-15 give 5 losses, for 10-5-1.
        const bool drawn = g == 16;
        b.game(kNfl, 1, g, team(2 * g), team(2 * g - 1), QDateTime(), drawn ? 17 : 10, drawn ? 17 : 20);
    }
    picks(1, 10, 5);
    b.pick(kNfl, player, 1, 16, team(31));
    // The pool's UseSpreads field is false here; the week was built with 0 instead of 16 as its
    // last argument.
    open({{QStringLiteral("UseSpreads"), false}});
    EXPECT_EQ(record(player), QStringLiteral("10-5-1"));
    EXPECT_EQ(env.globals.PlayerTotalWins, 10);
}

TEST_F(SeasonRecordTest, PreseasonWeeksLeftOutOnRequest)
{
    week(1, true);
    week(2);
    picks(1, 3, 0);
    picks(2, 1, 2);
    env.builder().tieBreakerPick(kNfl, player, 1, 40);
    open();
    // With preseason week 1 included: 3+1 wins and 0+2 losses, and week 1's tie-breaker pick of 40
    // counts. Without it: 1-2, with no tie-breaker points.
    EXPECT_EQ(record(player, true), QStringLiteral("4-2"));
    EXPECT_EQ(env.globals.PlayerTotalTBPoints, 40);
    EXPECT_EQ(record(player, false), QStringLiteral("1-2"));
    EXPECT_EQ(env.globals.PlayerTotalWins, 1);
    EXPECT_EQ(env.globals.PlayerTotalTBPoints, 0);
}

TEST_F(SeasonRecordTest, APreseasonWeekBetweenRegularWeeksIsLeftOutAlone)
{
    week(1);
    week(2, true);
    week(3);
    picks(1, 3, 0);
    picks(2, 1, 2);
    picks(3, 0, 2);
    open();
    // Included: 3+1+0 wins and 0+2+2 losses. Excluded: only week 2 drops out, leaving 3 wins (week
    // 1) and 2 losses (week 3), so the weeks after a preseason week still count.
    EXPECT_EQ(record(player, true), QStringLiteral("4-4"));
    EXPECT_EQ(record(player, false), QStringLiteral("3-2"));
}

TEST_F(SeasonRecordTest, TieBreakerPicksReadTheTotalOfTheirWeek)
{
    // Week 1: tie-breaker game 16 ends 31-17 (48); week 2 ends 20-10 (30), but
    // the player does not pick week 2's tie-breaker game, so his week-2
    // tie-breaker pick meets week 1's value again.
    auto &b = env.builder();
    b.week(kNfl, 1, QStringLiteral("Week 1"), false, 16);
    for (int g = 1; g <= 16; ++g)
        b.game(kNfl, 1, g, team(2 * g), team(2 * g - 1), QDateTime(), g == 16 ? 17 : 10, g == 16 ? 31 : 20);
    week(2);
    picks(1, 0, 1, 16);
    b.tieBreakerPick(kNfl, player, 1, 45);
    picks(2, 2, 0);
    b.tieBreakerPick(kNfl, player, 2, 20);
    open();
    // Record: one loss (week 1, game 16, away T32 loses 17-31) and two week-2 wins. Tie-breaker
    // points: 45 + 20 = 65. Possible: 48 + 48 = 96. The start total of 5 is replaced by week 1's
    // 48 and ends there.
    EXPECT_EQ(record(player, true, 5), QStringLiteral("2-1"));
    EXPECT_EQ(env.globals.PlayerTotalTBPoints, 65);
    EXPECT_EQ(env.globals.PlayerPossibleTBPoints, 96);
    EXPECT_EQ(env.globals.TieBreakerTotal, 48);
}

TEST_F(SeasonRecordTest, TieBreakerPickBeforeAnyTieBreakerGameReadsTheEarlierTotal)
{
    week(1);
    picks(1, 1, 0);
    env.builder().tieBreakerPick(kNfl, player, 1, 30);
    // The pool's UseTieBreaker field is false, and the player's only game pick is game 1, never
    // the tie-breaker game 16.
    open({{QStringLiteral("UseTieBreaker"), false}});
    EXPECT_EQ(record(player, true, 7), QStringLiteral("1-0"));
    EXPECT_EQ(env.globals.PlayerTotalTBPoints, 30);
    // The possible points are the starting total 7 passed to record, while the player's own pick
    // of 30 still counts as tie-breaker points.
    EXPECT_EQ(env.globals.PlayerPossibleTBPoints, 7);
}

TEST_F(SeasonRecordTest, PickOfAGameThatNoLongerExistsIsALoss)
{
    week(1);
    picks(1, 2, 0);
    env.builder().pick(kNfl, player, 1, 40, team(1));
    open();
    // Game 40 is not in week 1's schedule, so that pick adds a loss to the two wins.
    EXPECT_EQ(record(player), QStringLiteral("2-1"));
}

TEST_F(SeasonRecordTest, OnlyWeeksUpTo99OfThePoolsScheduleType)
{
    auto &b = env.builder();
    week(1);
    b.week(kNfl, 100, QStringLiteral("Week 100"), false, 0);
    b.game(kNfl, 100, 1, team(2), team(1), QDateTime(), 10, 20);
    picks(1, 1, 0);
    b.pick(kNfl, player, 100, 1, team(1));
    b.game(QStringLiteral("NCAA"), 1, 1, team(2), team(1), QDateTime(), 10, 20);
    b.pick(QStringLiteral("NCAA"), player, 1, 1, team(1));
    open();
    // Week 100 and the NCAA game are both won by the picked T1, yet only week 1's win counts.
    EXPECT_EQ(record(player), QStringLiteral("1-0"));
}

TEST_F(SeasonRecordTest, InvalidTieBreakerPointsStopTheRecord)
{
    week(1);
    picks(1, 3, 0);
    // A pick on game 99 whose text is "4x" carries the tie-breaker points that cannot be read as
    // an integer.
    env.builder().pick(kNfl, player, 1, 99, QStringLiteral("4x"));
    open();
    // The preset -1 must survive both runs, so an error leaves PlayerTotalWins unwritten.
    env.globals.PlayerTotalWins = -1;
    // Pass 0 uses the store and pass 1 a snapshot; both must throw the same UserError. ADD_FAILURE
    // is reached only if a run returns normally.
    for (int pass = 0; pass < 2; ++pass) {
        try {
            if (pass == 0) {
                PlayerSeasonRecord(env.dm, env.globals, player, true);
            } else {
                const ScoringSnapshot snapshot = ReadScoringSnapshot(env.dm);
                PlayerSeasonRecord(snapshot, env.globals, player, true);
            }
            ADD_FAILURE() << "no error";
        } catch (const UserError &e) {
            EXPECT_EQ(e.message(), QStringLiteral("'4x' is not a valid integer value"));
        }
        EXPECT_EQ(env.globals.PlayerTotalWins, -1);
    }
}

TEST(SeasonRecordText, Format)
{
    // All zeros give an empty text; the ties part appears only when ties are non-zero, even with
    // no wins or losses (0-0-2).
    EXPECT_EQ(seasonRecordText(0, 0, 0), QString());
    EXPECT_EQ(seasonRecordText(10, 6, 0), QStringLiteral("10-6"));
    EXPECT_EQ(seasonRecordText(10, 5, 1), QStringLiteral("10-5-1"));
    EXPECT_EQ(seasonRecordText(0, 0, 2), QStringLiteral("0-0-2"));
}

} // namespace
