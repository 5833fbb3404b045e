/*
 * Checks the scoring outcome functions on small schedules. GameWinner and PickWinner run against
 * the open data store and against a ScoringSnapshot read from it, and the two must give the same
 * answer. Results are a team code, "NP" for an unplayed game, "TIE", or an empty string when there
 * is no such game. A fixture checks how PickWinner writes ProgramState's TieBreakerTotal. Another
 * test shows that lookups follow whichever pool row is current without moving the week or the
 * schedule cursor. The last tests cover ClassifyPick and the whole-integer parsing of
 * TieBreakerPoints.
 */
#include "data/program_state.h"
#include "scoring/outcome.h"
#include "scoring/snapshot_reader.h"
#include "support/test_env.h"

#include "engine/errors.h"

#include <gtest/gtest.h>

using namespace gv;

namespace {

const QString kNfl = QStringLiteral("NFL");
const QString kHome = QStringLiteral("HOM");
const QString kAway = QStringLiteral("AWY");

// With None the game stores an empty favored team, but a spread still applies, as the NoFavorite
// cases show.
enum class Fav { Home, Away, None };

// One table row holds both final scores, the favorite and spread, the two pool settings, and the
// expected straight-up and pick results.
struct OutcomeCase {
    const char *name;
    int home;
    int away;
    Fav favored;
    double spread;
    bool useSpreads;
    bool tiesToCorrectPick;
    const char *gameWinner;
    const char *pickWinner;
};

// Lets GoogleTest print a failing case by its name instead of its bytes.
std::ostream &operator<<(std::ostream &os, const OutcomeCase &c)
{
    return os << c.name;
}

// In PushIsTie home wins by 4 against a 4-point spread, so the margin after the spread is 0. That
// is a TIE unless ties go to the correct pick, when HOM takes it. HomeMissesHalfPoint gives 4 -
// 4.5 = -0.5, so AWY takes the pick. With no favorite the away side gives the points: winning by 2
// against 3 loses the pick. Only 0-0 reads as unplayed, since 7-0 counts.
const OutcomeCase kOutcomeCases[] = {
    {"ZeroZeroStraightUp", 0, 0, Fav::None, 0, false, false, "NP", "NP"},
    {"ZeroZeroAgainstSpread", 0, 0, Fav::Home, 3, true, true, "NP", "NP"},
    {"DrawStraightUp", 17, 17, Fav::None, 0, false, true, "TIE", "TIE"},
    {"HomeWinsStraightUp", 24, 20, Fav::Home, 7, false, false, "HOM", "HOM"},
    {"AwayWinsStraightUp", 10, 13, Fav::Home, 7, false, false, "AWY", "AWY"},
    {"PushIsTie", 24, 20, Fav::Home, 4, true, false, "HOM", "TIE"},
    {"PushGoesToCorrectPick", 24, 20, Fav::Home, 4, true, true, "HOM", "HOM"},
    {"HomeCoversHalfPoint", 24, 20, Fav::Home, 3.5, true, false, "HOM", "HOM"},
    {"HomeMissesHalfPoint", 24, 20, Fav::Home, 4.5, true, true, "HOM", "AWY"},
    {"AwayFavoredPushIsTie", 20, 24, Fav::Away, 4, true, false, "AWY", "TIE"},
    {"AwayFavoredPushToCorrectPick", 20, 24, Fav::Away, 4, true, true, "AWY", "AWY"},
    {"AwayFavoredLosesStraightUp", 24, 20, Fav::Away, 3, true, false, "HOM", "HOM"},
    {"NoFavoriteAwayGivesPoints", 20, 24, Fav::None, 3, true, false, "AWY", "AWY"},
    {"NoFavoriteAwayFailsToCover", 20, 22, Fav::None, 3, true, true, "AWY", "HOM"},
    {"NoFavoritePush", 20, 24, Fav::None, 4, true, true, "AWY", "AWY"},
    {"SpreadZeroStraightUpWinner", 21, 14, Fav::None, 0, true, false, "HOM", "HOM"},
    {"SpreadZeroDrawIsTie", 10, 10, Fav::Home, 0, true, true, "TIE", "TIE"},
    {"ShutoutIsPlayed", 7, 0, Fav::Home, 6.5, true, false, "HOM", "HOM"},
};

// Each parameter gets a fresh TestEnv, so no schedule or pool of one case reaches the next.
class OutcomeTable : public ::testing::TestWithParam<OutcomeCase> {
protected:
    test::TestEnv env;
};

TEST_P(OutcomeTable, DecidesGameAndPick)
{
    const OutcomeCase &c = GetParam();
    auto &b = env.builder();
    b.scheduleType(kNfl, QStringLiteral("Pro"));
    b.team(kNfl, kHome, QStringLiteral("Home"), QStringLiteral("Hosts"));
    b.team(kNfl, kAway, QStringLiteral("Away"), QStringLiteral("Guests"));
    b.week(kNfl, 1, QStringLiteral("Week 1"));
    const QString favored = c.favored == Fav::Home ? kHome : c.favored == Fav::Away ? kAway : QString();
    // The builder takes the away team before the home team, and the away score before the home
    // score.
    b.game(kNfl, 1, 1, kAway, kHome, QDateTime(), c.away, c.home, favored, c.spread);
    const int pool = b.pool(QStringLiteral("Pool"), kNfl,
                            {{QStringLiteral("UseSpreads"), c.useSpreads},
                             {QStringLiteral("SpreadTiesGoToCorrectPick"), c.tiesToCorrectPick}});
    // Makes the pool and week 1 current; the store-path GameWinner and PickWinner read through
    // these open tables.
    env.openTables(pool, 1);

    EXPECT_EQ(GameWinner(env.dm, 1, 1), QLatin1String(c.gameWinner));
    EXPECT_EQ(PickWinner(env.dm, env.globals, 1, 1), QLatin1String(c.pickWinner));

    const ScoringSnapshot snapshot = ReadScoringSnapshot(env.dm);
    EXPECT_EQ(GameWinner(snapshot, 1, 1), QLatin1String(c.gameWinner));
    EXPECT_EQ(PickWinner(snapshot, env.globals, 1, 1), QLatin1String(c.pickWinner));
}

// The case name becomes the test name, so names must stay unique and valid identifiers.
INSTANTIATE_TEST_SUITE_P(Cases, OutcomeTable, ::testing::ValuesIn(kOutcomeCases),
                         [](const ::testing::TestParamInfo<OutcomeCase> &param) { return std::string(param.param.name); });

// Week 1 of NFL: game 1 (31-17 unless told) is the tie-breaker game, game 2 is
// a plain 20-10 game.
class TieBreakerTest : public ::testing::Test {
protected:
    // poolFields sets the pool's settings, and home and away score the tie-breaker game. The last
    // week argument names week 1's tie-breaker game as 1; week 2 gets 0 and so has none.
    void seed(const QVariantMap &poolFields, int home = 31, int away = 17)
    {
        auto &b = env.builder();
        b.scheduleType(kNfl, QStringLiteral("Pro"));
        b.week(kNfl, 1, QStringLiteral("Week 1"), false, 1);
        b.week(kNfl, 2, QStringLiteral("Week 2"), false, 0);
        b.game(kNfl, 1, 1, kAway, kHome, QDateTime(), away, home);
        b.game(kNfl, 1, 2, QStringLiteral("BBB"), QStringLiteral("AAA"), QDateTime(), 10, 20);
        b.game(kNfl, 2, 1, kAway, kHome, QDateTime(), 3, 6);
        const int pool = b.pool(QStringLiteral("Pool"), kNfl, poolFields);
        env.openTables(pool, 1);
    }

    // TieBreakerTotal after PickWinner(week, game) from a known start, through
    // the store and through a snapshot (both must agree).
    int totalAfter(int week, int game, int start = -1)
    {
        // A start value that comes back unchanged shows PickWinner did not touch the total; it is
        // reset before the snapshot run so both paths start alike.
        env.globals.TieBreakerTotal = start;
        PickWinner(env.dm, env.globals, week, game);
        const int direct = env.globals.TieBreakerTotal;
        env.globals.TieBreakerTotal = start;
        const ScoringSnapshot snapshot = ReadScoringSnapshot(env.dm);
        PickWinner(snapshot, env.globals, week, game);
        EXPECT_EQ(env.globals.TieBreakerTotal, direct);
        return direct;
    }

    test::TestEnv env;
};

TEST_F(TieBreakerTest, CombinedScore)
{
    seed({{QStringLiteral("CombinedScore_Margin"), QStringLiteral("C")}});
    // "C" adds both scores: 31 + 17 = 48.
    EXPECT_EQ(totalAfter(1, 1), 48);
}

TEST_F(TieBreakerTest, MarginOfVictory)
{
    seed({{QStringLiteral("CombinedScore_Margin"), QStringLiteral("M")}});
    // "M" takes the difference: 31 - 17 = 14.
    EXPECT_EQ(totalAfter(1, 1), 14);
}

TEST_F(TieBreakerTest, PoolWithoutTieBreakerGivesZero)
{
    seed({{QStringLiteral("UseTieBreaker"), false}});
    // With the tie-breaker off, the total is written as 0 rather than left at the start value -1.
    EXPECT_EQ(totalAfter(1, 1), 0);
}

TEST_F(TieBreakerTest, UnplayedTieBreakerGameSetsZero)
{
    seed({}, 0, 0);
    // A 0-0 tie-breaker game is unplayed: the start value 77 is overwritten with 0.
    EXPECT_EQ(totalAfter(1, 1, 77), 0);
    EXPECT_EQ(PickWinner(env.dm, env.globals, 1, 1), QLatin1String("NP"));
}

TEST_F(TieBreakerTest, OtherGamesLeaveTheTotal)
{
    seed({});
    EXPECT_EQ(totalAfter(1, 2, 77), 77);     // not the tie-breaker game
    EXPECT_EQ(totalAfter(2, 1, 77), 77);     // a week without a tie-breaker game
    EXPECT_EQ(totalAfter(1, 9, 77), 77);     // no such game
    EXPECT_EQ(totalAfter(5, 1, 77), 77);     // no such week
    // An unknown game gives an empty string, which is distinct from "NP".
    EXPECT_EQ(PickWinner(env.dm, env.globals, 1, 9), QString());
    EXPECT_EQ(GameWinner(env.dm, 1, 9), QString());
}

TEST(OutcomeLookup, FollowsTheCurrentPoolAndMovesNoCursor)
{
    test::TestEnv env;
    auto &b = env.builder();
    b.scheduleType(kNfl, QStringLiteral("Pro"));
    b.scheduleType(QStringLiteral("NCAA"), QStringLiteral("College"));
    b.week(kNfl, 1, QStringLiteral("Week 1"), false, 1);
    b.week(kNfl, 2, QStringLiteral("Week 2"), false, 1);
    // Home is favored by 4 and wins 24-20, a push against the spread.
    b.game(kNfl, 1, 1, kAway, kHome, QDateTime(), 20, 24, kHome, 4);
    b.game(kNfl, 2, 1, kAway, kHome, QDateTime(), 0, 0);
    b.game(QStringLiteral("NCAA"), 1, 1, QStringLiteral("CA"), QStringLiteral("CH"), QDateTime(), 30, 0);
    const int straight = b.pool(QStringLiteral("Straight"), kNfl, {{QStringLiteral("UseSpreads"), false}});
    const int spread = b.pool(QStringLiteral("Spread"), kNfl, {{QStringLiteral("UseSpreads"), true}});
    const int college = b.pool(QStringLiteral("College"), QStringLiteral("NCAA"));
    env.openTables(straight, 2);

    // Saved to show that PickWinner leaves the schedule cursor where it was.
    const qint64 scheduleRow = env.dm.tblSchedule.bookmark();
    EXPECT_EQ(PickWinner(env.dm, env.globals, 1, 1), kHome);
    EXPECT_EQ(env.dm.currentWeek(), 2);
    EXPECT_EQ(env.dm.tblSchedule.bookmark(), scheduleRow);

    // Moving the pool table to another row is enough to change the rules PickWinner applies,
    // without reopening the tables.
    ASSERT_TRUE(env.dm.tblPool.findKey({spread}));
    // The tie setting is left as the builder sets it here, and the push comes out as TIE.
    EXPECT_EQ(PickWinner(env.dm, env.globals, 1, 1), QLatin1String("TIE"));
    EXPECT_EQ(GameWinner(env.dm, 1, 1), kHome);

    ASSERT_TRUE(env.dm.tblPool.findKey({college}));
    // The college pool's schedule type is NCAA, so the same week and game numbers find the CA-CH
    // game, 30-0 to the away side.
    EXPECT_EQ(GameWinner(env.dm, 1, 1), QLatin1String("CA"));
    // NFL has a week 2 game 1, which would be "NP", but NCAA has none, so the answer is empty.
    EXPECT_EQ(GameWinner(env.dm, 2, 1), QString());
}

TEST(ClassifyPick, AgainstEachOutcome)
{
    EXPECT_EQ(ClassifyPick(QStringLiteral("NP"), kHome), PickResult::NotPlayed);
    EXPECT_EQ(ClassifyPick(QStringLiteral("TIE"), kHome), PickResult::Tie);
    EXPECT_EQ(ClassifyPick(kHome, kHome), PickResult::Win);
    EXPECT_EQ(ClassifyPick(kAway, kHome), PickResult::Loss);
    // An empty outcome gives NoSuchGame whatever the pick is, even an empty one.
    EXPECT_EQ(ClassifyPick(QString(), kHome), PickResult::NoSuchGame);
    EXPECT_EQ(ClassifyPick(QString(), QString()), PickResult::NoSuchGame);
}

TEST(TieBreakerPoints, WholeNumbersOnly)
{
    EXPECT_EQ(TieBreakerPoints(QStringLiteral("41")), 41);
    EXPECT_EQ(TieBreakerPoints(QStringLiteral("0")), 0);
    EXPECT_EQ(TieBreakerPoints(QStringLiteral("-3")), -3);
    EXPECT_EQ(TieBreakerPoints(QStringLiteral("+7")), 7);
    // Each string must raise UserError: only an optional sign followed by decimal digits is
    // accepted, with no spaces, fractions, hex or stray characters.
    for (const char *bad : {"", "4x", "4.5", " 41", "-", "0x1F", "HOM"}) {
        try {
            TieBreakerPoints(QLatin1String(bad));
            ADD_FAILURE() << "accepted " << bad;
        } catch (const UserError &e) {
            // The message quotes the input exactly as given.
            EXPECT_EQ(e.message(), QStringLiteral("'%1' is not a valid integer value").arg(QLatin1String(bad)));
        }
    }
}

} // namespace
