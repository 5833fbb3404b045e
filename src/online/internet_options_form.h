#pragma once

#include "ui/program_window.h"

class QCheckBox;
class QLineEdit;
class QPushButton;

namespace gv {

struct AppContext;

// frmInternetOptions: the mail settings (server, login, sender) and the pool
// service's address, read from the settings store when the window opens and
// written back on Save.
class InternetOptionsWindow : public ProgramWindow {
    Q_OBJECT
public:
    explicit InternetOptionsWindow(AppContext &ctx, QWidget *parent = nullptr);

    void cbLocalMailClientClick();
    void edtChange();
    void btnSaveClick();
    void btnOkClick();

    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void applyChangeRule();
    void askAndSave();
    bool saveServiceAddress();

    QCheckBox *m_cbLocalMailClient;
    QLineEdit *m_edtHostName;
    QLineEdit *m_edtHostUserID;
    QLineEdit *m_edtHostPassword;
    QLineEdit *m_edtPortID;
    QLineEdit *m_edtEmailName;
    QLineEdit *m_edtEmailAddress;
    QLineEdit *m_edtServiceAddress;
    QPushButton *m_btnSave;
    QPushButton *m_btnOk;
    bool m_inRule = false;
    bool m_closing = false;
};

// The main window's "E&mail Settings..." command: opens the settings window
// as a dialog and returns when it is closed.
void openInternetOptions(AppContext &ctx, QWidget *parent = nullptr);

} // namespace gv
