#pragma once

#include "reports/report.h"
#include "schedule/team_schedule_rows.h"

namespace gv {

// TeamScheduleReport: one team's schedule as the team schedule window shows it, one
// line per week under the league and the team.
class TeamScheduleReport : public Report {
public:
    TeamScheduleReport(const QList<TeamScheduleRow> &rows, const QString &league, const QString &team);

private:
    QList<TeamScheduleRow> m_rows;
};

} // namespace gv
