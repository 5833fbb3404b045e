#include "schedule/schedule_update.h"

#include "data/data_module.h"
#include "data/feedback.h"
#include "net/pool_service.h"
#include "online/service_access.h"
#include "schedule/schedule_download.h"
#include "schedule/schedule_replace.h"
#include "scoring/team_standings.h"
#include "ui/app_context.h"
#include "ui/guarded_application.h"
#include "ui/messages.h"

namespace gv {

namespace {

QString S(const char *s)
{
    return QString::fromLatin1(s);
}

// After the tables were reopened: the current schedule type is the current
// pool's again, the schedule stands on the first game of the remembered
// schedule type, and the remembered week is current when it is there. After a
// replacement the schedule's range is lifted, so the team records are rebuilt
// for every schedule type.
void findWeekAgain(DataModule &dm, const QString &scheduleType, int week, bool liftScheduleRange)
{
    dm.srcPool.setEnabled(false);
    dm.srcPool.setEnabled(true);
    dm.tblSchedule.findKey({scheduleType});
    dm.tblWeeks.findKey({scheduleType, week});
    if (liftScheduleRange)
        dm.tblSchedule.cancelRange();
}

// Offers a backup before the leagues here that the service also sends are
// replaced. False when the user wanted one and it was not made (cancelled or
// failed): then nothing is to change.
bool backupFirst(AppContext &ctx, QWidget *parent, const QStringList &replaced, const std::function<bool()> &backup)
{
    DataModule &dm = ctx.dm;
    const QString text = S("The update replaces the schedule of ") +
                         (replaced.size() == 1 ? S("the league ") : S("the leagues ")) + replaced.join(S(", ")) +
                         S(" with the service's copy; leagues the service does not send are kept.\n"
                           "Do you want to back up your data first?");
    if (!ctx.messages.question(parent, text))
        return true;
    // A backup reopens the tables on the pool of the last start: come back to this one.
    const int pool = dm.currentPoolId();
    const bool done = backup();
    if (dm.tblPool.isOpen() && dm.currentPoolId() != pool)
        dm.tblPool.findKey({pool});
    return done;
}

} // namespace

void UpdateScheduleCommand(AppContext &ctx, QWidget *parent, const std::function<bool()> &backup)
{
    ServiceSession session(ctx, parent);
    if (!session.ready())
        return;
    if (!ctx.messages.destructiveQuestion(parent, S("Are you sure you want to update your schedule?  Doing so will "
                                                    "rewrite all existing schedule information.")))
        return;
    DataModule &dm = ctx.dm;
    QString error;
    {
        std::unique_ptr<BusyToken> busy = dm.feedback().busy();
        const QString rememberedType = dm.tblWeeks.text(S("ScheduleType"));
        const int rememberedWeek = dm.tblWeeks.integer(S("Week"));
        bool replacing = false;
        try {
            {
                std::unique_ptr<ProgressSink> progress = dm.feedback().showProgress();
                progress->setCaption(applicationTitle() + S(" - Updating"));
                ScheduleDownload download;
                {
                    const CallsUnderProgress calls(session, *progress);
                    download = FetchSchedules([&session] { return session.binding(); }, *progress);
                }
                const QStringList replaced = LocalLeaguesReplaced(dm.db, download);
                if (backup && !replaced.isEmpty()) {
                    progress.reset();
                    busy.reset();
                    if (!backupFirst(ctx, parent, replaced, backup)) {
                        ctx.messages.information(parent, S("The schedule was not updated."));
                        return;
                    }
                    busy = dm.feedback().busy();
                    progress = dm.feedback().showProgress();
                    progress->setCaption(applicationTitle() + S(" - Updating"));
                }
                replacing = true;
                ReplaceSchedules(dm, download, *progress);
            }
            findWeekAgain(dm, rememberedType, rememberedWeek, true);
            RecalculateTeamStandings(dm);
        } catch (const std::exception &e) {
            error = errorText(e);
            if (replacing) {
                try {
                    findWeekAgain(dm, rememberedType, rememberedWeek, false);
                } catch (const std::exception &) {
                    // The first error is the one to report.
                }
            }
        }
    }
    if (!error.isEmpty())
        ctx.messages.error(parent, error);
    else
        ctx.messages.information(parent, S("Schedule successfully updated"));
}

} // namespace gv
