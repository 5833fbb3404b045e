#pragma once

namespace gv {

class DataModule;

// RecalculateTeamStandings: rebuilds Wins, Losses, Ties, PF and PA of the teams
// from the final scores of the games that tblSchedule presents.
//
// Scope: while tblSchedule follows the current schedule type (its link is in
// force), the teams of that schedule type are rebuilt; when a window has lifted
// that range, the teams of every schedule type are. Teams of schedule types out
// of scope keep their totals. A team in scope without played games ends with 0
// everywhere.
//
// Games of preseason weeks and unplayed games (0-0) add nothing; a draw is a tie
// only when both scores are above 0. A team named by a game but missing from the
// rows tblTeams presents is passed over; its opponent is still counted.
//
// Shows the busy cursor and the progress window ("Gridvale - Recalculating Team
// Standings", one step per game) through dm.feedback(). All rows are written in
// one transaction: a store error leaves every total as it was and reaches the
// caller. A score still being edited in tblSchedule is posted first. The current
// week stays where it was, tblSchedule does not move, and tblTeams is put back
// on the row it stood on.
void RecalculateTeamStandings(DataModule &dm);

} // namespace gv
