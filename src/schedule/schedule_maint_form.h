#pragma once

#include "engine/data_source.h"
#include "ui/program_window.h"

class QComboBox;
class QPushButton;

namespace gv {

struct AppContext;
class DbGrid;

// frmScheduleMaint: the weeks of one schedule type and the games of the
// selected week, with the commands that add, edit and delete them.
class ScheduleMaintWindow : public ProgramWindow {
    Q_OBJECT
public:
    explicit ScheduleMaintWindow(AppContext &ctx, QWidget *parent = nullptr);

    QComboBox *cbLeague;
    DbGrid *grdWeeks;
    QPushButton *btnWeekNew;
    QPushButton *btnWeekEdit;
    QPushButton *btnWeekDelete;
    DbGrid *grdGames;
    QPushButton *btnGameNew;
    QPushButton *btnGameEdit;
    QPushButton *btnGameDelete;
    QPushButton *btnClose;
    QPushButton *btnLeagues;

    void cbLeagueChange(int index);
    void btnLeaguesClick();
    void btnWeekNewClick();
    void btnWeekEditClick();
    void btnWeekDeleteClick();
    void btnGameNewClick();
    void btnGameEditClick();
    void btnGameDeleteClick();

protected:
    void firstShown() override;

private:
    void weekChanged();
    void leaguesChanged();
    void updateGameButtons();
    void runEditor(QDialog &editor);

    Subscription m_listener;
};

} // namespace gv
