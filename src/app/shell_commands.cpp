#include "app/shell_commands.h"

#include "app/splash_form.h"
#include "data/data_module.h"
#include "data/program_state.h"
#include "data/season_reset.h"
#include "engine/database.h"
#include "net/pool_service.h"
#include "online/service_access.h"
#include "ui/app_context.h"
#include "ui/busy_cursor.h"
#include "ui/explore_web.h"
#include "ui/guarded_application.h"
#include "ui/messages.h"
#include "ui/modal_runner.h"

#include <QBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

namespace gv {

static QString S(const char *s)
{
    return QString::fromLatin1(s);
}

namespace {

int countOf(Database &db, const QString &sql)
{
    Statement st = db.prepare(sql);
    return st.step() ? int(st.columnInt64(0)) : 0;
}

int picksCount(AppContext &ctx)
{
    return countOf(ctx.dm.db, S("SELECT COUNT(*) FROM \"Picks\""));
}

QString counted(int n, const char *one, const char *many)
{
    return QString::number(n) + QLatin1Char(' ') + S(n == 1 ? one : many);
}

} // namespace

QString ClearPicksQuestion(AppContext &ctx)
{
    const int pools = countOf(ctx.dm.db, S("SELECT COUNT(*) FROM \"Pool\" p WHERE EXISTS (SELECT 1 FROM "
                                           "\"PoolPlayers\" m JOIN \"Picks\" k ON k.\"Player_ID\" = "
                                           "m.\"Player_ID\" WHERE m.\"Pool_ID\" = p.\"Pool_ID\" AND "
                                           "k.\"ScheduleType\" = p.\"ScheduleType\")"));
    return S("Warning! All picks data related to players will be deleted! Do you want to continue?\n\n") +
           counted(picksCount(ctx), "pick", "picks") + S(" of ") + counted(pools, "pool", "pools") +
           S(" will be deleted.");
}

void ClearPicksCommand(AppContext &ctx, QWidget *parent, const std::function<void()> &backup)
{
    // A backup is the only way back from here, so it is offered before the
    // warning; the warning then still lets the user stop.
    if (backup && picksCount(ctx) > 0 &&
        ctx.messages.question(parent, S("All picks will be deleted. Would you like to make a backup of your data "
                                        "first?")))
        backup();
    if (!ctx.messages.destructiveQuestion(parent, ClearPicksQuestion(ctx)))
        return;
    QString error;
    {
        BusyCursor busy;
        try {
            ResetSeason(ctx.dm);
        } catch (const std::exception &e) {
            error = errorText(e);
        }
    }
    if (!error.isEmpty())
        ctx.messages.error(parent, error);
    else
        ctx.messages.information(parent, S("Picks Cleared!"));
}

void CheckForUpdates(AppContext &ctx, QWidget *parent, bool silent, const QString &downloadAddress)
{
    // Without a pool service there is nothing to ask: no message at every start.
    if (poolServiceAddress(ctx).isEmpty()) {
        if (!silent)
            tellNoServiceSetUp(ctx, parent);
        return;
    }
    QString announced;
    bool reached = false;
    {
        BusyCursor busy;
        // Silent, no question either: over plain http to another machine the
        // call then goes without the pool's credentials (it needs none).
        ServiceSession session(ctx, parent);
        if (!silent && !session.ready())
            return;
        try {
            // Start-up never waits long on the network.
            HttpTransport::Options options;
            options.connectTimeoutMs = silent ? 3000 : 10000;
            options.totalTimeoutMs = silent ? 6000 : 30000;
            const QueryBean answer = session.binding(options)->GetActiveYear();
            announced = answer.text(0, 1);
            reached = true;
        } catch (const std::exception &) {
            reached = false;
        }
    }
    if (!reached) {
        ctx.messages.information(parent, S("You are not currently connected to a network - online integration "
                                           "features will not function properly"));
        return;
    }
    if (announced != ctx.globals.Version) {
        if (ctx.messages.question(parent, S("A newer version of Gridvale is available. Would you like to upgrade at "
                                            "this time?")))
            ExploreWeb(parent, ctx.messages, downloadAddress);
    } else if (!silent) {
        ctx.messages.information(parent, S("Your software is currently up-to-date."));
    }
}

void ShowAbout(AppContext &ctx, QWidget *parent)
{
    SplashWindow about(builtVersion(), parent);
    about.setModal(true);
    about.adjustSize();
    // Cut below the picture panel: the status and progress bar stay hidden.
    about.WhatsUp->hide();
    about.ProgressBar1->hide();
    // The box has no title bar: a button of its own closes it (as a click
    // anywhere, Enter or Escape do).
    auto *close = new QPushButton(S("&Close"), &about);
    close->setObjectName(S("btnClose"));
    close->setDefault(true);
    QObject::connect(close, &QPushButton::clicked, &about, &QDialog::accept);
    if (auto *box = qobject_cast<QBoxLayout *>(about.layout()))
        box->addWidget(close, 0, Qt::AlignHCenter);
    about.adjustSize();
    ctx.runner.run(about);
}

} // namespace gv
