#pragma once

#include "service/store/published_store.h"

#include <QDateTime>
#include <QSqlQuery>

namespace gv::service {

// A league's parts from the current row of a query whose columns stand in the
// order of the part's fields. The service's own tables and a program's data
// file name their columns differently but select them in this order.
League::Conference leagueConferenceOf(const QSqlQuery &q);
League::Division leagueDivisionOf(const QSqlQuery &q);
League::Team leagueTeamOf(const QSqlQuery &q);
League::Week leagueWeekOf(const QSqlQuery &q);
// Columns: week, game, kick-off, away, home, home score, away score, favored
// team, spread. The kick-off column is the caller's to read (each source keeps
// it in its own form), and comes in as `kickoff` (UTC).
League::Game leagueGameOf(const QSqlQuery &q, const QDateTime &kickoff);

} // namespace gv::service
