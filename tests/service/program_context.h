#pragma once

#include "online/service_access.h"
#include "online/web_synch.h"
#include "support/test_env.h"

#include <QList>

#include <memory>

namespace gv::test {

// The program's own way to the service for the online steps: the address is
// the environment's service address (no account in it), and each call carries
// the current pool's PoolAdmin_ID and Password as HTTP Basic.
inline WebSynchContext programContext(TestEnv &e, const QString &loginPage, const QString &version)
{
    const auto session = std::make_shared<ServiceSession>(e.ctx, nullptr);
    return WebSynchContext{e.dm,
                           e.messages,
                           nullptr,
                           [session] { return session->binding(); },
                           loginPage,
                           version,
                           [session](ProgressSink *p) { session->useProgress(p); }};
}

// The small season the synchronisation races play on: three weeks of four
// games (home teams H1-H4), the pool "Friday Picks" of account pooladmin and
// its players Zed, Amy and Max. Picks are each test's own.
struct RacePool {
    int pool = 0;
    QList<int> players;
};

inline RacePool buildRacePool(TestEnv &e)
{
    LeagueBuilder &b = e.builder();
    b.scheduleType(QStringLiteral("NFL"), QStringLiteral("Pro Football"));
    for (int w = 1; w <= 3; ++w) {
        b.week(QStringLiteral("NFL"), w, QStringLiteral("Week %1").arg(w));
        for (int g = 1; g <= 4; ++g)
            b.game(QStringLiteral("NFL"), w, g, QStringLiteral("A%1").arg(g), QStringLiteral("H%1").arg(g));
    }
    RacePool r;
    r.pool = b.pool(QStringLiteral("Friday Picks"), QStringLiteral("NFL"),
                    {{QStringLiteral("PoolAdmin_ID"), QStringLiteral("pooladmin")},
                     {QStringLiteral("Password"), QStringLiteral("secret")}});
    r.players = {b.player(QStringLiteral("Zed")), b.player(QStringLiteral("Amy")), b.player(QStringLiteral("Max"))};
    for (int p : r.players)
        b.member(r.pool, p);
    return r;
}

} // namespace gv::test
