#pragma once

#include <QString>
#include <QStringList>

namespace gv {

class Database;

// Everything stored under one league (schedule type) besides its own row.
struct LeagueContents {
    int conferences = 0;
    int divisions = 0;
    int teams = 0;
    int weeks = 0;
    int games = 0;
    int picks = 0;

    bool isEmpty() const { return conferences + divisions + teams + weeks + games + picks == 0; }
};

LeagueContents CountLeagueContents(Database &db, const QString &scheduleType);

// "2 conferences, 8 divisions, 32 teams, 18 weeks, 272 games and 1,020 picks":
// the parts that are there, in that order; empty when there is none.
QString LeagueContentsText(const LeagueContents &contents);

// The titles of the pools that play the league, in title order.
QStringList PoolsUsingLeague(Database &db, const QString &scheduleType);

// Deletes the league with its conferences, divisions, teams, weeks, games and
// the picks made for them, in one transaction: all of it goes, or nothing.
void DeleteLeague(Database &db, const QString &scheduleType);

// The divisions of one conference.
int CountConferenceDivisions(Database &db, const QString &scheduleType, const QString &conferenceId);

// Deletes a conference and its divisions in one transaction. Teams keep the
// identifiers they name, as they do when a team's division is deleted.
void DeleteConference(Database &db, const QString &scheduleType, const QString &conferenceId);

} // namespace gv
