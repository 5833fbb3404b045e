// Replacing the whole schedule as the schedule update does once every answer
// of the service has been read: 5,000 games, 300 teams and 100 weeks over four
// schedule types, written into a database that holds a full sample season.
#include "data/data_module.h"
#include "data/feedback.h"
#include "engine/record.h"
#include "sample_season.h"
#include "schedule/schedule_download.h"
#include "schedule/schedule_replace.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

// Four schedule types of the same shape: 4 × 75 teams, 4 × 25 weeks, and 100 × 50 games.
constexpr int kLeagues = 4;
constexpr int kTeamsPerLeague = 75;   // 300 teams
constexpr int kWeeksPerLeague = 25;   // 100 weeks
constexpr int kGamesPerWeek = 50;     // 5,000 games

QString S(const char *s)
{
    return QString::fromLatin1(s);
}

// Builds in memory what the download holds after every answer is read: one schedule-type row per
// league, and each league's teams, weeks and games tables, each row's values in its table's field
// order.
gv::ScheduleDownload makeDownload()
{
    gv::ScheduleDownload d;
    d.scheduleTypes.table = S("SchType");
    d.scheduleTypes.fields = QStringList{S("ScheduleType"), S("Description")};
    for (int l = 0; l < kLeagues; ++l) {
        const QString type = S("L%1").arg(l);
        d.scheduleTypes.rows << QVariantList{type, S("League %1").arg(l)};
        gv::ScheduleDownload::League league;
        league.scheduleType = type;
        league.teams.table = S("Teams");
        league.teams.fields = QStringList{S("ScheduleType"), S("TeamID"), S("City"), S("Mascott"), S("DivisionID"),
                                          S("ConferenceID"), S("Wins"), S("Losses"), S("Ties"), S("PF"), S("PA")};
        for (int t = 0; t < kTeamsPerLeague; ++t)
            league.teams.rows << QVariantList{type, S("T%1").arg(t), S("City %1").arg(t), S("Mascots %1").arg(t),
                                              S("D%1").arg(t % 8), S("C%1").arg(t % 2), 0, 0, 0, 0, 0};
        league.weeks.table = S("Weeks");
        league.weeks.fields = QStringList{S("ScheduleType"), S("Week"), S("WeekName"), S("PreSeason"),
                                          S("TieBreaker"), S("Locked")};
        league.games.table = S("Schedule");
        league.games.fields = QStringList{S("ScheduleType"), S("Week"), S("Game"), S("DateTime"), S("AwayTeam"),
                                          S("HomeTeam"), S("ScoreHomeTeam"), S("ScoreAwayTeam"), S("FavoredTeam"),
                                          S("Spread")};
        for (int w = 1; w <= kWeeksPerLeague; ++w) {
            // Only weeks 1 to 9 are locked.
            league.weeks.rows << QVariantList{type, w, S("Week %1").arg(w), false, kGamesPerWeek, w < 10};
            const QDateTime kickOff = gv::wallClock(QDate(2026, 9, 6).addDays(7 * w), QTime(13, 0));
            for (int g = 1; g <= kGamesPerWeek; ++g) {
                // With 50 games over 75 teams the numbers wrap, so a team can play twice in one
                // week; e.g. in week 1, T3 is home in game 1 and away in game 38.
                const QString home = S("T%1").arg((g * 2 + w) % kTeamsPerLeague);
                const QString away = S("T%1").arg((g * 2 + w + 1) % kTeamsPerLeague);
                // Kick-offs are staggered by 0, 5, 10 or 15 minutes. Home scores (7g mod 40) and
                // away scores (3g mod 35) follow the field order. Odd games favour the home team,
                // and the spread is 0.5 + g mod 10, so g=13 gives 3.5.
                league.games.rows << QVariantList{type, w, g, kickOff.addSecs(60 * 5 * (g % 4)), away, home,
                                                  (g * 7) % 40, (g * 3) % 35, g % 2 ? home : away, 0.5 + g % 10};
            }
        }
        d.leagues << league;
    }
    return d;
}

// The whole setup, including the sample season, is done once per call and left out of the timing.
void BM_ReplaceSchedules(benchmark::State &state)
{
    QTemporaryDir dir;
    gv::DataModule dm(dir.path());
    dm.connect();
    gv::SeasonOptions o;
    o.players = 100;
    const gv::SeasonSummary s = gv::buildSampleSeason(dm.db, o);
    dm.openTables();
    dm.tblWeeks.first();
    dm.restorePosition(s.poolId, 1);

    const gv::ScheduleDownload download = makeDownload();
    gv::SilentFeedback feedback;
    const auto progress = feedback.showProgress();
    for (auto _ : state)
        gv::ReplaceSchedules(dm, download, *progress);
    // Counts a table's rows after the loop. The name is spliced in quoted, and only the fixed
    // names below are passed.
    auto rows = [&dm](const char *table) {
        gv::Statement st = dm.db.prepare(S("SELECT count(*) FROM \"") + S(table) + S("\""));
        st.step();
        return double(st.columnInt64(0));
    };
    // Reports what the last pass left in the tables.
    state.counters["games"] = rows("Schedule");
    state.counters["teams"] = rows("Teams");
    state.counters["weeks"] = rows("Weeks");
}
BENCHMARK(BM_ReplaceSchedules)->Unit(benchmark::kMillisecond)->MinTime(3.0);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
