// The web synchronisation without the network: a whole synchronisation of a
// pool of 1,000 players with a full season of picks against an in-process
// service that only takes the texts, and the merge of 20,000 web picks.
#include "data/data_module.h"
#include "engine/database.h"
#include "net/pool_service.h"
#include "online/web_synch.h"
#include "online/web_synch_rows.h"
#include "sample_season.h"
#include "support/bench_support.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <map>
#include <memory>

namespace {

QString S(const char *s)
{
    return QString::fromLatin1(s);
}

// A service that answers at once: the account is known, there are no web
// picks, and every text sent is only measured.
class InProcessService final : public gv::Gridvale {
public:
    explicit InProcessService(qint64 &chars) : m_chars(chars) {}

    gv::QueryBean GetTeams(const QString &) override { return {}; }
    bool DeletePlayers(const QString &) override { return true; }
    gv::QueryBean GetPlayers(const QString &) override { return {}; }
    gv::QueryBean GetConferences(const QString &) override { return {}; }
    bool AddPlayers(const QString &) override { return true; }
    gv::QueryBean GetPoolPlayers(const QString &) override { return {}; }
    bool AddPlayers2(const QString &text) override { return take(text); }
    bool AddUpdatePool(const QString &text) override { return take(text); }
    bool AddPlayerPicks(const QString &text) override { return take(text); }
    gv::QueryBean GetSchedule(const QString &) override { return {}; }
    bool DeletePoolPlayers(const QString &) override { return true; }
    gv::QueryBean GetWeeks(const QString &) override { return {}; }
    bool DeletePicks(const QString &) override { return true; }
    gv::QueryBean GetScheduleTypes() override { return {}; }
    QVariant DeletePool(const QString &, const QString &, const QString &) override { return true; }
    bool AddPoolPlayers(const QString &text) override { return take(text); }
    bool UpdatePoolAdmin(const QString &text) override { return take(text); }
    gv::QueryBean GetPicks(const QString &) override { return {}; }
    gv::QueryBean GetNewPicks(const QString &) override { return {}; }
    qsizetype GetPicks(const QString &, const RowVisitor &) override { return 0; }
    qsizetype GetNewPicks(const QString &, const RowVisitor &) override { return 0; }
    bool AddPicks(const QString &) override { return true; }
    gv::QueryBean GetActiveYear() override { return {}; }
    gv::QueryBean GetPoolAdmin(const QString &id, const QString &) override
    {
        gv::QueryBean b;
        b.data = {{id}};
        return b;
    }
    gv::QueryBean GetScores(const QString &, double) override { return {}; }
    bool TestFunction(const gv::QueryBean &) override { return true; }
    QUrl endpoint() const override { return QUrl(); }

private:
    bool take(const QString &text)
    {
        m_chars += text.size();
        return true;
    }
    qint64 &m_chars;
};

// 18 weeks of 16 games, every week picked by every active player, with the
// pool's account set; built once per size.
struct League {
    QTemporaryDir dir;
    std::unique_ptr<gv::DataModule> dm;
    int poolId = 0;
    qint64 picks = 0;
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
    l.dm->db.exec(S("UPDATE \"Pool\" SET \"PoolAdmin_ID\" = 'admin', \"Password\" = 'secret'"));
    l.dm->openTables();
    l.dm->tblWeeks.first();
    l.dm->restorePosition(l.poolId, 1);
    l.dm->srcPool.setEnabled(false);
    l.dm->srcPool.setEnabled(true);
    gv::Statement st = l.dm->db.prepare(S("SELECT COUNT(*) FROM \"Picks\""));
    st.step();
    l.picks = st.columnInt64(0);
    return l;
}

// A whole synchronisation: orphan check, account check, pool texts, memberships,
// then every player with its picks text.
void BM_Synchronisation(benchmark::State &state)
{
    League &l = league(int(state.range(0)));
    gv::bench::RecordingMessages messages;
    qint64 chars = 0;
    const gv::WebSynchContext ctx{*l.dm, messages, nullptr,
                                  [&chars] { return std::make_unique<InProcessService>(chars); }, S("login"),
                                  S("1.0.0.1"), {}};
    for (auto _ : state) {
        chars = 0;
        if (!gv::SynchronizePool(ctx))
            state.SkipWithError("the synchronisation did not complete");
        benchmark::DoNotOptimize(chars);
    }
    state.counters["players"] = double(l.dm->tblPlayers.recordCount());
    state.counters["picks"] = double(l.picks);
    state.counters["chars"] = double(chars);
}
BENCHMARK(BM_Synchronisation)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

// 20,000 picks from the web into a full season: half of them replace local
// picks (NFL, weeks 1 and 2), half are new (NCAA). The new ones are taken out
// again between runs, outside the measurement.
void BM_MergeWebPicks(benchmark::State &state)
{
    League &l = league(1000);
    gv::DataModule &dm = *l.dm;
    QList<int> ids;
    dm.tblPoolPlayers.scan([&](const gv::Record &r, qint64) {
        ids << r.integer(S("Player_ID"));
        return true;
    });
    QList<gv::WebPick> web;
    const int wanted = int(state.range(0));
    for (int round = 0; web.size() < wanted; ++round) {
        for (int id : ids) {
            if (web.size() >= wanted)
                break;
            const int week = 1 + round / 16 % 2;
            const int game = 1 + round % 16;
            web << gv::WebPick{S("NFL"), id, week, game, S("WEB"), round % 5};
            if (web.size() < wanted)
                web << gv::WebPick{S("NCAA"), id, week, game, S("WEB"), round % 5};
        }
    }
    gv::SilentFeedback silent;
    auto progress = silent.showProgress();
    for (auto _ : state) {
        gv::MergeWebPicks(dm, web, *progress);
        state.PauseTiming();
        dm.db.exec(S("DELETE FROM \"Picks\" WHERE \"ScheduleType\" = 'NCAA'"));
        dm.db.touch(S("Picks"));
        state.ResumeTiming();
    }
    state.counters["picks"] = double(web.size());
}
BENCHMARK(BM_MergeWebPicks)->Arg(20000)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
