#pragma once

#include "schedule/team_schedule_rows.h"
#include "ui/program_window.h"

#include <QStringList>

class QComboBox;
class QPushButton;
class QTableWidget;

namespace gv {

struct AppContext;

// frmSchedule: one team's season week by week with its results, printed as
// TeamScheduleReport.
class TeamScheduleWindow : public ProgramWindow {
    Q_OBJECT
public:
    explicit TeamScheduleWindow(AppContext &ctx, QWidget *parent = nullptr);

    QComboBox *cbLeague;
    QComboBox *cbTeam;
    QTableWidget *sgSchedule;
    QPushButton *btnPrint;
    QPushButton *btnClose;

    // The TeamID behind each entry of cbTeam.
    const QStringList &teamIds() const { return m_teamIds; }
    const QList<TeamScheduleRow> &rows() const { return m_rows; }

    void cbLeagueChange(int index);
    void cbTeamChange(int index);
    void btnPrintClick();

    void done(int result) override;

protected:
    void firstShown() override;

private:
    void buildGrid();

    QStringList m_teamIds;
    QList<TeamScheduleRow> m_rows;
    int m_rememberedWeek = 0;
};

} // namespace gv
