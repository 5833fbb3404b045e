/*
 * Builds the printed player ranking from a StatisticsPrintout. The constructor lays out a title
 * band, a column-header band, one detail band per player row and a footer, then installs two
 * callbacks. The beforeGenerate hook copies in the titles and the points heading and shows or
 * hides the Needs column. The row feed fills each detail band from gridRows, using kColumns to map
 * print columns to grid columns.
 */
#include "standings/statistics_report.h"

#include "reports/report_columns.h"
#include "standings/printed_footer.h"
#include "ui/messages.h"

namespace gv {

namespace {

QString S(const char *s)
{
    return QString::fromUtf8(s);
}

// Column positions in points across the 540 points of a portrait page.
struct Column {
    const char *heading;
    const char *title;
    const char *field;
    double x;
    double width;
    int gridColumn;
};

// Print order differs from grid order: Player is grid column 0 and Rank is column 1, so gridColumn
// picks each cell. The Points heading is empty here and is set from pointsHeading when the report
// runs. The Needs column ends at 445 + 95 = 540.
const Column kColumns[] = {
    {"Rank", "lblRankTitle", "lblRank", 0, 50, 1},
    {"Player", "lblPlayerTitle", "lblAlias", 50, 140, 0},
    {"Record", "lblRecordTitle", "lblRecord", 190, 60, 2},
    {"", "lblPointsTitle", "lblPoints", 250, 50, 3},
    {"Percentage", "lblPercentTitle", "lblPercent", 300, 70, 4},
    {"Games Picked", "lblPickedTitle", "lblPicked", 370, 75, 5},
    {"Needs", "lblNeedsTitle", "lblNeeds", 445, 95, 6},
};

} // namespace

StatisticsReport::StatisticsReport(const StatisticsPrintout &printout)
    : Report(applicationTitle() + S(" - Player Statistics Report"))
    , m_printout(printout)
{
    const ReportFont body = ReportFont::sans(9);

    // The centred title keeps clear of the page number in the top right corner.
    const double numberWidth = 60;
    // With a 540-point content width, the title is 420 wide starting at x = 60, leaving 60 points
    // on each side; the right-hand 60 hold the page number.
    const double titleWidth = contentWidth() - 2 * numberWidth;
    ReportBand &title = titleBand(58);
    title.addText(S("LblTitle1"), QRectF(numberWidth, 0, titleWidth, 22), QString(), ReportFont::sans(14).withBold(),
                  Qt::AlignHCenter | Qt::AlignVCenter);
    title.addText(S("LblTitle2"), QRectF(0, 24, 0, 18), QString(), ReportFont::sans(11),
                  Qt::AlignHCenter | Qt::AlignVCenter);
    title.addPageNumber(QRectF(contentWidth() - numberWidth, 0, numberWidth, 14), ReportFont::sans(8));

    ReportBand &headings = columnHeader(18);
    ReportBand &row = detail(15);
    QList<TableColumn> table;
    for (const Column &c : kColumns)
        table.append({S(c.title), S(c.heading), S(c.field), c.x, c.width, Qt::AlignLeft});
    addTableColumns(headings, row, table, body, 16, 15);
    addPrintedAtFooter(*this);

    beforeGenerate = [this](Report &) {
        ReportBand &t = titleBand();
        t.setText(S("LblTitle1"), m_printout.title1);
        t.setText(S("LblTitle2"), m_printout.title2);
        ReportBand &h = columnHeader();
        h.setText(S("lblPointsTitle"), m_printout.pointsHeading);
        h.text(S("lblNeedsTitle")).visible = m_printout.stillAlive;
        detail().text(S("lblNeeds")).visible = m_printout.stillAlive;
    };
    feedRows([this] { return int(m_printout.gridRows.size()); },
             [this](ReportBand &band, int gridRow, bool &) {
                 // gridRow indexes gridRows directly, and row 0 is the headings;
                 // QStringList::value gives an empty cell for a short row.
                 const QStringList &cells = m_printout.gridRows[gridRow];
                 for (const Column &c : kColumns)
                     band.setText(S(c.field), cells.value(c.gridColumn));
                 // Every other row is set to black explicitly. Rows 1 to 3, the top three players,
                 // are coloured only while Needs is hidden.
                 QColor colour = Qt::black;
                 if (!m_printout.stillAlive) {
                     if (gridRow == 1)
                         colour = Qt::blue;
                     else if (gridRow == 2)
                         colour = Qt::red;
                     else if (gridRow == 3)
                         colour = Qt::darkGreen;
                 }
                 band.setTextColor(colour);
             },
             1);
}

} // namespace gv
