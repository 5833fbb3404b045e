/*
 * Builds the player ranking table from a scoring snapshot. CalculatePlayerStatistics reads the
 * pool's picks and members, StatisticsFromSnapshot walks the active members in the given order,
 * and StatisticsEntry scores one member's picks into a RankingEntry. Each pick is scored through
 * snapshot.scorePick, which leaves the shared globals.TieBreakerTotal that the tie-breaker
 * arithmetic then reads, so the order of the picks matters. globals.StillAlive is cleared first
 * and written only after the whole table is built.
 */
#include "scoring/player_statistics.h"

#include "data/data_module.h"
#include "data/feedback.h"
#include "data/program_state.h"
#include "data/schema.h"
#include "scoring/outcome.h"
#include "scoring/scoring_snapshot.h"
#include "scoring/shown_numbers.h"
#include "scoring/snapshot_reader.h"

namespace gv {

RankingEntry StatisticsEntry(const QString &alias, std::span<const SnapshotPick> picks,
                             const ScoringSnapshot &snapshot, ProgramState &globals, const StatisticsRequest &request,
                             int *unplayed)
{
    const bool weekly = request.view == StatisticsView::Weekly;
    const bool useTieBreaker = snapshot.rules().useTieBreaker;
    PickTally tally;
    int picked = 0, notPlayed = 0;
    int margin = 0, pointsSum = 0, resultsSum = 0;
    QString remainingPick;
    // Reset for each player so a tie-breaker result from an earlier player cannot reach this one's
    // margin.
    globals.TieBreakerTotal = 0;

    for (const SnapshotPick &pick : picks) {
        if (!weekly && !request.includePreseason && snapshot.isPreseasonWeek(pick.week))
            continue;
        const PickResult result = snapshot.scorePick(globals, pick);
        tally.count(result);
        // When several picks are unplayed, remainingPick keeps the last one met.
        if (result == PickResult::NotPlayed && weekly) {
            ++notPlayed;
            remainingPick = snapshot.pickTeam(pick);
        }
        // Every game pick that was not skipped adds to picked, whatever its result, an unplayed
        // one included.
        if (pick.game != kTieBreakerGame) {
            ++picked;
        } else if (useTieBreaker) {
            const int points = snapshot.tieBreakerPoints(pick);
            if (weekly) {
                // Reads TieBreakerTotal as left by the scorePick call above; a later tie-breaker
                // pick overwrites the margin. Example: 45 points against an actual 41 gives +4,
                // the player went over.
                margin = points - globals.TieBreakerTotal;
            } else {
                pointsSum += points;
                resultsSum += globals.TieBreakerTotal;
            }
        }
    }

    RankingEntry e;
    e.alias = alias;
    e.record = QString::number(tally.wins) + QLatin1Char('-') + QString::number(tally.losses) + QLatin1Char('-') +
               QString::number(tally.ties);
    // Overall example: points 40 and 50 against results 41 and 47 give 90 - 88 = +2.
    e.margin = weekly ? margin : pointsSum - resultsSum;
    e.wins = tally.wins;
    const int counted = tally.wins + tally.losses + tally.ties;
    // With nothing counted the text is "0.00" and no division happens; 9 wins of 12 counted picks
    // gives ratioText(9, 12, 2).
    e.percentage = counted > 0 ? ratioText(tally.wins, counted, 2) : QStringLiteral("0.00");
    e.picked = picked;
    e.remainingPick = remainingPick;
    if (unplayed)
        *unplayed = notPlayed;
    return e;
}

PlayerRanking StatisticsFromSnapshot(const ScoringSnapshot &snapshot, const QList<PoolMember> &members,
                                     ProgramState &globals, const StatisticsRequest &request,
                                     const std::function<void()> &visited)
{
    PlayerRanking ranking;
    const bool weekly = request.view == StatisticsView::Weekly;
    for (const PoolMember &m : members) {
        if (m.inactive)
            continue;
        // The week's picks of games 0 to 99, or the season's of weeks 0 to 99.
        const std::span<const SnapshotPick> counted =
            weekly ? PicksOfGames(snapshot.picksOf(m.playerId, request.week), 0, 99)
                   : PicksOfWeeks(snapshot.picksOf(m.playerId), 0, 99);
        int unplayed = 0;
        ranking.entries.push_back(StatisticsEntry(m.alias, counted, snapshot, globals, request, &unplayed));
        // maxWins starts at 0, so a table with no active member keeps 0.
        ranking.maxWins = std::max(ranking.maxWins, ranking.entries.back().wins);
        // The last active player decides, as each one overwrites the flag.
        ranking.stillAlive = unplayed == 1;
        if (visited)
            visited();
    }
    return ranking;
}

PlayerRanking CalculatePlayerStatistics(DataModule &dm, ProgramState &globals, const StatisticsRequest &request)
{
    const std::unique_ptr<BusyToken> busy = dm.feedback().busy();
    const std::unique_ptr<ProgressSink> progress = dm.feedback().showProgress();
    progress->setCaption(QStringLiteral("Gridvale - Calculating Statistics"));

    // Cleared before any work, so a UserError thrown while scoring leaves it false.
    globals.StillAlive = false;
    const bool weekly = request.view == StatisticsView::Weekly;
    PickScope scope;
    scope.poolId = dm.currentPoolId();
    // The overall view keeps PickScope's default weeks; the weekly one narrows them to the single
    // requested week.
    if (weekly)
        scope.firstWeek = scope.lastWeek = request.week;
    const ScoringSnapshot snapshot = ReadScoringSnapshot(dm, scope);
    const QList<PoolMember> members = PoolMembersByAlias(dm, dm.currentPoolId());
    progress->setMaximum(int(members.size()));
    progress->setPosition(0);

    // The progress bar steps once for each active member visited.
    PlayerRanking ranking = StatisticsFromSnapshot(snapshot, members, globals, request, [&] { progress->step(); });
    globals.StillAlive = ranking.stillAlive;
    return ranking;
}

} // namespace gv
