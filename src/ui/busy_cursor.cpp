/*
 * Pushes the wait cursor onto Qt's override stack on construction and pops it on destruction.
 */
#include "ui/busy_cursor.h"

#include <QApplication>
#include <QCursor>

namespace gv {

BusyCursor::BusyCursor()
{
    QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
}

BusyCursor::~BusyCursor()
{
    QApplication::restoreOverrideCursor();
}

} // namespace gv
