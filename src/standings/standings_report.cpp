/*
 * Lays out the printed team standings: a two-line title band, a heading row, one detail band per
 * display row from a fixed column table, and a printed-at footer. The title texts are filled just
 * before generation from the application title and the league description. Detail bands are fed
 * from the report's own copy of the display rows.
 */
#include "standings/standings_report.h"

#include "reports/report_columns.h"
#include "standings/printed_footer.h"
#include "ui/messages.h"

namespace gv {

namespace {

QString S(const char *s)
{
    return QString::fromUtf8(s);
}

struct Column {
    const char *heading;
    const char *field;
    double x;
    double width;
};

// Each column starts where the previous one ends (220 + 45 = 265, and so on up to 475 + 60 = 535);
// only the team column, at x 0, is left-aligned.
const Column kColumns[] = {
    {"Team", "lblTeam", 0, 220},  {"W", "lblWins", 220, 45}, {"L", "lblLosses", 265, 45}, {"T", "lblTies", 310, 45},
    {"Pct.", "lblPct", 355, 60}, {"PF", "lblPF", 415, 60},  {"PA", "lblPA", 475, 60},
};

} // namespace

StandingsReport::StandingsReport(const QString &league, const QList<QStringList> &rows)
    : Report(applicationTitle() + S(" - Standings Report"))
    , m_league(league)
    , m_rows(rows)
{
    ReportBand &title = titleBand(50);
    title.addText(S("lblTitle1"), QRectF(0, 0, 0, 22), QString(), ReportFont::sans(14).withBold(),
                  Qt::AlignHCenter | Qt::AlignVCenter);
    title.addText(S("lblTitle2"), QRectF(0, 24, 0, 18), QString(), ReportFont::sans(11),
                  Qt::AlignHCenter | Qt::AlignVCenter);

    const ReportFont body = ReportFont::sans(9);
    ReportBand &headings = columnHeader(18);
    ReportBand &row = detail(14);
    QList<TableColumn> table;
    for (const Column &c : kColumns)
        table.append({S(c.field) + S("Heading"), S(c.heading), S(c.field), c.x, c.width,
                      c.x == 0 ? Qt::AlignLeft : Qt::AlignRight});
    addTableColumns(headings, row, table, body, 16, 14);
    addPrintedAtFooter(*this);

    beforeGenerate = [this](Report &) {
        titleBand().setText(S("lblTitle1"), applicationTitle());
        titleBand().setText(S("lblTitle2"), m_league + S(" Standings"));
    };
    feedRows([this] { return int(m_rows.size()); },
             [this](ReportBand &band, int r, bool &) {
                 // value(c) yields empty text for short rows, so an empty separator row prints as
                 // a blank band.
                 for (int c = 0; c < 7; ++c)
                     band.setText(S(kColumns[c].field), m_rows[r].value(c));
             },
             1);
}

} // namespace gv
