/*
 * Lays out the final scores report: the shared week heading, a column header band, one detail band
 * per game row with a dot ahead of each team name, and a summary with the dot legend and
 * tie-breaker note. The detail band is refilled on demand from m_data.rows, which the report holds
 * by value for its whole life.
 */
#include "entry/final_scores_report.h"

#include "entry/week_report_head.h"
#include "ui/messages.h"

namespace gv {

namespace {

const ReportFont kBody = ReportFont::sans(9);

} // namespace

FinalScoresReport::FinalScoresReport(FinalScoresData data)
    : Report(applicationTitle() + QStringLiteral(" - Final Scores Report"))
    , m_data(std::move(data))
{
    addWeekReportHead(*this, m_data.poolLine, m_data.titleLine);

    ReportBand &columns = columnHeader(18);
    const ReportFont heading = kBody.withBold().withUnderline();
    columns.addText(QStringLiteral("lblDate"), QRectF(0, 0, 150, 16), QStringLiteral("Date"), heading);
    columns.addText(QStringLiteral("lblAwayHeading"), QRectF(168, 0, 180, 16), QStringLiteral("Away"), heading);
    columns.addText(QStringLiteral("lblHomeHeading"), QRectF(368, 0, 172, 16), QStringLiteral("Home"), heading);

    ReportBand &rows = detail(16);
    rows.addText(QStringLiteral("lblRow"), QRectF(0, 0, 150, 16), QString(), kBody);
    // The dots sit at the vertical middle of the 16-point row, just left of the name columns that
    // start at 168 and 368.
    rows.addDot(QPointF(159, 8), 6, QStringLiteral("dotAway"));
    rows.addText(QStringLiteral("lblAwayName"), QRectF(168, 0, 150, 16), QString(), kBody);
    rows.addText(QStringLiteral("lblAwayScore"), QRectF(320, 0, 28, 16), QString(), kBody,
                 Qt::AlignRight | Qt::AlignVCenter);
    rows.addDot(QPointF(359, 8), 6, QStringLiteral("dotHome"));
    rows.addText(QStringLiteral("lblHomeName"), QRectF(368, 0, 142, 16), QString(), kBody);
    rows.addText(QStringLiteral("lblHomeScore"), QRectF(512, 0, 28, 16), QString(), kBody,
                 Qt::AlignRight | Qt::AlignVCenter);
    // The first callback gives the row count; the second fills the one shared band for row index
    // `row` and leaves the bool argument untouched.
    feedRows([this] { return int(m_data.rows.size()); },
             [this](ReportBand &band, int row, bool &) {
                 const FinalScoresRow &r = m_data.rows.at(row);
                 band.setText(QStringLiteral("lblRow"), r.rowText);
                 band.setText(QStringLiteral("lblAwayName"), r.awayName);
                 band.setText(QStringLiteral("lblAwayScore"), r.awayScore);
                 band.setText(QStringLiteral("lblHomeName"), r.homeName);
                 band.setText(QStringLiteral("lblHomeScore"), r.homeScore);
                 // The winner gets the dot; a tie (0-0 included) gets none.
                 const int away = r.awayScore.toInt();
                 const int home = r.homeScore.toInt();
                 band.item(QStringLiteral("dotAway")).visible = away > home;
                 band.item(QStringLiteral("dotHome")).visible = home > away;
             });

    ReportBand &sum = summary(40);
    addDotLegend(sum, 8, QStringLiteral("= Winning Team"));
    sum.addText(QStringLiteral("lblTieBreakerNote"), QRectF(0, 24, 200, 14), QStringLiteral("* Tie Breaker"), kBody);

    addStandardFooter();
}

} // namespace gv
