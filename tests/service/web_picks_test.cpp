// No web pick is ever lost: a synchronisation in which any one call fails
// (its request lost, or its answer lost after the service acted on it), with
// players picking on the web before, during and after it, and then one that
// succeeds, leaves every web pick in the program and on the service.

#include "failing_proxy.h"
#include "service_fixture.h"

#include "engine/database.h"
#include "online/web_synch.h"
#include "program_context.h"
#include "support/test_env.h"

#include <QMap>
#include <gtest/gtest.h>

namespace gv::test {
namespace {

struct Key {
    int player, week, game;
    bool operator<(const Key &o) const
    {
        return std::tie(player, week, game) < std::tie(o.player, o.week, o.game);
    }
};

using WebPicks = OnEachStore;
GV_ON_EACH_STORE(WebPicks);

TEST_P(WebPicks, NoneIsLostWhicheverCallOfASynchronisationFails)
{
    const auto svc = std::make_unique<RunningService>(QMap<QString, QString>{}, GetParam());
    StoreBeside store(svc->server);
    TestEnv env;
    const RacePool race = buildRacePool(env);
    const int pool = race.pool;
    const QList<int> &players = race.players;
    LeagueBuilder &b = env.builder();
    for (int g = 1; g <= 4; ++g)
        b.pick(S("NFL"), players[0], 1, g, S("H%1").arg(g));
    env.openTables(pool, 1);

    FailingProxy proxy(svc->server.port());
    env.ctx.serviceEndpoint = proxy.endpoint(svc->server.endpoint());
    const WebSynchContext ctx = programContext(env, S("http://127.0.0.1/fplogin"), S("1.0.0.1"));
    const QString success = S("Players and Player Picks Settings successfully updated");

    env.messages.expect(BoxKind::Information, success);
    ASSERT_TRUE(SynchronizePool(ctx));
    const int callsPerSynch = proxy.calls();
    ASSERT_GE(callsPerSynch, 12);

    // Each web pick takes the next of 36 games-and-players and always
    // changes its team, so earlier web picks and desktop picks change too.
    QMap<Key, QString> web;
    int serial = 0;
    const auto pickOnTheWeb = [&] {
        const int k = serial++ % 36;
        const Key key{players[k % 3], k / 12 + 1, (k / 3) % 4 + 1};
        const QString away = S("A%1").arg(key.game);
        const QString team = web.value(key) == away ? S("H%1").arg(key.game) : away;
        store.pools->recordWebPick(S("pooladmin"), {S("NFL"), key.player, key.week, key.game, team, 0}, S("198.51.100.1"));
        web[key] = team;
    };
    const auto localTeam = [&](const Key &k) {
        Statement st = env.dm.db.prepare(S("SELECT \"PickTeam\" FROM \"Picks\" WHERE \"ScheduleType\" = 'NFL' AND "
                                           "\"Player_ID\" = ? AND \"Week\" = ? AND \"Game\" = ?"));
        st.bind(1, k.player);
        st.bind(2, k.week);
        st.bind(3, k.game);
        return st.step() ? st.column(0).toString() : S("(none)");
    };

    for (const FailingProxy::Mode mode : {FailingProxy::Mode::DropRequest, FailingProxy::Mode::DropAnswer}) {
        for (int failing = 0; failing < callsPerSynch; ++failing) {
            SCOPED_TRACE(S("call %1, %2").arg(failing).arg(mode == FailingProxy::Mode::DropRequest ? S("request lost")
                                                                                                   : S("answer lost"))
                             .toStdString());
            pickOnTheWeb(); // before
            proxy.resetCount();
            proxy.failAt(failing, mode);
            proxy.onCall = [&](int call) {
                if (call == failing)
                    pickOnTheWeb(); // during, as the failing call goes out
            };
            env.messages.expect(BoxKind::Information); // the failed call's message
            env.messages.expect(BoxKind::Information); // and, when it went on, the end
            SynchronizePool(ctx);
            env.messages.clear();
            proxy.onCall = nullptr;
            proxy.failAt(-1, FailingProxy::Mode::None);
            pickOnTheWeb(); // after

            env.messages.expect(BoxKind::Information, success);
            ASSERT_TRUE(SynchronizePool(ctx));
            ASSERT_TRUE(env.messages.allUsed());
            const QueryBean onService = store.pools->picks(S("pooladmin"));
            QMap<Key, QString> serviceTeams;
            for (int r = 0; r < onService.rowCount(); ++r)
                serviceTeams[Key{int(onService.integer(r, 2)), int(onService.integer(r, 3)), int(onService.integer(r, 4))}] =
                    onService.text(r, 5);
            for (auto it = web.cbegin(); it != web.cend(); ++it) {
                ASSERT_EQ(localTeam(it.key()), it.value())
                    << "player " << it.key().player << " week " << it.key().week << " game " << it.key().game;
                ASSERT_EQ(serviceTeams.value(it.key()), it.value());
            }
            ASSERT_EQ(store.pools->newPicks(S("pooladmin")).rowCount(), 0);
        }
    }
    EXPECT_GT(web.size(), 30);
}

} // namespace
} // namespace gv::test
