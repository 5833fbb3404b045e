#pragma once

#include "net/query_bean.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <map>
#include <mutex>

namespace gv::service {

class ServiceDb;

// One league as it is published: everything the program's schedule update,
// score and spread downloads read.
struct League {
    QString scheduleType;
    QString description;
    struct Conference { QString id, name; };
    struct Division { QString conferenceId, id, description; };
    struct Team {
        QString id, city, mascott, divisionId, conferenceId;
        int wins = 0, losses = 0, ties = 0, pf = 0, pa = 0;
    };
    struct Week {
        int week = 0;
        QString name;
        bool preSeason = false;
        int tieBreaker = 0;
        bool locked = false;
    };
    struct Game {
        int week = 0, game = 0;
        QDateTime kickoff; // UTC; invalid when not known
        QString awayTeam, homeTeam;
        int scoreHome = 0, scoreAway = 0;
        QString favoredTeam;
        double spread = 0;
    };
    QList<Conference> conferences;
    QList<Division> divisions;
    QList<Team> teams;
    QList<Week> weeks;
    QList<Game> games;
};

// The season the service publishes: schedule types, conferences, divisions,
// teams, weeks and games with kick-off, scores and spreads. Read by anyone,
// written by the operator only.
class PublishedStore {
public:
    explicit PublishedStore(ServiceDb &db) : m_db(db) {}

    // Replaces the whole league of `league.scheduleType` in one transaction.
    void replaceLeague(const League &league);
    // The league as published; empty lists (and no description) when it is not.
    // Kept by the schedule type's data version, which every write of the
    // league moves (whichever process makes it): one query when unchanged.
    League league(const QString &scheduleType);

    QueryBean scheduleTypes();
    QueryBean teams(const QString &scheduleType);
    QueryBean conferences(const QString &scheduleType);
    QueryBean weeks(const QString &scheduleType);
    QueryBean schedule(const QString &scheduleType);
    QueryBean scores(const QString &scheduleType, int week);

    // Kick-off times travel as the Eastern wall clock the program keeps.
    static QDateTime easternWallClock(const QDateTime &utc);
    static QDateTime utcFromEastern(const QDateTime &wallClock);

private:
    QueryBean games(const QString &scheduleType, int week);
    League readLeague(const QString &scheduleType);

    struct KeptLeague {
        qint64 version = 0;
        League league;
    };
    std::mutex m_keptLock;
    std::map<QString, KeptLeague> m_kept;

    ServiceDb &m_db;
};

} // namespace gv::service
