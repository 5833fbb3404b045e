#include "app/window_registry.h"

#include "app/build_config.h"
#include "app/data_files.h"
#include "app/shell_commands.h"
#include "app/main_form.h"
#include "admin/player_list_form.h"
#include "admin/pool_list_form.h"
#include "entry/pick_sheet_form.h"
#include "entry/picks_form.h"
#include "entry/points_form.h"
#include "entry/spreads_form.h"
#include "games/squares_form.h"
#include "online/internet_options_form.h"
#include "ui/app_context.h"

namespace gv {

static QString helpPage()
{
    const QString configured = QStringLiteral(GV_HELP_URL);
    if (!configured.isEmpty())
        return configured;
    return QStringLiteral(GV_WEB_SITE) + QStringLiteral("/help");
}

void registerCommands(TfrmMain &main, AppContext &ctx)
{
    main.registerAction(Command::Backup, [&] { BackupData(ctx, &main); });
    main.registerAction(Command::Restore, [&] { RestoreData(ctx, &main); });
    main.registerAction(Command::Repair, [&] { RepairData(ctx, &main); });
    main.registerWindow(Command::Squares, [](AppContext &c, QWidget *parent) {
        return std::make_unique<TfrmSportsBox>(c, parent);
    });
    main.registerWindow(Command::EmailSettings, [](AppContext &c, QWidget *parent) {
        return std::make_unique<TfrmInternetOptions>(c, parent);
    });
    main.registerAction(Command::ClearPicks, [&] { ClearPicksCommand(ctx, &main); });
    main.registerAction(Command::CheckUpdates,
                        [&] { CheckForUpdates(ctx, &main, false, QStringLiteral(GV_DOWNLOAD_URL)); });
    main.registerAction(Command::About, [&] { ShowAbout(ctx, &main); });
    main.registerWindow(Command::Pools, [](AppContext &c, QWidget *parent) {
        return std::make_unique<TfrmPoolList>(c, parent);
    });
    main.registerWindow(Command::Players, [](AppContext &c, QWidget *parent) {
        return std::make_unique<TfrmPlayerList>(c, parent, helpPage());
    });
    main.registerWindow(Command::Spreads, [](AppContext &c, QWidget *parent) {
        return std::make_unique<TfrmSpreads>(c, parent);
    });
    main.registerWindow(Command::Picks, [](AppContext &c, QWidget *parent) {
        return std::make_unique<TfrmPicks>(c, parent);
    });
    main.registerWindow(Command::Scores, [](AppContext &c, QWidget *parent) {
        return std::make_unique<TfrmPoints>(c, parent);
    });
    main.registerWindow(Command::PickSheet, [](AppContext &c, QWidget *parent) {
        return std::make_unique<TfrmPrintPickSheet>(c, parent, QStringLiteral(GV_POOL_WEB_SITE));
    });
    main.helpAddress = helpPage();
    main.homeAddress = QStringLiteral(GV_WEB_SITE);
}

} // namespace gv
