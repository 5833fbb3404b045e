#include "entry/week_window.h"

#include "data/captions.h"
#include "ui/app_context.h"

#include <QCloseEvent>

namespace gv {

WeekWindow::WeekWindow(AppContext &ctx, QWidget *parent, const QString &captionTail)
    : QDialog(parent)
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

void WeekWindow::closeEvent(QCloseEvent *event)
{
    if (m_busy) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

} // namespace gv
