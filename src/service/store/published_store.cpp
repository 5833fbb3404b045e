/*
 * Publishes the league data each schedule type shares. replaceLeague rewrites a type's
 * conferences, divisions, teams, weeks and games in one transaction. The readers answer these rows
 * either as a League value or as QueryBean tables whose columns are named as the program's tables
 * name them. league() keeps the last League read for each schedule type and reuses it while the
 * summed data_versions for that type are not higher than the kept one. Kickoffs are stored as UTC
 * ISO text and handed to the program as Eastern wall-clock times with no zone; utcFromEastern goes
 * back the other way.
 */
#include "service/store/published_store.h"

#include "service/store/league_rows.h"
#include "service/store/query_beans.h"
#include "service/store/service_db.h"

#include <QSqlQuery>
#include <functional>
#include <QTimeZone>

namespace gv::service {

namespace {

// Built once on first use and shared by every conversion; C++ makes the initialisation of a
// function-local static thread-safe.
const QTimeZone &eastern()
{
    static const QTimeZone zone(QByteArrayLiteral("America/New_York"));
    return zone;
}

} // namespace

QDateTime PublishedStore::easternWallClock(const QDateTime &utc)
{
    // An invalid input returns an invalid QDateTime, so callers can pass an absent kickoff
    // straight through.
    if (!utc.isValid())
        return {};
    // The zone rules pick the offset for that instant: 17:00 UTC reads 13:00 under daylight time
    // (UTC-4) and 12:00 under standard time (UTC-5).
    const QDateTime e = utc.toTimeZone(eastern());
    // A wall clock without a zone: the program's reader takes it as written.
    return QDateTime(e.date(), e.time(), Qt::LocalTime);
}

QDateTime PublishedStore::utcFromEastern(const QDateTime &wallClock)
{
    if (!wallClock.isValid())
        return {};
    // The date and time are taken as Eastern, whatever zone the input carries, and then moved to
    // UTC, so 13:00 under daylight time gives 17:00 UTC.
    return QDateTime(wallClock.date(), wallClock.time(), eastern()).toUTC();
}

void PublishedStore::replaceLeague(const League &l)
{
    // The deletes run first and only for this schedule_type, so rows the new league no longer has
    // disappear and other leagues are left untouched; all of this runs inside one transaction
    // callback.
    m_db.transaction([&] {
        for (const char *table : {"conferences", "divisions", "teams", "weeks", "games", "schedule_types"})
            m_db.exec(QStringLiteral("DELETE FROM %1 WHERE schedule_type = ?").arg(QLatin1String(table)), {l.scheduleType});
        m_db.exec(QStringLiteral("INSERT INTO schedule_types (schedule_type, description) VALUES (?, ?)"),
                  {l.scheduleType, l.description});
        for (const auto &c : l.conferences)
            m_db.exec(QStringLiteral("INSERT INTO conferences (schedule_type, conference_id, name) VALUES (?, ?, ?)"),
                      {l.scheduleType, c.id, c.name});
        for (const auto &d : l.divisions)
            m_db.exec(QStringLiteral("INSERT INTO divisions (schedule_type, conference_id, division_id, description) "
                                     "VALUES (?, ?, ?, ?)"),
                      {l.scheduleType, d.conferenceId, d.id, d.description});
        for (const auto &t : l.teams)
            m_db.exec(QStringLiteral("INSERT INTO teams (schedule_type, team_id, city, mascott, division_id, "
                                     "conference_id, wins, losses, ties, pf, pa) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                      {l.scheduleType, t.id, t.city, t.mascott, t.divisionId, t.conferenceId, t.wins, t.losses, t.ties,
                       t.pf, t.pa});
        // Both flags go in as the integers 0 or 1; weeks() reads them back as Flag cells.
        for (const auto &w : l.weeks)
            m_db.exec(QStringLiteral("INSERT INTO weeks (schedule_type, week, week_name, pre_season, tie_breaker, locked) "
                                     "VALUES (?, ?, ?, ?, ?, ?)"),
                      {l.scheduleType, w.week, w.name, int(w.preSeason), w.tieBreaker, int(w.locked)});
        // A kickoff is kept as UTC ISO-8601 text. A game without a valid kickoff gets a null
        // string, which readLeague and games() parse back into an invalid QDateTime.
        for (const auto &g : l.games)
            m_db.exec(QStringLiteral("INSERT INTO games (schedule_type, week, game, kickoff, away_team, home_team, "
                                     "score_home, score_away, favored_team, spread) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                      {l.scheduleType, g.week, g.game,
                       g.kickoff.isValid() ? g.kickoff.toUTC().toString(Qt::ISODate) : QString(), g.awayTeam,
                       g.homeTeam, g.scoreHome, g.scoreAway, g.favoredTeam, g.spread});
    });
}

League PublishedStore::league(const QString &scheduleType)
{
    // Read before the rows it versions: a write after it only makes what is
    // kept newer than its version says.
    // A kept statement: every page asks this, and preparing it cost more
    // than running it.
    const QList<QVariantList> v = m_db.rows(
        QStringLiteral("SELECT COALESCE(SUM(version), 0) FROM data_versions WHERE scope = ?"),
        {QStringLiteral("s:") + scheduleType});
    // An empty result counts as version 0.
    const qint64 version = v.isEmpty() ? 0 : v.first().value(0).toLongLong();
    {
        // The lock covers only the map lookup. readLeague below runs unlocked, so two threads can
        // read the same league at the same time, but neither holds the lock during the database
        // work.
        std::lock_guard lock(m_keptLock);
        const auto kept = m_kept.find(scheduleType);
        // A kept league whose version is equal or higher is returned by value. A stale one falls
        // through and is read again.
        if (kept != m_kept.end() && kept->second.version >= version)
            return kept->second.league;
    }
    League l = readLeague(scheduleType);
    std::lock_guard lock(m_keptLock);
    KeptLeague &kept = m_kept[scheduleType];
    // Another thread may have stored a newer league while this one was reading. If that thread
    // stored version 7 and this read saw 6, the newer entry stays, and this caller still gets the
    // league it read.
    if (kept.version <= version)
        kept = KeptLeague{version, l};
    return l;
}

League PublishedStore::readLeague(const QString &scheduleType)
{
    League l;
    l.scheduleType = scheduleType;
    // Each query is read to its end and gone before the next runs: on
    // PostgreSQL the rows of a query come one by one, and a query replaced
    // while open loses the rows of the next.
    const auto rows = [&](const QString &sql, const std::function<void(const QSqlQuery &)> &row) {
        // Every statement passed in binds the schedule type as its only parameter, so each one
        // must have exactly one placeholder.
        QSqlQuery q = m_db.exec(sql, {scheduleType});
        while (q.next())
            row(q);
    };
    rows(QStringLiteral("SELECT description FROM schedule_types WHERE schedule_type = ?"),
         [&](const QSqlQuery &q) { l.description = q.value(0).toString(); });
    rows(QStringLiteral("SELECT conference_id, name FROM conferences WHERE schedule_type = ? ORDER BY conference_id"),
         [&](const QSqlQuery &q) { l.conferences.append(leagueConferenceOf(q)); });
    rows(QStringLiteral("SELECT conference_id, division_id, description FROM divisions WHERE schedule_type = ? "
                        "ORDER BY conference_id, division_id"),
         [&](const QSqlQuery &q) { l.divisions.append(leagueDivisionOf(q)); });
    rows(QStringLiteral("SELECT team_id, city, mascott, division_id, conference_id, wins, losses, ties, pf, pa "
                        "FROM teams WHERE schedule_type = ? ORDER BY team_id"),
         [&](const QSqlQuery &q) { l.teams.append(leagueTeamOf(q)); });
    rows(QStringLiteral("SELECT week, week_name, pre_season, tie_breaker, locked FROM weeks "
                        "WHERE schedule_type = ? ORDER BY week"),
         [&](const QSqlQuery &q) { l.weeks.append(leagueWeekOf(q)); });
    rows(QStringLiteral("SELECT week, game, kickoff, away_team, home_team, score_home, score_away, favored_team, "
                        "spread FROM games WHERE schedule_type = ? ORDER BY week, game"),
         [&](const QSqlQuery &q) {
             // Column 2 is the kickoff text; empty or unparsable text becomes an invalid
             // QDateTime, which leagueGameOf receives as it is.
             l.games.append(leagueGameOf(q, QDateTime::fromString(q.value(2).toString(), Qt::ISODate)));
         });
    return l;
}

QueryBean PublishedStore::scheduleTypes()
{
    // Lists every schedule type in the table, ordered by key, with no filter.
    QSqlQuery q = m_db.exec(QStringLiteral("SELECT schedule_type, description FROM schedule_types ORDER BY schedule_type"));
    return queryBean(q, {QStringLiteral("ScheduleType"), QStringLiteral("Description")},
                     {BeanCell::Text, BeanCell::Text});
}

QueryBean PublishedStore::teams(const QString &scheduleType)
{
    QSqlQuery q = m_db.exec(QStringLiteral("SELECT schedule_type, team_id, city, mascott, division_id, conference_id, "
                                           "wins, losses, ties, pf, pa FROM teams WHERE schedule_type = ? ORDER BY team_id"),
                            {scheduleType});
    using C = BeanCell;
    // The names and cell kinds pair up by position with the SELECT columns. A column added to one
    // list must be added to the other two at the same place.
    return queryBean(q,
                     {QStringLiteral("ScheduleType"), QStringLiteral("TeamID"), QStringLiteral("City"),
                      QStringLiteral("Mascott"), QStringLiteral("DivisionID"), QStringLiteral("ConferenceID"),
                      QStringLiteral("Wins"), QStringLiteral("Losses"), QStringLiteral("Ties"), QStringLiteral("PF"),
                      QStringLiteral("PA")},
                     {C::Text, C::Text, C::Text, C::Text, C::Text, C::Text, C::Integer, C::Integer, C::Integer,
                      C::Integer, C::Integer});
}

QueryBean PublishedStore::conferences(const QString &scheduleType)
{
    QSqlQuery q = m_db.exec(QStringLiteral("SELECT schedule_type, conference_id, name FROM conferences "
                                           "WHERE schedule_type = ? ORDER BY conference_id"),
                            {scheduleType});
    return queryBean(q, {QStringLiteral("ScheduleType"), QStringLiteral("ConferenceID"), QStringLiteral("Conference_Name")},
                     {BeanCell::Text, BeanCell::Text, BeanCell::Text});
}

QueryBean PublishedStore::weeks(const QString &scheduleType)
{
    QSqlQuery q = m_db.exec(QStringLiteral("SELECT schedule_type, week, week_name, pre_season, tie_breaker, locked "
                                           "FROM weeks WHERE schedule_type = ? ORDER BY week"),
                            {scheduleType});
    using C = BeanCell;
    // PreSeason and Locked are answered as flags built from the 0 or 1 integers that replaceLeague
    // writes.
    return queryBean(q,
                     {QStringLiteral("ScheduleType"), QStringLiteral("Week"), QStringLiteral("WeekName"),
                      QStringLiteral("PreSeason"), QStringLiteral("TieBreaker"), QStringLiteral("Locked")},
                     {C::Text, C::Integer, C::Text, C::Flag, C::Integer, C::Flag});
}

QueryBean PublishedStore::games(const QString &scheduleType, int week)
{
    // Built by hand rather than through queryBean, because each kickoff must first become an
    // Eastern wall clock.
    QueryBean b;
    b.columnList = {QStringLiteral("ScheduleType"), QStringLiteral("Week"),          QStringLiteral("Game"),
                    QStringLiteral("DateTime"),     QStringLiteral("AwayTeam"),      QStringLiteral("HomeTeam"),
                    QStringLiteral("ScoreHomeTeam"), QStringLiteral("ScoreAwayTeam"), QStringLiteral("FavoredTeam"),
                    QStringLiteral("Spread")};
    QString sql = QStringLiteral("SELECT schedule_type, week, game, kickoff, away_team, home_team, score_home, "
                                 "score_away, favored_team, spread FROM games WHERE schedule_type = ?");
    QVariantList values{scheduleType};
    // A negative week leaves out the filter and answers every week; 0 or more selects that single
    // week.
    if (week >= 0) {
        sql += QStringLiteral(" AND week = ?");
        values << week;
    }
    sql += QStringLiteral(" ORDER BY week, game");
    QSqlQuery q = m_db.exec(sql, values);
    while (q.next()) {
        // A null or empty kickoff parses as invalid and becomes a null cell instead of a time.
        const QDateTime utc = QDateTime::fromString(q.value(3).toString(), Qt::ISODate);
        b.data << QVariantList{q.value(0).toString(),
                               q.value(1).toLongLong(),
                               q.value(2).toLongLong(),
                               utc.isValid() ? QVariant(easternWallClock(utc)) : QVariant(),
                               q.value(4).toString(),
                               q.value(5).toString(),
                               q.value(6).toLongLong(),
                               q.value(7).toLongLong(),
                               q.value(8).toString(),
                               q.value(9).toDouble()};
    }
    return b;
}

QueryBean PublishedStore::schedule(const QString &scheduleType)
{
    // -1 takes the whole season through the unfiltered branch of games().
    return games(scheduleType, -1);
}

QueryBean PublishedStore::scores(const QString &scheduleType, int week)
{
    // A negative week is clamped to 0, so scores never answers every week: scores(type, -2)
    // returns only week 0's games.
    return games(scheduleType, week < 0 ? 0 : week);
}

} // namespace gv::service
