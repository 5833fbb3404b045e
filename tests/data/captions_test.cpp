/*
 * Tests the text helpers in data/captions against a DataModule opened by TestEnv. Each test writes
 * rows with LeagueBuilder, opens the tables at a pool and week, then moves cursors before calling
 * a helper. The window caption is built from the current pool, schedule type and week. A game time
 * stored as the Eastern clock value is shifted into the zone of the current pool. A team's text
 * for either side of the current game row can include its record and the spread.
 */
#include "data/captions.h"
#include "support/test_env.h"

#include <gtest/gtest.h>

using namespace gv;
using gv::test::TestEnv;

namespace {

QString S(const char *s)
{
    return QString::fromLatin1(s);
}

TEST(PoolWeekCaption, NamesPoolScheduleTypeAndWeek)
{
    TestEnv env;
    env.openTables();
    // With no pools, the caption keeps its punctuation around empty parts.
    EXPECT_EQ(PoolWeekCaption(env.dm), S("Gridvale - [ (), ]")) << "no pools";
    // Releases the folder lock, so the second TestEnv, which uses the same folder, can open the
    // data.
    env.dm.disconnect();

    TestEnv filled;
    filled.builder().scheduleType(S("NFL"), S("Pro")).week(S("NFL"), 1, S("Week 1"));
    const int pool = filled.builder().pool(S("Friday Picks"), S("NFL"));
    filled.openTables(pool, 1);
    EXPECT_EQ(PoolWeekCaption(filled.dm), S("Gridvale - [Friday Picks (NFL), Week 1]"));
}

TEST(GameTimeText, ShowsTheEasternTimeInThePoolsZone)
{
    struct Case {
        const char *zone;
        QDateTime eastern;
        const char *text;
    };
    // These values are marked UTC but hold the Eastern clock time. The 59 seconds are dropped from
    // the text.
    const QDateTime sunday1pm(QDate(2007, 9, 9), QTime(13, 0, 59), Qt::UTC);
    const QDateTime early(QDate(2026, 9, 13), QTime(1, 30), Qt::UTC);
    const QDateTime midnight(QDate(2026, 9, 13), QTime(0, 5), Qt::UTC);
    // C, M and P move the time back 1, 2 and 3 hours; E, an empty zone and the unknown X show
    // Eastern. For example, 1:30 on Sunday Eastern in zone P is 22:30 on Saturday. Every text ends
    // with a space, and a game without a date gives an empty string.
    const Case cases[] = {
        {"C", sunday1pm, "Sun, Sep 9 - 12:00 PM "},
        {"E", sunday1pm, "Sun, Sep 9 - 1:00 PM "},
        {"", sunday1pm, "Sun, Sep 9 - 1:00 PM "},
        {"X", sunday1pm, "Sun, Sep 9 - 1:00 PM "},
        {"M", sunday1pm, "Sun, Sep 9 - 11:00 AM "},
        {"P", sunday1pm, "Sun, Sep 9 - 10:00 AM "},
        {"P", early, "Sat, Sep 12 - 10:30 PM "}, // before 03:00 Eastern: the previous day
        {"E", midnight, "Sun, Sep 13 - 12:05 AM "},
        {"E", QDateTime(), ""}, // a game without a date
    };
    TestEnv env;
    env.builder().scheduleType(S("NFL"), S("Pro"));
    env.openTables(env.builder().pool(S("P"), S("NFL")));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.zone);
        // The pool row is edited and posted in every case, because the helper reads the zone from
        // the current pool row.
        env.dm.tblPool.edit();
        env.dm.tblPool.setField(S("TimeZone"), S(c.zone));
        env.dm.tblPool.post();
        EXPECT_EQ(GameTimeText(env.dm, c.eastern), S(c.text));
    }
}

TEST(GameTeamText, RecordAndSpreadOfEitherSide)
{
    TestEnv env;
    LeagueBuilder &b = env.builder();
    b.scheduleType(S("NFL"), S("Pro")).week(S("NFL"), 1, S("Week 1"));
    // HAR has one tie and MET none. The ties appear in the record text only for HAR.
    b.insert(S("Teams"), {{S("ScheduleType"), S("NFL")}, {S("TeamID"), S("MET")}, {S("City"), S("Metro")},
                          {S("Mascott"), S("Hawks")}, {S("Wins"), 9}, {S("Losses"), 7}, {S("Ties"), 0}});
    b.insert(S("Teams"), {{S("ScheduleType"), S("NFL")}, {S("TeamID"), S("HAR")}, {S("City"), S("Harbor")},
                          {S("Mascott"), S("Gulls")}, {S("Wins"), 10}, {S("Losses"), 5}, {S("Ties"), 1}});
    // Week 1, game 1: HAR against MET, with MET favoured by 3.5. Games 2 and 3 give HAR a spread
    // of 0 and of 10.
    b.game(S("NFL"), 1, 1, S("HAR"), S("MET"), QDateTime(), 0, 0, S("MET"), 3.5);
    b.game(S("NFL"), 1, 2, S("MET"), S("HAR"), QDateTime(), 0, 0, S("HAR"), 0);
    b.game(S("NFL"), 1, 3, S("MET"), S("HAR"), QDateTime(), 0, 0, S("HAR"), 10);
    const int pool = b.pool(S("P"), S("NFL"));
    env.openTables(pool, 1);
    DataModule &dm = env.dm;

    ASSERT_TRUE(dm.tblSchedule.findKey({S("NFL"), 1, 1}));
    // The arguments choose the side ('H' or 'A'), whether to add the record, and whether to add
    // the spread. Wins are padded to two places, as in "( 9-7 )". Leaving out the record leaves
    // two spaces before the spread text.
    EXPECT_EQ(GameTeamText(dm, QLatin1Char('H'), true, true), S("Metro Hawks ( 9-7 ) by 3.5"));
    EXPECT_EQ(GameTeamText(dm, QLatin1Char('H'), false, true), S("Metro Hawks  by 3.5"));
    EXPECT_EQ(GameTeamText(dm, QLatin1Char('H'), true, false), S("Metro Hawks ( 9-7 )"));
    EXPECT_EQ(GameTeamText(dm, QLatin1Char('A'), true, true), S("Harbor Gulls (10-5 -1 )")) << "no spread wording for the underdog";
    ASSERT_TRUE(dm.tblSchedule.findKey({S("NFL"), 1, 2}));
    // A spread of 0 is shown as "Even".
    EXPECT_EQ(GameTeamText(dm, QLatin1Char('H'), false, true), S("Harbor Gulls  - Even"));
    ASSERT_TRUE(dm.tblSchedule.findKey({S("NFL"), 1, 3}));
    // A whole-number spread still shows one decimal: 10 becomes "10.0".
    EXPECT_EQ(GameTeamText(dm, QLatin1Char('H'), false, true), S("Harbor Gulls  by 10.0"));
}

} // namespace
