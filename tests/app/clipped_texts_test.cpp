// Every window of the program, opened by its command at the size it opens with
// on the sample season, shows each of its texts whole: no label, button,
// heading, cell or box cuts or elides what it holds.
#include "admin/player_list_form.h"
#include "admin/pool_list_form.h"
#include "app/main_form.h"
#include "app/window_registry.h"
#include "entry/pick_sheet_form.h"
#include "sample_season.h"
#include "schedule/leagues_form.h"
#include "schedule/schedule_maint_form.h"
#include "schedule/team_list_form.h"
#include "schedule/team_schedule_form.h"
#include "scoring/team_standings.h"
#include "standings/recap_form.h"
#include "support/clipped_texts.h"
#include "support/test_env.h"

#include <QApplication>
#include <QDialog>
#include <QFont>
#include <QHeaderView>
#include <QScrollBar>
#include <QTableWidget>
#include <gtest/gtest.h>
#include <tuple>

using namespace gv;
using namespace gv::test;

namespace {

// The week the windows open on: scored, with every player's picks.
constexpr int kWeek = 3;

// One parameterized case: `name` labels the test and its failure message, `command` is triggered
// on the main window, and the optional opener and grid name choose what is measured.
struct WindowCase {
    const char *name;
    Command command;
    // Opens the window checked from the command's own window (an editor, the
    // preview, the e-mail window); null: the command's window is checked.
    void (*inner)(QDialog &);
    // A grid that shows all its columns without scrolling sideways.
    const char *wholeGrid = nullptr;
};

// The toolkit's default font, and a desktop's larger one: a width fixed in
// pixels that fits the first may cut the second.
constexpr int kDefaultFont = 0;
// `kDefaultFont` is never turned into a font: `useFont` treats 0 as "leave the application font
// alone". `kLargeFont` is a point size.
constexpr int kLargeFont = 11;

// Each opener casts the command's dialog to the window type it must be. A `dynamic_cast` to a
// reference throws `std::bad_cast` on a mismatch, so a case that pairs a command with the wrong
// opener fails instead of clicking another window's button.
void poolEditor(QDialog &d)
{
    dynamic_cast<PoolListWindow &>(d).btnEditClick();
}
void playerEditor(QDialog &d)
{
    dynamic_cast<PlayerListWindow &>(d).btnEditClick();
}
void weekEditor(QDialog &d)
{
    dynamic_cast<ScheduleMaintWindow &>(d).btnWeekEditClick();
}
void gameEditor(QDialog &d)
{
    dynamic_cast<ScheduleMaintWindow &>(d).btnGameEditClick();
}
void teamEditor(QDialog &d)
{
    dynamic_cast<TeamListWindow &>(d).btnEditClick();
}
void leagueEntry(QDialog &d)
{
    dynamic_cast<LeaguesWindow &>(d).btnLeagueRenameClick();
}
void recapPreview(QDialog &d)
{
    dynamic_cast<RecapWindow &>(d).btnPrintClick();
}
void recapEmail(QDialog &d)
{
    dynamic_cast<RecapWindow &>(d).btnEmailClick();
}
void pickSheetEmail(QDialog &d)
{
    dynamic_cast<PickSheetWindow &>(d).btnEmailClick();
}

// The parameter pairs a window case with a font size, so every window is measured under both
// fonts.
class ClippedTexts : public ::testing::TestWithParam<std::tuple<WindowCase, int>> {
protected:
    void SetUp() override
    {
        // The application font is process-wide; saving it here lets `TearDown` undo a large font
        // so it cannot leak into later tests.
        m_font = QApplication::font();
        env.builder();
        const SeasonSummary season = buildSampleSeason(env.dm.db);
        env.openTables(season.poolId, kWeek);
        env.dm.tblSchedule.cancelRange();
        // Standings are recalculated after the tables open on week 3, so they follow the sample
        // season's scores.
        RecalculateTeamStandings(env.dm);
    }

    // Any size other than 0 sets one fixed family at that size for the whole application until
    // `TearDown` restores the saved font.
    static void useFont(int points)
    {
        if (points != kDefaultFont)
            QApplication::setFont(QFont(QStringLiteral("DejaVu Sans"), points));
    }

    static void expectWhole(QWidget &window, const char *wholeGrid = nullptr)
    {
        // Pending layout and resize events run first, so the measured geometry is the one the
        // shown window settles on.
        QApplication::processEvents();
        // An empty list passes; otherwise `describe` names each cut text in the failure message.
        const QList<ClippedText> clipped = clippedTexts(window);
        EXPECT_TRUE(clipped.isEmpty()) << window.objectName().toStdString() << " cuts texts:\n"
                                       << describe(clipped).toStdString();
        if (!wholeGrid)
            return;
        // The grid is looked up by object name among the window's descendants. The `ASSERT` ends
        // only this helper, so a wrong name is reported without measuring.
        auto *grid = window.findChild<QTableWidget *>(QString::fromLatin1(wholeGrid));
        ASSERT_NE(grid, nullptr) << wholeGrid;
        // A maximum of 0 means no sideways scrolling is possible. The message compares the
        // columns' total width with the viewport's, e.g. 640 px of columns in a 600 px viewport
        // fails.
        EXPECT_EQ(grid->horizontalScrollBar()->maximum(), 0)
            << wholeGrid << " needs scrolling sideways: " << grid->horizontalHeader()->length() << " px of columns in "
            << grid->viewport()->width();
    }

    void TearDown() override { QApplication::setFont(m_font); }
    QFont m_font;
    TestEnv env;
};

TEST_P(ClippedTexts, EveryTextOfTheWindowShowsWhole)
{
    const WindowCase c = std::get<0>(GetParam());
    useFont(std::get<1>(GetParam()));
    // Commands must be registered before `trigger` can open anything; the main window is shown so
    // the dialogs open over a laid-out parent.
    MainWindow main(env.ctx);
    registerCommands(main, env.ctx);
    main.show();
    QApplication::processEvents();
    bool checked = false;
    // The handler is queued before `trigger` and runs while the command's dialog is open. For
    // inner cases it queues a second handler first, because the inner dialog opens during
    // `c.inner(d)`, and that dialog is measured while the outer one is still open.
    env.runner.expect([&](QDialog &d) {
        if (!c.inner) {
            expectWhole(d, c.wholeGrid);
            checked = true;
            return;
        }
        env.runner.expect([&](QDialog &inner) {
            expectWhole(inner, c.wholeGrid);
            checked = true;
        });
        c.inner(d);
    });
    main.trigger(c.command);
    // `checked` stays false when no handler ran, e.g. the command opened no dialog or the inner
    // button opened nothing.
    EXPECT_TRUE(checked) << c.name << " did not open";
}

// The 28 window cases crossed with two fonts make 56 tests; only the pool list also has its grid
// checked for sideways scrolling.
INSTANTIATE_TEST_SUITE_P(
    Windows, ClippedTexts,
    ::testing::Combine(::testing::Values(WindowCase{"PoolList", Command::Pools, nullptr, "grdPools"},
                      WindowCase{"PoolEditor", Command::Pools, poolEditor},
                      WindowCase{"PlayerList", Command::Players, nullptr},
                      WindowCase{"PlayerEditor", Command::Players, playerEditor},
                      WindowCase{"Spreads", Command::Spreads, nullptr},
                      WindowCase{"Picks", Command::Picks, nullptr},
                      WindowCase{"Scores", Command::Scores, nullptr},
                      WindowCase{"Statistics", Command::Statistics, nullptr},
                      WindowCase{"PickSheet", Command::PickSheet, nullptr},
                      WindowCase{"PickSheetEmail", Command::PickSheet, pickSheetEmail},
                      WindowCase{"Recap", Command::Recap, nullptr},
                      WindowCase{"RecapPreview", Command::Recap, recapPreview},
                      WindowCase{"RecapEmail", Command::Recap, recapEmail},
                      WindowCase{"TeamSchedule", Command::TeamSchedule, nullptr},
                      WindowCase{"TeamStandings", Command::TeamStandings, nullptr},
                      WindowCase{"Synchronization", Command::Synchronize, nullptr},
                      WindowCase{"EmailSettings", Command::EmailSettings, nullptr},
                      WindowCase{"ScheduleMaintenance", Command::MaintainSchedules, nullptr},
                      WindowCase{"WeekEditor", Command::MaintainSchedules, weekEditor},
                      WindowCase{"GameEditor", Command::MaintainSchedules, gameEditor},
                      WindowCase{"TeamList", Command::MaintainTeams, nullptr},
                      WindowCase{"TeamEditor", Command::MaintainTeams, teamEditor},
                      WindowCase{"Leagues", Command::Leagues, nullptr},
                      WindowCase{"LeagueEntry", Command::Leagues, leagueEntry},
                      WindowCase{"Squares", Command::Squares, nullptr},
                      WindowCase{"ImportSchedule", Command::ImportSchedule, nullptr},
                      WindowCase{"ImportPlayers", Command::ImportPlayers, nullptr},
                      WindowCase{"About", Command::About, nullptr}),
                       ::testing::Values(kDefaultFont, kLargeFont)),
    [](const auto &param) {
        // The default font keeps the bare case name and the large font adds a suffix, e.g.
        // "PoolEditor" and "PoolEditor_11pt".
        const int points = std::get<1>(param.param);
        return std::string(std::get<0>(param.param).name) +
               (points == kDefaultFont ? std::string() : "_" + std::to_string(points) + "pt");
    });

TEST_F(ClippedTexts, TheMainWindowShowsItsTextsWhole)
{
    // The order matters: `useFont(kDefaultFont)` changes nothing, so the default pass must come
    // first or it would run under the large font.
    for (int points : {kDefaultFont, kLargeFont}) {
        SCOPED_TRACE(points);
        useFont(points);
        // A fresh main window is built in each pass so its layout is computed under that pass's
        // font.
        MainWindow main(env.ctx);
        registerCommands(main, env.ctx);
        main.show();
        expectWhole(main);
    }
}

} // namespace
