#pragma once

#include <QString>
#include <utility>
#include <vector>

namespace gv {

class DataModule;

// The current pool's tie-breaker settings that decide how players are ordered.
struct RankingRules {
    bool useTieBreaker = false;
    bool closestWithoutGoingOver = false;
    QString combinedScoreMargin; // "M": the tie-breaker is the margin; else the combined score

    // Read from the current row of tblPool.
    static RankingRules current(DataModule &dm);
};

// One line of the player ranking table.
struct RankingEntry {
    QString rank = QStringLiteral("1"); // "1" when made; then "3" or "2 Tie"
    QString alias;
    QString record;     // "9-6-0": wins, losses, ties
    int margin = 0;     // tie-breaker difference; positive: the player went over
    int wins = 0;
    QString percentage; // "0.75"
    int picked = 0;     // game picks counted (the tie-breaker pick not counted)
    QString remainingPick; // weekly view: the side picked in the unplayed game
    int behind = 0;     // wins behind the leaders (for the "Needs" column)
};

// Whether the row with (winsJ, marginJ) goes before the row with (winsI,
// marginI) that stands above it: more wins first; among equal wins an exact
// (or missing) tie-breaker first; then, when the pool plays closest without
// going over, being under the actual value beats going over, the smaller
// excess wins among those over and the closer one among those under; in any
// other pool the closer one either way.
bool precedes(int winsI, int marginI, int winsJ, int marginJ, const RankingRules &rules);

// The order the exchange procedure below leaves entries with these wins and
// margins in, found without running it (exchange_order.h): element p is the
// index of the entry that ends at position p.
std::vector<int> RankingOrder(const std::vector<std::pair<int, int>> &winsAndMargins, const RankingRules &rules);

// RankPlayers: orders the entries and writes their rank texts.
//
// The order is that of an exchange procedure, which also decides the order of
// equal entries: for every position i from the first, every later position j
// from the last back down to i + 1 is exchanged with i when its entry precedes
// the one at i. RankingOrder gives exactly that order in O(n log^2 n).
//
// Ranks: entry 1 keeps "1"; each next entry either ties the one above ("r Tie"
// on both, the running rank r unchanged) or takes its own position as rank.
// Entries tie when their wins are equal and, in a closest-either-way pool,
// their margins are equal in size, or, in a closest-without-going-over pool,
// equal with their sign. Without a tie-breaker equal records never tie.
void RankPlayers(std::vector<RankingEntry> &entries, const RankingRules &rules);

} // namespace gv
