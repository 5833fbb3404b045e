/*
 * Builds the printed point-spreads report for one week from PointSpreadsData taken from the
 * spreads window. It adds the shared week heading, a header band, and a detail band filled once
 * per row. Each row gets its date-time text, its spread, both teams and a dot that marks the
 * favoured side. A dot legend and the standard footer come last.
 */
#include "entry/point_spreads_report.h"

#include "entry/week_report_head.h"
#include "ui/messages.h"

namespace gv {

namespace {

const ReportFont kBody = ReportFont::sans(9);

} // namespace

PointSpreadsReport::PointSpreadsReport(PointSpreadsData data)
    : Report(applicationTitle() + QStringLiteral(" - Point Spreads Report"))
    , m_data(std::move(data))
{
    addWeekReportHead(*this, m_data.poolLine, m_data.titleLine);

    ReportBand &columns = columnHeader(18);
    const ReportFont heading = kBody.withBold().withUnderline();
    // Columns use fixed positions in points. Date-time is 0 to 140, the spread is right-aligned in
    // 140 to 180, away starts at 198 and home at 378.
    columns.addText(QStringLiteral("lblDateTime"), QRectF(0, 0, 140, 16), QStringLiteral("Date-Time"), heading);
    columns.addText(QStringLiteral("lblSpreadHeading"), QRectF(140, 0, 40, 16), QStringLiteral("Spread"), heading,
                    Qt::AlignRight | Qt::AlignVCenter);
    columns.addText(QStringLiteral("lblAwayHeading"), QRectF(198, 0, 160, 16), QStringLiteral("Away"), heading);
    columns.addText(QStringLiteral("lblHomeHeading"), QRectF(378, 0, 162, 16), QStringLiteral("Home"), heading);

    ReportBand &rows = detail(16);
    rows.addText(QStringLiteral("lblRow"), QRectF(0, 0, 140, 16), QString(), kBody);
    rows.addText(QStringLiteral("lblSpread"), QRectF(140, 0, 40, 16), QString(), kBody,
                 Qt::AlignRight | Qt::AlignVCenter);
    // Each dot sits just left of its team column, at 189 for away and 369 for home. That leaves
    // room before the names at 198 and 378.
    rows.addDot(QPointF(189, 8), 6, QStringLiteral("dotAway"));
    rows.addText(QStringLiteral("lblAway"), QRectF(198, 0, 170, 16), QString(), kBody);
    rows.addDot(QPointF(369, 8), 6, QStringLiteral("dotHome"));
    rows.addText(QStringLiteral("lblHome"), QRectF(378, 0, 162, 16), QString(), kBody);
    // One detail band is printed for each entry in m_data.rows. A dot shows only when that row
    // marks its side as favoured.
    feedRows([this] { return int(m_data.rows.size()); },
             [this](ReportBand &band, int row, bool &) {
                 const PointSpreadsRow &r = m_data.rows.at(row);
                 band.setText(QStringLiteral("lblRow"), r.rowText);
                 band.setText(QStringLiteral("lblSpread"), r.spread);
                 band.setText(QStringLiteral("lblAway"), r.awayText);
                 band.setText(QStringLiteral("lblHome"), r.homeText);
                 band.item(QStringLiteral("dotAway")).visible = r.awayFavored;
                 band.item(QStringLiteral("dotHome")).visible = r.homeFavored;
             });

    ReportBand &sum = summary(28);
    addDotLegend(sum, 8, QStringLiteral("= Favored Team"));

    addStandardFooter();
}

} // namespace gv
