// The picks window switching to another player or week on the sample season.
#include "data/data_module.h"
#include "data/program_state.h"
#include "data/settings_store.h"
#include "entry/picks_form.h"
#include "sample_season.h"
#include "ui/app_context.h"
#include "ui/messages.h"
#include "ui/modal_runner.h"
#include "ui/player_marks.h"

#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

// Answers every question with Yes and shows nothing (no box is expected here).
class QuietMessages : public gv::Messages {
public:
    void information(QWidget *, const QString &) override {}
    void warning(QWidget *, const QString &) override {}
    void error(QWidget *, const QString &) override {}
    bool question(QWidget *, const QString &) override { return true; }
    void titled(QWidget *, gv::BoxKind, const QString &, const QString &) override {}
    QString saveFileName(QWidget *, const QString &, const QString &, const QString &, QString *) override
    {
        return {};
    }
    QString openFileName(QWidget *, const QString &, const QString &, const QString &) override { return {}; }
    QString folder(QWidget *, const QString &, const QString &) override { return {}; }
    bool print(QWidget *, QPrinter *, int, int) override { return false; }
};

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
    QuietMessages messages;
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

Session &session()
{
    static Session s;
    return s;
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
    return 0;
}
