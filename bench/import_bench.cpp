// Imports of whole files as the import windows and gridvale-cli run them: a
// season's schedule CSV (32 teams, 18 weeks of 16 games with scores, so the
// team records are rebuilt) into a new league each time, and 1,000 players
// into a new pool each time, in a database that holds a full sample season.
#include "admin/player_import.h"
#include "data/data_module.h"
#include "formats/csv.h"
#include "league_builder.h"
#include "sample_season.h"
#include "schedule/season_import.h"

#include <QApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

// Turns a plain ASCII literal into a QString, so the rows below stay short.
QString S(const char *s)
{
    return QString::fromLatin1(s);
}

// Builds the schedule file in memory: a header row, then 18 weeks of 16 games, each row's fields
// in the header's order.
QByteArray scheduleCsv()
{
    QList<QStringList> rows{{S("Week"), S("Game"), S("Date"), S("Time"), S("Away"), S("Home"), S("Favorite"),
                             S("Spread"), S("AwayScore"), S("HomeScore")}};
    for (int w = 1; w <= 18; ++w) {
        // Each week's date is the first week's date plus seven days per later week, so week 3
        // falls 14 days after week 1.
        const QDate sunday = QDate(2026, 9, 13).addDays(7 * (w - 1));
        for (int g = 1; g <= 16; ++g) {
            // Away gets team (2g+w) mod 32 and home that number plus one; e.g. w=1, g=16 gives
            // City 1 at City 2. Away numbers are one parity and home the other, and 2g is distinct
            // mod 32 for g=1..16, so each of the 32 teams plays once a week.
            const QString away = S("City %1 Owls").arg((g * 2 + w) % 32);
            const QString home = S("City %1 Owls").arg((g * 2 + w + 1) % 32);
            // Every third game kicks off at 4:25 PM, the rest at 1:00 PM. The home team is always
            // favoured by 3.5, and both scores are filled in, e.g. g=6 gives 18 to 7.
            rows << QStringList{QString::number(w), QString::number(g), sunday.toString(S("M/d/yyyy")),
                                g % 3 ? S("1:00 PM") : S("4:25 PM"), away, home, home, S("3.5"),
                                QString::number(g * 3 % 40), QString::number(g * 7 % 35)};
        }
    }
    return gv::csvBytes(rows);
}

// A thousand players with distinct aliases. The phone suffix is p mod 100 padded to two digits, so
// player 7 and player 107 share "555-0107".
QByteArray playersCsv()
{
    QList<QStringList> rows{{S("Alias"), S("FirstName"), S("LastName"), S("Email"), S("Phone")}};
    for (int p = 0; p < 1000; ++p)
        rows << QStringList{S("Player %1").arg(p), S("First"), S("Last %1").arg(p), S("p%1@example.org").arg(p),
                            S("555-01%1").arg(p % 100, 2, 10, QLatin1Char('0'))};
    return gv::csvBytes(rows);
}

// The database every import writes into: a full sample season of 100 players, its tables opened
// and positioned on the season's pool.
struct Season {
    QTemporaryDir dir;
    gv::DataModule dm{dir.path()};
    Season()
    {
        dm.connect();
        gv::SeasonOptions o;
        o.players = 100;
        const gv::SeasonSummary s = gv::buildSampleSeason(dm.db, o);
        dm.openTables();
        dm.tblWeeks.first();
        dm.restorePosition(s.poolId, 1);
    }
};

void BM_ImportScheduleCsv(benchmark::State &state)
{
    // Built outside the timed loop, each time the framework calls this function.
    Season season;
    const QByteArray file = scheduleCsv();
    int n = 0;
    for (auto _ : state) {
        gv::SeasonImportOptions o;
        // A fresh league name each iteration ("I1", "I2", …) makes every import create its teams
        // anew, so the database grows across iterations.
        o.league = S("I%1").arg(++n);
        o.createTeams = true;
        gv::ImportPlan plan = gv::planSeasonImport(season.dm, gv::SeasonFileKind::ScheduleCsv, file, o);
        plan.apply(season.dm, false);
        // Overwritten each iteration, so it shows the last plan's count.
        state.counters["rows added"] = double(plan.added.size());
    }
}
BENCHMARK(BM_ImportScheduleCsv)->Unit(benchmark::kMillisecond)->MinTime(3.0);

void BM_ImportPlayers(benchmark::State &state)
{
    Season season;
    gv::LeagueBuilder builder(season.dm.db);
    const QByteArray file = playersCsv();
    int n = 0;
    for (auto _ : state) {
        // Creating the target pool is left out of the timing, so only planning and applying the
        // import are measured.
        state.PauseTiming();
        const int pool = builder.pool(S("Pool %1").arg(++n));
        state.ResumeTiming();
        gv::ImportPlan plan = gv::planPlayerImport(season.dm, pool, file);
        plan.apply(season.dm, false);
    }
}
BENCHMARK(BM_ImportPlayers)->Unit(benchmark::kMillisecond)->MinTime(3.0);

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
