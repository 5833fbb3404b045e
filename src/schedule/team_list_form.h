#pragma once

#include "ui/program_window.h"

class QComboBox;
class QPushButton;

namespace gv {

struct AppContext;
class DbGrid;

// frmTeamList: the teams of one schedule type, with the commands that add,
// edit and delete them.
class TeamListWindow : public ProgramWindow {
    Q_OBJECT
public:
    explicit TeamListWindow(AppContext &ctx, QWidget *parent = nullptr);

    QComboBox *cbLeague;
    DbGrid *grdTeams;
    QPushButton *btnNew;
    QPushButton *btnEdit;
    QPushButton *btnDelete;
    QPushButton *btnClose;

    void cbLeagueChange(int index);
    void btnNewClick();
    void btnEditClick();
    void btnDeleteClick();

protected:
    void firstShown() override;

private:
    void openEditor();

};

} // namespace gv
