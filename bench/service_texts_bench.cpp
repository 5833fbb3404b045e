// The texts a synchronisation sends for every player of a pool: the player
// text, the pool player text and the picks text, on full seasons.
#include "data/data_module.h"
#include "engine/database.h"
#include "net/service_texts.h"
#include "sample_season.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <map>
#include <memory>

namespace {

// 18 weeks of 16 games, every week picked by every player, built once per size.
struct League {
    QTemporaryDir dir;
    std::unique_ptr<gv::DataModule> dm;
    int poolId = 0;
};

League &league(int players)
{
    static std::map<int, std::unique_ptr<League>> leagues;
    auto &slot = leagues[players];
    if (slot)
        return *slot;
    slot = std::make_unique<League>();
    League &l = *slot;
    l.dm = std::make_unique<gv::DataModule>(l.dir.path());
    l.dm->connect();
    gv::SeasonOptions o;
    o.players = players;
    o.weeks = 18;
    o.gamesPerWeek = 16;
    o.pickedWeeks = 18;
    o.scoredWeeks = 0;
    l.poolId = gv::buildSampleSeason(l.dm->db, o).poolId;
    l.dm->openTables();
    l.dm->tblWeeks.first();
    l.dm->restorePosition(l.poolId, 1);
    l.dm->srcPool.setEnabled(false);
    l.dm->srcPool.setEnabled(true);
    return l;
}

// Walks the pool's memberships as the synchronisation does and builds the three
// texts of each player.
void BM_PlayerTexts(benchmark::State &state)
{
    League &l = league(int(state.range(0)));
    gv::DataModule &dm = *l.dm;
    const QString admin = QStringLiteral("admin");
    qint64 chars = 0;
    int players = 0;
    for (auto _ : state) {
        chars = 0;
        players = 0;
        for (dm.tblPoolPlayers.first(); !dm.tblPoolPlayers.eof(); dm.tblPoolPlayers.next()) {
            const int id = dm.tblPoolPlayers.integer(QStringLiteral("Player_ID"));
            chars += gv::poolPlayerText(admin, dm.tblPoolPlayers.record()).size();
            if (dm.tblPlayerLookup.findKey({id}))
                chars += gv::playerText(admin, dm.tblPlayerLookup.record()).size();
            chars += gv::picksText(dm.db, admin, id).size();
            ++players;
        }
        benchmark::DoNotOptimize(chars);
    }
    state.counters["players"] = players;
    state.counters["chars"] = double(chars);
}
BENCHMARK(BM_PlayerTexts)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

// The picks texts alone.
void BM_PicksTexts(benchmark::State &state)
{
    League &l = league(int(state.range(0)));
    gv::DataModule &dm = *l.dm;
    QList<int> ids;
    for (dm.tblPoolPlayers.first(); !dm.tblPoolPlayers.eof(); dm.tblPoolPlayers.next())
        ids << dm.tblPoolPlayers.integer(QStringLiteral("Player_ID"));
    for (auto _ : state) {
        qint64 chars = 0;
        for (int id : ids)
            chars += gv::picksText(dm.db, QStringLiteral("admin"), id).size();
        benchmark::DoNotOptimize(chars);
    }
}
BENCHMARK(BM_PicksTexts)->Arg(1000)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
