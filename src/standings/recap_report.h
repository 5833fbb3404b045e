#pragma once

#include "reports/report.h"
#include "scoring/recap_sheet.h"

namespace gv {

// What the recap window hands to its report.
struct RecapPrintout {
    QString title1;          // "Friday Picks (NFL)"
    QString title2;          // "Week 1 Recap"
    bool useSpreads = false; // the "*Point Spread:" band
    bool printPoolValue = true;
    int playerCount = 0;     // lblPlayerCount
    qint64 poolFeeUnits = 0; // PoolFee in ten-thousandths
    RecapSheet sheet;
};

// The printed sheet has room for this many games; later games are not printed.
inline constexpr int kRecapPrintedGames = 16;

// How a pick cell is marked on the screen and on paper.
enum class PickMark {
    None,  // not a pick of a game, or the game is not played
    Right, // the winning pick: blue, bold, underlined
    Wrong  // another team of a played game: grey (dark grey on paper)
};
PickMark RecapPickMark(const RecapSheet &sheet, int column, const QString &text);

// The column grid of the printed recap, shared by the game header rows and
// the pick rows: the player column, the six figures, then one equal column per
// printed game, each sized from the widest text it holds.
struct RecapGrid {
    RecapGrid() = default;
    RecapGrid(const RecapSheet &sheet, double width);

    // Game k (1-based) between `y` and `y + h`, less a little room each side.
    QRectF gameRect(int k, double y, double h) const;
    // Figure i (0-5: season rank, record, points; week rank, record, points).
    QRectF figureRect(int i, double y, double h) const;

    int games = 1; // columns for games (at least one)
    double aliasWidth = 0;
    std::vector<double> figureX, figureWidths;
    double gamesX = 0;
    double gameWidth = 0;
};

// RecapReport: the weekly recap on letter paper, landscape: the game
// header bands under the page header, one detail band per player row with
// every second one shaded, and the pool value in the page footer.
class RecapReport : public Report {
public:
    explicit RecapReport(const RecapPrintout &printout);

private:
    void buildHeader();
    void buildDetail();
    void buildLegend();
    void fillRow(ReportBand &band, int sheetRow);

    RecapPrintout m_printout;
    RecapGrid m_grid;
    int m_bandCount = 0;
};

} // namespace gv
