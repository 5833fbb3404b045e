/*
 * Runs ResetSeason against a seeded data module and checks the outcome through plain SQL counts,
 * so the results reflect what is stored rather than what a cursor shows. seed builds the shared
 * fixture, and the helpers count pick rows and locked weeks per schedule type. Two tests cover
 * success: every pick goes, only weeks inside the week cursor's range unlock, and the open tables
 * and the current week are kept. The two failure tests arrange an EngineError at different points,
 * and expectUnchanged then runs the reset and checks that nothing moved.
 */
#include "data/season_reset.h"
#include "engine/errors.h"
#include "support/test_env.h"

#include <gtest/gtest.h>

using namespace gv;

namespace {

// Two schedule types with locked weeks, a pool on NFL, picks in both types.
int seed(test::TestEnv &env)
{
    auto &b = env.builder();
    b.scheduleType(QStringLiteral("NFL"), QStringLiteral("Pro"));
    b.scheduleType(QStringLiteral("NCAA"), QStringLiteral("College"));
    for (int w = 1; w <= 3; ++w) {
        b.week(QStringLiteral("NFL"), w, QStringLiteral("Week %1").arg(w), false, 0, true);
        b.week(QStringLiteral("NCAA"), w, QStringLiteral("Week %1").arg(w), false, 0, true);
    }
    const int pool = b.pool(QStringLiteral("Office"));
    const int p1 = b.player(QStringLiteral("ann"));
    const int p2 = b.player(QStringLiteral("bob"));
    b.member(pool, p1).member(pool, p2);
    b.pick(QStringLiteral("NFL"), p1, 1, 1, QStringLiteral("DAL"));
    // The tie-breaker also lands in Picks: with the three picks it makes the four rows asserted
    // after seeding.
    b.tieBreakerPick(QStringLiteral("NFL"), p1, 1, 40);
    b.pick(QStringLiteral("NFL"), p2, 2, 3, QStringLiteral("NYG"));
    b.pick(QStringLiteral("NCAA"), p2, 1, 1, QStringLiteral("LSU"));
    // Opens the module's tables at week 2, which the first test reads back from currentWeek()
    // before and after the reset.
    env.openTables(pool, 2);
    return pool;
}

// Steps once and reads column 0, so it only suits queries that return a single value such as
// COUNT(*).
int count(Database &db, const char *sql)
{
    Statement st = db.prepare(QString::fromLatin1(sql));
    st.step();
    return int(st.columnInt64(0));
}

int picks(test::TestEnv &env)
{
    return count(env.dm.db, "SELECT COUNT(*) FROM Picks");
}

int locked(test::TestEnv &env, const char *type)
{
    Statement st = env.dm.db.prepare(QStringLiteral("SELECT COUNT(*) FROM Weeks WHERE ScheduleType = ? AND Locked = 1"));
    st.bind(1, QString::fromLatin1(type));
    st.step();
    return int(st.columnInt64(0));
}

} // namespace

TEST(SeasonReset, DeletesEveryPickAndUnlocksTheWeeksOfTheView)
{
    test::TestEnv env;
    seed(env);
    ASSERT_EQ(env.dm.currentWeek(), 2);
    ASSERT_EQ(picks(env), 4);

    ResetSeason(env.dm);

    EXPECT_EQ(picks(env), 0);
    EXPECT_EQ(locked(env, "NFL"), 0);
    EXPECT_EQ(locked(env, "NCAA"), 3); // outside the week view
    EXPECT_TRUE(env.dm.tblPicks.isOpen());
    EXPECT_TRUE(env.dm.tblPicksCount.isOpen());
    EXPECT_TRUE(env.dm.tblPicks.isEmpty());
    EXPECT_TRUE(env.dm.tblPicksCount.isEmpty());
    EXPECT_EQ(env.dm.currentWeek(), 2);
    EXPECT_FALSE(env.dm.tblWeeks.boolean(QStringLiteral("Locked")));
}

TEST(SeasonReset, AWeekViewWithoutRangeUnlocksEveryWeek)
{
    test::TestEnv env;
    seed(env);
    // With no range the week cursor spans both schedule types, so all six locked weeks fall in the
    // view.
    env.dm.tblWeeks.cancelRange();
    ResetSeason(env.dm);
    EXPECT_EQ(locked(env, "NFL") + locked(env, "NCAA"), 0);
    EXPECT_EQ(picks(env), 0);
}

namespace {

// After a failed reset: the error reached the caller and nothing changed.
void expectUnchanged(test::TestEnv &env)
{
    // The reset is run here, so each caller only arranges the failure before calling.
    EXPECT_THROW(ResetSeason(env.dm), EngineError);
    EXPECT_EQ(picks(env), 4);
    EXPECT_EQ(locked(env, "NFL"), 3);
    EXPECT_TRUE(env.dm.tblPicks.isOpen());
    EXPECT_TRUE(env.dm.tblPicksCount.isOpen());
    EXPECT_FALSE(env.dm.tblPicks.isEmpty());
    EXPECT_FALSE(env.dm.tblWeeks.isEditing());
    EXPECT_TRUE(env.dm.tblWeeks.boolean(QStringLiteral("Locked")));
    EXPECT_FALSE(env.dm.db.inTransaction());
}

} // namespace

TEST(SeasonReset, PicksTableInUseChangesNothing)
{
    test::TestEnv env;
    seed(env);
    // A second cursor held open on Picks is enough to make the reset throw with no change made.
    Cursor other(env.dm.db, QStringLiteral("Picks"));
    other.open();
    expectUnchanged(env);
}

TEST(SeasonReset, AWeekRefusedHalfWayChangesNothing)
{
    test::TestEnv env;
    seed(env);
    int posted = 0;
    // The first unlocked week is posted and the second post throws, so the checks show that a
    // partly done reset is rolled back as a whole.
    env.dm.tblWeeks.afterPost = [&posted](Cursor &) {
        if (++posted == 2)
            throw EngineError(ErrorKind::Other, QStringLiteral("disk full"));
    };
    expectUnchanged(env);
    // Drops the hook, whose lambda refers to the local counter.
    env.dm.tblWeeks.afterPost = nullptr;
}
