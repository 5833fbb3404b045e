/*
 * Builds the printed pick sheet in its constructor: a title band with pool, week, a name line and
 * the due date; a column header; one detail line per game with a tick box beside each team; then
 * the summary and the standard footer. Column widths come from measuring every text that will fill
 * them. The detail band's fill callback reads m_data by row, so m_data must hold the games before
 * the rows are fed. buildSummary stacks its parts downward, keeping a running y offset, and sets
 * the band height from it.
 */
#include "entry/pick_sheet_report.h"

#include "reports/report_columns.h"
#include "ui/messages.h"

#include <algorithm>

namespace gv {

namespace {

const ReportFont kBody = ReportFont::sans(10);
// A tick box and the room after it, before a team's name.
constexpr double kMark = 14;
// Between two columns.
constexpr double kGap = 8;

// Converts from UTF-8 so the "¹" in the summary text comes through as one character.
QString S(const char *s)
{
    return QString::fromUtf8(s);
}

// Height of `text` wrapped at `width` in `font`, at least one line.
double wrappedHeight(const QString &text, const ReportFont &font, double width)
{
    const QRectF r = font.metrics().boundingRect(QRectF(0, 0, width, 0), Qt::TextWordWrap, text);
    return std::max(r.height(), font.lineHeight());
}

} // namespace

PickSheetReport::PickSheetReport(PickSheetData data)
    : Report(applicationTitle() + S(" - Pick Sheet"))
    , m_data(std::move(data))
{
    const double width = contentWidth();
    ReportBand &head = titleBand(76);
    head.addText(S("lblPoolTitle"), QRectF(0, 0, width, 20), m_data.poolLine, ReportFont::sans(14).withBold(),
                 Qt::AlignHCenter | Qt::AlignVCenter);
    head.addText(S("lblWeekName"), QRectF(0, 22, width, 18), m_data.weekName, ReportFont::sans(12).withBold(),
                 Qt::AlignHCenter | Qt::AlignVCenter);
    head.addText(S("lblName"), QRectF(0, 48, 40, 16), S("Name:"), kBody.withBold());
    // The write-in line for the player's name sits under the "Name:" label, from x 42 to 290.
    head.addLine(QPointF(42, 62), QPointF(290, 62), 0.5, S("lineName"));
    head.addText(S("lblPicksDue"), QRectF(300, 48, width - 300, 16), m_data.dueLine, kBody.withBold(),
                 Qt::AlignRight | Qt::AlignVCenter);

    // Time, then a tick box and a team for each side. Each column is as wide
    // as the widest text it will hold (bold favourites included); a text that
    // still does not fit is set smaller by the engine, never run over the next
    // column's tick box.
    const ReportFont heading = kBody.withBold().withUnderline();
    // Favourite names are measured in bold apart from the others, since bold text runs wider.
    QStringList times, away, home, awayBold, homeBold;
    for (const PickSheetGame &g : m_data.games) {
        times << g.timeText;
        (g.awayBold ? awayBold : away) << g.awayText;
        (g.homeBold ? homeBold : home) << g.homeText;
    }
    // The three wanted widths are fitted into the content width less the two gaps. The two team
    // columns include kMark for their tick boxes. With widths 100, 150 and 150, awayX is 108 and
    // homeX is 108 + 150 + 8 = 266.
    const QList<double> widths = fitColumns(
        {std::max(widestText(kBody, times), widestText(heading, {S("Game Date/Time")})),
         kMark + std::max({widestText(kBody, away), widestText(kBody.withBold(), awayBold), widestText(heading, {S("Away")})}),
         kMark + std::max({widestText(kBody, home), widestText(kBody.withBold(), homeBold), widestText(heading, {S("Home")})})},
        width - 2 * kGap);
    const double awayX = widths[0] + kGap;
    const double homeX = awayX + widths[1] + kGap;

    ReportBand &columns = columnHeader(20);
    columns.addText(S("lblGameDateTime"), QRectF(0, 2, widths[0], 16), S("Game Date/Time"), heading);
    // Headings are offset by kMark so they stand over the names, not over the tick boxes.
    columns.addText(S("lblAwayHeading"), QRectF(awayX + kMark, 2, widths[1] - kMark, 16), S("Away"), heading);
    columns.addText(S("lblHomeHeading"), QRectF(homeX + kMark, 2, widths[2] - kMark, 16), S("Home"), heading);

    ReportBand &rows = detail(18);
    rows.addText(S("lblGame"), QRectF(0, 0, widths[0], 18), QString(), kBody);
    // A 10-high box at y 4 in an 18-high row leaves 4 above and 4 below, so it sits centred.
    rows.addTickBox(QRectF(awayX, 4, 10, 10), S("tickAway"));
    rows.addText(S("lblAway"), QRectF(awayX + kMark, 0, widths[1] - kMark, 18), QString(), kBody);
    rows.addTickBox(QRectF(homeX, 4, 10, 10), S("tickHome"));
    rows.addText(S("lblHome"), QRectF(homeX + kMark, 0, widths[2] - kMark, 18), QString(), kBody);
    // The row count is read from m_data.games. For each row the fill sets the three texts and
    // makes bold only the favoured side.
    feedRows([this] { return int(m_data.games.size()); },
             [this](ReportBand &band, int row, bool &) {
                 const PickSheetGame &g = m_data.games.at(row);
                 band.setText(S("lblGame"), g.timeText);
                 band.text(S("lblAway")).setText(g.awayText).setBold(g.awayBold);
                 band.text(S("lblHome")).setText(g.homeText).setBold(g.homeBold);
             });

    buildSummary();
    addStandardFooter();
}

// y runs down the band: open dates, the optional bold-favourites note, the optional tie-breaker
// line, the fee, each comment, then the optional computer picks box. The starting height of 10 is
// replaced at the end by y + 6.
void PickSheetReport::buildSummary()
{
    const double width = contentWidth();
    ReportBand &sum = summary(10);
    double y = 10;
    const double line = kBody.lineHeight() + 2;

    const QString open = S("Open Dates: ") + m_data.openDates.join(S(", "));
    const double openHeight = wrappedHeight(open, kBody, width);
    // The open dates may wrap over several lines; their measured height moves everything below
    // down.
    sum.addText(S("lblOpenDates"), QRectF(0, y, width, openHeight), open, kBody).setStretch();
    y += openHeight + 6;

    if (m_data.showSpread) {
        sum.addText(S("lblFavoredNote"), QRectF(0, y, 150, line), S("* Favored teams shown in"), kBody);
        sum.addText(S("lblBold"), QRectF(150, y, 60, line), S("BOLD"), kBody.withBold());
        y += line + 4;
    }
    if (m_data.tieBreakerLine) {
        sum.addText(S("lblTieBreaker"), QRectF(0, y, 130, line), S("¹ Tie Breaker Points"), kBody);
        // The write-in line runs 2 points above the bottom of the text line, from x 132 to 220.
        sum.addLine(QPointF(132, y + line - 2), QPointF(220, y + line - 2), 0.5, S("lineTieBreaker"));
        y += line + 4;
    }
    sum.addText(S("lblPoolFee"), QRectF(0, y, 60, line), S("Pool Fee"), kBody);
    sum.addText(S("lblPoolFeeAmount"), QRectF(62, y, 120, line), m_data.poolFee, kBody);
    y += line + 6;

    for (int i = 0; i < m_data.comments.size(); ++i) {
        const QString &text = m_data.comments.at(i);
        const double h = wrappedHeight(text, kBody, width);
        sum.addText(S("lblComment%1").arg(i + 1), QRectF(0, y, width, h), text, kBody).setStretch();
        y += h;
    }

    if (m_data.printAutoPicks) {
        y += 10;
        const QStringList choices{S("All Home Teams"), S("All Away Teams"), S("All Favorites"), S("All Underdogs"),
                                  S("Random")};
        // Title line plus 8, then a line plus 2 for each of the five choices, plus 6. With a line
        // of 14 this gives 14 + 8 + 80 + 6 = 108. The first choice starts at y + 22 and the last
        // ends at y + 102.
        const double boxHeight = line + 8 + choices.size() * (line + 2) + 6;
        sum.addBox(QRectF(0, y, 200, boxHeight), 0.75, S("boxComputerPicks"));
        sum.addText(S("lblComputerPicks"), QRectF(8, y + 4, 184, line), S("Computer Picks"), kBody.withBold());
        double cy = y + 4 + line + 4;
        for (int i = 0; i < choices.size(); ++i) {
            // (line - 10) / 2 centres each 10-high tick box on its text line.
            sum.addTickBox(QRectF(12, cy + (line - 10) / 2, 10, 10), S("tickAutoPick%1").arg(i + 1));
            sum.addText(S("lblAutoPick%1").arg(i + 1), QRectF(28, cy, 164, line), choices.at(i), kBody);
            cy += line + 2;
        }
        y += boxHeight;
    }
    sum.height = y + 6;
}

} // namespace gv
