/*
 * Builds the statistics grid of a ranked table and turns it into export text lines and CSV rows.
 * BuildStatisticsGrid fixes the columns once, from stillAlive and the tie-breaker rules. The text
 * and CSV builders only walk the rows it made, so a change to the columns belongs in the grid
 * builder alone.
 */
#include "scoring/statistics_sheet.h"

#include "scoring/needs.h"
#include "scoring/shown_numbers.h"

namespace gv {

QString PointsHeading(const RankingRules &rules)
{
    if (!rules.useTieBreaker)
        return QString();
    // Any value of combinedScoreMargin other than "M" gives "Points".
    return rules.combinedScoreMargin == QLatin1String("M") ? QStringLiteral("Margin") : QStringLiteral("Points");
}

StatisticsGrid BuildStatisticsGrid(PlayerRanking &ranking, const RankingRules &rules)
{
    StatisticsGrid grid;
    grid.stillAlive = ranking.stillAlive;
    QStringList headings{QStringLiteral("Player"), QStringLiteral("Rank"), QStringLiteral("Record"),
                         PointsHeading(rules), QStringLiteral("Percentage"), QStringLiteral("# Picked")};
    QStringList needs;
    if (grid.stillAlive) {
        headings << QStringLiteral("Needs");
        // Needs texts are matched to entries by index. QStringList::value gives an empty string
        // past the end, so a shorter list leaves trailing cells empty instead of failing.
        needs = ComputeNeeds(ranking.entries, ranking.maxWins, rules);
    }
    grid.rows << headings;

    for (size_t i = 0; i < ranking.entries.size(); ++i) {
        const RankingEntry &e = ranking.entries[i];
        QStringList row{e.alias, e.rank, e.record, rules.useTieBreaker ? QString::number(e.margin) : QString(),
                        e.percentage, QString::number(e.picked)};
        if (grid.stillAlive)
            row << needs.value(qsizetype(i));
        grid.rows << row;
    }
    if (ranking.entries.empty())
        grid.rows << QStringList(grid.columnCount(), QString());
    return grid;
}

QStringList BuildStatisticsText(const QString &poolTitle, const QString &scheduleType, const QString &viewTitle,
                                const StatisticsGrid &grid)
{
    QStringList lines{poolTitle + QStringLiteral(" (") + scheduleType + QStringLiteral(")"), viewTitle, QString()};
    for (qsizetype r = 0; r < grid.rows.size(); ++r) {
        const QStringList &row = grid.rows[r];
        // The rule goes in before row 1, the first entry. A grid holding only the heading row gets
        // none.
        if (r == 1) {
            QString rule = padText(QStringLiteral("-------------------"), 20);
            for (qsizetype c = 1; c < row.size(); ++c)
                rule += padText(QStringLiteral("----------"), 12);
            lines << rule;
        }
        QString line;
        for (qsizetype c = 0; c < row.size(); ++c)
            line += padText(row[c], c == 0 ? 20 : 12);
        lines << line;
    }
    return lines;
}

QList<QStringList> BuildStatisticsCsv(const StatisticsGrid &grid)
{
    QList<QStringList> rows;
    for (const QStringList &row : grid.rows) {
        QStringList cells;
        for (const QString &cell : row)
            cells << cell.trimmed();
        rows << cells;
    }
    return rows;
}

} // namespace gv
