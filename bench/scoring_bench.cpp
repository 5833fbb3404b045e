// Season records and team record recalculation on generated leagues.
#include "data/data_module.h"
#include "data/program_state.h"
#include "engine/database.h"
#include "engine/index_sql.h"
#include "sample_season.h"
#include "scoring/snapshot_reader.h"
#include "scoring/season_record.h"
#include "scoring/team_standings.h"
#include "support/bench_support.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <sqlite3.h>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <map>
#include <memory>

namespace {

// The benchmark season of each size (see openBenchSeason), built once per size.
struct League {
    QTemporaryDir dir;
    std::unique_ptr<gv::DataModule> dm;
    gv::ProgramState globals;
    QList<int> activePlayers;
};

League &league(int players)
{
    static std::map<int, std::unique_ptr<League>> leagues;
    auto &slot = leagues[players];
    if (slot)
        return *slot;
    slot = std::make_unique<League>();
    League &l = *slot;
    gv::bench::BenchSeason season = gv::bench::openBenchSeason(l.dir.path(), players);
    l.dm = std::move(season.dm);
    const int poolId = season.poolId;

    gv::Statement st = l.dm->db.prepare(QStringLiteral(
        "SELECT pp.\"Player_ID\" FROM \"PoolPlayers\" pp JOIN \"Players\" p ON p.\"Player_ID\" = pp.\"Player_ID\" "
        "WHERE pp.\"Pool_ID\" = ? AND p.\"Inactive\" = 0 ORDER BY pp.\"Player_ID\""));
    st.bind(1, poolId);
    while (st.step())
        l.activePlayers << int(st.columnInt64(0));
    return l;
}

// Times SQLite's read of the picks a statement selects (Player_ID, Week,
// Game, PickTeam), prepared anew by `prepare` each time as a calculation
// does: every value fetched and nothing else done.
template <class Prepare>
void timePickRead(benchmark::State &state, const std::string &warmKey, Prepare prepare)
{
    qint64 sum = 0;
    int rows = 0;
    const auto read = [&] {
        gv::Statement st = prepare();
        sqlite3_stmt *row = st.handle();
        rows = 0;
        while (st.step()) {
            sum += sqlite3_column_int64(row, 0) + sqlite3_column_int64(row, 1) + sqlite3_column_int64(row, 2);
            sum += sqlite3_column_bytes(row, 3) + (sqlite3_column_text(row, 3) != nullptr);
            ++rows;
        }
    };
    gv::bench::warmOnce(warmKey, read);
    for (auto _ : state)
        read();
    benchmark::DoNotOptimize(sum);
    state.counters["picks"] = double(rows);
}

// SQLite's own scan of every pick of the season (weeks 0 to 99) with the
// columns the scoring snapshot reads, each value fetched and nothing else
// done: the floor under the season records. Arg 1: in storage order (0), in
// key order through the key and the table (1), or through the index that
// holds the columns read, as the snapshot reads many weeks of many players (2).
void BM_PickScan(benchmark::State &state)
{
    League &l = league(int(state.range(0)));
    const char *const queries[] = {
        "SELECT \"Player_ID\", \"Week\", \"Game\", \"PickTeam\" FROM \"Picks\" NOT INDEXED "
        "WHERE \"ScheduleType\" = ? AND \"Week\" >= 0 AND \"Week\" <= 99 ORDER BY rowid",
        "SELECT \"Player_ID\", \"Week\", \"Game\", \"PickTeam\" FROM \"Picks\" INDEXED BY \"Picks_PICKS_KEY\" "
        "WHERE \"ScheduleType\" = ? AND +\"Week\" >= 0 AND +\"Week\" <= 99 "
        "ORDER BY \"Player_ID\", \"Week\", \"Game\", rowid",
        "SELECT \"Player_ID\", \"Week\", \"Game\", \"PickTeam\" FROM \"Picks\" INDEXED BY \"Picks_PICKS_READ_IDX\" "
        "WHERE \"ScheduleType\" = ? AND \"Week\" >= 0 AND \"Week\" <= 99 ORDER BY \"Player_ID\", \"Week\", \"Game\""};
    const char *sql = queries[state.range(1)];
    if (state.range(1) == 2 && !gv::hasIndex(l.dm->db.handle(), QStringLiteral("Picks_PICKS_READ_IDX"))) {
        state.SkipWithError("the file has no picks read index");
        return;
    }
    timePickRead(state, "scan/" + std::to_string(state.range(0)) + "/" + std::to_string(state.range(1)), [&] {
        gv::Statement st = l.dm->db.prepare(QString::fromLatin1(sql));
        st.bind(1, l.dm->currentScheduleType());
        return st;
    });
}
BENCHMARK(BM_PickScan)
    ->Args({1000, 0})
    ->Args({1000, 2})
    ->Args({10000, 0})
    ->Args({10000, 1})
    ->Args({10000, 2})
    ->Unit(benchmark::kMillisecond);

// SQLite's own read of one week's picks of the pool's members, with the
// query the weekly ranking's snapshot runs (a seek per member through the
// key, the row fetched for its team), each value fetched and nothing else
// done: the floor under the weekly ranking.
void BM_WeekPickRead(benchmark::State &state)
{
    League &l = league(int(state.range(0)));
    timePickRead(state, "week/" + std::to_string(state.range(0)), [&] {
        gv::Statement st = l.dm->db.prepare(QStringLiteral(
            "SELECT \"Player_ID\", \"Week\", \"Game\", \"PickTeam\" FROM \"Picks\" "
            "WHERE \"ScheduleType\" = ? AND \"Week\" >= ? AND \"Week\" <= ? AND \"Player_ID\" IN "
            "(SELECT \"Player_ID\" FROM \"PoolPlayers\" WHERE \"Pool_ID\" = ?) "
            "ORDER BY \"Player_ID\", \"Week\", \"Game\", rowid"));
        st.bind(1, l.dm->currentScheduleType());
        st.bind(2, 9);
        st.bind(3, 9);
        st.bind(4, l.dm->currentPoolId());
        return st;
    });
}
BENCHMARK(BM_WeekPickRead)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

// PlayerSeasonRecord for every active player of the pool, as a ranking does it:
// one snapshot (every pick of the season read once) for the whole calculation.
void BM_SeasonRecords(benchmark::State &state)
{
    League &l = league(int(state.range(0)));
    int wins = 0;
    const auto records = [&] {
        const gv::ScoringSnapshot snapshot = gv::ReadScoringSnapshot(*l.dm);
        for (int id : l.activePlayers) {
            benchmark::DoNotOptimize(gv::PlayerSeasonRecord(snapshot, l.globals, id, true));
            wins += l.globals.PlayerTotalWins;
        }
    };
    gv::bench::warmOnce("records/" + std::to_string(state.range(0)), records);
    for (auto _ : state)
        records();
    benchmark::DoNotOptimize(wins);
    state.counters["players"] = double(l.activePlayers.size());
}
BENCHMARK(BM_SeasonRecords)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

// RecalculateTeamStandings over the current schedule type's full season
// (288 games), and over every schedule type when the schedule range is lifted.
void BM_RecalculateTeamStandings(benchmark::State &state)
{
    League &l = league(100);
    const bool everyType = state.range(0) != 0;
    if (everyType)
        l.dm->tblSchedule.cancelRange();
    state.counters["games"] = double(l.dm->tblSchedule.recordCount());
    for (auto _ : state)
        gv::RecalculateTeamStandings(*l.dm);
    if (everyType) {
        // Put the link back as a change of the current schedule type does.
        l.dm->srcScheduleType.setEnabled(false);
        l.dm->srcScheduleType.setEnabled(true);
    }
}
BENCHMARK(BM_RecalculateTeamStandings)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
