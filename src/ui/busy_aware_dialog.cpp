/*
 * Ignores a close request while m_busy is set; otherwise closes as QDialog does.
 */
#include "ui/busy_aware_dialog.h"

#include <QCloseEvent>

namespace gv {

void BusyAwareDialog::closeEvent(QCloseEvent *event)
{
    if (m_busy) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

} // namespace gv
