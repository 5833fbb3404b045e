#pragma once

#include <QString>

namespace gv {

class Database;

struct SeasonOptions {
    int players = 12;        // active players of the sample pool
    int inactivePlayers = 1; // members marked inactive
    int weeks = 18;
    int gamesPerWeek = 16;   // at most 16; some weeks have byes when below
    int pickedWeeks = 4;     // weeks with every active player's picks
    int scoredWeeks = 3;     // weeks with final scores
    bool withNcaa = true;    // a second, smaller league
    unsigned seed = 20261213;
};

struct SeasonSummary {
    int poolId = 0;
    int firstPlayerId = 0;
    int lastPlayerId = 0;
};

// Fills an open, empty database with a generated league (made-up teams):
// schedule types NFL (32 teams, 2 conferences of 4 divisions) and, optionally,
// a smaller NCAA; weeks, games with dates, tie-breaker games and spreads; a pool
// with its players, picks and some final scores. Runs in one transaction.
SeasonSummary buildSampleSeason(Database &db, const SeasonOptions &options = {});

} // namespace gv
