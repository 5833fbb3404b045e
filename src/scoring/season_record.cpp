/*
 * Turns one player's stored picks into a season record text and leaves the counted wins and
 * tie-breaker sums in the shared ProgramState. The DataModule form reads a snapshot limited to
 * that player and passes it to the snapshot form. The snapshot form scores each game pick into a
 * PickTally and sums tie-breaker picks separately. seasonRecordText then formats the tally.
 */
#include "scoring/season_record.h"

#include "data/program_state.h"
#include "data/schema.h"
#include "scoring/outcome.h"
#include "scoring/scoring_snapshot.h"
#include "scoring/snapshot_reader.h"

namespace gv {

QString seasonRecordText(int wins, int losses, int ties)
{
    // When no pick counted, the result is an empty text rather than "0-0".
    if (wins == 0 && losses == 0 && ties == 0)
        return QString();
    QString text = QString::number(wins) + QLatin1Char('-') + QString::number(losses);
    // Ties are shown only when there are any: 3, 2, 0 gives "3-2", and 3, 2, 1 gives "3-2-1".
    if (ties > 0)
        text += QLatin1Char('-') + QString::number(ties);
    return text;
}

QString PlayerSeasonRecord(DataModule &dm, ProgramState &globals, int playerId, bool includePreseason)
{
    // A scope naming only the player keeps the default weeks 0 to 99 and no pool, so the snapshot
    // holds just this player's picks.
    PickScope scope;
    scope.playerId = playerId;
    const ScoringSnapshot snapshot = ReadScoringSnapshot(dm, scope);
    return PlayerSeasonRecord(snapshot, globals, playerId, includePreseason);
}

QString PlayerSeasonRecord(const ScoringSnapshot &snapshot, ProgramState &globals, int playerId,
                           bool includePreseason)
{
    // The two tie-breaker sums are zeroed before any pick is read, so a throw during the loop
    // leaves them at 0.
    globals.PlayerTotalTBPoints = 0;
    globals.PlayerPossibleTBPoints = 0;
    PickTally tally;
    int tbPoints = 0, possibleTbPoints = 0;

    // The player's picks of weeks 0 to 99 in key order (week, game): a week's
    // picks come together, so whether it is a preseason week is asked once.
    int lastWeek = 0;
    bool lastSkipped = false;
    bool first = true;
    for (const SnapshotPick &pick : snapshot.picksOf(playerId)) {
        if (pick.week < 0 || pick.week > 99)
            continue;
        if (!includePreseason) {
            // The preseason lookup runs once per change of week, since a week's picks arrive
            // together. `first` forces the lookup on the very first pick, whatever lastWeek starts
            // as.
            if (first || pick.week != lastWeek) {
                first = false;
                lastWeek = pick.week;
                lastSkipped = snapshot.isPreseasonWeek(pick.week);
            }
            if (lastSkipped)
                continue;
        }
        if (pick.game == kTieBreakerGame) {
            tbPoints += snapshot.tieBreakerPoints(pick);
            // Each tie-breaker pick adds the TieBreakerTotal present at that moment, so two weeks
            // with a tie-breaker add it twice.
            possibleTbPoints += globals.TieBreakerTotal;
            continue;
        }
        tally.count(snapshot.scorePick(globals, pick), true);
    }

    globals.PlayerTotalWins = tally.wins;
    globals.PlayerTotalTBPoints = tbPoints;
    globals.PlayerPossibleTBPoints = possibleTbPoints;
    return seasonRecordText(tally.wins, tally.losses, tally.ties);
}

} // namespace gv
