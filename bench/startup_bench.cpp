// Start-up to the shown main window on a sample season of 1,000 players: the
// settings, the main window with its commands, the data module opening every
// table and finding the saved pool and week, and the first showing of the main
// window (its pool menu). The splash window and the update check are left out.
#include "app/main_form.h"
#include "app/program.h"
#include "data/data_module.h"
#include "data/feedback.h"
#include "sample_season.h"
#include "ui/messages.h"
#include "ui/modal_runner.h"

#include <QApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

// Start-up shows no box on a sound season; any box would make the figure
// meaningless, so it ends the run.
class FailingMessages : public gv::Messages {
public:
    [[noreturn]] static void fail(const QString &text)
    {
        std::fprintf(stderr, "startup_bench: unexpected box: %s\n", qPrintable(text));
        std::abort();
    }
    void information(QWidget *, const QString &t) override { fail(t); }
    void warning(QWidget *, const QString &t) override { fail(t); }
    void error(QWidget *, const QString &t) override { fail(t); }
    bool question(QWidget *, const QString &t) override { fail(t); }
    void titled(QWidget *, gv::BoxKind, const QString &, const QString &t) override { fail(t); }
    QString saveFileName(QWidget *, const QString &c, const QString &, const QString &, QString *) override
    {
        fail(c);
    }
    QString openFileName(QWidget *, const QString &c, const QString &, const QString &) override { fail(c); }
    QString folder(QWidget *, const QString &c, const QString &) override { fail(c); }
    bool print(QWidget *, QPrinter *, int, int) override { fail(QStringLiteral("print")); }
};

// A working directory holding the sample season, seeded once for all runs.
struct Season {
    QTemporaryDir dir;
    int players = 0;
    int poolId = 0;

    explicit Season(int playerCount)
        : players(playerCount)
    {
        gv::DataModule dm(dir.path());
        dm.connect();
        gv::SeasonOptions options;
        options.players = playerCount;
        poolId = gv::buildSampleSeason(dm.db, options).poolId;
        dm.disconnect();
    }

    gv::Program::Options options() const
    {
        gv::Program::Options o;
        o.workingDir = dir.path();
        o.settingsPath = dir.filePath(QStringLiteral("Gridvale.conf"));
        o.showSplash = false;
        o.checkForUpdates = false;
        return o;
    }
};

Season &season(int players)
{
    if (players == 1000) {
        static Season large(1000);
        return large;
    }
    static Season small(100);
    return small;
}

void BM_StartupToShownMainWindow(benchmark::State &state)
{
    Season &s = season(int(state.range(0)));
    FailingMessages messages;
    gv::ExecRunner runner;
    gv::SilentFeedback feedback;
    for (auto _ : state) {
        auto program = std::make_unique<gv::Program>(s.options(), messages, runner, feedback);
        program->start();
        program->mainWindow()->show();
        QApplication::processEvents();
        if (!program->dataModule().tablesOpened() || program->dataModule().currentPoolId() != s.poolId)
            state.SkipWithError("start-up did not reach the sample pool");
        benchmark::DoNotOptimize(program->mainWindow()->windowTitle());
        // Shutdown (saving the pool and week, closing the tables) is not start-up.
        state.PauseTiming();
        program.reset();
        state.ResumeTiming();
    }
    state.counters["players"] = double(s.players);
}
BENCHMARK(BM_StartupToShownMainWindow)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
