#include "standings/recap_report.h"

#include "scoring/recap_text.h"
#include "scoring/shown_numbers.h"
#include "standings/printed_footer.h"
#include "ui/messages.h"

namespace gv {

namespace {

QString S(const char *s)
{
    return QString::fromUtf8(s);
}

QString N(const char *prefix, int k)
{
    return QString::fromUtf8(prefix) + QString::number(k);
}

// Landscape letter leaves 720 points across: the player and his figures on
// the left, then 16 game columns.
constexpr double kAliasWidth = 92;
constexpr double kFirstGameX = 272;
constexpr double kGameWidth = 28;

double gameX(int k)
{
    return kFirstGameX + (k - 1) * kGameWidth;
}

// The six figure columns: season rank, record, points; week rank, record, points.
struct Figure {
    const char *heading;
    const char *field;
    double x;
    double width;
};

const Figure kFigures[] = {
    {"Rank", "lblSeasonRank", 92, 28},  {"Record", "lblSeasonRecord", 120, 34}, {"Pts", "lblSeasonPoints", 154, 26},
    {"Rank", "lblWeekRank", 182, 28},   {"Record", "lblWeekRecord", 210, 34},   {"Pts\u00B9", "lblWeekPoints", 244, 26},
};

const QColor kSilver(192, 192, 192);
const QColor kGrey(128, 128, 128);

} // namespace

PickMark RecapPickMark(const RecapSheet &sheet, int column, const QString &text)
{
    const int k = column - 7;
    if (k < 0 || k >= int(sheet.columns.size()) || text.isEmpty())
        return PickMark::None;
    const RecapGame &game = sheet.columns[size_t(k)];
    if (text == game.pickWinner)
        return PickMark::Right;
    return game.played ? PickMark::Wrong : PickMark::None;
}

RprtRecapsheet::RprtRecapsheet(const RecapPrintout &printout)
    : Report(applicationTitle() + S(" - Weekly Recap Report"))
    , m_printout(printout)
{
    setLandscape();
    buildHeader();
    buildDetail();

    ReportBand &footer = addPrintedAtFooter(*this);
    footer.addText(S("lblPoolValue"), QRectF(240, 5, 240, 12), QString(), ReportFont::sans(8),
                   Qt::AlignHCenter | Qt::AlignVCenter);

    beforeGenerate = [this](Report &) {
        m_bandCount = 0;
        pageHeader().setText(S("lblTitle1"), m_printout.title1);
        pageHeader().setText(S("lblTitle2"), m_printout.title2);
        const int players = m_printout.playerCount;
        pageFooter().setText(S("lblPoolValue"),
                             m_printout.printPoolValue
                                 ? QString::number(players) + S(" Players - ") +
                                       currencyText(m_printout.poolFeeUnits * players)
                                 : QString());
    };
    feedRows([this] { return int(m_printout.sheet.rows.size()); },
             [this](ReportBand &band, int row, bool &) { fillRow(band, row); }, RecapSheet::kFirstPlayerRow);
}

void RprtRecapsheet::buildHeader()
{
    const RecapSheet &sheet = m_printout.sheet;
    const int printed = std::min(sheet.games, kRecapPrintedGames);
    const ReportFont small = ReportFont::sans(6);
    const ReportFont label = ReportFont::sans(7).withBold();

    ReportBand &header = pageHeader(40);
    header.addText(S("lblTitle1"), QRectF(0, 0, 0, 20), QString(), ReportFont::sans(14).withBold(),
                   Qt::AlignHCenter | Qt::AlignVCenter);
    header.addText(S("lblTitle2"), QRectF(0, 20, 0, 16), QString(), ReportFont::sans(11),
                   Qt::AlignHCenter | Qt::AlignVCenter);
    header.addPageNumber(QRectF(620, 0, 100, 12), ReportFont::sans(8));

    // Away team above home team, a short rule under each game that exists.
    ReportBand &teams = header.addChild(S("bandTeams"), 22);
    for (int k = 1; k <= kRecapPrintedGames; ++k) {
        const bool exists = k <= printed;
        const int column = 6 + k;
        teams.addText(N("lblAway", k), QRectF(gameX(k), 0, kGameWidth, 9), exists ? sheet.cell(0, column) : QString(),
                      small, Qt::AlignHCenter | Qt::AlignVCenter);
        teams.addText(N("lblHome", k), QRectF(gameX(k), 9, kGameWidth, 9), exists ? sheet.cell(1, column) : QString(),
                      small, Qt::AlignHCenter | Qt::AlignVCenter);
        ReportLine &rule = teams.addLine(QPointF(gameX(k) + 3, 20), QPointF(gameX(k) + kGameWidth - 3, 20), 0.5,
                                         N("lineGame", k));
        rule.visible = exists;
    }

    struct HeaderRow {
        const char *band;
        const char *caption;
        const char *prefix;
        int sheetRow;
        bool onlyExisting;
    };
    const HeaderRow rows[] = {
        {"bandSpread", "*Point Spread:", "lblSpread", 2, false},
        {"bandScore", "Score:", "lblScore", 3, false},
        {"bandWinningTeam", "Winning Team:", "lblWinningTeam", 4, true},
        {"bandWinningPick", "Winning Pick:", "lblWinningPick", 5, true},
    };
    for (const HeaderRow &r : rows) {
        ReportBand &band = header.addChild(S(r.band), 11);
        band.addText(S(r.band).replace(S("band"), S("lbl")) + S("Caption"), QRectF(182, 0, 88, 11), S(r.caption), label,
                     Qt::AlignRight | Qt::AlignVCenter);
        for (int k = 1; k <= kRecapPrintedGames; ++k) {
            const bool exists = k <= printed;
            ReportText &t = band.addText(N(r.prefix, k), QRectF(gameX(k), 0, kGameWidth, 11),
                                         exists ? sheet.cell(r.sheetRow, 6 + k) : QString(), small,
                                         Qt::AlignHCenter | Qt::AlignVCenter);
            if (r.onlyExisting)
                t.visible = exists;
        }
        if (r.sheetRow == 2)
            band.enabled = m_printout.useSpreads;
    }

    ReportBand &columns = columnHeader(26);
    const ReportFont heading = ReportFont::sans(7).withBold();
    columns.addText(S("lblPlayerHeading"), QRectF(0, 13, kAliasWidth, 12), S("Player"), heading);
    columns.addText(S("lblSeasonHeading"), QRectF(92, 0, 88, 12), S("--------- Season ---------"), heading,
                    Qt::AlignHCenter | Qt::AlignVCenter);
    columns.addText(S("lblWeekHeading"), QRectF(182, 0, 88, 12), S("------ This Weeks ------"), heading,
                    Qt::AlignHCenter | Qt::AlignVCenter);
    for (const Figure &f : kFigures)
        columns.addText(S(f.field) + S("Heading"), QRectF(f.x, 13, f.width, 12), S(f.heading), heading,
                        Qt::AlignHCenter | Qt::AlignVCenter);
}

void RprtRecapsheet::buildDetail()
{
    ReportBand &row = detail(12);
    const ReportFont font = ReportFont::sans(7);
    row.addText(S("lblAlias"), QRectF(2, 0, kAliasWidth - 2, 12), QString(), font);
    for (const Figure &f : kFigures)
        row.addText(S(f.field), QRectF(f.x, 0, f.width, 12), QString(), font, Qt::AlignHCenter | Qt::AlignVCenter);
    for (int k = 1; k <= kRecapPrintedGames; ++k)
        row.addText(N("lblPick", k), QRectF(gameX(k), 0, kGameWidth, 12), QString(), ReportFont::sans(6.5),
                    Qt::AlignHCenter | Qt::AlignVCenter);
}

void RprtRecapsheet::fillRow(ReportBand &band, int sheetRow)
{
    const RecapSheet &sheet = m_printout.sheet;
    band.setText(S("lblAlias"), sheet.cell(sheetRow, 0));
    band.setText(S("lblSeasonRank"), sheet.cell(sheetRow, 5));
    band.setText(S("lblSeasonRecord"), sheet.cell(sheetRow, 4));
    band.setText(S("lblSeasonPoints"), sheet.cell(sheetRow, 3));
    band.setText(S("lblWeekRank"), sheet.cell(sheetRow, 2));
    band.setText(S("lblWeekRecord"), sheet.cell(sheetRow, 1));
    band.setText(S("lblWeekPoints"), sheet.cell(sheetRow, sheet.pointsColumn()));
    const int printed = std::min(sheet.games, kRecapPrintedGames);
    for (int k = 1; k <= kRecapPrintedGames; ++k) {
        ReportText &pick = band.text(N("lblPick", k));
        const QString text = k <= printed ? sheet.cell(sheetRow, 6 + k) : QString();
        pick.text = text;
        const PickMark mark = RecapPickMark(sheet, 6 + k, text);
        pick.color = mark == PickMark::Right ? QColor(Qt::blue) : mark == PickMark::Wrong ? kGrey : QColor(Qt::black);
        pick.font.bold = mark == PickMark::Right;
        pick.font.underline = mark == PickMark::Right;
    }
    ++m_bandCount;
    band.shade = m_bandCount % 2 == 0 ? kSilver : QColor();
}

} // namespace gv
