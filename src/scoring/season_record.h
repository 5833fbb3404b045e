#pragma once

#include <QString>

namespace gv {

class DataModule;
class ScoringSnapshot;
struct ProgramState;

// PlayerSeasonRecord: the season record of one player (Player_ID) over the weeks
// 0 to 99 of the current pool's schedule type, from the player's stored picks.
//
// Returns "" when no pick counted, else wins-losses, with -ties only when there
// are ties ("10-6", "10-5-1"). Also sets
//   globals.PlayerTotalWins        the wins counted,
//   globals.PlayerTotalTBPoints    the sum of the player's tie-breaker points,
//   globals.PlayerPossibleTBPoints the sum of TieBreakerTotal met at those picks.
//
// The picks are visited in key order (week, then game). Each game pick goes
// through PickWinner: "NP" is not counted, "TIE" is a tie, the picked team a win,
// any other team a loss, and a game that no longer exists a loss. A tie-breaker
// pick (game 99) adds its points and the TieBreakerTotal in force at that moment,
// which is the value set while the same week's tie-breaker game was decided when
// the player picked that game, and otherwise whatever an earlier call left
// there; this holds whether or not the pool uses a tie-breaker. With
// includePreseason false, the picks of preseason weeks are passed over entirely.
//
// A tie-breaker pick whose text is not a whole number throws gv::UserError
// (TieBreakerPoints); the record fields of the globals are then not set.
QString PlayerSeasonRecord(DataModule &dm, ProgramState &globals, int playerId, bool includePreseason);

// The same, deciding the games from a snapshot that holds the player's picks
// of weeks 0 to 99 (any wider range of weeks is fine): use this form in a loop
// over many players.
QString PlayerSeasonRecord(const ScoringSnapshot &snapshot, ProgramState &globals, int playerId,
                           bool includePreseason);

// The record text: "" when all three are 0, else "W-L" or "W-L-T".
QString seasonRecordText(int wins, int losses, int ties);

} // namespace gv
