#pragma once

#include "reports/report.h"

#include <QList>
#include <QStringList>

namespace gv {

// What the statistics window hands to its report: the titles and its grid.
struct StatisticsPrintout {
    QString title1;        // "Friday Picks (NFL)"
    QString title2;        // "Week 1 - Weekly Ranking Report" or "Overall Ranking Report"
    QString pointsHeading; // the grid's column 3 heading: "Margin", "Points" or empty
    bool stillAlive = false;
    QList<QStringList> gridRows; // row 0 the headings, then one row per player
};

// StatisticsReport: the player ranking on letter paper, portrait. One detail
// band per grid row after the headings; unless the "Needs" column is shown,
// the first three bands print blue, red and green.
class StatisticsReport : public Report {
public:
    explicit StatisticsReport(const StatisticsPrintout &printout);

private:
    StatisticsPrintout m_printout;
};

} // namespace gv
