/*
 * showEvent lets the base class run first, then calls the subclass's firstShown() only once,
 * guarded by m_shown.
 */
#include "ui/program_window.h"

namespace gv {

ProgramWindow::ProgramWindow(AppContext &ctx, QWidget *parent)
    : QDialog(parent)
    , m_ctx(ctx)
{
}

void ProgramWindow::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (m_shown)
        return;
    m_shown = true;
    firstShown();
}

} // namespace gv
