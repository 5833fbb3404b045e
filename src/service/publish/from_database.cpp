/*
 * Reads one league from a Gridvale SQLite data file through a read-only connection that exists
 * only for the duration of the call. ReadOnlyFile opens the file under a connection name unique to
 * this call. Its select prepares a statement, binds the schedule type to the statement's single
 * placeholder and executes it. Its rows method maps each result row through a converter into a
 * list. readLeagueFromDatabase first confirms that the league exists, then fills conferences,
 * divisions, teams, weeks and games, each in id order. Every failure becomes a std::runtime_error.
 */
#include "service/publish/from_database.h"

#include "service/store/league_rows.h"

#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>
#include <stdexcept>
#include <type_traits>

namespace gv::service {

namespace {

[[noreturn]] void fail(const QString &what)
{
    throw std::runtime_error(what.toStdString());
}

class ReadOnlyFile {
public:
    // A fresh UUID in the connection name keeps concurrent reads from replacing each other's
    // connection in Qt's global connection list.
    explicit ReadOnlyFile(const QString &path)
        : m_name(QStringLiteral("gridvale-publish-") + QUuid::createUuid().toString(QUuid::WithoutBraces))
    {
        // Checking first gives a plain message for a missing path or a folder, rather than a
        // driver error.
        if (!QFileInfo(path).isFile())
            fail(QStringLiteral("There is no Gridvale data file at %1.").arg(path));
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
        db.setDatabaseName(path);
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        if (!db.open())
            fail(QStringLiteral("The data file %1 cannot be opened: %2").arg(path, db.lastError().text()));
    }
    // Qt expects no query to remain on a connection when it is removed. For that reason, rows
    // drops its query before returning, and the description query in readLeagueFromDatabase sits
    // in its own block.
    ~ReadOnlyFile() { QSqlDatabase::removeDatabase(m_name); }

    QSqlQuery select(const QString &sql, const QString &scheduleType)
    {
        // The false argument asks Qt not to open the connection again; the constructor already
        // opened it.
        QSqlQuery q(QSqlDatabase::database(m_name, false));
        // Each result is read once from front to back, so the driver need not keep the rows it has
        // passed.
        q.setForwardOnly(true);
        // A failed prepare means a table or column is missing, so the file is reported as not
        // being a Gridvale file.
        if (!q.prepare(sql))
            fail(QStringLiteral("The data file is not a Gridvale data file: %1").arg(q.lastError().text()));
        q.addBindValue(scheduleType);
        if (!q.exec())
            fail(QStringLiteral("The data file cannot be read: %1").arg(q.lastError().text()));
        return q;
    }

    // What `read` makes of each row of `sql`; the query is gone when this returns.
    template <class Read>
    auto rows(const QString &sql, const QString &scheduleType, Read read)
    {
        // The element type is whatever the converter returns, so this one helper builds the
        // conference, division, team, week and game lists.
        QList<std::invoke_result_t<Read, const QSqlQuery &>> out;
        QSqlQuery q = select(sql, scheduleType);
        while (q.next())
            out << read(q);
        return out;
    }

private:
    QString m_name;
};

} // namespace

League readLeagueFromDatabase(const QString &path, const QString &scheduleType)
{
    ReadOnlyFile file(path);
    League l;
    l.scheduleType = scheduleType;
    {
        QSqlQuery q = file.select(QStringLiteral("SELECT \"Description\" FROM \"SchType\" WHERE \"ScheduleType\" = ?"),
                                  scheduleType);
        // A missing SchType row stops the read before any other table is queried.
        if (!q.next())
            fail(QStringLiteral("The data file has no league %1.").arg(scheduleType));
        l.description = q.value(0).toString();
    }
    l.conferences = file.rows(QStringLiteral("SELECT \"ConferenceID\", \"Conference_Name\" FROM \"Conferen\" "
                                             "WHERE \"ScheduleType\" = ? ORDER BY \"ConferenceID\""),
                              scheduleType, leagueConferenceOf);
    l.divisions = file.rows(QStringLiteral("SELECT \"ConferenceID\", \"DivisionID\", \"Description\" FROM \"Division\" "
                                           "WHERE \"ScheduleType\" = ? ORDER BY \"ConferenceID\", \"DivisionID\""),
                            scheduleType, leagueDivisionOf);
    l.teams = file.rows(QStringLiteral("SELECT \"TeamID\", \"City\", \"Mascott\", \"DivisionID\", \"ConferenceID\", "
                                       "\"Wins\", \"Losses\", \"Ties\", \"PF\", \"PA\" FROM \"Teams\" "
                                       "WHERE \"ScheduleType\" = ? ORDER BY \"TeamID\""),
                        scheduleType, leagueTeamOf);
    l.weeks = file.rows(QStringLiteral("SELECT \"Week\", \"WeekName\", \"PreSeason\", \"TieBreaker\", \"Locked\" "
                                       "FROM \"Weeks\" WHERE \"ScheduleType\" = ? ORDER BY \"Week\""),
                        scheduleType, leagueWeekOf);
    l.games = file.rows(QStringLiteral("SELECT \"Week\", \"Game\", \"DateTime\", \"AwayTeam\", \"HomeTeam\", "
                                       "\"ScoreHomeTeam\", \"ScoreAwayTeam\", \"FavoredTeam\", \"Spread\" "
                                       "FROM \"Schedule\" WHERE \"ScheduleType\" = ? ORDER BY \"Week\", \"Game\""),
                        scheduleType, [](const QSqlQuery &q) {
                            // The program keeps kick-off as the Eastern wall clock.
                            const QString text = q.value(2).toString();
                            // Accepts the kick-off text with a space between date and time, or in
                            // ISO form with a "T" between them.
                            QDateTime wall = QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
                            if (!wall.isValid())
                                wall = QDateTime::fromString(text, Qt::ISODate);
                            return leagueGameOf(q, PublishedStore::utcFromEastern(wall));
                        });
    return l;
}

} // namespace gv::service
