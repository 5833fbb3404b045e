#pragma once

#include <QDialog>

class QComboBox;
class QPushButton;

namespace gv {

struct AppContext;
class DbGrid;

// frmScheduleMaint: the weeks of one schedule type and the games of the
// selected week, with the commands that add, edit and delete them.
class ScheduleMaintWindow : public QDialog {
    Q_OBJECT
public:
    explicit ScheduleMaintWindow(AppContext &ctx, QWidget *parent = nullptr);
    ~ScheduleMaintWindow() override;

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
    void showEvent(QShowEvent *event) override;

private:
    void weekChanged();
    void leaguesChanged();
    void updateGameButtons();
    void runEditor(QDialog &editor);

    AppContext &m_ctx;
    int m_listener = 0;
    bool m_shown = false;
};

} // namespace gv
