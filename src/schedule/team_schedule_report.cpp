/*
 * Lays out one team's schedule as a report with the same four columns as the team schedule window,
 * widened to the page. A title band carries the league and the team, a column header band carries
 * underlined headings, and one detail band is refilled for each row through feedRows. The rows are
 * copied into m_rows, so the report keeps its own rows while it is built and printed.
 */
#include "schedule/team_schedule_report.h"

#include "ui/messages.h"

namespace gv {

static QString S(const char *s)
{
    return QString::fromLatin1(s);
}

TeamScheduleReport::TeamScheduleReport(const QList<TeamScheduleRow> &rows, const QString &league, const QString &team)
    : Report(applicationTitle() + S(" - Team Schedule Report")), m_rows(rows)
{
    const double width = contentWidth();
    // The window's column widths (180, 130, 80, 90) stretched to the page.
    const double scale = width / 480.0;
    // Column edges: with a content width of 720 the scale is 1.5, and the edges come out at 0,
    // 270, 465, 585 and 720.
    const double x[] = {0, 180 * scale, 310 * scale, 390 * scale, width};

    ReportBand &title = titleBand(52);
    title.addText(S("lblLeague"), QRectF(0, 0, width, 20), league.trimmed(), ReportFont::sans(14).withBold(),
                  Qt::AlignHCenter | Qt::AlignVCenter);
    title.addText(S("lblTeam"), QRectF(0, 22, width, 18), team.trimmed(), ReportFont::sans(12).withBold(),
                  Qt::AlignHCenter | Qt::AlignVCenter);

    const char *headings[] = {"Date", "Opponent", "Result", "Against Spread"};
    const char *headingNames[] = {"lblHeadDate", "lblHeadOpponent", "lblHeadResult", "lblHeadSpread"};
    ReportBand &header = columnHeader(18);
    for (int c = 0; c < 4; ++c)
        header.addText(S(headingNames[c]), QRectF(x[c], 0, x[c + 1] - x[c], 16), S(headings[c]),
                       ReportFont::sans(10).withBold().withUnderline());

    const char *cellNames[] = {"lblDate", "lblOpponent", "lblResult", "lblSpread"};
    // Each detail cell starts empty, and its text is set for each row by the feedRows callback
    // below.
    ReportBand &line = detail(15);
    for (int c = 0; c < 4; ++c)
        line.addText(S(cellNames[c]), QRectF(x[c], 0, x[c + 1] - x[c], 14), QString(), ReportFont::sans(9));

    // One line per grid row below the heading; the grid has one even without weeks.
    feedRows([this] { return std::max<int>(1, int(m_rows.size())); },
             [this, cellNames](ReportBand &band, int row, bool &) {
                 // value gives an empty row when row is past the end, so a team with no weeks
                 // prints one blank line.
                 const TeamScheduleRow r = m_rows.value(row);
                 const QString cells[] = {r.date, r.opponent, r.result, r.spread};
                 for (int c = 0; c < 4; ++c)
                     band.setText(S(cellNames[c]), cells[c]);
             });
    addStandardFooter();
}

} // namespace gv
