/*
 * Tests the schedule update command against a loopback service that records each request and
 * replays scripted answers. Each test seeds a league, queues the answers and the replies to
 * message boxes, runs UpdateScheduleCommand, and then compares whole tables as sorted '|'-joined
 * rows. The fixture adds a league the service never sends, an extra NFL week with a due date and
 * comment, and picks, so the tests can show what the update replaces and what it keeps.
 * RecordingFeedback collects the progress captions, which show the fetch pass that runs before any
 * delete.
 */
#include "data/data_module.h"
#include "data/feedback.h"
#include "net/query_bean.h"
#include "schedule/schedule_update.h"
#include "schedule_seed.h"
#include "support/loopback_service.h"

#include <gtest/gtest.h>

using namespace gv;
using namespace gv::test;

namespace {

// Records every progress caption shown.
class RecordingFeedback : public Feedback {
public:
    // Each sink gets a reference to the same captions list, so captions from every progress
    // display in a run pile up in one list, in the order they were set.
    std::unique_ptr<ProgressSink> showProgress() override { return std::make_unique<Sink>(captions); }
    std::unique_ptr<BusyToken> busy() override { return std::make_unique<BusyToken>(); }
    QStringList captions;

private:
    // Only captions are kept; maximum, position and steps are dropped, so the tests check the
    // sequence of stages, not amounts.
    class Sink : public ProgressSink {
    public:
        explicit Sink(QStringList &captions) : m_captions(captions) {}
        void setCaption(const QString &caption) override { m_captions << caption; }
        void setMaximum(int) override {}
        void setPosition(int) override {}
        void step() override {}

    private:
        // Refers to the owning feedback's list, so a sink must not outlive that RecordingFeedback.
        QStringList &m_captions;
    };
};

// Each inner list is one answer row, in the column order the command reads; no other field of the
// bean is set.
QueryBean bean(const QList<QVariantList> &rows)
{
    QueryBean b;
    b.data = rows;
    return b;
}

// Every list starts with ScheduleType, so each table's rows sort by league first and ofLeague can
// filter them by prefix.
const QStringList kTypeFields{S("ScheduleType"), S("Description")};
// Wins, Losses, Ties, PF and PA come last; the tests expect these to be rebuilt from the games,
// not copied from the service.
const QStringList kTeamFields{S("ScheduleType"), S("TeamID"), S("City"), S("Mascott"), S("DivisionID"),
                              S("ConferenceID"), S("Wins"), S("Losses"), S("Ties"), S("PF"), S("PA")};
// PicksDueDate and Comment are included so the tests can show that they come back empty in week
// rows the update rewrites.
const QStringList kWeekFields{S("ScheduleType"), S("Week"), S("WeekName"), S("PreSeason"),
                              S("TieBreaker"), S("Locked"), S("PicksDueDate"), S("Comment")};
// The home score comes before the away score, so "BAY|MET|24|21" reads as BAY at MET, with MET
// scoring 24 and BAY 21.
const QStringList kGameFields{S("ScheduleType"), S("Week"), S("Game"), S("DateTime"), S("AwayTeam"), S("HomeTeam"),
                              S("ScoreHomeTeam"), S("ScoreAwayTeam"), S("FavoredTeam"), S("Spread")};

class ScheduleUpdate : public ::testing::Test {
protected:
    // After this runs, NFL has weeks 1, 2, 3 and 9. A failed update must leave four NFL weeks, and
    // a good one only the two the answer holds.
    void SetUp() override
    {
        const int pool = seedLeague(env);
        LeagueBuilder &b = env.builder();
        // OLD is never sent by the service; its type, week and team must survive every update.
        b.scheduleType(S("OLD"), S("Old league")).week(S("OLD"), 1, S("Old week")).team(S("OLD"), S("X"), S("X"), S("Y"));
        // This is the only week with a due date and a comment, inserted directly rather than
        // through the builder's week call.
        b.insert(S("Weeks"), {{S("ScheduleType"), S("NFL")}, {S("Week"), 9}, {S("WeekName"), S("Week 9")},
                              {S("PicksDueDate"), QDate(2026, 11, 1)}, {S("Comment"), S("Bring snacks")}});
        const int player = b.player(S("Ann"));
        // Picks exist in both NFL and OLD, so the first test can show that the Picks table stays
        // the same across an update.
        b.pick(S("NFL"), player, 1, 1, S("MET")).pick(S("OLD"), player, 1, 1, S("X"));
        env.dm.setFeedback(&feedback);
        // The views open on the pool's league at week 1; tests later check that they return to
        // this position after a run.
        env.openTables(pool, 1);
        env.ctx.serviceEndpoint = service.endpoint();
    }
    // Tables are concatenated as types, teams, weeks and then games. Each part is sorted by its
    // joined text, so dropping the first n rows removes exactly the type rows.
    QStringList snapshot()
    {
        return tableRows(env.dm.db, S("SchType"), kTypeFields) + tableRows(env.dm.db, S("Teams"), kTeamFields) +
               tableRows(env.dm.db, S("Weeks"), kWeekFields) + tableRows(env.dm.db, S("Schedule"), kGameFields);
    }
    // GetScheduleTypes carries no scheduletype parameter, so it appears as "GetScheduleTypes "
    // with a trailing space.
    QStringList operations() const
    {
        QStringList ops;
        for (const RecordedRequest &r : service.requests())
            ops << r.operation + QLatin1Char(' ') + r.param(S("scheduletype"));
        return ops;
    }
    // The answers mix value forms on purpose: numbers as qlonglong or as text ("2", "3"), booleans
    // as bool or "false", nulls, and dates as QDateTime, "9/14/2026 8:15:00 PM" or null. The first
    // test traces each one into its stored form, for example "false" becomes 0 and the text date
    // becomes 2026-09-14 20:15:00.
    void answerNfl()
    {
        service.answerBean(S("GetScheduleTypes"), bean({{S("NFL"), S("Pro")}}));
        service.answerBean(S("GetTeams"),
                           bean({{S("NFL"), S("MET"), S("Metro"), S("Hawks"), S("W"), S("NFC"), qlonglong(9),
                                  qlonglong(9), qlonglong(9), qlonglong(99), qlonglong(99)},
                                 {S("NFL"), S("BAY"), S("Bay"), S("Pelicans"), S("E"), S("AFC"), S("3"), QVariant(),
                                  0, 0, 0}}));
        service.answerBean(S("GetWeeks"), bean({{S("NFL"), qlonglong(1), S("Week 1"), false, qlonglong(2), true},
                                                {S("NFL"), S("2"), S("Week 2"), S("false"), 0, false}}));
        service.answerBean(
            S("GetSchedule"),
            bean({{S("NFL"), 1, 1, at(9, 13, 13), S("BAY"), S("MET"), 24, 21, S("MET"), 3.0},
                  {S("NFL"), 1, 2, S("9/14/2026 8:15:00 PM"), S("MET"), S("BAY"), 0, 0, QVariant(), 0.0},
                  {S("NFL"), 2, 1, QVariant(), S("MET"), S("BAY"), 0, 0, S(""), 0.0}}));
    }

    TestEnv env;
    RecordingFeedback feedback;
    LoopbackService service;
};

// Matching on the type plus '|' keeps a type like "NFL" from also matching a type that merely
// starts with those letters.
QStringList ofLeague(const QStringList &rows, const QString &type)
{
    QStringList out;
    for (const QString &row : rows)
        if (row.startsWith(type + QLatin1Char('|')))
            out << row;
    return out;
}

TEST_F(ScheduleUpdate, ReplacesTheLeaguesSentKeepsTheOthersAndRebuildsTheTeamRecords)
{
    // This answers only NFL, so NCAA and OLD stay as they are while the old NFL teams HAR, CAP and
    // RIV are dropped.
    answerNfl();
    const QStringList oldTeams = ofLeague(tableRows(env.dm.db, S("Teams"), kTeamFields), S("OLD"));
    const QStringList oldWeeks = ofLeague(tableRows(env.dm.db, S("Weeks"), kWeekFields), S("OLD"));
    // These asserts make sure the later "+ oldTeams" and "+ oldWeeks" checks are comparing against
    // real rows.
    ASSERT_EQ(oldTeams.size(), 1);
    ASSERT_EQ(oldWeeks.size(), 1);
    env.messages.expectQuestion(
        S("Are you sure you want to update your schedule?  Doing so will rewrite all existing schedule information."),
        false);
    UpdateScheduleCommand(env.ctx, nullptr);
    // Declining the first question ends the command before any request is sent.
    EXPECT_TRUE(service.requests().isEmpty()) << "No calls nothing";

    const QStringList picks = tableRows(env.dm.db, S("Picks"), {S("ScheduleType"), S("Week"), S("PickTeam")});
    // This is called without a backup function, so only the confirmation and the success message
    // are queued.
    env.messages.expectQuestion(QString(), true);
    env.messages.expect(BoxKind::Information, S("Schedule successfully updated"));
    UpdateScheduleCommand(env.ctx, nullptr);
    EXPECT_TRUE(env.messages.allUsed());

    // Types are fetched once, then teams, weeks and the schedule are each fetched once for the
    // only type sent.
    EXPECT_EQ(operations(), QStringList({S("GetScheduleTypes "), S("GetTeams NFL"), S("GetWeeks NFL"),
                                         S("GetSchedule NFL")}));
    // The leagues the service did not send (College, Old league) stay whole.
    EXPECT_EQ(tableRows(env.dm.db, S("SchType"), kTypeFields),
              QStringList({S("NCAA|College"), S("NFL|Pro"), S("OLD|Old league")}));
    // The records come from the games, not from the service: Metro beat Bay 24-21.
    EXPECT_EQ(tableRows(env.dm.db, S("Teams"), kTeamFields),
              QStringList({S("NFL|BAY|Bay|Pelicans|E|AFC|0|1|0|21|24"), S("NFL|MET|Metro|Hawks|W|NFC|1|0|0|24|21")}) +
                  oldTeams);
    // Weeks 3 and 9 are gone, and the due date and comment of the rewritten weeks are empty.
    EXPECT_EQ(tableRows(env.dm.db, S("Weeks"), kWeekFields),
              QStringList({S("NFL|1|Week 1|0|2|1||"), S("NFL|2|Week 2|0|0|0||")}) + oldWeeks);
    EXPECT_EQ(tableRows(env.dm.db, S("Schedule"), kGameFields),
              QStringList({S("NFL|1|1|2026-09-13 13:00:00|BAY|MET|24|21|MET|3.0"),
                           S("NFL|1|2|2026-09-14 20:15:00|MET|BAY|0|0||0.0"), S("NFL|2|1||MET|BAY|0|0||0.0")}));
    EXPECT_EQ(tableRows(env.dm.db, S("Picks"), {S("ScheduleType"), S("Week"), S("PickTeam")}), picks);

    // The first five captions belong to the fetch pass. Deleting starts only after every answer
    // has arrived, and standings are recalculated last.
    EXPECT_EQ(feedback.captions,
              QStringList({S("Gridvale - Updating"), S("Gridvale - Updating Schedule Types"),
                           S("Gridvale - Updating Teams"), S("Gridvale - Updating Weeks NFL"),
                           S("Gridvale - Updating Schedule NFL"), S("Gridvale - Updating Schedule Types"),
                           S("Gridvale - Deleting Current Weeks"), S("Gridvale - Deleting Current Teams"),
                           S("Gridvale - Deleting Current Schedule"), S("Gridvale - Updating Teams"),
                           S("Gridvale - Updating Weeks NFL"), S("Gridvale - Updating Schedule NFL"),
                           S("Gridvale - Recalculating Team Standings")}));

    // The week is found again and the views are usable.
    EXPECT_EQ(env.dm.tblScheduleType.text(S("ScheduleType")), S("NFL"));
    EXPECT_EQ(env.dm.tblWeeks.text(S("ScheduleType")), S("NFL"));
    EXPECT_EQ(env.dm.currentWeek(), 1);
    // The week views are reopened on NFL at week 1 with the two new weeks.
    EXPECT_FALSE(env.dm.tblSchedule.hasRange());
    EXPECT_EQ(env.dm.tblSchedule.text(S("ScheduleType")), S("NFL"));
    EXPECT_EQ(env.dm.tblWeeks.recordCount(), 2);
}

TEST_F(ScheduleUpdate, CallsEachScheduleTypeInDescriptionOrder)
{
    // Descriptions order the calls as Alpha, Alpha, Beta, Zeta. MM stays ahead of AA because it
    // was sent first, and "Beta " is stored without its trailing space.
    service.answerBean(S("GetScheduleTypes"),
                       bean({{S("ZZ"), S("Zeta")}, {S("MM"), S("Alpha")}, {S("AA"), S("Alpha")}, {S("BB"), S("Beta ")}}));
    const QStringList before = snapshot();
    const QStringList typesBefore = tableRows(env.dm.db, S("SchType"), kTypeFields);
    env.messages.expectQuestion(QString(), true);
    env.messages.expect(BoxKind::Information, S("Schedule successfully updated"));
    UpdateScheduleCommand(env.ctx, nullptr);
    // Teams and weeks are fetched type by type, and then all schedules are fetched in the same
    // order.
    EXPECT_EQ(operations(),
              QStringList({S("GetScheduleTypes "), S("GetTeams MM"), S("GetWeeks MM"), S("GetTeams AA"),
                           S("GetWeeks AA"), S("GetTeams BB"), S("GetWeeks BB"), S("GetTeams ZZ"), S("GetWeeks ZZ"),
                           S("GetSchedule MM"), S("GetSchedule AA"), S("GetSchedule BB"), S("GetSchedule ZZ")}));
    // Types sent without teams, weeks or games have none; the leagues here,
    // which the service did not send, keep all of theirs.
    QStringList types = typesBefore + QStringList({S("AA|Alpha"), S("BB|Beta"), S("MM|Alpha"), S("ZZ|Zeta")});
    // The expected list is sorted because tableRows orders rows by their joined text.
    types.sort();
    EXPECT_EQ(tableRows(env.dm.db, S("SchType"), kTypeFields), types);
    // With the type rows cut from both snapshots, the teams, weeks and games must match what was
    // there before.
    EXPECT_EQ(snapshot().mid(types.size()), before.mid(typesBefore.size()));
}

// Before the leagues here that the service also sends are replaced, a backup
// is offered; one wanted but not made stops the update with nothing changed.
TEST_F(ScheduleUpdate, OffersABackupBeforeReplacingALeagueThatIsHere)
{
    const QString offer = S("The update replaces the schedule of the league NFL with the service's copy; leagues "
                            "the service does not send are kept.\nDo you want to back up your data first?");
    // wanted is the reply to the offer, made is what the backup function returns, and replaced is
    // the expected outcome. Only a backup that was wanted but not made stops the update.
    const struct {
        const char *name;
        bool wanted;
        bool made;
        bool replaced;
    } cases[] = {
        {"no backup wanted", false, false, true},
        {"backup made", true, true, true},
        {"backup cancelled or failed", true, false, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from the state the previous case left, so NFL is still present and the
        // offer still comes up in the later cases.
        answerNfl();
        const QStringList before = snapshot();
        int backups = 0;
        env.messages.expectQuestion(QString(), true);
        env.messages.expectQuestion(offer, c.wanted);
        env.messages.expect(BoxKind::Information,
                            c.replaced ? S("Schedule successfully updated") : S("The schedule was not updated."));
        // The backup runs before anything is written, so it sees the snapshot taken above.
        UpdateScheduleCommand(env.ctx, nullptr, [&] {
            ++backups;
            EXPECT_EQ(snapshot(), before) << "the backup sees the data as it was";
            return c.made;
        });
        EXPECT_TRUE(env.messages.allUsed());
        // The backup function is called only when the user accepts the offer.
        EXPECT_EQ(backups, c.wanted ? 1 : 0);
        if (c.replaced) {
            EXPECT_EQ(ofLeague(tableRows(env.dm.db, S("Weeks"), kWeekFields), S("NFL")).size(), 2);
            EXPECT_EQ(ofLeague(snapshot(), S("OLD")), ofLeague(before, S("OLD")));
            EXPECT_EQ(ofLeague(snapshot(), S("NCAA")), ofLeague(before, S("NCAA")));
        } else {
            // A stopped update leaves every table as it was.
            EXPECT_EQ(snapshot(), before);
        }
    }

    // Sending only leagues that are not here replaces nothing here: no offer.
    service.answerBean(S("GetScheduleTypes"), bean({{S("NEW"), S("New league")}}));
    for (const char *op : {"GetTeams", "GetWeeks", "GetSchedule"})
        service.answerBean(S(op), bean({}));
    env.messages.expectQuestion(QString(), true);
    env.messages.expect(BoxKind::Information, S("Schedule successfully updated"));
    UpdateScheduleCommand(env.ctx, nullptr, [] {
        ADD_FAILURE() << "no backup offered";
        return false;
    });
    EXPECT_TRUE(env.messages.allUsed());
}

TEST_F(ScheduleUpdate, AFailureInTheThirdAnswerChangesNothing)
{
    answerNfl();
    // GetWeeks is the third request. Its fault text is shown as the message followed by the code
    // in parentheses.
    service.answerFault(S("GetWeeks"), S("Server.Busy"), S("Try again later"));
    const QStringList before = snapshot();
    env.messages.expectQuestion(QString(), true);
    env.messages.expect(BoxKind::Error, S("The online pool service reported an error: Try again later (Server.Busy)"));
    UpdateScheduleCommand(env.ctx, nullptr);
    EXPECT_TRUE(env.messages.allUsed());
    // No GetSchedule request follows the fault.
    EXPECT_EQ(operations(), QStringList({S("GetScheduleTypes "), S("GetTeams NFL"), S("GetWeeks NFL")}));
    EXPECT_EQ(snapshot(), before);
    EXPECT_EQ(env.dm.currentWeek(), 1);
    // The two games seeded in week 1 are still shown.
    EXPECT_EQ(env.dm.tblSchedule.recordCount(), 2) << "still the current schedule type's games";
}

TEST_F(ScheduleUpdate, AnAnswerThatCannotBeStoredChangesNothing)
{
    answerNfl();
    // The same team twice: the second row is refused by the store, after the
    // schedule types and part of the teams were already written.
    service.answerBean(S("GetTeams"), bean({{S("NFL"), S("MET"), S("Metro"), S("Hawks"), S(""), S(""), 0, 0, 0, 0, 0},
                                            {S("NFL"), S("MET"), S("Metro"), S("Hawks"), S(""), S(""), 0, 0, 0, 0, 0}}));
    const QStringList before = snapshot();
    env.messages.expectQuestion(QString(), true);
    // Only the box kind is checked here, not its text.
    env.messages.expect(BoxKind::Error);
    UpdateScheduleCommand(env.ctx, nullptr);
    EXPECT_EQ(snapshot(), before);
    // The views are open and on the pool's schedule and week again.
    EXPECT_EQ(env.dm.tblScheduleType.text(S("ScheduleType")), S("NFL"));
    EXPECT_EQ(env.dm.currentWeek(), 1);
    // Four NFL weeks (1, 2, 3 and 9) are left, so the rollback covered the weeks as well as the
    // teams and types.
    EXPECT_EQ(env.dm.tblWeeks.recordCount(), 4);
    EXPECT_EQ(env.dm.tblSchedule.recordCount(), 2);
    EXPECT_TRUE(env.dm.tblTeams.findKey({S("OLD"), S("X")}));
}

} // namespace
