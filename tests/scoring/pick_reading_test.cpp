// Reading a season's picks from a real file: the weeks a scope takes, as the
// store compares stored values, and the list a large reading keeps for the next.
#include "data/program_state.h"
#include "data/schema.h"
#include "engine/index_sql.h"
#include "scoring/scoring_snapshot.h"
#include "scoring/snapshot_reader.h"
#include "support/test_env.h"

#include <gtest/gtest.h>
#include <thread>

using namespace gv;

namespace {

QString S(const char *s)
{
    return QString::fromLatin1(s);
}

// Each pick as "week game team", sorted and joined by "; ": what a reading
// holds for a player.
std::string picksText(const ScoringSnapshot &snapshot, int player)
{
    QStringList lines;
    for (const SnapshotPick &p : snapshot.picksOf(player))
        lines << S("%1 %2 %3").arg(p.week).arg(p.game).arg(snapshot.pickTeam(p));
    lines.sort();
    return lines.join(S("; ")).toStdString();
}

// The same from the store itself, with its own comparison of the weeks.
std::string storedPicksText(Database &db, int player, int firstWeek, int lastWeek)
{
    Statement st = db.prepare(S("SELECT \"Week\", \"Game\", \"PickTeam\" FROM \"Picks\" WHERE \"ScheduleType\" = 'NFL' "
                                "AND \"Player_ID\" = ? AND \"Week\" >= ? AND \"Week\" <= ?"));
    st.bind(1, player);
    st.bind(2, firstWeek);
    st.bind(3, lastWeek);
    QStringList lines;
    while (st.step())
        lines << S("%1 %2 %3").arg(st.columnInt64(0)).arg(st.columnInt64(1)).arg(st.column(2).toString());
    lines.sort();
    return lines.join(S("; ")).toStdString();
}

class PickReading : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto &b = env.builder();
        const QString nfl = S("NFL");
        b.scheduleType(nfl, S("Pro"));
        b.week(nfl, 1, S("Week 1"), false, 1);
        b.game(nfl, 1, 1, S("NE"), S("NYJ"), QDateTime(), 10, 20);
        ace = b.player(S("Ace"));
        blitz = b.player(S("Blitz"));
        pool = b.pool(S("Pool"), nfl);
        b.member(pool, ace);
        b.member(pool, blitz);
        for (int player : {ace, blitz}) {
            b.pick(nfl, player, 1, 1, S("NYJ"));
            b.tieBreakerPick(nfl, player, 1, 33);
        }
        env.openTables(pool, 1);
    }

    void insertPick(const QString &week, int game, const QVariant &player, const QString &rowid = S("NULL"))
    {
        env.dm.db.exec(S("INSERT INTO \"Picks\" (rowid, \"ScheduleType\", \"Player_ID\", \"Week\", \"Game\", "
                         "\"PickTeam\") VALUES (%1, 'NFL', ?, %2, %3, 'W%3')")
                           .arg(rowid, week)
                           .arg(game),
                       {player});
    }

    test::TestEnv env;
    int ace = 0;
    int blitz = 0;
    int pool = 0;
};

// The whole season is read through the picks index and its weeks are told
// apart while reading: every kind of stored week is taken or left exactly as
// the store's own "Week >= first AND Week <= last" decides, whichever way
// the picks are read.
TEST_F(PickReading, WeeksOfEveryStoredKindAreTakenAsTheStoreComparesThem)
{
    // Games number the cases (10 on); the column's integer affinity turns
    // 98.0 and '7' into integers and keeps the rest as they are written.
    const char *weeks[] = {"0",    "99",  "-1",   "100", "4294967297", "-4294967295", "98.0",  "99.5",
                           "0.5",  "-0.5", "'7'", "'x7'", "X'07'", "1e300",     "-1e300",      "2"};
    int game = 10;
    for (const char *week : weeks)
        insertPick(S(week), game++, ace);
    insertPick(S("3"), 10, blitz);
    ASSERT_TRUE(hasIndex(env.dm.db.handle(), S(kPicksReadIndexInFile)));

    PickScope season;
    PickScope members;
    members.poolId = pool;
    PickScope later;
    later.firstWeek = 2;
    later.lastWeek = 7;
    for (const PickScope &scope : {season, members, later}) {
        SCOPED_TRACE(
            S("weeks %1-%2, pool %3").arg(scope.firstWeek).arg(scope.lastWeek).arg(scope.poolId).toStdString());
        const ScoringSnapshot read = ReadScoringSnapshot(env.dm, scope);
        for (int player : {ace, blitz}) {
            const std::string expected = storedPicksText(env.dm.db, player, scope.firstWeek, scope.lastWeek);
            EXPECT_EQ(picksText(read, player), expected);
            PickScope one = scope;
            one.poolId = 0;
            one.playerId = player;
            EXPECT_EQ(picksText(ReadScoringSnapshot(env.dm, one), player), expected) << "through the key";
        }
    }
    const ScoringSnapshot read = ReadScoringSnapshot(env.dm, season);
    EXPECT_EQ(picksText(read, ace),
              "0 10 W10; 0 18 W18; 1 1 NYJ; 1 99 33; 2 25 W25; 7 20 W20; 98 16 W16; 99 11 W11");

    // Read from the table when the file lacks the index: the same picks.
    env.dm.db.exec(S("DROP INDEX \"%1\"").arg(S(kPicksReadIndexInFile)));
    EXPECT_EQ(picksText(ReadScoringSnapshot(env.dm, season), ace), picksText(read, ace));
}

// A season of a large file is read into a list that stays with the thread
// for the next reading: nothing of one reading shows in the next.
TEST_F(PickReading, TheNextReadingSeesOnlyTheFilesPicksNow)
{
    // A row number this far on makes the reading take room for millions of picks.
    insertPick(S("5"), 3, blitz, S("3000000"));
    PickScope season;
    std::string first;
    {
        const ScoringSnapshot read = ReadScoringSnapshot(env.dm, season);
        first = picksText(read, ace);
        EXPECT_EQ(picksText(read, blitz), storedPicksText(env.dm.db, blitz, 0, 99));
    }
    EXPECT_EQ(first, storedPicksText(env.dm.db, ace, 0, 99));

    env.dm.db.exec(S("DELETE FROM \"Picks\" WHERE \"Player_ID\" = ? AND \"Game\" = 1"), {ace});
    env.dm.db.exec(S("UPDATE \"Picks\" SET \"PickTeam\" = 'NE' WHERE \"Player_ID\" = ? AND \"Game\" = 1"), {blitz});
    insertPick(S("4"), 2, ace);
    for (int round = 0; round < 2; ++round) {
        const ScoringSnapshot read = ReadScoringSnapshot(env.dm, season);
        EXPECT_EQ(picksText(read, ace), "1 99 33; 4 2 W2");
        EXPECT_EQ(picksText(read, blitz), storedPicksText(env.dm.db, blitz, 0, 99));
        ProgramState globals;
        EXPECT_EQ(read.scorePick(globals, read.picksOf(blitz).front()), PickResult::Loss);
    }
}

// Which lists a dropped snapshot leaves to the next TakePickList of its
// thread: only a large one that came from there, and only the largest.
TEST(PickList, OnlyALargeTakenListIsLeftForTheNextReading)
{
    const size_t large = size_t(3) << 20;
    struct Case {
        const char *name;
        bool taken;
        size_t room;
        bool leftBehind;
    };
    const Case cases[] = {{"taken, large", true, large, true},
                          {"taken, small", true, 1000, false},
                          {"filled by hand, large", false, large, false}};
    for (const Case &c : cases) {
        // A thread of its own: no list of an earlier case is there.
        std::thread([&] {
            SCOPED_TRACE(c.name);
            ScoringData data;
            if (c.taken) {
                data.picks = TakePickList(c.room);
                data.picksFromTakenList = true;
            } else {
                data.picks.reserve(c.room);
            }
            EXPECT_GE(data.picks.capacity(), c.room);
            const SnapshotPick *room = data.picks.data();
            data.addPick(7, 1, 1, S("NE"));
            data.addPick(7, 1, 2, S("NYJ"));
            {
                const ScoringSnapshot snapshot(std::move(data));
                EXPECT_EQ(snapshot.picksOf(7).size(), 2u);
            }
            std::vector<SnapshotPick> next = TakePickList(10);
            EXPECT_TRUE(next.empty());
            EXPECT_EQ(next.capacity() >= c.room, c.leftBehind);
            if (!c.leftBehind)
                return;
            EXPECT_EQ(next.data(), room);
            // Left again by a snapshot, it is never handed out for more than it holds.
            ScoringData more;
            more.picks = std::move(next);
            more.picksFromTakenList = true;
            more.addPick(8, 2, 1, S("NE"));
            { const ScoringSnapshot again(std::move(more)); }
            EXPECT_NE(TakePickList(2 * large).data(), room);
            EXPECT_EQ(TakePickList(10).data(), room) << "kept while a larger one was asked for";
        }).join();
    }
}

} // namespace
