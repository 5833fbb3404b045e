#include "entry/week_window.h"

#include "data/captions.h"
#include "ui/app_context.h"


namespace gv {

WeekWindow::WeekWindow(AppContext &ctx, QWidget *parent, const QString &captionTail)
    : BusyAwareDialog(parent)
    , m_ctx(ctx)
    , m_captionTail(captionTail)
{
}

void WeekWindow::updateCaption()
{
    setWindowTitle(PoolWeekCaption(m_ctx.dm) + QStringLiteral(" - ") + m_captionTail);
}

void WeekWindow::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (m_shown)
        return;
    m_shown = true;
    FormShow();
    if (m_firstFocus)
        m_firstFocus->setFocus();
}

} // namespace gv
