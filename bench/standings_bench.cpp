// Player rankings, the weekly recap and its printed report on generated leagues.
#include "data/data_module.h"
#include "data/program_state.h"
#include "sample_season.h"
#include "scoring/player_statistics.h"
#include "scoring/ranking.h"
#include "scoring/recap_sheet.h"
#include "scoring/shown_numbers.h"
#include "scoring/statistics_sheet.h"
#include "standings/recap_report.h"
#include "support/bench_support.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <map>
#include <memory>
#include <sqlite3.h>

namespace {

// The benchmark season of each size (see openBenchSeason), built once per size.
struct League {
    QTemporaryDir dir;
    std::unique_ptr<gv::DataModule> dm;
    gv::ProgramState globals;
};

League &league(int players)
{
    static std::map<int, std::unique_ptr<League>> leagues;
    auto &slot = leagues[players];
    if (slot)
        return *slot;
    slot = std::make_unique<League>();
    League &l = *slot;
    l.dm = gv::bench::openBenchSeason(l.dir.path(), players).dm;
    return l;
}

// The process's resident memory in MiB (VmRSS), 0 where it cannot be read.
double residentMiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    }
    return 0;
}

// The connection's page-cache hits and misses since the last call (each
// reading resets them): misses are pages copied from the system again.
std::pair<double, double> pageCacheReads(League &l)
{
    int hits = 0, misses = 0, high = 0;
    sqlite3_db_status(l.dm->db.handle(), SQLITE_DBSTATUS_CACHE_HIT, &hits, &high, 1);
    sqlite3_db_status(l.dm->db.handle(), SQLITE_DBSTATUS_CACHE_MISS, &misses, &high, 1);
    return {double(hits), double(misses)};
}

// The overall ranking as the statistics window computes it: the table, the
// exchange sort with its rank texts, and the grid.
void BM_OverallRanking(benchmark::State &state)
{
    League &l = league(int(state.range(0)));
    const gv::StatisticsRequest request{gv::StatisticsView::Overall, 0, true};
    const auto rank = [&] {
        gv::PlayerRanking ranking = gv::CalculatePlayerStatistics(*l.dm, l.globals, request);
        const gv::RankingRules rules = gv::RankingRules::current(*l.dm);
        gv::RankPlayers(ranking.entries, rules);
        benchmark::DoNotOptimize(gv::BuildStatisticsGrid(ranking, rules));
    };
    gv::bench::warmOnce("overall/" + std::to_string(state.range(0)), rank);
    for (auto _ : state)
        rank();
    state.counters["players"] = double(l.dm->tblPoolPlayers.recordCount());
}
BENCHMARK(BM_OverallRanking)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

// The ranking of one week.
void BM_WeeklyRanking(benchmark::State &state)
{
    League &l = league(int(state.range(0)));
    const gv::StatisticsRequest request{gv::StatisticsView::Weekly, 9, false};
    const auto rank = [&] {
        gv::PlayerRanking ranking = gv::CalculatePlayerStatistics(*l.dm, l.globals, request);
        const gv::RankingRules rules = gv::RankingRules::current(*l.dm);
        gv::RankPlayers(ranking.entries, rules);
        benchmark::DoNotOptimize(gv::BuildStatisticsGrid(ranking, rules));
    };
    gv::bench::warmOnce("weekly/" + std::to_string(state.range(0)), rank);
    for (auto _ : state)
        rank();
}
BENCHMARK(BM_WeeklyRanking)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

// The recap sheet of one week: header, player rows with their season records,
// both standings and the chosen order (0 alias, 2 season).
void BM_Recap(benchmark::State &state)
{
    League &l = league(int(state.range(0)));
    gv::RecapOptions options;
    options.week = 9;
    options.sort = gv::RecapSort(state.range(1));
    gv::bench::warmOnce("recap/" + std::to_string(state.range(0)) + "/" + std::to_string(state.range(1)),
                        [&] { benchmark::DoNotOptimize(gv::CalculateRecapStandings(*l.dm, l.globals, options)); });
    // What the calculations leave resident (the connection's page cache
    // among it): run alone to see one recap's share.
    const double before = residentMiB();
    pageCacheReads(l);
    for (auto _ : state)
        benchmark::DoNotOptimize(gv::CalculateRecapStandings(*l.dm, l.globals, options));
    const auto [hits, misses] = pageCacheReads(l);
    state.counters["cache_hits"] = benchmark::Counter(hits, benchmark::Counter::kAvgIterations);
    state.counters["cache_misses"] = benchmark::Counter(misses, benchmark::Counter::kAvgIterations);
    state.counters["rss_mib"] = residentMiB();
    state.counters["rss_growth_mib"] = residentMiB() - before;
}
BENCHMARK(BM_Recap)
    ->Args({100, 0})
    ->Args({1000, 0})
    ->Args({1000, 2})
    ->Args({10000, 0})
    ->Args({10000, 2})
    ->Unit(benchmark::kMillisecond);

// The recap report generated and written as PDF.
void BM_RecapPdf(benchmark::State &state)
{
    League &l = league(int(state.range(0)));
    gv::RecapOptions options;
    options.week = 9;
    gv::RecapPrintout printout;
    printout.title1 = QStringLiteral("Friday Picks (NFL)");
    printout.title2 = QStringLiteral("Week 9 Recap");
    printout.useSpreads = true;
    printout.sheet = gv::CalculateRecapStandings(*l.dm, l.globals, options);
    printout.playerCount = printout.sheet.playerCount();
    printout.poolFeeUnits = gv::currencyUnits(10.0);
    const QString path = QDir(l.dir.path()).filePath(QStringLiteral("recap.pdf"));
    int pages = 0;
    gv::bench::warmOnce("pdf/" + std::to_string(state.range(0)), [&] { gv::RecapReport(printout).exportPdf(path); });
    for (auto _ : state) {
        gv::RecapReport report(printout);
        report.exportPdf(path);
        state.PauseTiming();
        pages = report.generate().count();
        state.ResumeTiming();
    }
    state.counters["pages"] = pages;
}
BENCHMARK(BM_RecapPdf)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
