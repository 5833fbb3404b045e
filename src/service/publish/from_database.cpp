#include "service/publish/from_database.h"

#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>
#include <stdexcept>

namespace gv::service {

namespace {

[[noreturn]] void fail(const QString &what)
{
    throw std::runtime_error(what.toStdString());
}

class ReadOnlyFile {
public:
    explicit ReadOnlyFile(const QString &path)
        : m_name(QStringLiteral("gridvale-publish-") + QUuid::createUuid().toString(QUuid::WithoutBraces))
    {
        if (!QFileInfo(path).isFile())
            fail(QStringLiteral("There is no Gridvale data file at %1.").arg(path));
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
        db.setDatabaseName(path);
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        if (!db.open())
            fail(QStringLiteral("The data file %1 cannot be opened: %2").arg(path, db.lastError().text()));
    }
    ~ReadOnlyFile() { QSqlDatabase::removeDatabase(m_name); }

    QSqlQuery select(const QString &sql, const QString &scheduleType)
    {
        QSqlQuery q(QSqlDatabase::database(m_name, false));
        q.setForwardOnly(true);
        if (!q.prepare(sql))
            fail(QStringLiteral("The data file is not a Gridvale data file: %1").arg(q.lastError().text()));
        q.addBindValue(scheduleType);
        if (!q.exec())
            fail(QStringLiteral("The data file cannot be read: %1").arg(q.lastError().text()));
        return q;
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
        if (!q.next())
            fail(QStringLiteral("The data file has no league %1.").arg(scheduleType));
        l.description = q.value(0).toString();
    }
    {
        QSqlQuery q = file.select(QStringLiteral("SELECT \"ConferenceID\", \"Conference_Name\" FROM \"Conferen\" "
                                                 "WHERE \"ScheduleType\" = ? ORDER BY \"ConferenceID\""),
                                  scheduleType);
        while (q.next())
            l.conferences << League::Conference{q.value(0).toString(), q.value(1).toString()};
    }
    {
        QSqlQuery q = file.select(QStringLiteral("SELECT \"ConferenceID\", \"DivisionID\", \"Description\" FROM \"Division\" "
                                                 "WHERE \"ScheduleType\" = ? ORDER BY \"ConferenceID\", \"DivisionID\""),
                                  scheduleType);
        while (q.next())
            l.divisions << League::Division{q.value(0).toString(), q.value(1).toString(), q.value(2).toString()};
    }
    {
        QSqlQuery q = file.select(QStringLiteral("SELECT \"TeamID\", \"City\", \"Mascott\", \"DivisionID\", \"ConferenceID\", "
                                                 "\"Wins\", \"Losses\", \"Ties\", \"PF\", \"PA\" FROM \"Teams\" "
                                                 "WHERE \"ScheduleType\" = ? ORDER BY \"TeamID\""),
                                  scheduleType);
        while (q.next())
            l.teams << League::Team{q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                                    q.value(3).toString(), q.value(4).toString(), q.value(5).toInt(),
                                    q.value(6).toInt(), q.value(7).toInt(), q.value(8).toInt(), q.value(9).toInt()};
    }
    {
        QSqlQuery q = file.select(QStringLiteral("SELECT \"Week\", \"WeekName\", \"PreSeason\", \"TieBreaker\", \"Locked\" "
                                                 "FROM \"Weeks\" WHERE \"ScheduleType\" = ? ORDER BY \"Week\""),
                                  scheduleType);
        while (q.next())
            l.weeks << League::Week{q.value(0).toInt(), q.value(1).toString(), q.value(2).toInt() != 0,
                                    q.value(3).toInt(), q.value(4).toInt() != 0};
    }
    {
        QSqlQuery q = file.select(QStringLiteral("SELECT \"Week\", \"Game\", \"DateTime\", \"AwayTeam\", \"HomeTeam\", "
                                                 "\"ScoreHomeTeam\", \"ScoreAwayTeam\", \"FavoredTeam\", \"Spread\" "
                                                 "FROM \"Schedule\" WHERE \"ScheduleType\" = ? ORDER BY \"Week\", \"Game\""),
                                  scheduleType);
        while (q.next()) {
            League::Game g;
            g.week = q.value(0).toInt();
            g.game = q.value(1).toInt();
            // The program keeps kick-off as the Eastern wall clock.
            const QString text = q.value(2).toString();
            QDateTime wall = QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
            if (!wall.isValid())
                wall = QDateTime::fromString(text, Qt::ISODate);
            g.kickoff = PublishedStore::utcFromEastern(wall);
            g.awayTeam = q.value(3).toString();
            g.homeTeam = q.value(4).toString();
            g.scoreHome = q.value(5).toInt();
            g.scoreAway = q.value(6).toInt();
            g.favoredTeam = q.value(7).toString();
            g.spread = q.value(8).toDouble();
            l.games << g;
        }
    }
    return l;
}

} // namespace gv::service
