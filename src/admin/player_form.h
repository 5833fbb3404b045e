#pragma once

#include "engine/data_source.h"
#include "ui/program_window.h"

#include <QStringList>

class QCheckBox;
class QGroupBox;
class QListWidget;
class QListWidgetItem;
class QPushButton;

namespace gv {

struct AppContext;
class DbCheckBox;
class DbEdit;
class DbPhoneEdit;
class RecordEditor;

// frmPlayers: the player editor, on the current row of tblPlayers, with the
// pools the player belongs to. Pending edits are posted only through the save
// procedure; closing the window any other way than "C&lose" drops them. The
// players filter is off while the window is open and put back when it closes.
class PlayerWindow : public ProgramWindow {
    Q_OBJECT
public:
    // `helpAddress`: the user guide's address; the help button opens its
    // topic "Player_Edit" (disabled when empty).
    PlayerWindow(AppContext &ctx, QWidget *parent = nullptr, const QString &helpAddress = QString());

    QGroupBox *gbPlayerInfo;
    DbEdit *edtAlias;
    DbEdit *edtFirstName;
    DbEdit *edtLastName;
    DbPhoneEdit *edtPhone;
    DbPhoneEdit *edtFax;
    DbEdit *edtEmail;
    DbEdit *edtPassword;
    QCheckBox *chkShowPassword;
    DbCheckBox *chkInactive;
    QListWidget *chklbPools;
    // Hidden beside the check list: entry i holds the Pool_ID of entry i.
    QStringList PoolIDs;
    QPushButton *btnNew;
    QPushButton *btnPrior;
    QPushButton *btnNext;
    QPushButton *btnSave;
    QPushButton *btnClose;
    QPushButton *btnCancel;
    QPushButton *btnHelp;

    // The save procedure: true when nothing is pending or the row was posted.
    bool SavePlayer();
    // Rebuilds the pool check list for the current player.
    void LoadPoolList();

    void btnSaveClick();
    void btnNewClick();
    void btnHelpClick();
    void chklbPoolsClickCheck(int index);

    void done(int result) override;

protected:
    void showEvent(QShowEvent *event) override;
    void firstShown() override;
    bool event(QEvent *event) override;

private:
    // The pool list works on a stored player only.
    void updatePoolList();
    QString playerHelpAddress() const;

    RecordEditor *m_editor;
    QString m_helpAddress;
    Subscription m_listener;
    bool m_wasFiltered = false;
};

} // namespace gv
