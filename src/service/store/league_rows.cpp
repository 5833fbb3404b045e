/*
 * Builds the league's plain value types from the current row of a query by column position, so
 * every source shares one mapping. Each function reads only the current row and does not move the
 * query.
 */
#include "service/store/league_rows.h"

#include <QVariant>

namespace gv::service {

League::Conference leagueConferenceOf(const QSqlQuery &q)
{
    return {q.value(0).toString(), q.value(1).toString()};
}

League::Division leagueDivisionOf(const QSqlQuery &q)
{
    return {q.value(0).toString(), q.value(1).toString(), q.value(2).toString()};
}

League::Team leagueTeamOf(const QSqlQuery &q)
{
    return {q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString(),
            q.value(4).toString(), q.value(5).toInt(),    q.value(6).toInt(),    q.value(7).toInt(),
            q.value(8).toInt(),    q.value(9).toInt()};
}

League::Week leagueWeekOf(const QSqlQuery &q)
{
    return {q.value(0).toInt(), q.value(1).toString(), q.value(2).toInt() != 0, q.value(3).toInt(),
            q.value(4).toInt() != 0};
}

// Column 2, the kick-off, is not read here. The away team comes before the home team, but the home
// score comes before the away score, following the column order.
League::Game leagueGameOf(const QSqlQuery &q, const QDateTime &kickoff)
{
    League::Game g;
    g.week = q.value(0).toInt();
    g.game = q.value(1).toInt();
    g.kickoff = kickoff;
    g.awayTeam = q.value(3).toString();
    g.homeTeam = q.value(4).toString();
    g.scoreHome = q.value(5).toInt();
    g.scoreAway = q.value(6).toInt();
    g.favoredTeam = q.value(7).toString();
    g.spread = q.value(8).toDouble();
    return g;
}

} // namespace gv::service
