/*
 * Runs each modal dialog by showing it and handing it to the next queued driver, then returns the
 * code the dialog finished with.
 */
#include "support/scripted_runner.h"

#include <QApplication>
#include <gtest/gtest.h>

namespace gv::test {

ScriptedRunner::~ScriptedRunner()
{
    if (!m_drivers.empty())
        ADD_FAILURE() << m_drivers.size() << " expected window(s) never opened";
}

int ScriptedRunner::execute(QDialog &dialog)
{
    // Counted before the queue check, so opened() includes unexpected windows.
    ++m_opened;
    if (m_drivers.empty()) {
        ADD_FAILURE() << "unexpected window " << dialog.objectName().toStdString();
        return QDialog::Rejected;
    }
    Driver d = std::move(m_drivers.front());
    m_drivers.pop_front();
    int result = QDialog::Rejected;
    // A driver that leaves the window open gets Rejected from the done() call below.
    QObject::connect(&dialog, &QDialog::finished, &dialog, [&result](int r) { result = r; });
    dialog.setAttribute(Qt::WA_DontShowOnScreen, false);
    dialog.show();
    QApplication::processEvents();
    d(dialog);
    if (dialog.isVisible())
        dialog.done(QDialog::Rejected);
    QApplication::processEvents();
    return result;
}

} // namespace gv::test
