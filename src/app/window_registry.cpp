/*
 * Wires each main-window command either to a factory that creates its dialog when the command
 * runs, or to an action that does the work directly. It also sets the main window's help and home
 * addresses and its after-synchronise hook. Factories get the context and parent at call time.
 * Actions capture ctx and main by reference, so both must outlive the window's commands.
 * disableWritingCommands is meant to run after registration and turns off the actions of commands
 * that change data.
 */
#include "app/window_registry.h"

#include "app/build_config.h"
#include "app/data_files.h"
#include "app/getting_started.h"
#include "app/shell_commands.h"
#include "app/main_form.h"
#include "admin/player_import_form.h"
#include "admin/player_list_form.h"
#include "admin/pool_list_form.h"
#include "entry/pick_sheet_form.h"
#include "entry/picks_form.h"
#include "entry/scores_form.h"
#include "entry/spreads_form.h"
#include "games/squares_form.h"
#include "online/internet_options_form.h"
#include "online/service_access.h"
#include "online/web_synch_form.h"
#include "schedule/leagues_form.h"
#include "schedule/schedule_import_form.h"
#include "schedule/schedule_maint_form.h"
#include "schedule/schedule_update.h"
#include "schedule/team_list_form.h"
#include "schedule/team_schedule_form.h"
#include "scoring/team_standings.h"
#include "standings/recap_form.h"
#include "standings/standings_form.h"
#include "standings/statistics_form.h"
#include "ui/app_context.h"
#include "ui/messages.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QUrl>

namespace gv {

// The help address: the configured one, else the user guide installed beside
// the program (<prefix>/share/doc/gridvale/guide), else, for a program started
// from its build folder, the guide of the source tree.
static QString helpPage()
{
    // A non-empty configured address always wins over any local guide.
    const QString configured = QStringLiteral(GV_HELP_URL);
    if (!configured.isEmpty())
        return configured;
    QStringList candidates;
#ifdef GV_GUIDE_FROM_BIN
    // This path is relative to the executable's folder. Both candidates are optional at build
    // time, so the list may be empty.
    candidates << QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral(GV_GUIDE_FROM_BIN));
#endif
#ifdef GV_GUIDE_SOURCE
    candidates << QStringLiteral(GV_GUIDE_SOURCE);
#endif
    // The installed guide is checked before the source tree's, and the first one that exists is
    // used.
    for (const QString &path : std::as_const(candidates)) {
        if (QFileInfo::exists(path))
            return QUrl::fromLocalFile(QDir::cleanPath(path)).toString();
    }
    // No guide anywhere: the installed place, so the box names what is missing.
    return candidates.isEmpty() ? QString() : QUrl::fromLocalFile(QDir::cleanPath(candidates.first())).toString();
}

// "Import a schedule…" (Command::ImportSchedule: the Extras menu and the
// getting-started panel's first button) and "Import Players...".
static void registerImports(MainWindow &main)
{
    main.registerWindow(Command::ImportSchedule, [](AppContext &c, QWidget *parent) {
        return std::make_unique<ScheduleImportWindow>(c, parent);
    });
    main.registerWindow(Command::ImportPlayers, [](AppContext &c, QWidget *parent) {
        return std::make_unique<PlayerImportWindow>(c, parent);
    });
}

// Lambdas that capture [&] hold references to ctx and main, and run long after this function
// returns.
void registerCommands(MainWindow &main, AppContext &ctx)
{
    // The pool current after the file work is the one the caption and pool menu show.
    main.registerAction(Command::Backup, [&] {
        BackupData(ctx, &main);
        main.LoadPoolHeaderMenu();
    });
    main.registerAction(Command::Restore, [&] {
        RestoreData(ctx, &main);
        main.LoadPoolHeaderMenu();
    });
    main.registerAction(Command::Repair, [&] {
        RepairData(ctx, &main);
        main.LoadPoolHeaderMenu();
    });
    main.registerWindow(Command::Squares, [](AppContext &c, QWidget *parent) {
        return std::make_unique<SquaresWindow>(c, parent);
    });
    main.registerWindow(Command::EmailSettings, [](AppContext &c, QWidget *parent) {
        return std::make_unique<InternetOptionsWindow>(c, parent);
    });
    // The backup callback lets the clear command offer a backup first, with the main window as the
    // parent of its boxes.
    main.registerAction(Command::ClearPicks,
                        [&] { ClearPicksCommand(ctx, &main, [&] { BackupData(ctx, &main); }); });
    // Not silent, unlike the check at start-up, so the up-to-date and no-service messages are
    // shown.
    main.registerAction(Command::CheckUpdates,
                        [&] { CheckForUpdates(ctx, &main, false, QStringLiteral(GV_DOWNLOAD_URL)); });
    main.registerAction(Command::About, [&] { ShowAbout(ctx, &main); });
    main.registerWindow(Command::Pools, [](AppContext &c, QWidget *parent) {
        return std::make_unique<PoolListWindow>(c, parent);
    });
    main.registerWindow(Command::Players, [](AppContext &c, QWidget *parent) {
        // helpPage() runs again each time the window is created; the address is not cached.
        return std::make_unique<PlayerListWindow>(c, parent, helpPage());
    });
    main.registerWindow(Command::Spreads, [](AppContext &c, QWidget *parent) {
        return std::make_unique<SpreadsWindow>(c, parent);
    });
    main.registerWindow(Command::Picks, [](AppContext &c, QWidget *parent) {
        return std::make_unique<PicksWindow>(c, parent);
    });
    main.registerWindow(Command::Scores, [](AppContext &c, QWidget *parent) {
        return std::make_unique<ScoresWindow>(c, parent);
    });
    main.registerWindow(Command::PickSheet, [](AppContext &c, QWidget *parent) {
        // The pool web site is read at creation time, so a change in settings applies the next
        // time the window opens.
        return std::make_unique<PickSheetWindow>(c, parent, poolWebSite(c));
    });
    main.registerWindow(Command::Statistics, [](AppContext &c, QWidget *parent) {
        return std::make_unique<StatisticsWindow>(c, parent);
    });
    main.registerWindow(Command::Recap, [](AppContext &c, QWidget *parent) {
        return std::make_unique<RecapWindow>(c, parent);
    });
    main.registerWindow(Command::TeamStandings, [](AppContext &c, QWidget *parent) {
        return std::make_unique<StandingsWindow>(c, parent);
    });
    main.registerWindow(Command::MaintainSchedules, [](AppContext &c, QWidget *parent) {
        return std::make_unique<ScheduleMaintWindow>(c, parent);
    });
    main.registerWindow(Command::MaintainTeams, [](AppContext &c, QWidget *parent) {
        return std::make_unique<TeamListWindow>(c, parent);
    });
    main.registerWindow(Command::TeamSchedule, [](AppContext &c, QWidget *parent) {
        return std::make_unique<TeamScheduleWindow>(c, parent);
    });
    main.registerAction(Command::UpdateSchedule, [&] {
        // Here the backup callback returns BackupData's result to the update command, where the
        // Clear Picks callback drops it.
        UpdateScheduleCommand(ctx, &main, [&] { return BackupData(ctx, &main); });
        main.updateCaption(); // the current week may have changed
    });
    main.registerWindow(Command::Leagues, [](AppContext &c, QWidget *parent) {
        return std::make_unique<LeaguesWindow>(c, parent);
    });
    main.registerAction(Command::SampleSeason, [&] {
        // The callback gets the sample's folder. Only a successful start closes this window; on
        // failure an error is shown and this program keeps running.
        OpenSampleSeason(ctx, &main, [&](const QString &folder) {
            // As `scripts/run --demo` does: the program runs again in the folder.
            if (!StartProgramIn(folder)) {
                ctx.messages.error(&main, QStringLiteral("Unable to start Gridvale in %1.").arg(folder));
                return;
            }
            main.close();
        });
    });
    registerImports(main);
    main.registerWindow(Command::Synchronize, [](AppContext &c, QWidget *parent) {
        return std::make_unique<WebSynchWindow>(c, parent, poolLoginPage(c));
    });
    // Captures only ctx, which must outlive the main window because the hook runs after each
    // synchronisation.
    main.afterSynchronize = [&ctx] { RecalculateTeamStandings(ctx.dm); };
    main.helpAddress = helpPage();
    main.homeAddress = QStringLiteral(GV_WEB_SITE);
}

// action() gives a null pointer for a command that has no action, so those are skipped. Backup,
// the reports, the e-mail settings and help stay enabled.
void disableWritingCommands(MainWindow &main)
{
    for (Command c : {Command::Pools, Command::Players, Command::Spreads, Command::Picks, Command::Scores,
                      Command::Synchronize, Command::UpdateSchedule, Command::MaintainSchedules,
                      Command::MaintainTeams, Command::ClearPicks, Command::Restore, Command::Repair})
        if (QAction *a = main.action(c))
            a->setEnabled(false);
}

} // namespace gv
