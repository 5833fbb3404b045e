#pragma once

#include "ui/program_window.h"

namespace gv {

// A window that refuses to be closed while one of its steps lets window
// events run (a download, a calculation, a message on its way): the step
// sets `m_busy` for its while.
class BusyAwareDialog : public ProgramWindow {
    Q_OBJECT
public:
    using ProgramWindow::ProgramWindow;

protected:
    void closeEvent(QCloseEvent *event) override;

    bool m_busy = false;
};

} // namespace gv
