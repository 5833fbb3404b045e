#pragma once

#include "engine/data_source.h"
#include "ui/program_window.h"

#include <QStringList>

class QComboBox;
class QLabel;
class QPushButton;

namespace gv {

struct AppContext;
class DataModule;
class DbGrid;

// frmPlayerList: the players, all of them or the members of one pool, from
// which players are created, edited, printed and deleted. Choosing a pool in
// the filter makes it the program's current pool.
class PlayerListWindow : public ProgramWindow {
    Q_OBJECT
public:
    // `helpAddress` is handed to the player editor.
    PlayerListWindow(AppContext &ctx, QWidget *parent = nullptr, const QString &helpAddress = QString());

    QLabel *lblNote;
    QLabel *lblRed;
    QComboBox *cbPools;
    // Hidden beside the filter: entry i holds the Pool_ID of entry i ("0" for
    // "- All Pools -").
    QStringList PoolIDs;
    DbGrid *grdPlayers;
    QPushButton *btnNew;
    QPushButton *btnEdit;
    QPushButton *btnDelete;
    QPushButton *btnPrint;
    QPushButton *btnClose;

    // The pool the filter names; 0 under "- All Pools -".
    int chosenPoolId() const;

    void cbPoolsChange(int index);
    void btnNewClick();
    void btnEditClick();
    void btnDeleteClick();
    void btnPrintClick();

protected:
    void showEvent(QShowEvent *event) override;
    void firstShown() override;

private:
    void fillPools();
    void runEditor();
    void updateButtons();

    QString m_helpAddress;
    int m_poolId = 0; // the pool remembered while the list is open
    Subscription m_listener;
};

// Deletes a player's picks in `scheduleType` (weeks 0 to 99), its memberships
// in every pool and the player, the current row of tblPlayers, in one
// transaction: on failure nothing is deleted.
void DeletePlayerRows(DataModule &dm, const QString &scheduleType);

} // namespace gv
