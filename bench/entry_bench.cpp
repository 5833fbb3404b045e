// The picks window switching to another player or week on the sample season.
#include "data/data_module.h"
#include "data/program_state.h"
#include "data/settings_store.h"
#include "entry/picks_form.h"
#include "sample_season.h"
#include "support/bench_support.h"
#include "ui/app_context.h"
#include "ui/modal_runner.h"
#include "ui/player_marks.h"

#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

// Counts the window's repaint passes (one update request per pass).
class RepaintCounter : public QObject {
public:
    int passes = 0;
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::UpdateRequest)
            ++passes;
        return QObject::eventFilter(watched, event);
    }
};

// The sample season (12 players, 18 weeks of 16 games, 4 weeks picked) with
// the picks window open on week 1.
struct Session {
    QTemporaryDir dir;
    gv::DataModule dm{dir.path()};
    gv::SettingsStore settings{dir.filePath(QStringLiteral("Gridvale.conf"))};
    gv::ProgramState globals;
    gv::bench::RecordingMessages messages;
    gv::ExecRunner runner;
    gv::SilentFeedback feedback;
    std::unique_ptr<gv::AppContext> ctx;
    std::unique_ptr<gv::PicksWindow> form;
    QComboBox *players = nullptr;
    QComboBox *weeks = nullptr;
    RepaintCounter repaints;

    Session()
    {
        dm.connect();
        const gv::SeasonSummary s = gv::buildSampleSeason(dm.db, gv::SeasonOptions{});
        dm.openTables();
        dm.tblWeeks.first();
        dm.restorePosition(s.poolId, 1);
        dm.srcPool.setEnabled(false);
        dm.srcPool.setEnabled(true);
        gv::loadPlayerMarks(globals);
        ctx.reset(new gv::AppContext{dm, globals, messages, settings, runner, feedback, QUrl()});
        form = std::make_unique<gv::PicksWindow>(*ctx);
        form->show();
        QApplication::processEvents();
        form->installEventFilter(&repaints);
        players = form->findChild<QComboBox *>(QStringLiteral("cbPlayer"));
        weeks = form->findChild<QComboBox *>(QStringLiteral("cbWeek"));
    }
};

// Made on first use and ended before the application, since its window cannot
// outlive QApplication.
std::unique_ptr<Session> g_session;

Session &session()
{
    if (!g_session)
        g_session = std::make_unique<Session>();
    return *g_session;
}

// Chooses entry `index` of `list` as the user does, and lets the window repaint.
void choose(gv::PicksWindow &form, QComboBox *list, int index)
{
    list->setCurrentIndex(index);
    form.cbWeekChange();
    QApplication::processEvents();
}

void reportRepaints(benchmark::State &state, Session &s, int before)
{
    state.counters["repaints_per_switch"] =
        benchmark::Counter(double(s.repaints.passes - before), benchmark::Counter::kAvgIterations);
}

// Next player of a picked week: the complete picks shown are saved, the next
// player's picks loaded and decided.
void BM_PicksSwitchPlayer(benchmark::State &state)
{
    Session &s = session();
    choose(*s.form, s.weeks, 0);
    const int before = s.repaints.passes;
    int i = 0;
    for (auto _ : state)
        choose(*s.form, s.players, ++i % s.players->count());
    reportRepaints(state, s, before);
}
BENCHMARK(BM_PicksSwitchPlayer)->Unit(benchmark::kMillisecond);

// Another week for the same player, walking all 18 weeks.
void BM_PicksSwitchWeek(benchmark::State &state)
{
    Session &s = session();
    const int before = s.repaints.passes;
    int i = 0;
    for (auto _ : state)
        choose(*s.form, s.weeks, ++i % s.weeks->count());
    reportRepaints(state, s, before);
}
BENCHMARK(BM_PicksSwitchWeek)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    g_session.reset();
    return 0;
}
