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

} // namespace

void UpdateScheduleCommand(AppContext &ctx, QWidget *parent)
{
    ServiceSession session(ctx, parent);
    if (!session.ready())
        return;
    if (!ctx.messages.question(parent, S("Are you sure you want to update your schedule?  Doing so will rewrite all "
                                         "existing schedule information.")))
        return;
    DataModule &dm = ctx.dm;
    QString error;
    {
        const std::unique_ptr<BusyToken> busy = dm.feedback().busy();
        const QString rememberedType = dm.tblWeeks.text(S("ScheduleType"));
        const int rememberedWeek = dm.tblWeeks.integer(S("Week"));
        bool replacing = false;
        try {
            {
                const std::unique_ptr<ProgressSink> progress = dm.feedback().showProgress();
                progress->setCaption(applicationTitle() + S(" - Updating"));
                ScheduleDownload download;
                {
                    const CallsUnderProgress calls(session, *progress);
                    download = FetchSchedules([&session] { return session.binding(); }, *progress);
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
