#pragma once

#include "engine/data_source.h"
#include "ui/program_window.h"

class QPushButton;

namespace gv {

struct AppContext;
class DataModule;
class DbGrid;

// frmPoolList: every pool, from which pools are created, edited, printed and
// deleted. Moving in the grid moves the program's current pool.
class PoolListWindow : public ProgramWindow {
    Q_OBJECT
public:
    explicit PoolListWindow(AppContext &ctx, QWidget *parent = nullptr);

    DbGrid *grdPools;
    QPushButton *btnNew;
    QPushButton *btnEdit;
    QPushButton *btnDelete;
    QPushButton *btnPrint;
    QPushButton *btnClose;

    void btnNewClick();
    void btnEditClick();
    void btnDeleteClick();
    void btnPrintClick();

    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    int runEditor();
    void updateButtons();

    Subscription m_listener;
    bool m_waiting = false;
};

// Deletes the memberships of pool `poolId` and the pool, which must be the
// current row of tblPool, in one transaction: on failure nothing is deleted.
void DeletePoolRows(DataModule &dm, int poolId);

} // namespace gv
