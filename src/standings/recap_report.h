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
    Wrong  // another team of a played game: grey
};
PickMark RecapPickMark(const RecapSheet &sheet, int column, const QString &text);

// RprtRecapsheet: the weekly recap on letter paper, landscape: the game
// header bands under the page header, one detail band per player row with
// every second one shaded, and the pool value in the page footer.
class RprtRecapsheet : public Report {
public:
    explicit RprtRecapsheet(const RecapPrintout &printout);

private:
    void buildHeader();
    void buildDetail();
    void fillRow(ReportBand &band, int sheetRow);

    RecapPrintout m_printout;
    int m_bandCount = 0;
};

} // namespace gv
