#include "scoring/player_statistics.h"

#include "data/data_module.h"
#include "data/feedback.h"
#include "data/globals.h"
#include "data/schema.h"
#include "scoring/outcome.h"
#include "scoring/scoring_snapshot.h"
#include "scoring/shown_numbers.h"

namespace gv {

RankingEntry StatisticsEntry(const QString &alias, const std::vector<PickRow> &picks,
                             const ScoringSnapshot &snapshot, TMyGlobals &globals, const StatisticsRequest &request,
                             int *unplayed)
{
    const bool weekly = request.view == StatisticsView::Weekly;
    const bool useTieBreaker = snapshot.rules().useTieBreaker;
    int wins = 0, losses = 0, ties = 0, picked = 0, notPlayed = 0;
    int margin = 0, pointsSum = 0, resultsSum = 0;
    QString remainingPick;
    globals.TieBreakerTotal = 0;

    for (const PickRow &pick : picks) {
        if (!weekly && !request.includePreseason && snapshot.isPreseasonWeek(pick.week))
            continue;
        switch (ClassifyPick(PickWinner(snapshot, globals, pick.week, pick.game), pick.pickTeam)) {
        case PickResult::NotPlayed:
            if (weekly) {
                ++notPlayed;
                remainingPick = pick.pickTeam;
            }
            break;
        case PickResult::Tie:
            ++ties;
            break;
        case PickResult::Win:
            ++wins;
            break;
        case PickResult::Loss:
            ++losses;
            break;
        case PickResult::NoSuchGame:
            break;
        }
        if (pick.game != kTieBreakerGame) {
            ++picked;
        } else if (useTieBreaker) {
            const int points = TieBreakerPoints(pick.pickTeam);
            if (weekly) {
                margin = points - globals.TieBreakerTotal;
            } else {
                pointsSum += points;
                resultsSum += globals.TieBreakerTotal;
            }
        }
    }

    RankingEntry e;
    e.alias = alias;
    e.record = QString::number(wins) + QLatin1Char('-') + QString::number(losses) + QLatin1Char('-') +
               QString::number(ties);
    e.margin = weekly ? margin : pointsSum - resultsSum;
    e.wins = wins;
    const int counted = wins + losses + ties;
    e.percentage = counted > 0 ? ratioText(wins, counted, 2) : QStringLiteral("0.00");
    e.picked = picked;
    e.remainingPick = remainingPick;
    if (unplayed)
        *unplayed = notPlayed;
    return e;
}

PlayerRanking CalculatePlayerStatistics(DataModule &dm, TMyGlobals &globals, const StatisticsRequest &request)
{
    const std::unique_ptr<BusyToken> busy = dm.feedback().busy();
    const std::unique_ptr<ProgressSink> progress = dm.feedback().showProgress();
    progress->setCaption(QStringLiteral("Gridvale - Calculating Statistics"));

    PlayerRanking ranking;
    globals.StillAlive = false;
    const ScoringSnapshot snapshot(dm);
    const QList<PoolMember> members = PoolMembersByAlias(dm, dm.currentPoolId());
    progress->setMaximum(int(members.size()));
    progress->setPosition(0);

    const bool weekly = request.view == StatisticsView::Weekly;
    for (const PoolMember &m : members) {
        if (m.inactive)
            continue;
        std::vector<PickRow> picks = weekly
            ? PlayerPicks(dm, snapshot.rules().scheduleType, m.playerId, request.week, request.week)
            : PlayerPicks(dm, snapshot.rules().scheduleType, m.playerId, 0, 99);
        if (weekly)
            std::erase_if(picks, [](const PickRow &p) { return p.game < 0 || p.game > 99; });
        int unplayed = 0;
        ranking.entries.push_back(StatisticsEntry(m.alias, picks, snapshot, globals, request, &unplayed));
        ranking.maxWins = std::max(ranking.maxWins, ranking.entries.back().wins);
        // The last active player decides, as each one overwrites the flag.
        ranking.stillAlive = unplayed == 1;
        progress->step();
    }
    globals.StillAlive = ranking.stillAlive;
    return ranking;
}

} // namespace gv
