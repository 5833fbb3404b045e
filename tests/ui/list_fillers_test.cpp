/*
 * Tests the list fillers. Each fills a combo box from a table of the data module, selects the row
 * the cursor was on and leaves the cursor as that filler promises. The fixture builds two leagues,
 * two pools and four players, then loads the player marks. countEvents counts the non-state events
 * a data source sends while some work runs. Those counts show that a filler walking many rows
 * still makes the source report one change, not one per row.
 */
#include "support/test_env.h"
#include "ui/list_fillers.h"
#include "ui/player_marks.h"

#include <QComboBox>
#include <QLabel>
#include <gtest/gtest.h>

using namespace gv;
using gv::test::TestEnv;

namespace {

QString S(const char *s)
{
    return QString::fromLatin1(s);
}

// Collects every item's text in list order, for whole-list comparisons.
QStringList items(const QComboBox &c)
{
    QStringList out;
    for (int i = 0; i < c.count(); ++i)
        out << c.itemText(i);
    return out;
}

// NFL ("Pro Football") with weeks 1..3 (two named alike), NCAA ("College") without
// weeks in range; pools Friday (NFL) and Campus (NCAA); players of Friday: Ace
// (picked game 1), Blitz (picked game 2 only), Coach (inactive), and Dutch of no pool.
class FillersTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        LeagueBuilder &b = env.builder();
        b.scheduleType(S("NFL"), S("Pro Football")).scheduleType(S("NCAA"), S("College"));
        // Weeks 2 and 3 share the name Same, which is what makes the selection test below
        // meaningful.
        b.week(S("NFL"), 1, S("Opening")).week(S("NFL"), 2, S("Same")).week(S("NFL"), 3, S("Same"));
        friday = b.pool(S("Friday"), S("NFL"));
        campus = b.pool(S("Campus"), S("NCAA"));
        const int ace = b.player(S("Ace")), blitz = b.player(S("Blitz"));
        coach = b.player(S("Coach"), QString(), QString(), {{S("Inactive"), true}});
        const int dutch = b.player(S("Dutch"));
        b.member(friday, ace).member(friday, blitz).member(friday, coach).member(campus, dutch);
        // Ace's pick is on game 1 and Blitz's on game 2, the difference the player list marks.
        b.pick(S("NFL"), ace, 2, 1, S("AAA")).pick(S("NFL"), blitz, 2, 2, S("BBB"));
        env.openTables(friday, 2);
        loadPlayerMarks(env.globals);
    }

    // The listener ignores StateChange and counts every other event; it is removed before
    // returning, so later work is not counted.
    int countEvents(DataSource &src, const std::function<void()> &work)
    {
        int events = 0;
        const int id = src.addListener([&](DataEvent e, const QString &) {
            if (e != DataEvent::StateChange)
                ++events;
        });
        work();
        src.removeListener(id);
        return events;
    }

    TestEnv env;
    int friday = 0, campus = 0, coach = 0;
};

TEST_F(FillersTest, WeekListSelectsTheCurrentWeekAndRestoresTheCursor)
{
    QComboBox list;
    // The cursor is put on week 3 before filling, so the test can see whether the filler puts it
    // back.
    env.dm.tblWeeks.findKey({S("NFL"), 3});
    const int events = countEvents(env.dm.srcWeeks, [&] { FillWeekList(env.dm, &list, S("NFL")); });
    EXPECT_EQ(items(list), (QStringList{S("Opening"), S("Same"), S("Same")}));
    // Week 3 was current, yet index 1 is chosen because its name matches the earlier week 2; the
    // cursor itself is still back on week 3.
    EXPECT_EQ(list.currentIndex(), 1) << "two weeks of one name: the first is selected";
    EXPECT_EQ(env.dm.currentWeek(), 3);
    EXPECT_EQ(events, 1) << "the notifier reports once, when enabled again";

    // NCAA has no weeks in range, so the list empties and has no selection (-1).
    FillWeekList(env.dm, &list, S("NCAA"));
    EXPECT_EQ(list.count(), 0);
    EXPECT_EQ(list.currentIndex(), -1);
}

TEST_F(FillersTest, ScheduleTypeListSelectsThePoolsTypeAndLeavesTheCursorThere)
{
    QComboBox list;
    int handlerRuns = 0;
    // The outer count is kept only to wrap first(); the inner count measures the filler alone.
    const int events = countEvents(env.dm.srcScheduleType, [&] {
        env.dm.tblScheduleType.first(); // College comes first by description
        handlerRuns = countEvents(env.dm.srcScheduleType, [&] { FillScheduleTypeList(env.dm, &list); });
    });
    Q_UNUSED(events);
    EXPECT_EQ(items(list), (QStringList{S("College"), S("Pro Football")}));
    // Index 1 is Pro Football because the current pool Friday is an NFL pool, and the cursor is
    // left on NFL.
    EXPECT_EQ(list.currentIndex(), 1);
    EXPECT_EQ(env.dm.tblScheduleType.text(S("ScheduleType")), S("NFL"));
    EXPECT_EQ(handlerRuns, 1);
    // NFL has three weeks, so this count shows the weeks table followed the chosen schedule type.
    EXPECT_EQ(env.dm.tblWeeks.recordCount(), 3) << "the reaction ran for the pool's schedule type";
}

TEST_F(FillersTest, RefilledScheduleTypeListKeepsTheChosenLeagueRatherThanThePools)
{
    QComboBox list;
    FillScheduleTypeList(env.dm, &list);
    // Index 0 chooses College (NCAA), while -1 means nothing is chosen and must leave the cursor
    // alone.
    ChooseScheduleType(env.dm, &list, 0);
    EXPECT_EQ(env.dm.tblScheduleType.text(S("ScheduleType")), S("NCAA"));
    ChooseScheduleType(env.dm, &list, -1);
    EXPECT_EQ(env.dm.tblScheduleType.text(S("ScheduleType")), S("NCAA")) << "nothing chosen changes nothing";

    // Unlike FillScheduleTypeList, the refill selects the row the cursor is on, here NCAA, rather
    // than the pool's league.
    RefillScheduleTypeList(env.dm, &list);
    EXPECT_EQ(items(list), (QStringList{S("College"), S("Pro Football")}));
    EXPECT_EQ(list.currentIndex(), 0) << "the chosen league stays selected, not the pool's";
    ChooseScheduleType(env.dm, &list, list.currentIndex());
    EXPECT_EQ(env.dm.tblScheduleType.text(S("ScheduleType")), S("NCAA"));
}

TEST_F(FillersTest, PoolListSelectsTheCurrentPoolAndRunsThePoolReactionOnce)
{
    QComboBox list;
    // Campus is the second pool, so the filler must select index 1 and keep it current.
    env.dm.tblPool.findKey({campus});
    const int events = countEvents(env.dm.srcPool, [&] { FillPoolList(env.dm, &list); });
    EXPECT_EQ(items(list), (QStringList{S("Friday"), S("Campus")}));
    EXPECT_EQ(list.currentIndex(), 1);
    EXPECT_EQ(env.dm.currentPoolId(), campus);
    EXPECT_EQ(events, 1);
}

TEST_F(FillersTest, PlayerListMarksActiveMembersAndLeavesTheCursorFilteredByKey)
{
    QComboBox list;
    ASSERT_TRUE(env.dm.tblPlayers.findKey({S("Blitz")}));
    FillPlayerList(env.dm, env.globals, &list);
    // Coach is inactive and Dutch belongs to Campus, so only Ace and Blitz are listed.
    EXPECT_EQ(items(list), (QStringList{S("Ace"), S("Blitz")})) << "inactive and foreign players left out";
    EXPECT_TRUE(list.itemData(0, kPlayerPickedRole).toBool());
    // Blitz's only pick is on game 2, so his picked mark stays false.
    EXPECT_FALSE(list.itemData(1, kPlayerPickedRole).toBool()) << "only a pick of game 1 counts";
    EXPECT_FALSE(list.itemIcon(0).isNull());
    EXPECT_EQ(list.currentIndex(), 1);
    // The filler leaves tblPlayers filtered, ordered by Player_ID and on the selected player.
    EXPECT_TRUE(env.dm.tblPlayers.isFiltered());
    EXPECT_EQ(env.dm.tblPlayers.order(), QStringList{S("Player_ID")});
    EXPECT_EQ(env.dm.tblPlayers.text(S("Alias")), S("Blitz"));

    // Any other control lists nothing but leaves the cursor the same way.
    env.dm.tblPlayers.setFiltered(false);
    // The cursor is unfiltered, reordered and moved first, so the call below must restore every
    // one of these.
    env.dm.tblPlayers.setOrder(S("Alias"));
    env.dm.tblPlayers.findKey({S("Dutch")});
    QLabel label;
    FillPlayerList(env.dm, env.globals, &label);
    EXPECT_TRUE(env.dm.tblPlayers.isFiltered());
    EXPECT_EQ(env.dm.tblPlayers.order(), QStringList{S("Player_ID")});
    // Coach is the last Friday member in Player_ID order, so the walk ends on him.
    EXPECT_EQ(env.dm.tblPlayers.integer(S("Player_ID")), coach) << "a non-member stays on the last player walked";
}

} // namespace
