/*
 * Turns a pool record, the league's schedule and the stored picks into the scoring library's
 * inputs. poolScoringData copies the pool's rules, every week and every game, then reads the
 * account's picks in one pass through reader.visitPicks. It keeps only the picks of the given
 * members and can count one week's picks in the same pass. poolRankingRules and scoringMembers
 * copy the ranking settings and the member list.
 */
#include "service/web/pool_scoring.h"

#include <QSet>

namespace gv::service {

ScoringData poolScoringData(const PoolRecord &pool, const League &league, PoolReader &reader,
                            const QList<MemberRecord> &members, WeekPickCounts *counts, int week)
{
    ScoringData data;
    data.rules.scheduleType = pool.scheduleType;
    data.rules.useSpreads = pool.useSpreads;
    data.rules.spreadTiesGoToCorrectPick = pool.spreadTiesGoToCorrectPick;
    data.rules.useTieBreaker = pool.useTieBreaker;
    data.rules.combinedScoreMargin = pool.combinedScoreMargin;
    for (const League::Week &w : league.weeks)
        data.weeks.push_back({w.week, w.tieBreaker, w.preSeason});
    for (const League::Game &g : league.games) {
        ScheduledGame s;
        s.week = g.week;
        s.game = g.game;
        s.homeTeam = g.homeTeam;
        s.awayTeam = g.awayTeam;
        s.scoreHome = g.scoreHome;
        s.scoreAway = g.scoreAway;
        s.favoredTeam = g.favoredTeam;
        s.spread = g.spread;
        data.games.push_back(std::move(s));
    }
    QSet<qlonglong> inPool;
    for (const MemberRecord &m : members)
        inPool.insert(m.playerId);
    reader.visitPicks(pool.adminId, pool.scheduleType,
                      [&](qlonglong player, int pickWeek, int game, const QString &team) {
                          // The counts take every pick of the chosen week, even from players
                          // outside members. The scoring data takes only weeks 0 to 99 and only
                          // members.
                          if (counts && pickWeek == week)
                              counts->add(game, team);
                          if (pickWeek >= 0 && pickWeek <= 99 && inPool.contains(player))
                              data.addPick(int(player), pickWeek, game, team);
                      });
    return data;
}

RankingRules poolRankingRules(const PoolRecord &pool)
{
    RankingRules r;
    r.useTieBreaker = pool.useTieBreaker;
    r.closestWithoutGoingOver = pool.closestWithoutGoingOver;
    r.combinedScoreMargin = pool.combinedScoreMargin;
    return r;
}

QList<PoolMember> scoringMembers(const QList<MemberRecord> &members)
{
    QList<PoolMember> out;
    for (const MemberRecord &m : members)
        out << PoolMember{int(m.playerId), m.alias, m.inactive};
    return out;
}

} // namespace gv::service
