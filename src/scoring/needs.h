#pragma once

#include "scoring/ranking.h"

#include <QString>
#include <QStringList>
#include <vector>

namespace gv {

// What a contender needs from the week's one unplayed game to win the week.
//
// ComputeNeeds reads the ranked table (RankPlayers done) and returns one text
// per entry, in table order; it also fills each entry's `behind` (wins behind
// the leaders, `maxWins` being the leaders' wins):
//   two or more wins behind: "...";
//   one behind: out ("...") as soon as a leader picked the same side in the
//     last game; otherwise the side and the tie-breaker range that beats the
//     leaders and the other one-behind players who picked the same side
//     ("NE and (30 - 37)");
//   a leader: "Won outright" when nobody can still catch him, else the side
//     and the range that keeps him ahead ("NE (25 - Any#) or (25 - Any#)").
// The range is bounded by the nearest competing tie-breaker values below and
// above the entry's own (0 and 100 when there are none).
QStringList ComputeNeeds(std::vector<RankingEntry> &entries, int maxWins, const RankingRules &rules);

// The two forms of a needs text.
enum class NeedsForm {
    And, // one behind: the side and one range
    Or   // a leader: the side and the range twice
};

// The needs text of side `pick` with the entry's own tie-breaker difference
// `margin`, the nearest competing values `lo` (0: none) and `hi` (100: none),
// as the pool's tie-breaker rules lay it out. Empty where no text applies.
QString NeedsText(const QString &pick, int margin, int lo, int hi, NeedsForm form, const RankingRules &rules);

} // namespace gv
