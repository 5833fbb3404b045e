#pragma once

#include "ui/busy_aware_dialog.h"

#include <QString>
#include <functional>

class QComboBox;
class QLabel;
class QPushButton;
class QTabWidget;

namespace gv {

class ServiceSession;

struct AppContext;
class DbEdit;
class DbLabel;
struct WebSynchContext;

// frmWebSynch: the current pool's account on the online pool service (pool
// administrator and password), its test, the synchronisation, the recovery
// of lost players and picks, and the clearing of all picks for a new season.
// `loginPage` is the service's log-in page quoted by the account messages.
class WebSynchWindow : public BusyAwareDialog {
    Q_OBJECT
public:
    WebSynchWindow(AppContext &ctx, QWidget *parent, const QString &loginPage);
    ~WebSynchWindow() override;

    void cbPoolsChange(int index);
    void btnTestClick();
    void btnSynchClick();
    void btnRecoverClick();
    void BitBtn2Click();
    void btnOkClick();

    // Refused while a command runs; otherwise pending account edits are
    // posted as by Close.
    void reject() override;
    // True while a command of the window runs.
    bool isRunning() const { return m_busy; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    // Runs one command with every control disabled and the window refusing
    // to close; a store error it raises is shown in an error box.
    void runCommand(const std::function<void()> &command);
    WebSynchContext synchContext(ServiceSession &session);
    void showLastSynch();
    void postPool();

    QString m_loginPage;

    QTabWidget *PageControl1;
    QComboBox *cbPools;
    DbEdit *edtPoolAdmin_ID;
    DbEdit *edtPassword;
    QLabel *lblLastSynchCaption;
    DbLabel *lblLastSynch;
    QPushButton *btnTest;
    QPushButton *btnSynch;
    QPushButton *btnRecover;
    QPushButton *BitBtn2;
    QPushButton *btnOk;
};

} // namespace gv
