#pragma once

#include <QDialog>

namespace gv {

// A window that refuses to be closed while one of its steps lets window
// events run (a download, a calculation, a message on its way): the step
// sets `m_busy` for its while.
class BusyAwareDialog : public QDialog {
    Q_OBJECT
public:
    using QDialog::QDialog;

protected:
    void closeEvent(QCloseEvent *event) override;

    bool m_busy = false;
};

} // namespace gv
