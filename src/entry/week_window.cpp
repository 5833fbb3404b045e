/*
 * Gives every weekly window its caption, its first fill and its download hold. firstShown calls
 * the subclass's FormShow and then gives the focus to the control named through setFirstFocus.
 */
#include "entry/week_window.h"

#include "data/captions.h"
#include "data/data_module.h"
#include "entry/entry_common.h"
#include "entry/game_rows.h"
#include "ui/app_context.h"

#include <QComboBox>
#include <QPushButton>

namespace gv {

WeekWindow::WeekWindow(AppContext &ctx, QWidget *parent, const QString &captionTail)
    : BusyAwareDialog(ctx, parent)
    , m_captionTail(captionTail)
{
}

void WeekWindow::updateCaption()
{
    setWindowTitle(PoolWeekCaption(m_ctx.dm) + QStringLiteral(" - ") + m_captionTail);
}

void WeekWindow::openDownloadableWeeks(QComboBox *weeks, QPushButton *download)
{
    DataModule &dm = m_ctx.dm;
    // Drops any range left on the schedule, so the week list is built from the whole game table.
    dm.tblSchedule.cancelRange();
    openWeekList(dm, weeks);
    download->setEnabled(downloadableScheduleType(dm.currentScheduleType()));
}

bool WeekWindow::downloadChosenWeek(const QComboBox *weeks,
                                    const std::function<void(const QueryBean &, int)> &readRow)
{
    // The hold keeps m_busy set for the whole download, which the subclasses' done checks before
    // they let the window close.
    const WindowOnHold hold(*this, m_busy);
    // The chosen combo index plus one is passed as the week, so index 0 gives 1.
    return downloadWeekScores(m_ctx, this, weeks->currentIndex() + 1, readRow);
}

void WeekWindow::firstShown()
{
    FormShow();
    // The focus is set only after FormShow, so it lands on a control that is already filled.
    if (m_firstFocus)
        m_firstFocus->setFocus();
}

} // namespace gv
