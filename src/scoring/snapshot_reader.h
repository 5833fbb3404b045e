#pragma once

#include "scoring/scoring_snapshot.h"

namespace gv {

class DataModule;

// Which picks a snapshot holds.
struct PickScope {
    int firstWeek = 0;
    int lastWeek = 99;
    int poolId = 0;   // not 0: only the picks of this pool's members
    int playerId = 0; // not 0: only this player's picks

    // No picks at all: games and weeks only.
    static PickScope none() { return {1, 0, 0, 0}; }
};

// The scoring data of the current pool, read from the store without moving a
// cursor: its rules, the weeks and games of its schedule type, and the picks
// of `scope`. Reads only the columns scoring uses, in one pass per table.
ScoringData ReadScoringData(DataModule &dm, const PickScope &scope = PickScope());

// The same, every game decided.
ScoringSnapshot ReadScoringSnapshot(DataModule &dm, const PickScope &scope = PickScope());

} // namespace gv
