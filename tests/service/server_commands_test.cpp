// gridvale-server's command line: configuration, migrations, checks,
// administrator accounts, publishing, the service description and /healthz.

#include "service_fixture.h"

#include "engine/database.h"
#include "net/http_transport.h"
#include "service/store/migrations.h"
#include "sample_season.h"
#include "support/test_env.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTcpServer>
#include <gtest/gtest.h>

namespace gv::test {
namespace {

using Result = ServerProcess::Result;

using ServerCommandsOnEachStore = OnEachStore;
GV_ON_EACH_STORE(ServerCommandsOnEachStore);

TEST_P(ServerCommandsOnEachStore, MigrateCheckAndAdministratorAccounts)
{
    const TestStore store(GetParam());
    ServerProcess server(S(GV_SERVER_BINARY), store.settings());
    Result r = server.run({S("check")});
    EXPECT_EQ(r.exitCode, 1) << "a database without tables is not ready";
    const int steps = service::latestSchemaVersion();
    EXPECT_TRUE(r.out.contains(S("schema: 0 (current %1)").arg(steps))) << r.out.toStdString();
    EXPECT_TRUE(r.out.contains(S("reachable: yes"))) << r.out.toStdString();
    if (GetParam() == StoreKind::Postgres) {
        EXPECT_TRUE(r.out.contains(S("server: PostgreSQL 15."))) << r.out.toStdString();
        EXPECT_TRUE(r.out.contains(S("store: QPSQL postgresql://"))) << r.out.toStdString();
    } else {
        EXPECT_TRUE(r.out.contains(S("server: SQLite 3."))) << r.out.toStdString();
    }

    r = server.run({S("migrate")});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(S("%1 steps run").arg(steps))) << r.err.toStdString();
    EXPECT_TRUE(server.run({S("migrate")}).err.contains(S("0 steps run")));
    r = server.run({S("check")});
    EXPECT_EQ(r.exitCode, 0) << r.out.toStdString();
    if (GetParam() == StoreKind::Sqlite) {
        EXPECT_TRUE(r.out.contains(S("integrity: ok")));
        // Owner-only: the store holds password hashes and every pool's players.
        EXPECT_EQ(QFileInfo(server.folder() + S("/data")).permissions() & (QFile::ReadGroup | QFile::ReadOther), 0);
        EXPECT_EQ(QFileInfo(server.databaseFile()).permissions() & (QFile::ReadGroup | QFile::ReadOther), 0);
    }

    EXPECT_EQ(server.run({S("admin"), S("add"), S("pat"), S("--email"), S("pat@example.com")}, "pw-one\n").exitCode, 0);
    EXPECT_EQ(server.run({S("admin"), S("add"), S("lee")}, "pw-two\n").exitCode, 0);
    r = server.run({S("admin"), S("add"), S("pat")}, "again\n");
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains(S("exists already")));
    EXPECT_EQ(server.run({S("admin"), S("add"), S("a,b")}, "x\n").exitCode, 1);
    EXPECT_EQ(server.run({S("admin"), S("add"), S("empty")}, "\n").exitCode, 1) << "no empty password";

    r = server.run({S("admin"), S("list")});
    ASSERT_EQ(r.exitCode, 0);
    const QStringList lines = r.out.trimmed().split(QLatin1Char('\n'));
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines[0].startsWith(S("lee\t")));
    EXPECT_TRUE(lines[1].startsWith(S("pat\tpat@example.com")));
    EXPECT_FALSE(r.out.contains(S("pw-")));

    EXPECT_EQ(server.run({S("admin"), S("passwd"), S("pat")}, "pw-new\n").exitCode, 0);
    EXPECT_EQ(server.run({S("admin"), S("passwd"), S("nobody")}, "x\n").exitCode, 1);
    EXPECT_EQ(server.run({S("admin"), S("remove"), S("lee")}).exitCode, 0);
    EXPECT_EQ(server.run({S("admin"), S("remove"), S("lee")}).exitCode, 1);
    EXPECT_EQ(server.run({S("admin"), S("list")}).out.trimmed().split(QLatin1Char('\n')).size(), 1);

    server.start();
    auto g = GetPoolService(server.endpoint());
    EXPECT_EQ(g->GetPoolAdmin(S("pat"), S("pw-new")).rowCount(), 1);
    EXPECT_EQ(g->GetPoolAdmin(S("pat"), S("pw-one")).rowCount(), 0);
    EXPECT_EQ(g->GetPoolAdmin(S("lee"), S("pw-two")).rowCount(), 0);
}

TEST(ServerCommands, CheckReportsAPostgresqlServerThatCannotBeReachedWithoutItsPassword)
{
    // A loopback port nothing listens on (the probe is closed again).
    quint16 port = 0;
    {
        QTcpServer probe;
        ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
        port = probe.serverPort();
    }
    ServerProcess server(S(GV_SERVER_BINARY),
                         {{S("store/database"), S("postgresql://gv:hunter2@127.0.0.1:%1/pools").arg(port)}});
    const Result r = server.run({S("check")});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.out.contains(S("store: QPSQL postgresql://gv@127.0.0.1:%1/pools").arg(port))) << r.out.toStdString();
    EXPECT_TRUE(r.out.contains(S("reachable: no ("))) << r.out.toStdString();
    EXPECT_FALSE(r.out.contains(S("hunter2")) || r.err.contains(S("hunter2")));
    EXPECT_EQ(server.run({S("migrate")}).exitCode, 1);
}

TEST(ServerCommands, BadConfigurationsAndCommandsAreRefusedWithTheirReason)
{
    ServerProcess server(S(GV_SERVER_BINARY), {{S("server/port"), S("80000")}});
    Result r = server.run({S("check")});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains(S("port"))) << r.err.toStdString();

    server.configure({{S("server/port"), S("0")}, {S("store/driver"), S("QMYSQL")}});
    EXPECT_TRUE(server.run({S("check")}).err.contains(S("QSQLITE or QPSQL")));
    server.configure({{S("store/driver"), S("QSQLITE")}, {S("server/certificate"), S("cert.pem")}});
    EXPECT_TRUE(server.run({S("check")}).err.contains(S("go together")));
    server.configure({{S("server/certificate"), QString()}});

    r = server.run({S("frobnicate")});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_TRUE(r.err.contains(S("usage:")));

    QProcess p;
    p.start(S(GV_SERVER_BINARY), {S("--config"), S("/nonexistent/gridvale-server.conf"), S("check")});
    p.waitForFinished(20000);
    EXPECT_EQ(p.exitCode(), 1);
    EXPECT_TRUE(QString::fromUtf8(p.readAllStandardError()).contains(S("cannot be read")));
}

TEST(ServerCommands, PublishCopiesALeagueFromADataFileWholeOrNotAtAll)
{
    TestEnv env;
    env.builder();
    buildSampleSeason(env.dm.db);
    const QString file = QDir::current().filePath(S("data/gridvale.db"));
    ServerProcess server(S(GV_SERVER_BINARY));
    ASSERT_EQ(server.run({S("migrate")}).exitCode, 0);

    Result r = server.run({S("publish"), S("--from-database"), file, S("--league"), S("NFL")});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(S("published NFL: 32 teams, 18 weeks"))) << r.err.toStdString();
    r = server.run({S("publish"), S("--from-database"), file, S("--league"), S("XFL")});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains(S("no league XFL")));
    r = server.run({S("publish"), S("--from-database"), S("/nonexistent.db"), S("--league"), S("NFL")});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(server.run({S("publish"), S("schedule"), S("file.csv")}).exitCode, 2);

    server.start();
    auto g = GetPoolService(server.endpoint());
    const QueryBean types = g->GetScheduleTypes();
    ASSERT_EQ(types.rowCount(), 1);
    EXPECT_EQ(types.text(0, 0), S("NFL"));
    EXPECT_EQ(g->GetTeams(S("NFL")).rowCount(), 32);
    EXPECT_EQ(g->GetConferences(S("NFL")).rowCount(), 2);
    EXPECT_EQ(g->GetWeeks(S("NFL")).rowCount(), 18);
    EXPECT_EQ(g->GetTeams(S("NCAA")).rowCount(), 0);
}

// The operator's files: teams, a schedule (CSV and iCalendar), scores and
// spreads, each taken whole or, with any line that cannot be used, not at all.
TEST(ServerCommands, PublishFilesAreTakenWholeOrNotAtAllWithTheirLineNumbers)
{
    ServerProcess server(S(GV_SERVER_BINARY));
    ASSERT_EQ(server.run({S("migrate")}).exitCode, 0);
    const auto write = [&](const char *name, const QByteArray &text) {
        const QString path = server.folder() + S("/") + S(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
        return path;
    };
    const auto publish = [&](const char *what, const QString &path) {
        return server.run({S("publish"), S(what), path, S("--league"), S("XFL")});
    };
    struct Refused {
        const char *what;
        QByteArray text;
        QStringList lines; // every line named, in order
    };
    const std::vector<Refused> refused = {
        {"teams", "TeamID,City,Mascot\nDCD,Washington,Defenders\nTOOLONG,Far,Away\nDCD,Again,Twice\n",
         {S("Line 3: TeamID \"TOOLONG\" is longer than 4 characters"), S("Line 4: team DCD appears twice")}},
        {"teams", "TeamID,City\nDCD,Washington\n", {S("Line 1: missing column")}},
    };
    for (const Refused &c : refused) {
        const Result r = publish(c.what, write("refused.csv", c.text));
        EXPECT_EQ(r.exitCode, 1) << c.text.toStdString();
        EXPECT_TRUE(r.err.contains(S("nothing was published"))) << r.err.toStdString();
        qsizetype at = 0;
        for (const QString &line : c.lines) {
            at = r.err.indexOf(line, at);
            EXPECT_GE(at, 0) << line.toStdString() << " in " << r.err.toStdString();
        }
    }

    Result r = publish("teams", write("teams.csv", "TeamID,City,Mascot,Conference,Division\n"
                                                   "DCD,Washington,Defenders,XFL,East\n"
                                                   "STL,St. Louis,Battlehawks,XFL,West\n"
                                                   "HOU,Houston,Roughnecks,XFL,West\n"));
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(S("published teams of XFL: 3 teams, 0 weeks, 0 games"))) << r.err.toStdString();

    // One unknown team refuses the whole schedule.
    r = publish("schedule", write("bad.csv", "Week,Game,Date,Time,Away,Home\n"
                                             "1,1,2027-02-18,7:00 PM,STL,DCD\n"
                                             "1,2,2027-02-19,3:00 PM,Orlando Guardians,HOU\n"));
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains(S("Line 3: unknown team \"Orlando Guardians\""))) << r.err.toStdString();
    r = publish("schedule", write("schedule.csv", "Week,Game,Date,Time,Away,Home,WeekName\n"
                                                  "1,1,2027-02-18,7:00 PM,St. Louis Battlehawks,DCD,Opening\n"
                                                  "1,2,2027-02-19,3:00 PM,dcd,HOU,\n"));
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    // The season again as iCalendar, with week 2 added: times in UTC become
    // the Eastern wall clock, the week's name stays.
    r = publish("schedule", write("season.ics", "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//test//EN\r\n"
                                                "BEGIN:VEVENT\r\nUID:g1@test\r\nDTSTART:20270219T000000Z\r\n"
                                                "SUMMARY:St. Louis Battlehawks at DCD\r\nEND:VEVENT\r\n"
                                                "BEGIN:VEVENT\r\nUID:g2@test\r\nDTSTART:20270219T200000Z\r\n"
                                                "SUMMARY:DCD @ HOU\r\nEND:VEVENT\r\n"
                                                "BEGIN:VEVENT\r\nUID:g3@test\r\nDTSTART:20270226T000000Z\r\n"
                                                "SUMMARY:HOU at STL\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n"));
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();

    r = publish("scores", write("scores.csv", "Week,Game,AwayScore,HomeScore\n1,1,20,17\n1,9,3,0\n"));
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains(S("Line 3: week 1 has no game 9"))) << r.err.toStdString();
    ASSERT_EQ(publish("scores", write("scores.csv", "Week,Away,Home,AwayScore,HomeScore\n1,STL,DCD,20,17\n")).exitCode, 0);
    r = publish("spreads", write("spreads.csv", "Week,Game,Favorite,Spread\n1,2,STL,3.5\n"));
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains(S("Line 2: the favourite \"STL\" plays in neither side of the game"))) << r.err.toStdString();
    ASSERT_EQ(publish("spreads", write("spreads.csv", "Week,Game,Favorite,Spread\n1,2,HOU,3.5\n")).exitCode, 0);

    server.start();
    auto g = GetPoolService(server.endpoint());
    EXPECT_EQ(g->GetTeams(S("XFL")).rowCount(), 3);
    const QueryBean weeks = g->GetWeeks(S("XFL"));
    ASSERT_EQ(weeks.rowCount(), 2);
    EXPECT_EQ(weeks.text(0, 2), S("Opening"));
    const QueryBean games = g->GetSchedule(S("XFL"));
    QStringList got;
    for (int row = 0; row < games.rowCount(); ++row)
        got << QStringList{games.text(row, 1), games.text(row, 2),
                           games.data.at(row).at(3).toDateTime().toString(S("yyyy-MM-dd HH:mm")), games.text(row, 4),
                           games.text(row, 5), games.text(row, 7), games.text(row, 6), games.text(row, 8),
                           games.text(row, 9)}
                   .join(QLatin1Char('|'));
    EXPECT_EQ(got, (QStringList{S("1|1|2027-02-18 19:00|STL|DCD|20|17||0"), S("1|2|2027-02-19 15:00|DCD|HOU|0|0|HOU|3.5"),
                                S("2|1|2027-02-25 19:00|HOU|STL|0|0||0")}));
}

TEST(ServerCommands, ABackupIsCheckedAndRestoresWhatWasBackedUp)
{
    RunningService svc;
    ASSERT_TRUE(svc.as(S("pooladmin"), S("secret"))->AddPlayers2(S("pooladmin|Zed|1| | | | | |0| |")));
    // Taken while the service runs.
    Result r = svc.server.run({S("backup"), S("backups")});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    const QString backup = r.out.trimmed();
    EXPECT_TRUE(backup.startsWith(svc.server.folder() + S("/backups/gridvale-server-")));
    EXPECT_EQ(QFileInfo(backup).permissions() & (QFile::ReadGroup | QFile::ReadOther), 0);

    ASSERT_EQ(svc.server.run({S("admin"), S("remove"), S("pooladmin")}).exitCode, 0);
    svc.server.stop();

    // Refused: not a database, and one from a newer gridvale-server.
    QFile junk(svc.server.folder() + S("/junk.db"));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("not a database");
    junk.close();
    r = svc.server.run({S("restore"), junk.fileName()});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains(S("not an SQLite database"))) << r.err.toStdString();
    const QString newer = svc.server.folder() + S("/newer.db");
    ASSERT_TRUE(QFile::copy(backup, newer));
    {
        service::ServiceConfig c;
        c.dataFolder = svc.server.folder();
        c.databaseName = S("newer.db");
        service::ServiceDb db(c);
        db.exec(S("INSERT INTO schema_version (version, applied_at) VALUES (99, 'x')"));
    }
    r = svc.server.run({S("restore"), newer});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains(S("newer than this gridvale-server"))) << r.err.toStdString();

    r = svc.server.run({S("restore"), backup});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(S(".before-restore-")));
    svc.server.start();
    const QueryBean players = svc.as(S("pooladmin"), S("secret"))->GetPlayers(S("pooladmin"));
    ASSERT_EQ(players.rowCount(), 1);
    EXPECT_EQ(players.text(0, 1), S("Zed"));
}

TEST(ServerCommands, TheDescriptionNamesThePortTheProgramsBindingUses)
{
    RunningService svc;
    // A binding made from the description finds the endpoint there.
    auto viaDescription = GetPoolService(svc.server.endpoint(), true, QUrl());
    EXPECT_EQ(viaDescription->GetPoolAdmin(S("pooladmin"), S("secret")).rowCount(), 1);
    EXPECT_EQ(viaDescription->endpoint().path(), S("/cfcs/gridvale.cfc"));

    HttpTransport http;
    const HttpResponse health = http.get(svc.server.url(S("/healthz")));
    EXPECT_EQ(health.status, 200);
    EXPECT_TRUE(health.body.contains("\"status\":\"ok\"")) << health.body.toStdString();
    EXPECT_EQ(http.get(svc.server.url(S("/cfcs/gridvale.cfc"))).status, 405);
    EXPECT_EQ(http.get(svc.server.url(S("/nothing"))).status, 404);
    EXPECT_EQ(svc.server.stop(), 0) << "SIGTERM ends the service in order";
}

} // namespace
} // namespace gv::test
