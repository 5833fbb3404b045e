/*
 * Tests RecalculateTeamStandings, which rewrites Wins, Losses, Ties, PF and PA in Teams from the
 * played games in Schedule. The fixture builds an NFL season containing a preseason game, a draw,
 * an unplayed game, a shutout and a game against a team that is not in Teams, plus one NCAA game.
 * It stamps stale 9/99 totals on every team so a test can see which rows were rebuilt.
 * RecordingFeedback replaces the data manager's feedback to observe the progress window and busy
 * cursor, and TearDown puts the environment's own feedback back. The cases cover reruns, a lifted
 * schedule range, a pending edit, preserved cursor positions and rollback on a store error.
 */
#include "scoring/team_standings.h"
#include "support/test_env.h"

#include "engine/errors.h"

#include <gtest/gtest.h>

using namespace gv;

namespace {

const QString kNfl = QStringLiteral("NFL");
const QString kNcaa = QStringLiteral("NCAA");

// Records what the recalculation shows: the progress window's caption, range and
// steps, and whether the progress window and the busy cursor are still up.
class RecordingFeedback : public Feedback {
public:
    // maximum stays -1 until setMaximum is called; busyHeld counts live Busy tokens;
    // busyWhileStepping is busyHeld as it stood at the latest step, so a test can see that the
    // busy cursor was up while stepping.
    struct State {
        QString caption;
        int maximum = -1;
        int steps = 0;
        bool progressOpen = false;
        int busyHeld = 0;
        int busyWhileStepping = 0;
    };

    // Each sink and token is bound to the shared m_state, so the state outlives them and records
    // what they did.
    std::unique_ptr<ProgressSink> showProgress() override { return std::make_unique<Sink>(m_state); }
    std::unique_ptr<BusyToken> busy() override { return std::make_unique<Busy>(m_state); }
    const State &state() const { return m_state; }

private:
    class Sink : public ProgressSink {
    public:
        // progressOpen follows the sink's lifetime, so false after the call means the
        // recalculation destroyed its progress window, on error as well as on success.
        explicit Sink(State &s) : m_s(s) { m_s.progressOpen = true; }
        ~Sink() override { m_s.progressOpen = false; }
        void setCaption(const QString &caption) override { m_s.caption = caption; }
        void setMaximum(int maximum) override { m_s.maximum = maximum; }
        // setPosition overwrites steps, so the final count is the last position set plus the steps
        // taken after it.
        void setPosition(int position) override { m_s.steps = position; }
        void step() override
        {
            ++m_s.steps;
            m_s.busyWhileStepping = m_s.busyHeld;
        }

    private:
        State &m_s;
    };
    class Busy : public BusyToken {
    public:
        // A counter rather than a flag, so overlapping tokens are counted and 0 means all of them
        // were released.
        explicit Busy(State &s) : m_s(s) { ++m_s.busyHeld; }
        ~Busy() override { --m_s.busyHeld; }

    private:
        State &m_s;
    };

    State m_state;
};

// The five totals of one team row, compared whole through the defaulted ==; operator<< prints them
// in failure messages.
struct Totals {
    int wins, losses, ties, pf, pa;
    bool operator==(const Totals &) const = default;
};

std::ostream &operator<<(std::ostream &os, const Totals &t)
{
    return os << t.wins << "-" << t.losses << "-" << t.ties << " PF " << t.pf << " PA " << t.pa;
}

class TeamStandingsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto &b = env.builder();
        b.scheduleType(kNfl, QStringLiteral("Pro"));
        b.scheduleType(kNcaa, QStringLiteral("College"));
        // Eight NFL teams; IDL plays no game, so a rebuild must bring it to zeros.
        for (const char *id : {"AAA", "BBB", "CCC", "DDD", "EEE", "FFF", "GGG", "IDL"})
            b.team(kNfl, QLatin1String(id), QLatin1String(id), QStringLiteral("Team"));
        b.team(kNcaa, QStringLiteral("CA"), QStringLiteral("College"), QStringLiteral("A"));
        b.team(kNcaa, QStringLiteral("CB"), QStringLiteral("College"), QStringLiteral("B"));

        b.week(kNfl, 1, QStringLiteral("Preseason"), true);
        b.week(kNfl, 2, QStringLiteral("Week 2"));
        b.week(kNfl, 3, QStringLiteral("Week 3"));
        // Preseason games count for nothing.
        b.game(kNfl, 1, 1, QStringLiteral("BBB"), QStringLiteral("AAA"), QDateTime(), 3, 40);
        // Away 24 at home 27.
        b.game(kNfl, 2, 1, QStringLiteral("BBB"), QStringLiteral("AAA"), QDateTime(), 24, 27);
        // A drawn game.
        b.game(kNfl, 2, 2, QStringLiteral("DDD"), QStringLiteral("CCC"), QDateTime(), 17, 17);
        // Unplayed.
        b.game(kNfl, 2, 3, QStringLiteral("FFF"), QStringLiteral("EEE"), QDateTime(), 0, 0);
        // A shutout: a win and a loss, not a tie.
        b.game(kNfl, 3, 1, QStringLiteral("AAA"), QStringLiteral("GGG"), QDateTime(), 7, 0);
        // The home team is missing from Teams: the visitor still counts.
        b.game(kNfl, 3, 2, QStringLiteral("CCC"), QStringLiteral("ZZZ"), QDateTime(), 10, 3);
        b.week(kNcaa, 1, QStringLiteral("Week 1"));
        b.game(kNcaa, 1, 1, QStringLiteral("CB"), QStringLiteral("CA"), QDateTime(), 14, 21);
        nflPool = b.pool(QStringLiteral("Pro pool"), kNfl);

        // Stale totals everywhere, to see which rows are rebuilt.
        env.dm.db.exec(QStringLiteral("UPDATE \"Teams\" SET \"Wins\" = 9, \"Losses\" = 9, \"Ties\" = 9, "
                                      "\"PF\" = 99, \"PA\" = 99"));
        env.dm.setFeedback(&feedback);
    }

    // Points the data manager back at the environment's own feedback before this fixture's
    // RecordingFeedback member is destroyed.
    void TearDown() override { env.dm.setFeedback(env.feedback.get()); }

    Totals totals(const QString &type, const QString &id)
    {
        Statement st = env.dm.db.prepare(QStringLiteral("SELECT \"Wins\", \"Losses\", \"Ties\", \"PF\", \"PA\" "
                                                        "FROM \"Teams\" WHERE \"ScheduleType\" = ? AND \"TeamID\" = ?"));
        st.bind(1, type);
        st.bind(2, id);
        // A missing row fails the test here; the read that follows then has no row behind it.
        EXPECT_TRUE(st.step()) << qPrintable(id);
        return {int(st.columnInt64(0)), int(st.columnInt64(1)), int(st.columnInt64(2)), int(st.columnInt64(3)),
                int(st.columnInt64(4))};
    }

    int teamRows()
    {
        Statement st = env.dm.db.prepare(QStringLiteral("SELECT count(*) FROM \"Teams\""));
        st.step();
        return int(st.columnInt64(0));
    }

    void expectNflRebuilt()
    {
        // AAA won 27-24 at home and 7-0 away at GGG, giving 2-0-0, PF 34 and PA 24; the preseason
        // 40-3 is not counted. CCC drew 17-17 and won 10-3 at ZZZ, giving 1-0-1, PF 27 and PA 20.
        // EEE and FFF played only 0-0, so they read zeros.
        EXPECT_EQ(totals(kNfl, QStringLiteral("AAA")), (Totals{2, 0, 0, 27 + 7, 24 + 0}));
        EXPECT_EQ(totals(kNfl, QStringLiteral("BBB")), (Totals{0, 1, 0, 24, 27}));
        EXPECT_EQ(totals(kNfl, QStringLiteral("CCC")), (Totals{1, 0, 1, 17 + 10, 17 + 3}));
        EXPECT_EQ(totals(kNfl, QStringLiteral("DDD")), (Totals{0, 0, 1, 17, 17}));
        EXPECT_EQ(totals(kNfl, QStringLiteral("EEE")), (Totals{0, 0, 0, 0, 0}));
        EXPECT_EQ(totals(kNfl, QStringLiteral("FFF")), (Totals{0, 0, 0, 0, 0}));
        EXPECT_EQ(totals(kNfl, QStringLiteral("GGG")), (Totals{0, 1, 0, 0, 7}));
        EXPECT_EQ(totals(kNfl, QStringLiteral("IDL")), (Totals{0, 0, 0, 0, 0}));
    }

    test::TestEnv env;
    RecordingFeedback feedback;
    int nflPool = 0;
};

TEST_F(TeamStandingsTest, RebuildsTheCurrentScheduleTypeAndLeavesTheOthers)
{
    env.openTables(nflPool, 3);
    RecalculateTeamStandings(env.dm);
    expectNflRebuilt();
    // NCAA rows keep their stale totals, and the count of 10 rows shows that no row was added for
    // ZZZ.
    EXPECT_EQ(totals(kNcaa, QStringLiteral("CA")), (Totals{9, 9, 9, 99, 99}));
    EXPECT_EQ(teamRows(), 10);

    // Running it again gives the same totals.
    RecalculateTeamStandings(env.dm);
    expectNflRebuilt();
    EXPECT_EQ(totals(kNcaa, QStringLiteral("CB")), (Totals{9, 9, 9, 99, 99}));
}

TEST_F(TeamStandingsTest, EveryScheduleTypeWhenTheScheduleRangeIsLifted)
{
    env.openTables(nflPool, 3);
    // With the schedule range lifted, the NCAA game is rebuilt too, and the progress runs over 7
    // games: 6 NFL plus 1 NCAA.
    env.dm.tblSchedule.cancelRange();
    RecalculateTeamStandings(env.dm);
    expectNflRebuilt();
    EXPECT_EQ(totals(kNcaa, QStringLiteral("CA")), (Totals{1, 0, 0, 21, 14}));
    EXPECT_EQ(totals(kNcaa, QStringLiteral("CB")), (Totals{0, 1, 0, 14, 21}));
    EXPECT_EQ(feedback.state().maximum, 7);
    EXPECT_EQ(feedback.state().steps, 7);
}

TEST_F(TeamStandingsTest, LeagueWithoutPlayedGamesReadsZero)
{
    auto &b = env.builder();
    const int college = b.pool(QStringLiteral("College pool"), kNcaa);
    // Both NCAA scores become 0-0, so their game counts as unplayed and the stale 9s turn into
    // zeros; the NFL rows stay stale.
    env.dm.db.exec(QStringLiteral("UPDATE \"Schedule\" SET \"ScoreHomeTeam\" = 0, \"ScoreAwayTeam\" = 0 "
                                  "WHERE \"ScheduleType\" = 'NCAA'"));
    env.openTables(college, 1);
    RecalculateTeamStandings(env.dm);
    EXPECT_EQ(totals(kNcaa, QStringLiteral("CA")), (Totals{0, 0, 0, 0, 0}));
    EXPECT_EQ(totals(kNcaa, QStringLiteral("CB")), (Totals{0, 0, 0, 0, 0}));
    EXPECT_EQ(totals(kNfl, QStringLiteral("AAA")), (Totals{9, 9, 9, 99, 99}));
}

TEST_F(TeamStandingsTest, ShowsProgressAndKeepsThePositions)
{
    env.openTables(nflPool, 2);
    // The cursors sit on week 2, game 2 and on team CCC, so the checks after the call can show
    // they were put back.
    ASSERT_EQ(env.dm.currentWeek(), 2);
    ASSERT_TRUE(env.dm.tblSchedule.findKey({kNfl, 2, 2}));
    ASSERT_TRUE(env.dm.tblTeams.findKey({kNfl, QStringLiteral("CCC")}));

    RecalculateTeamStandings(env.dm);

    const RecordingFeedback::State &s = feedback.state();
    EXPECT_EQ(s.caption, QStringLiteral("Gridvale - Recalculating Team Standings"));
    // Six NFL games: 1 preseason, 3 in week 2 and 2 in week 3; each game takes one step.
    EXPECT_EQ(s.maximum, 6); // the NFL games the schedule cursor presents
    EXPECT_EQ(s.steps, 6);
    // 1 means a busy token was held during the steps; afterwards the progress window is closed and
    // busyHeld is back to 0.
    EXPECT_EQ(s.busyWhileStepping, 1);
    EXPECT_FALSE(s.progressOpen);
    EXPECT_EQ(s.busyHeld, 0);
    EXPECT_EQ(env.dm.currentWeek(), 2);
    EXPECT_EQ(env.dm.tblSchedule.integer(QStringLiteral("Game")), 2);
    EXPECT_EQ(env.dm.tblTeams.text(QStringLiteral("TeamID")), QStringLiteral("CCC"));
    EXPECT_EQ(env.dm.tblTeams.integer(QStringLiteral("Ties")), 1); // the cursor reads the new totals
}

TEST_F(TeamStandingsTest, ScoreStillBeingEditedIsSavedAndCounted)
{
    env.openTables(nflPool, 2);
    ASSERT_TRUE(env.dm.tblSchedule.findKey({kNfl, 2, 3}));
    // An unsaved edit puts 13-10 on the unplayed game 3; the call must save it first and then
    // count FFF as the away winner.
    env.dm.tblSchedule.edit();
    env.dm.tblSchedule.setField(QStringLiteral("ScoreAwayTeam"), 13);
    env.dm.tblSchedule.setField(QStringLiteral("ScoreHomeTeam"), 10);
    RecalculateTeamStandings(env.dm);
    EXPECT_FALSE(env.dm.tblSchedule.isEditing());
    EXPECT_EQ(totals(kNfl, QStringLiteral("FFF")), (Totals{1, 0, 0, 13, 10}));
    EXPECT_EQ(totals(kNfl, QStringLiteral("EEE")), (Totals{0, 1, 0, 10, 13}));
}

TEST_F(TeamStandingsTest, StoreErrorLeavesEveryTotalAsItWas)
{
    // The trigger aborts any update that writes the GGG row, so the rebuild fails after it has
    // already started writing.
    env.dm.db.exec(QStringLiteral("CREATE TRIGGER refuse_ggg BEFORE UPDATE ON \"Teams\" WHEN NEW.\"TeamID\" = 'GGG' "
                                  "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    env.openTables(nflPool, 3);
    EXPECT_THROW(RecalculateTeamStandings(env.dm), EngineError);
    // AAA still reads its stale 9/99 totals, so the writes made before the failure were rolled
    // back; the Teams cursor is not left editing, and no transaction stays open.
    EXPECT_EQ(totals(kNfl, QStringLiteral("AAA")), (Totals{9, 9, 9, 99, 99}));
    EXPECT_EQ(env.dm.tblTeams.integer(QStringLiteral("Wins")), 9);
    EXPECT_FALSE(env.dm.tblTeams.isEditing());
    EXPECT_FALSE(env.dm.db.inTransaction());
    // The progress window and busy token are released even though the call threw.
    EXPECT_FALSE(feedback.state().progressOpen);
    EXPECT_EQ(feedback.state().busyHeld, 0);
}

} // namespace
