/*
 * Lays out and fills the printed recap. RecapGrid works out column positions from the width of the
 * sheet's texts. RecapReport builds a page header with the titles and one team and result slot per
 * game, a column header, a detail band repeated for each player row, and a footer with the
 * printing time, the pool value and a legend. Before each run, beforeGenerate resets the shading
 * count and fills the titles and the pool value. feedRows then calls fillRow for each player row.
 * RecapPickMark is also used by the on-screen grid, so screen and print mark picks alike.
 */
#include "standings/recap_report.h"

#include "reports/report_columns.h"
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

// N("lblPick", 3) gives "lblPick3".
QString N(const char *prefix, int k)
{
    return QString::fromUtf8(prefix) + QString::number(k);
}

// The six figure columns: season rank, record, points; week rank, record, points.
struct Figure {
    const char *heading;
    const char *field;
    int sheetColumn; // -1: the tie-breaker points column
};

// Season figures read sheet columns 5, 4 and 3, and week figures read 2 and 1, so print order runs
// backward through the sheet.
const Figure kFigures[] = {
    {"Rank", "lblSeasonRank", 5},  {"Record", "lblSeasonRecord", 4}, {"Pts", "lblSeasonPoints", 3},
    {"Rank", "lblWeekRank", 2},    {"Record", "lblWeekRecord", 1},   {"Pts\u00B9", "lblWeekPoints", -1},
};

const char *const kSeasonHeading = "--------- Season ---------";
const char *const kWeekHeading = "------ This Weeks ------";

const ReportFont kHeaderFont = ReportFont::sans(6);
const ReportFont kCaptionFont = ReportFont::sans(7).withBold();
const ReportFont kHeadingFont = ReportFont::sans(7).withBold();
const ReportFont kRowFont = ReportFont::sans(7);
const ReportFont kPickFont = ReportFont::sans(6.5);

// Room kept on each side of a cell's text, so that neighbouring cells never touch.
constexpr double kPad = 1;
// The narrowest the player column gets to make room for the games.
constexpr double kMinAliasWidth = 60;

const QColor kSilver(192, 192, 192);
// A wrong pick: dark enough to read on the silver shading (4.6:1).
const QColor kDarkGrey(77, 77, 77);

} // namespace

PickMark RecapPickMark(const RecapSheet &sheet, int column, const QString &text)
{
    // Picks start at sheet column 7, so column 7 reads columns[0]. Columns outside the games, and
    // empty texts, get no mark.
    const int k = column - 7;
    if (k < 0 || k >= int(sheet.columns.size()) || text.isEmpty())
        return PickMark::None;
    const RecapGame &game = sheet.columns[size_t(k)];
    // Matching the winning pick counts as right even before a game is played. Any other text
    // counts as wrong only once the game is played.
    if (text == game.pickWinner)
        return PickMark::Right;
    return game.played ? PickMark::Wrong : PickMark::None;
}

RecapGrid::RecapGrid(const RecapSheet &sheet, double width)
{
    // games is at least 1, so dividing the remaining width by it stays finite when the sheet has
    // no games.
    const int printed = std::min(sheet.games, kRecapPrintedGames);
    games = std::max(printed, 1);
    const int rows = int(sheet.rows.size());

    // Each figure column as wide as its heading or its widest value.
    double x = 0;
    QStringList aliases{QStringLiteral("Player")};
    for (int r = RecapSheet::kFirstPlayerRow; r < rows; ++r)
        aliases << sheet.cell(r, 0);
    aliasWidth = widestText(kRowFont, aliases) + 2 * kPad + 2;
    for (const Figure &f : kFigures) {
        QStringList values;
        const int column = f.sheetColumn < 0 ? sheet.pointsColumn() : f.sheetColumn;
        for (int r = RecapSheet::kFirstPlayerRow; r < rows; ++r)
            values << sheet.cell(r, column);
        // Each figure column is as wide as its heading or its widest value, plus padding.
        figureWidths.push_back(
            std::max(widestText(kHeadingFont, {QString::fromUtf8(f.heading)}), widestText(kRowFont, values)) + 2 * kPad + 2);
    }
    double figures = 0;
    for (double w : figureWidths)
        figures += w;

    // The games take the rest in equal columns; the player column gives up
    // room (down to a floor) when the games' texts need it.
    QStringList gameTexts;
    // Header rows are included, so team names and scores fit their columns as well as the picks.
    for (int k = 1; k <= printed; ++k) {
        for (int r = 0; r < rows; ++r)
            gameTexts << sheet.cell(r, 6 + k);
    }
    const double gameWanted = widestText(kHeaderFont, gameTexts) + 2 * kPad;
    // With width 700, player column 80, figures 200 and 16 games wanting 30 each, spare is -60,
    // and the player column becomes max(min(80, 60), 20) = 60. A column already under 60 keeps its
    // width.
    double spare = width - aliasWidth - figures - games * gameWanted;
    if (spare < 0)
        aliasWidth = std::max(std::min(aliasWidth, kMinAliasWidth), aliasWidth + spare);
    // Room the games do not need goes first to the dashed group headings over
    // the two sets of three figures (set smaller when there is none).
    for (int group = 0; group < 2 && spare > 0; ++group) {
        const double need =
            widestText(kHeadingFont, {QString::fromUtf8(group == 0 ? kSeasonHeading : kWeekHeading)}) + 4 * kPad;
        const size_t first = size_t(3 * group);
        const double have = figureWidths[first] + figureWidths[first + 1] + figureWidths[first + 2];
        const double add = std::min(spare, std::max(0.0, need - have));
        for (size_t i = first; i < first + 3; ++i)
            figureWidths[i] += add / 3;
        spare -= add;
    }
    x = aliasWidth;
    for (double w : figureWidths) {
        figureX.push_back(x);
        x += w;
    }
    gamesX = x;
    // Games share whatever is left equally, including room no heading took, or less than they
    // wanted when even the floor leaves too little.
    gameWidth = (width - gamesX) / games;
}

RecapReport::RecapReport(const RecapPrintout &printout)
    : Report(applicationTitle() + S(" - Weekly Recap Report"))
    , m_printout(printout)
{
    setLandscape();
    // The grid is laid out after switching to landscape, since it reads the content width.
    m_grid = RecapGrid(m_printout.sheet, contentWidth());
    buildHeader();
    buildDetail();

    ReportBand &footer = addPrintedAtFooter(*this);
    footer.addText(S("lblPoolValue"), QRectF(240, 5, 240, 12), QString(), ReportFont::sans(8),
                   Qt::AlignHCenter | Qt::AlignVCenter);
    // The legend goes in after the footer exists, since buildLegend writes into pageFooter().
    buildLegend();

    // Resetting the count makes every run (preview, export, e-mail) shade the same rows.
    beforeGenerate = [this](Report &) {
        m_bandCount = 0;
        pageHeader().setText(S("lblTitle1"), m_printout.title1);
        pageHeader().setText(S("lblTitle2"), m_printout.title2);
        const int players = m_printout.playerCount;
        // With 12 players and a fee of 10 units, the text is "12 Players - " followed by
        // currencyText(120).
        pageFooter().setText(S("lblPoolValue"),
                             m_printout.printPoolValue
                                 ? QString::number(players) + S(" Players - ") +
                                       currencyText(m_printout.poolFeeUnits * players)
                                 : QString());
    };
    feedRows([this] { return int(m_printout.sheet.rows.size()); },
             [this](ReportBand &band, int row, bool &) { fillRow(band, row); }, RecapSheet::kFirstPlayerRow);
}

QRectF RecapGrid::gameRect(int k, double y, double h) const
{
    // Slots past the last game get a sliver at the right end, so their labels exist but take no
    // room.
    if (k > games)
        return QRectF(gamesX + games * gameWidth, y, 0.001, h); // no such game: nothing printed
    // With gamesX 400 and gameWidth 25, game 3 sits at 451 and is 23 wide.
    return QRectF(gamesX + (k - 1) * gameWidth + kPad, y, gameWidth - 2 * kPad, h);
}

QRectF RecapGrid::figureRect(int i, double y, double h) const
{
    return QRectF(figureX[size_t(i)] + kPad, y, figureWidths[size_t(i)] - 2 * kPad, h);
}

void RecapReport::buildHeader()
{
    const RecapSheet &sheet = m_printout.sheet;
    const RecapGrid &g = m_grid;
    const int printed = std::min(sheet.games, kRecapPrintedGames);
    const double width = contentWidth();

    // The centred titles keep clear of the page number in the top right corner.
    const double numberWidth = 60;
    ReportBand &header = pageHeader(40);
    header.addText(S("lblTitle1"), QRectF(numberWidth, 0, width - 2 * numberWidth, 20), QString(),
                   ReportFont::sans(14).withBold(), Qt::AlignHCenter | Qt::AlignVCenter);
    header.addText(S("lblTitle2"), QRectF(numberWidth, 20, width - 2 * numberWidth, 16), QString(),
                   ReportFont::sans(11), Qt::AlignHCenter | Qt::AlignVCenter);
    header.addPageNumber(QRectF(width - numberWidth, 0, numberWidth, 12), ReportFont::sans(8));

    // Away team above home team, a short rule under each game that exists;
    // every header row stands on the same columns as the picks below it.
    ReportBand &teams = header.addChild(S("bandTeams"), 22);
    for (int k = 1; k <= kRecapPrintedGames; ++k) {
        const bool exists = k <= printed;
        const int column = 6 + k;
        // Every slot up to kRecapPrintedGames gets numbered labels, blank past the printed games,
        // so fillRow can address each one by name.
        teams.addText(N("lblAway", k), g.gameRect(k, 0, 9), exists ? sheet.cell(0, column) : QString(), kHeaderFont,
                      Qt::AlignHCenter | Qt::AlignVCenter);
        teams.addText(N("lblHome", k), g.gameRect(k, 9, 9), exists ? sheet.cell(1, column) : QString(), kHeaderFont,
                      Qt::AlignHCenter | Qt::AlignVCenter);
        const QRectF cell = g.gameRect(k, 20, 0);
        ReportLine &rule = teams.addLine(QPointF(cell.left() + 2, 20), QPointF(cell.right() - 2, 20), 0.5,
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
        // The caption's name comes from its band: "bandScore" gives "lblScoreCaption".
        band.addText(S(r.band).replace(S("band"), S("lbl")) + S("Caption"), QRectF(0, 0, g.gamesX - 2 * kPad, 11),
                     S(r.caption), kCaptionFont, Qt::AlignRight | Qt::AlignVCenter);
        for (int k = 1; k <= kRecapPrintedGames; ++k) {
            const bool exists = k <= printed;
            ReportText &t = band.addText(N(r.prefix, k), g.gameRect(k, 0, 11),
                                         exists ? sheet.cell(r.sheetRow, 6 + k) : QString(), kHeaderFont,
                                         Qt::AlignHCenter | Qt::AlignVCenter);
            // The winning rows hide slots with no game, while the spread and score rows keep them,
            // empty.
            if (r.onlyExisting)
                t.visible = exists;
        }
        if (r.sheetRow == 2)
            band.enabled = m_printout.useSpreads;
    }

    ReportBand &columns = columnHeader(26);
    columns.addText(S("lblPlayerHeading"), QRectF(kPad + 1, 13, g.aliasWidth - 2 * kPad - 1, 12), S("Player"),
                    kHeadingFont);
    // Each dashed group heading spans its first to its third figure column.
    const QRectF season = g.figureRect(0, 0, 12).united(g.figureRect(2, 0, 12));
    const QRectF week = g.figureRect(3, 0, 12).united(g.figureRect(5, 0, 12));
    columns.addText(S("lblSeasonHeading"), season, S(kSeasonHeading), kHeadingFont, Qt::AlignHCenter | Qt::AlignVCenter);
    columns.addText(S("lblWeekHeading"), week, S(kWeekHeading), kHeadingFont, Qt::AlignHCenter | Qt::AlignVCenter);
    for (int i = 0; i < 6; ++i)
        columns.addText(S(kFigures[i].field) + S("Heading"), g.figureRect(i, 13, 12), S(kFigures[i].heading),
                        kHeadingFont, Qt::AlignHCenter | Qt::AlignVCenter);
}

void RecapReport::buildDetail()
{
    const RecapGrid &g = m_grid;
    ReportBand &row = detail(12);
    row.addText(S("lblAlias"), QRectF(kPad + 1, 0, g.aliasWidth - 2 * kPad - 1, 12), QString(), kRowFont);
    for (int i = 0; i < 6; ++i)
        row.addText(S(kFigures[i].field), g.figureRect(i, 0, 12), QString(), kRowFont,
                    Qt::AlignHCenter | Qt::AlignVCenter);
    for (int k = 1; k <= kRecapPrintedGames; ++k)
        row.addText(N("lblPick", k), g.gameRect(k, 0, 12), QString(), kPickFont, Qt::AlignHCenter | Qt::AlignVCenter);
}

void RecapReport::buildLegend()
{
    // What the marks of the picks mean, on every page, at the right of the
    // footer, each explanation set in the mark it explains.
    ReportBand &footer = pageFooter();
    const ReportFont font = ReportFont::sans(8);
    const QString right = S("Bold underlined: winning pick");
    const QString wrong = S("Grey: losing pick");
    const ReportFont rightFont = font.withBold().withUnderline();
    // Each legend text is measured in its own font. The grey text sits flush right, and the bold
    // text sits 10 points left of it.
    const double wrongWidth = textWidth(font, wrong) + 2;
    const double rightWidth = textWidth(rightFont, right) + 2;
    const double end = contentWidth();
    footer.addText(S("lblLegendWrong"), QRectF(end - wrongWidth, 5, wrongWidth, font.lineHeight()), wrong, font,
                   Qt::AlignRight | Qt::AlignVCenter)
        .setColor(kDarkGrey);
    footer.addText(S("lblLegendRight"), QRectF(end - wrongWidth - 10 - rightWidth, 5, rightWidth, font.lineHeight()), right, rightFont,
                   Qt::AlignRight | Qt::AlignVCenter)
        .setColor(Qt::blue);
}

void RecapReport::fillRow(ReportBand &band, int sheetRow)
{
    const RecapSheet &sheet = m_printout.sheet;
    band.setText(S("lblAlias"), sheet.cell(sheetRow, 0));
    for (const Figure &f : kFigures)
        band.setText(S(f.field), sheet.cell(sheetRow, f.sheetColumn < 0 ? sheet.pointsColumn() : f.sheetColumn));
    const int printed = std::min(sheet.games, kRecapPrintedGames);
    for (int k = 1; k <= kRecapPrintedGames; ++k) {
        ReportText &pick = band.text(N("lblPick", k));
        // Slots past the printed games get empty text, and RecapPickMark leaves those black and
        // unmarked.
        const QString text = k <= printed ? sheet.cell(sheetRow, 6 + k) : QString();
        pick.text = text;
        const PickMark mark = RecapPickMark(sheet, 6 + k, text);
        pick.color = mark == PickMark::Right ? QColor(Qt::blue) : mark == PickMark::Wrong ? kDarkGrey : QColor(Qt::black);
        pick.font.bold = mark == PickMark::Right;
        pick.font.underline = mark == PickMark::Right;
    }
    ++m_bandCount;
    // Every second printed row (the 2nd, 4th and so on) gets silver shading, and the others get an
    // invalid colour for no shading.
    band.shade = m_bandCount % 2 == 0 ? kSilver : QColor();
}

} // namespace gv
