// The program's own online commands against a real gridvale-server: a sample
// pool synchronised and recovered into an empty folder, the schedule update,
// the score download, the pool deletion and the update check.

#include "service_fixture.h"

#include "app/shell_commands.h"
#include "engine/database.h"
#include "entry/entry_common.h"
#include "online/web_synch.h"
#include "program_context.h"
#include "sample_season.h"
#include "schedule/schedule_update.h"
#include "support/test_env.h"

#include <QDir>
#include <gtest/gtest.h>

namespace gv::test {
namespace {

// Handed to the program context; the "not found" message in the last test includes it.
const QString kLoginPage = S("http://127.0.0.1/fplogin");

// Rows of a table of the program's database, one text per row.
QStringList dump(Database &db, const QString &sql)
{
    // Each row becomes its cells joined by '|' in column order, so equal dumps mean equal selected
    // columns in every row.
    QStringList out;
    Statement st = db.prepare(sql);
    while (st.step()) {
        QStringList row;
        for (int c = 0; c < st.columnCount(); ++c)
            row << st.column(c).toString();
        out << row.join(QLatin1Char('|'));
    }
    return out;
}

// These queries name their columns and order their rows, so dumps from two different databases
// line up.
const QString kPlayersSql = S("SELECT \"Player_ID\", \"Alias\", \"LastName\", \"FirstName\", \"Phone\", \"Fax\", \"Email\", "
                              "\"Inactive\" FROM \"Players\" ORDER BY \"Player_ID\"");
const QString kPicksSql = S("SELECT \"ScheduleType\", \"Player_ID\", \"Week\", \"Game\", \"PickTeam\" FROM \"Picks\" "
                            "ORDER BY 1, 2, 3, 4");
const QString kScheduleSql = S("SELECT \"ScheduleType\", \"Week\", \"Game\", \"DateTime\", \"AwayTeam\", \"HomeTeam\", "
                               "\"ScoreHomeTeam\", \"ScoreAwayTeam\", \"FavoredTeam\", \"Spread\" FROM \"Schedule\" "
                               "ORDER BY 1, 2, 3");
const QString kTeamsSql = S("SELECT \"ScheduleType\", \"TeamID\", \"City\", \"Mascott\", \"DivisionID\", \"ConferenceID\" "
                            "FROM \"Teams\" ORDER BY 1, 2");
const QString kWeeksSql = S("SELECT \"ScheduleType\", \"Week\", \"WeekName\", \"PreSeason\", \"TieBreaker\", \"Locked\" "
                            "FROM \"Weeks\" ORDER BY 1, 2");

// A sample season in the folder "desktop", its pool linked to the account
// "pooladmin", both leagues published on the service.
class DesktopSteps : public OnEachStore {
protected:
    DesktopSteps()
        : m_dir(S("desktop"))
    {
        env.builder();
        season = buildSampleSeason(env.dm.db);
        env.dm.db.exec(S("UPDATE \"Pool\" SET \"PoolAdmin_ID\" = ?, \"Password\" = ? WHERE \"Pool_ID\" = ?"),
                       {S("pooladmin"), S("secret"), season.poolId});
        env.openTables(season.poolId, 1);
        env.globals.Version = S("1.0.0.1");
    }

    void SetUp() override
    {
        OnEachStore::SetUp();
        // A skipped store or a failed base setup returns before any server is started.
        if (IsSkipped() || HasFatalFailure())
            return;
        // The service runs on the store kind this instance is parameterised with, using default
        // settings.
        svc = std::make_unique<RunningService>(QMap<QString, QString>{}, GetParam());
        env.ctx.serviceEndpoint = svc->server.endpoint();
        // Publishing both leagues from this database file gives the schedule and score tests
        // published data to download.
        const QString file = QDir::current().filePath(S("data/gridvale.db"));
        for (const char *league : {"NFL", "NCAA"}) {
            const ServerProcess::Result r =
                svc->server.run({S("publish"), S("--from-database"), file, S("--league"), S(league)});
            // A failed publish is reported with the server's error output, but the test goes on.
            EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
        }
    }

    // A context is built for each call, so it can be made for either the main env or a fresh one.
    static WebSynchContext context(TestEnv &e) { return programContext(e, kLoginPage, S("1.0.0.1")); }

    CaseDirectory m_dir;
    TestEnv env;
    SeasonSummary season;
    std::unique_ptr<RunningService> svc;
};
GV_ON_EACH_STORE(DesktopSteps);

TEST_P(DesktopSteps, ASamplePoolSynchronisedIsRecoveredWholeIntoAnEmptyFolder)
{
    // Each message box is expected before the call that shows it.
    env.messages.expect(BoxKind::Information, S("Players and Player Picks Settings successfully updated"));
    ASSERT_TRUE(SynchronizePool(context(env)));
    const QStringList players = dump(env.dm.db, kPlayersSql);
    const QStringList picks = dump(env.dm.db, kPicksSql);
    // With more than 100 picks, the round trip below carries real data.
    ASSERT_GT(picks.size(), 100);

    // A second synchronisation changes nothing on either side.
    env.messages.expect(BoxKind::Information, S("Players and Player Picks Settings successfully updated"));
    ASSERT_TRUE(SynchronizePool(context(env)));
    EXPECT_EQ(dump(env.dm.db, kPicksSql), picks);

    CaseDirectory elsewhere(S("recovered"));
    // A second folder and TestEnv give an empty database. Only the account and password tie its
    // pool to the synchronised one.
    TestEnv fresh;
    LeagueBuilder &b = fresh.builder();
    const int pool = b.pool(S("Lost Pool"), S("NFL"), {{S("PoolAdmin_ID"), S("pooladmin")}, {S("Password"), S("secret")}});
    fresh.openTables(pool, 1);
    fresh.ctx.serviceEndpoint = env.ctx.serviceEndpoint;
    // The question must match the program's text exactly. Its count comes from the first dump, so
    // 12 players would read "recover 12 players". The answer is yes.
    fresh.messages.expectQuestion(S("This will recover %1 players from the server and will remove any existing players "
                                    "from your systsm.  Proceed?")
                                      .arg(players.size()),
                                  true);
    fresh.messages.expect(BoxKind::Information, S("Data Restored!"));
    ASSERT_TRUE(RecoverFromService(context(fresh)));
    // Recovery restores players and picks row for row.
    EXPECT_EQ(dump(fresh.dm.db, kPlayersSql), players);
    EXPECT_EQ(dump(fresh.dm.db, kPicksSql), picks);
}

TEST_P(DesktopSteps, TheScheduleUpdateBringsBackTheSameLeaguesAndKickOffTimes)
{
    const QStringList schedule = dump(env.dm.db, kScheduleSql);
    const QStringList teams = dump(env.dm.db, kTeamsSql);
    const QStringList weeks = dump(env.dm.db, kWeeksSql);
    ASSERT_GT(schedule.size(), 100);

    CaseDirectory elsewhere(S("updated"));
    TestEnv fresh;
    LeagueBuilder &b = fresh.builder();
    // The fresh database starts with its own NFL schedule type, which the update must rewrite.
    b.scheduleType(S("NFL"), S("old"));
    const int pool = b.pool(S("Pool"), S("NFL"));
    fresh.openTables(pool, 1);
    fresh.ctx.serviceEndpoint = svc->server.endpoint(); // published data needs no account
    fresh.messages.expectQuestion(S("Are you sure you want to update your schedule?  Doing so will rewrite all "
                                    "existing schedule information."),
                                  true);
    fresh.messages.expect(BoxKind::Information, S("Schedule successfully updated"));
    // Runs with no parent window.
    UpdateScheduleCommand(fresh.ctx, nullptr);
    EXPECT_EQ(dump(fresh.dm.db, kScheduleSql), schedule);
    EXPECT_EQ(dump(fresh.dm.db, kTeamsSql), teams);
    EXPECT_EQ(dump(fresh.dm.db, kWeeksSql), weeks);
}

TEST_P(DesktopSteps, ScoresAndSpreadsOfAWeekDownloadAsPublished)
{
    // The columns are ordered Game, away, home, away score, home score, favourite, spread.
    const QStringList expected = dump(env.dm.db, S("SELECT \"Game\", \"AwayTeam\", \"HomeTeam\", \"ScoreAwayTeam\", "
                                                   "\"ScoreHomeTeam\", \"FavoredTeam\", \"Spread\" FROM \"Schedule\" "
                                                   "WHERE \"ScheduleType\" = 'NFL' AND \"Week\" = 2 ORDER BY 1"));
    ASSERT_FALSE(expected.isEmpty());
    QStringList got;
    ASSERT_TRUE(downloadWeekScores(env.ctx, nullptr, 2, [&](const QueryBean &a, int row) {
        // Answer columns 2, 4, 5, 7, 6, 8, 9 match the SQL order; 7 comes before 6 because the
        // away score is listed first.
        got << QStringList{QString::number(a.integer(row, 2)), a.text(row, 4), a.text(row, 5),
                           QString::number(a.integer(row, 7)), QString::number(a.integer(row, 6)), a.text(row, 8),
                           QString::number(a.number(row, 9))}
                   .join(QLatin1Char('|'));
    }));
    EXPECT_EQ(got, expected);
}

TEST_P(DesktopSteps, TheUpdateCheckReadsTheConfiguredVersion)
{
    // With the configured version unchanged, the check reports up to date.
    env.messages.expect(BoxKind::Information, S("Your software is currently up-to-date."));
    CheckForUpdates(env.ctx, nullptr, false, S("http://127.0.0.1/download"));

    svc->server.stop();
    svc->server.configure({{S("service/program_version"), S("2.0.0.0")}});
    svc->server.start();
    env.ctx.serviceEndpoint = svc->server.endpoint();
    // The newer version triggers the upgrade question, which is answered no.
    env.messages.expectQuestion(S("A newer version of Gridvale is available. Would you like to upgrade at this time?"),
                                false);
    CheckForUpdates(env.ctx, nullptr, true, S("http://127.0.0.1/download"));
}

TEST_P(DesktopSteps, DeletingAPoolInTheProgramRemovesItFromTheService)
{
    env.messages.expect(BoxKind::Information, S("Players and Player Picks Settings successfully updated"));
    ASSERT_TRUE(SynchronizePool(context(env)));
    // A client logged in as pooladmin, used to inspect the service directly.
    auto g = svc->as(S("pooladmin"), S("secret"));
    ASSERT_GT(g->GetPoolPlayers(S("pooladmin")).rowCount(), 0);

    // The pool list window's call, as the pool record holds it.
    EXPECT_EQ(GetPoolService(svc->server.endpoint())->DeletePool(S("pooladmin"), QString::number(season.poolId), S("secret")),
              QVariant(true));
    // The pool's players are gone after the delete.
    EXPECT_EQ(g->GetPoolPlayers(S("pooladmin")).rowCount(), 0);
    // Players and picks stay: they belong to the account, not the pool.
    EXPECT_GT(g->GetPlayers(S("pooladmin")).rowCount(), 0);
}

TEST_P(DesktopSteps, AWrongAccountIsNotFoundAndNothingIsSent)
{
    // Only the local pool record's password changes; the service account keeps "secret".
    env.dm.tblPool.edit();
    env.dm.tblPool.setField(S("Password"), S("wrong"));
    env.dm.tblPool.post();
    env.messages.expect(BoxKind::Information, S("Pool Admin / Password not found! Please verify information or go to ")
                                                  + kLoginPage + S(" and setup your online account first"));
    EXPECT_FALSE(SynchronizePool(context(env)));
    // The account on the service has no players, so the failed synchronisation sent nothing.
    EXPECT_EQ(svc->as(S("pooladmin"), S("secret"))->GetPlayers(S("pooladmin")).rowCount(), 0);
}

} // namespace
} // namespace gv::test
