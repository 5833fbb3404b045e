/*
 * Checks that a league is current before a schedule editor goes on, and offers to open the leagues
 * window modally when none is.
 */
#include "schedule/league_guard.h"

#include "schedule/leagues_form.h"
#include "schedule/schedule_rows.h"
#include "ui/app_context.h"
#include "ui/messages.h"
#include "ui/modal_runner.h"

namespace gv {

void OpenLeaguesWindow(AppContext &ctx, QWidget *parent)
{
    LeaguesWindow window(ctx, parent);
    // The window lives on the stack, so it is destroyed when the modal run returns.
    ctx.runner.run(window);
}

bool LeagueReady(AppContext &ctx, QWidget *parent)
{
    if (!CurrentLeague(ctx.dm).isEmpty())
        return true;
    if (!ctx.messages.question(parent, kCreateLeagueFirst + QStringLiteral(".\nDo you want to open the leagues window now?")))
        return false;
    OpenLeaguesWindow(ctx, parent);
    // The check is made again because the user may close the window without creating a league.
    return !CurrentLeague(ctx.dm).isEmpty();
}

} // namespace gv
