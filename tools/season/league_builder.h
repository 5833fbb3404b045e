#pragma once

#include <QDateTime>
#include <QString>
#include <QVariantMap>

namespace gv {

class Database;

// Seeds schedule types, teams, weeks, games, pools, players and picks in a few
// lines, straight into the tables (one statement per row, normalised like a post).
class LeagueBuilder {
public:
    explicit LeagueBuilder(Database &db);

    LeagueBuilder &scheduleType(const QString &type, const QString &description);
    LeagueBuilder &conference(const QString &type, const QString &id, const QString &name);
    LeagueBuilder &division(const QString &type, const QString &conference, const QString &id,
                            const QString &description);
    LeagueBuilder &team(const QString &type, const QString &id, const QString &city, const QString &mascot,
                        const QString &division = QString(), const QString &conference = QString());
    LeagueBuilder &week(const QString &type, int week, const QString &name, bool preseason = false,
                        int tieBreaker = 0, bool locked = false);
    LeagueBuilder &game(const QString &type, int week, int game, const QString &away, const QString &home,
                        const QDateTime &when = QDateTime(), int scoreAway = 0, int scoreHome = 0,
                        const QString &favored = QString(), double spread = 0);
    LeagueBuilder &pick(const QString &type, int player, int week, int game, const QString &team,
                        int confidence = 0);
    LeagueBuilder &tieBreakerPick(const QString &type, int player, int week, int points);
    LeagueBuilder &member(int poolId, int playerId);

    // Returns the new key. `fields` overrides the pool's defaults.
    int pool(const QString &title, const QString &type = QStringLiteral("NFL"), const QVariantMap &fields = {});
    int player(const QString &alias, const QString &lastName = QString(), const QString &firstName = QString(),
               const QVariantMap &fields = {});

    // Any row of any table.
    qint64 insert(const QString &table, const QVariantMap &fields);

private:
    Database &m_db;
};

} // namespace gv
