/*
 * Builds the printed report of one player's picks for one week from a PicksReportData captured
 * from the picks window. The constructor adds the shared week heading, sizes three columns (date
 * or result, away, home) from the texts they will hold, and lays out a column header band and one
 * detail band. The detail band is filled once per captured row by the feedRows callback, which
 * sets the texts and shows each side's dot only when that side was picked. A summary band carries
 * the tie-breaker line and the dot legend, followed by the standard footer.
 */
#include "entry/picks_report.h"

#include "entry/week_report_head.h"
#include "reports/report_columns.h"

#include <algorithm>

namespace gv {

namespace {

const ReportFont kBody = ReportFont::sans(9);
// A dot and the room after it, before a team's name.
constexpr double kMark = 10;
// Between two columns.
constexpr double kGap = 8;

} // namespace

PicksReport::PicksReport(PicksReportData data, const QString &title)
    : Report(title)
    , m_data(std::move(data))
{
    // Taken before any band is added; it is the full line width that the columns and the
    // tie-breaker line share.
    const double width = contentWidth();
    addWeekReportHead(*this, m_data.poolLine, m_data.titleLine);

    // The date or result, then a dot (the pick) and a team for each side,
    // each column as wide as its widest text; a text that still does not fit is
    // set smaller, never over the other side's dot.
    const ReportFont heading = kBody.withBold().withUnderline();
    QStringList rowTexts, away, home;
    for (const PicksReportRow &r : m_data.rows) {
        rowTexts << r.rowText;
        away << r.awayText;
        home << r.homeText;
    }
    // Each wanted width is the wider of the body texts and the bold, underlined heading, with
    // kMark added for the two team columns so their dots fit. Two kGaps are kept out of the room
    // given to fitColumns.
    const QList<double> widths =
        fitColumns({std::max(widestText(kBody, rowTexts), widestText(heading, {QStringLiteral("Date/Result")})),
                    kMark + std::max(widestText(kBody, away), widestText(heading, {QStringLiteral("Away")})),
                    kMark + std::max(widestText(kBody, home), widestText(heading, {QStringLiteral("Home")}))},
                   width - 2 * kGap);
    // The away and home columns start after the earlier columns plus one gap each. For example,
    // widths 60, 90 and 100 put the away dot column at 68 and the home one at 166.
    const double awayX = widths[0] + kGap;
    const double homeX = awayX + widths[1] + kGap;

    ReportBand &columns = columnHeader(18);
    columns.addText(QStringLiteral("lblDateResult"), QRectF(0, 0, widths[0], 16), QStringLiteral("Date/Result"), heading);
    // The team headings start kMark in from their column, over the names and not over the dots.
    columns.addText(QStringLiteral("lblAwayHeading"), QRectF(awayX + kMark, 0, widths[1] - kMark, 16),
                    QStringLiteral("Away"), heading);
    columns.addText(QStringLiteral("lblHomeHeading"), QRectF(homeX + kMark, 0, widths[2] - kMark, 16),
                    QStringLiteral("Home"), heading);

    ReportBand &rows = detail(16);
    rows.addText(QStringLiteral("lblRow"), QRectF(0, 0, widths[0], 16), QString(), kBody);
    // The dot is centred 3 points into its column with a size of 6, so it ends before the name
    // that starts kMark in.
    rows.addDot(QPointF(awayX + 3, 8), 6, QStringLiteral("dotAway"));
    rows.addText(QStringLiteral("lblAway"), QRectF(awayX + kMark, 0, widths[1] - kMark, 16), QString(), kBody);
    rows.addDot(QPointF(homeX + 3, 8), 6, QStringLiteral("dotHome"));
    rows.addText(QStringLiteral("lblHome"), QRectF(homeX + kMark, 0, widths[2] - kMark, 16), QString(), kBody);
    // The row count is read through the callback, so the report prints exactly the rows captured
    // in m_data. The bool argument goes unused.
    feedRows([this] { return int(m_data.rows.size()); },
             [this](ReportBand &band, int row, bool &) {
                 const PicksReportRow &r = m_data.rows.at(row);
                 band.setText(QStringLiteral("lblRow"), r.rowText);
                 band.setText(QStringLiteral("lblAway"), r.awayText);
                 band.setText(QStringLiteral("lblHome"), r.homeText);
                 band.item(QStringLiteral("dotAway")).visible = r.awayPicked;
                 band.item(QStringLiteral("dotHome")).visible = r.homePicked;
             });

    ReportBand &sum = summary(44);
    // The line is always added but shown only when showTieBreaker is set.
    sum.addText(QStringLiteral("lblTieBreaker"), QRectF(0, 8, width, 14),
                QStringLiteral("* Tie Breaker Points - ") + m_data.tieBreakerText, kBody)
        .setVisible(m_data.showTieBreaker);
    addDotLegend(sum, 24, QStringLiteral("= Picked Team"));

    addStandardFooter();
}

} // namespace gv
