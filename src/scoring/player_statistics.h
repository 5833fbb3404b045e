#pragma once

#include "scoring/pool_rows.h"
#include "scoring/ranking.h"

#include <functional>
#include <span>
#include <vector>

namespace gv {

class DataModule;
class ScoringSnapshot;
struct SnapshotPick;
struct ProgramState;

enum class StatisticsView {
    Weekly, // one week: the weekly winner
    Overall // every week of the season: the overall ranking
};

struct StatisticsRequest {
    StatisticsView view = StatisticsView::Weekly;
    int week = 0;                  // weekly view
    bool includePreseason = false; // overall view: count preseason weeks too
};

// The player ranking table of one calculation.
struct PlayerRanking {
    std::vector<RankingEntry> entries;
    int maxWins = 0;         // the most wins of any entry
    bool stillAlive = false; // weekly view: the last player visited has exactly one unplayed game
};

// One player's line of the table from his picks (in key order). `unplayed`
// receives the number of his unplayed picks (weekly view only).
//
// Each pick is decided through PickWinner (so TieBreakerTotal follows the
// games as they are met; it starts at 0 for every player): "NP" counts as
// unplayed in the weekly view and keeps the picked side, "TIE" a tie, the
// picked team a win, another team a loss; picks of games that no longer exist
// are not counted. Every game pick (not the tie-breaker pick) adds to
// `picked`. With a tie-breaker pool the tie-breaker pick gives the margin:
// its points less TieBreakerTotal in the weekly view, the sum of the points
// less the sum of the results in the overall view. In the overall view the
// picks of preseason weeks are passed over unless asked for.
// Throws UserError when a tie-breaker pick is not a whole number.
RankingEntry StatisticsEntry(const QString &alias, std::span<const SnapshotPick> picks,
                             const ScoringSnapshot &snapshot, ProgramState &globals, const StatisticsRequest &request,
                             int *unplayed = nullptr);

// The ranking table from a snapshot that holds the picks of the view (the
// week's, or those of weeks 0 to 99): one entry per active member of
// `members` (in the order given: Alias order), as CalculatePlayerStatistics
// describes. `visited` runs after each member. Does not touch the globals'
// StillAlive.
PlayerRanking StatisticsFromSnapshot(const ScoringSnapshot &snapshot, const QList<PoolMember> &members,
                                     ProgramState &globals, const StatisticsRequest &request,
                                     const std::function<void()> &visited = {});

// CalculatePlayerStatistics: the ranking table of the current pool for the
// requested view, one entry per active member in Alias order (ranks all "1"
// until RankPlayers). Sets globals.StillAlive as the table's stillAlive (never
// true in the overall view). Shows the busy cursor and the progress window
// ("Gridvale - Calculating Statistics", one step per active player) through
// dm.feedback(). The table has no fixed size.
PlayerRanking CalculatePlayerStatistics(DataModule &dm, ProgramState &globals, const StatisticsRequest &request);

} // namespace gv
