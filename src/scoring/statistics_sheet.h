#pragma once

#include "scoring/player_statistics.h"

#include <QList>
#include <QStringList>

namespace gv {

// The statistics grid as the window, the report and the text export show it:
// row 0 the headings, then one row per ranking entry in table order.
struct StatisticsGrid {
    QList<QStringList> rows;
    bool stillAlive = false; // the "Needs" column (7 columns instead of 6)

    int columnCount() const { return stillAlive ? 7 : 6; }
};

// The heading of the points column: "Margin" for a margin tie-breaker,
// "Points" for a combined score, empty without a tie-breaker.
QString PointsHeading(const RankingRules &rules);

// The grid of a ranked table: headings "Player", "Rank", "Record", the points
// heading, "Percentage", "# Picked" (and "Needs" when the table is still
// alive, the needs texts computed here); then alias, rank, record, margin (only
// with a tie-breaker), percentage and games picked of each entry. A table
// without entries gives the headings and one empty row.
StatisticsGrid BuildStatisticsGrid(PlayerRanking &ranking, const RankingRules &rules);

// BuildStatisticsText: the export lines of the grid (without the HTML
// wrapping): the pool "Title (NFL)", the view's title ("Overall Player
// Ranking" or the week's name), an empty line, then the grid with column 0
// padded to 20 characters and every other column to 12, under a rule line
// before the first entry.
QStringList BuildStatisticsText(const QString &poolTitle, const QString &scheduleType, const QString &viewTitle,
                                const StatisticsGrid &grid);

// The rows of the CSV export: the grid rows of the text export (the headings,
// then one row per entry), each cell without its padding.
QList<QStringList> BuildStatisticsCsv(const StatisticsGrid &grid);

} // namespace gv
