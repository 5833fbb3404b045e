// Two gridvale-server processes on one PostgreSQL database serve the same
// pools: what one process writes or decides (a session, a password, a failed
// log-in, a pick) holds on the other, and writes that race end consistent.

#include "service_fixture.h"
#include "web_client.h"

#include "engine/database.h"
#include "net/http_transport.h"
#include "net/service_error.h"
#include "online/web_synch.h"
#include "program_context.h"
#include "support/test_env.h"

#include <QDeadlineTimer>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QSqlQuery>
#include <atomic>
#include <chrono>
#include <gtest/gtest.h>
#include <mutex>
#include <thread>
#include <vector>

namespace gv::test {
namespace {

using Browser = WebClient;

class SeveralProcesses : public ::testing::Test {
protected:
    void start(const QMap<QString, QString> &settings = {})
    {
        requirePostgres();
        if (IsSkipped() || HasFatalFailure())
            return;
        first = std::make_unique<RunningService>(settings, StoreKind::Postgres);
        QMap<QString, QString> same = first->store.settings();
        for (auto it = settings.cbegin(); it != settings.cend(); ++it)
            same.insert(it.key(), it.value());
        second = std::make_unique<ServerProcess>(S(GV_SERVER_BINARY), same);
        second->start();
    }

    std::unique_ptr<Gridvale> on(const ServerProcess &server, const QString &user, const QString &password) const
    {
        return GetPoolService(server.endpoint(user, password));
    }

    std::unique_ptr<RunningService> first;
    std::unique_ptr<ServerProcess> second;
};

// The fault string the service answered a call with.
QString faultOfCall(const std::function<void()> &call)
{
    try {
        call();
    } catch (const ServiceError &e) {
        return e.kind() == ServiceError::Kind::Fault ? e.faultString() : S("(not a fault) ") + e.message();
    }
    return S("(no fault)");
}

TEST_F(SeveralProcesses, ASessionMadeOnOneProcessIsUsedAndEndedOnTheOther)
{
    start();
    if (!first)
        return;
    ASSERT_TRUE(first->as(S("pooladmin"), S("secret"))
                    ->AddUpdatePool(S("pooladmin,3,NFL,Office Picks,10,E,0,False,0,0,C,0,12/13/2026 1:05:07 PM")));
    Browser b(first->server);
    b.get(S("/fplogin"));
    Browser::Page p = b.post(S("/fplogin/login"), {{S("id"), S("pooladmin")}, {S("password"), S("secret")}});
    ASSERT_EQ(p.url.path(), S("/fplogin/pools")) << p.html.toStdString();

    b.useServer(*second);
    p = b.get(S("/fplogin/pools"));
    ASSERT_EQ(p.status, 200);
    EXPECT_EQ(p.url.path(), S("/fplogin/pools")) << "the other process knows the session";
    EXPECT_TRUE(p.html.contains(S("<strong id=\"account\">pooladmin</strong>")));
    EXPECT_TRUE(p.html.contains(S("Office Picks")));

    // The form's token of one process is good on the other, and so is the
    // end of the session.
    p = b.post(S("/fplogin/logout"), {});
    EXPECT_EQ(p.url.path(), S("/fplogin"));
    b.useServer(first->server);
    EXPECT_EQ(b.get(S("/fplogin/pools")).url.path(), S("/fplogin")) << "ended for the first process too";
}

TEST_F(SeveralProcesses, APasswordChangeAndFailedLogInsHoldOnEveryProcess)
{
    start({{S("service/login_attempts"), S("3")}});
    if (!first)
        return;
    // Both processes have just accepted the password (and remember it).
    ASSERT_EQ(on(first->server, S("pooladmin"), S("secret"))->GetPlayers(S("pooladmin")).rowCount(), 0);
    ASSERT_EQ(on(*second, S("pooladmin"), S("secret"))->GetPlayers(S("pooladmin")).rowCount(), 0);

    const ServerProcess::Result r = first->server.run({S("admin"), S("passwd"), S("pooladmin")}, "fresh\n");
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    for (const ServerProcess *server : {&first->server, second.get()}) {
        SCOPED_TRACE(server == second.get() ? "second process" : "first process");
        EXPECT_EQ(faultOfCall([&] { on(*server, S("pooladmin"), S("secret"))->GetPlayers(S("pooladmin")); }),
                  S(kUnknownAccount));
        EXPECT_EQ(on(*server, S("pooladmin"), S("fresh"))->GetPlayers(S("pooladmin")).rowCount(), 0);
    }

    // Failures counted by one process limit the other.
    auto one = GetPoolService(first->server.endpoint());
    auto two = GetPoolService(second->endpoint());
    EXPECT_EQ(one->GetPoolAdmin(S("other"), S("guess1")).rowCount(), 0);
    EXPECT_EQ(two->GetPoolAdmin(S("other"), S("guess2")).rowCount(), 0);
    EXPECT_EQ(one->GetPoolAdmin(S("other"), S("guess3")).rowCount(), 0);
    EXPECT_TRUE(faultOfCall([&] { two->GetPoolAdmin(S("other"), S("other-pw")); }).startsWith(S("Too many failed log-ins")));
    EXPECT_TRUE(faultOfCall([&] { one->GetPoolAdmin(S("other"), S("other-pw")); }).startsWith(S("Too many failed log-ins")));
}

TEST(SeveralProcessesStart, ServersStartedTogetherOnANewDatabaseCreateItOnceAndAllServe)
{
    requirePostgres();
    if (IsSkipped() || HasFatalFailure())
        return;
    const TestStore store(StoreKind::Postgres);
    std::vector<std::unique_ptr<ServerProcess>> servers;
    std::vector<std::unique_ptr<QProcess>> serving;
    for (int i = 0; i < 3; ++i)
        servers.push_back(std::make_unique<ServerProcess>(S(GV_SERVER_BINARY), store.settings()));
    // All at once, rather than one after the other as ServerProcess::start() does.
    for (const auto &server : servers) {
        serving.push_back(std::make_unique<QProcess>());
        serving.back()->start(S(GV_SERVER_BINARY), {S("--config"), server->configFile(), S("serve")});
    }
    static const QRegularExpression listening(S(R"(listening on http://[^:]+:(\d+)/)"));
    int created = 0;
    for (const auto &p : serving) {
        QByteArray log;
        QDeadlineTimer deadline(30000);
        while (!listening.match(QString::fromUtf8(log)).hasMatch() && p->state() != QProcess::NotRunning
               && !deadline.hasExpired()) {
            p->waitForReadyRead(200);
            log += p->readAllStandardError();
        }
        const QRegularExpressionMatch m = listening.match(QString::fromUtf8(log));
        ASSERT_TRUE(m.hasMatch()) << log.toStdString();
        created += log.contains("created the database") ? 1 : 0;
        const HttpResponse health =
            HttpTransport().get(QUrl(S("http://127.0.0.1:%1/healthz").arg(m.captured(1))));
        EXPECT_EQ(health.status, 200) << health.body.toStdString();
    }
    EXPECT_EQ(created, 1);
    for (const auto &p : serving) {
        p->terminate();
        EXPECT_TRUE(p->waitForFinished(20000));
    }
    QProcess check;
    check.start(S(GV_SERVER_BINARY), {S("--config"), servers.front()->configFile(), S("check")});
    ASSERT_TRUE(check.waitForFinished(30000));
    EXPECT_EQ(check.exitCode(), 0) << check.readAllStandardOutput().toStdString();
}

struct Key {
    int player, week, game;
    bool operator<(const Key &o) const
    {
        return std::tie(player, week, game) < std::tie(o.player, o.week, o.game);
    }
    bool operator==(const Key &o) const { return !(*this < o) && !(o < *this); }
};

TEST_F(SeveralProcesses, SynchronisationsRacingWebPicksAndAnotherAccountEndWithEveryPickOnce)
{
    start();
    if (!first)
        return;
    TestEnv env;
    const RacePool race = buildRacePool(env);
    const int pool = race.pool;
    const QList<int> &players = race.players;
    LeagueBuilder &b = env.builder();
    for (int w = 1; w <= 3; ++w)
        for (int g = 1; g <= 4; ++g)
            b.pick(S("NFL"), players[0], w, g, S("H%1").arg(g));
    env.openTables(pool, 1);
    env.ctx.serviceEndpoint = first->server.endpoint();
    const WebSynchContext ctx = programContext(env, S("http://127.0.0.1/fplogin"), S("1.0.0.1"));
    const QString success = S("Players and Player Picks Settings successfully updated");
    env.messages.expect(BoxKind::Information, success);
    ASSERT_TRUE(SynchronizePool(ctx));

    // Players pick on the web (through a store of their own, as a third
    // process would) while the program synchronises through the first
    // process, and another administrator synchronises through the second.
    std::atomic<bool> done{false};
    std::mutex webLock;
    QMap<Key, QString> web;
    std::atomic<int> webPicks{0};
    std::thread webPlayers([&] {
        StoreBeside store(first->server);
        for (int serial = 0; !done && serial < 5000; ++serial) {
            const int k = serial % 36;
            const Key key{players[k % 3], k / 12 + 1, (k / 3) % 4 + 1};
            std::lock_guard lock(webLock);
            const QString away = S("A%1").arg(key.game);
            const QString team = web.value(key) == away ? S("H%1").arg(key.game) : away;
            store.pools->recordWebPick(S("pooladmin"), {S("NFL"), key.player, key.week, key.game, team, 0},
                                       S("198.51.100.1"));
            web[key] = team;
            ++webPicks;
        }
    });
    std::atomic<int> otherRounds{0};
    std::string otherFailure; // read once the thread has ended
    std::atomic<bool> otherFailed{false};
    std::thread otherAdmin([&] {
        try {
            auto g = on(*second, S("other"), S("other-pw"));
            while (!done) {
                g->DeletePoolPlayers(S("other"));
                g->DeletePicks(S("other"));
                g->DeletePlayers(S("other"));
                g->AddPlayers2(S("other|Ann|1| | | | | |0| |"));
                g->AddPoolPlayers(S("other,9,1"));
                g->AddPlayerPicks(S("other,NFL,1,1,1,A1,0,other,NFL,1,1,2,H2,0,"));
                g->GetPoolAdmin(S("other"), S("other-pw"));
                ++otherRounds;
            }
        } catch (const std::exception &e) {
            otherFailure = e.what();
            otherFailed = true;
        }
    });
    // The synchronisations start once both others are under way.
    QDeadlineTimer underWay(60000);
    while ((webPicks == 0 || otherRounds == 0) && !otherFailed && !underWay.hasExpired())
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    const int webBefore = webPicks;
    for (int round = 0; round < 3; ++round) {
        env.messages.expect(BoxKind::Information, success);
        EXPECT_TRUE(SynchronizePool(ctx)) << "round " << round;
    }
    const int webDuring = webPicks - webBefore;
    done = true;
    webPlayers.join();
    otherAdmin.join();
    EXPECT_EQ(otherFailure, std::string());
    ASSERT_GT(otherRounds.load(), 0);
    ASSERT_GT(webDuring, 0) << "web picks were made while the program synchronised";

    // One synchronisation more, with nobody else writing, brings every web
    // pick into the program; the service holds each pick once.
    env.messages.expect(BoxKind::Information, success);
    ASSERT_TRUE(SynchronizePool(ctx));
    ASSERT_TRUE(env.messages.allUsed());
    StoreBeside store(first->server);
    const QueryBean onService = store.pools->picks(S("pooladmin"));
    QMap<Key, QString> serviceTeams;
    for (int r = 0; r < onService.rowCount(); ++r)
        serviceTeams[Key{int(onService.integer(r, 2)), int(onService.integer(r, 3)), int(onService.integer(r, 4))}] =
            onService.text(r, 5);
    EXPECT_EQ(serviceTeams.size(), onService.rowCount()) << "a pick is stored once";
    QMap<Key, QString> expected;
    for (int w = 1; w <= 3; ++w)
        for (int g = 1; g <= 4; ++g)
            expected[Key{players[0], w, g}] = S("H%1").arg(g);
    for (auto it = web.cbegin(); it != web.cend(); ++it)
        expected[it.key()] = it.value();
    EXPECT_TRUE(serviceTeams == expected) << "the desktop's picks and the last web value of each web pick, no other";
    for (auto it = web.cbegin(); it != web.cend(); ++it) {
        Statement st = env.dm.db.prepare(S("SELECT \"PickTeam\" FROM \"Picks\" WHERE \"ScheduleType\" = 'NFL' AND "
                                           "\"Player_ID\" = ? AND \"Week\" = ? AND \"Game\" = ?"));
        st.bind(1, it.key().player);
        st.bind(2, it.key().week);
        st.bind(3, it.key().game);
        ASSERT_TRUE(st.step());
        EXPECT_EQ(st.column(0).toString(), it.value())
            << "player " << it.key().player << " week " << it.key().week << " game " << it.key().game;
    }
    EXPECT_EQ(store.pools->newPicks(S("pooladmin")).rowCount(), 0);
    QSqlQuery history = store.db->exec(S("SELECT COUNT(*) FROM pick_history WHERE admin_id = 'pooladmin'"));
    ASSERT_TRUE(history.next());
    EXPECT_EQ(history.value(0).toInt(), webPicks.load()) << "every change on the web is in the history";
    EXPECT_EQ(store.pools->players(S("pooladmin")).rowCount(), 3);
    EXPECT_EQ(store.pools->memberships(S("pooladmin")).rowCount(), 3);

    // The other account ends as its last round sent it, untouched by ours.
    auto other = on(*second, S("other"), S("other-pw"));
    ASSERT_EQ(other->GetPoolAdmin(S("other"), S("other-pw")).rowCount(), 1);
    EXPECT_EQ(other->GetPlayers(S("other")).rowCount(), 1);
    EXPECT_EQ(other->GetPoolPlayers(S("other")).rowCount(), 1);
    const QueryBean otherPicks = other->GetPicks(S("other"));
    ASSERT_EQ(otherPicks.rowCount(), 2);
    EXPECT_EQ(otherPicks.text(0, 5), S("A1"));
    EXPECT_EQ(otherPicks.text(1, 5), S("H2"));
}

} // namespace
} // namespace gv::test
