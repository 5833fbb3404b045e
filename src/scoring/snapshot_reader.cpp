#include "scoring/snapshot_reader.h"

#include "data/data_module.h"
#include "data/schema.h"
#include "engine/index_sql.h"

#include <algorithm>
#include <sqlite3.h>

namespace gv {

namespace {

// Rows reserved ahead at most: beyond this the list grows as it goes.
constexpr qint64 kMostPicksReserved = qint64(1) << 24;

// Whether a column of this declared type stores every value as text (or a
// blob, or null): the type names text, as SQLite decides a column's affinity.
bool declaresText(const char *declared)
{
    if (!declared)
        return false;
    const QByteArray type = QByteArray(declared).toUpper();
    if (type.contains("INT"))
        return false; // integer affinity comes first
    return type.contains("CHAR") || type.contains("CLOB") || type.contains("TEXT");
}

// Whether a stored week passes "Week >= first AND Week <= last" as SQLite
// decides it: numbers by value; text and blobs sort after every number, so
// they fail the upper bound; null fails both.
bool weekInScope(sqlite3_value *week, const PickScope &scope)
{
    switch (sqlite3_value_type(week)) {
    case SQLITE_INTEGER: {
        const sqlite3_int64 w = sqlite3_value_int64(week);
        return w >= scope.firstWeek && w <= scope.lastWeek;
    }
    case SQLITE_FLOAT: {
        const double w = sqlite3_value_double(week);
        return w >= double(scope.firstWeek) && w <= double(scope.lastWeek);
    }
    default:
        return false;
    }
}

} // namespace

ScoringData ReadScoringData(DataModule &dm, const PickScope &scope)
{
    ScoringData data;
    data.rules = PoolRules::current(dm);
    const QString &scheduleType = data.rules.scheduleType;

    Statement weeks = dm.db.prepare(QStringLiteral(
        "SELECT \"Week\", \"TieBreaker\", \"PreSeason\" FROM \"Weeks\" WHERE \"ScheduleType\" = ? ORDER BY rowid"));
    weeks.bind(1, scheduleType);
    while (weeks.step())
        data.weeks.push_back({int(weeks.columnInt64(0)), int(weeks.columnInt64(1)), weeks.columnInt64(2) != 0});

    Statement games = dm.db.prepare(QStringLiteral(
        "SELECT \"Week\", \"Game\", \"HomeTeam\", \"AwayTeam\", \"ScoreHomeTeam\", \"ScoreAwayTeam\", "
        "\"FavoredTeam\", \"Spread\" FROM \"Schedule\" WHERE \"ScheduleType\" = ? ORDER BY rowid"));
    games.bind(1, scheduleType);
    while (games.step()) {
        ScheduledGame g;
        g.week = int(games.columnInt64(0));
        g.game = int(games.columnInt64(1));
        g.homeTeam = games.column(2).toString();
        g.awayTeam = games.column(3).toString();
        g.scoreHome = int(games.columnInt64(4));
        g.scoreAway = int(games.columnInt64(5));
        g.favoredTeam = games.column(6).toString();
        g.spread = games.column(7).toDouble();
        data.games.push_back(std::move(g));
    }

    if (scope.firstWeek > scope.lastWeek)
        return data;
    // Many weeks of many players: one pass over every pick of the schedule
    // type; a pool's members are told apart here rather than looked up by
    // SQLite for every row. Through the index that holds the picks' columns
    // in key order when the file has it (a smaller read than the table, and
    // each player's picks come together); else in storage order, which walks
    // the table once instead of visiting it through the key (the snapshot
    // brings each player's picks together). One week, or one player: by the key.
    const bool manyPlayers = scope.playerId == 0 && scope.firstWeek != scope.lastWeek;
    const bool throughReadIndex =
        manyPlayers && hasIndex(dm.db.handle(), QString::fromLatin1(kPicksReadIndexInFile));
    const bool storageOrder = manyPlayers && !throughReadIndex;
    std::vector<int> members; // sorted, when only a pool's members count
    if (manyPlayers && scope.poolId != 0) {
        Statement pool = dm.db.prepare(
            QStringLiteral("SELECT \"Player_ID\" FROM \"PoolPlayers\" WHERE \"Pool_ID\" = ? ORDER BY \"Player_ID\""));
        pool.bind(1, scope.poolId);
        while (pool.step())
            members.push_back(int(pool.columnInt64(0)));
    }
    QString sql;
    if (throughReadIndex) {
        // The weeks are told apart below, as each row's week is read anyway:
        // SQLite would read that column twice more per row to test it.
        sql = QStringLiteral("SELECT \"Player_ID\", \"Week\", \"Game\", \"PickTeam\" FROM \"Picks\" INDEXED BY \"%1\" "
                             "WHERE \"ScheduleType\" = ? ORDER BY \"Player_ID\", \"Week\", \"Game\"")
                  .arg(QString::fromLatin1(kPicksReadIndexInFile));
    } else if (storageOrder) {
        sql = QStringLiteral("SELECT \"Player_ID\", \"Week\", \"Game\", \"PickTeam\" FROM \"Picks\" NOT INDEXED "
                             "WHERE \"ScheduleType\" = ? AND \"Week\" >= ? AND \"Week\" <= ? ORDER BY rowid");
    } else {
        sql = QStringLiteral("SELECT \"Player_ID\", \"Week\", \"Game\", \"PickTeam\" FROM \"Picks\" "
                             "WHERE \"ScheduleType\" = ? AND \"Week\" >= ? AND \"Week\" <= ?");
        if (scope.playerId != 0)
            sql += QStringLiteral(" AND \"Player_ID\" = ?");
        else if (scope.poolId != 0)
            sql += QStringLiteral(
                " AND \"Player_ID\" IN (SELECT \"Player_ID\" FROM \"PoolPlayers\" WHERE \"Pool_ID\" = ?)");
        sql += QStringLiteral(" ORDER BY \"Player_ID\", \"Week\", \"Game\", rowid");
    }
    Statement picks = dm.db.prepare(sql);
    picks.bind(1, scheduleType);
    if (!throughReadIndex) {
        picks.bind(2, scope.firstWeek);
        picks.bind(3, scope.lastWeek);
    }
    if (!manyPlayers && scope.playerId != 0)
        picks.bind(4, scope.playerId);
    else if (!manyPlayers && scope.poolId != 0)
        picks.bind(4, scope.poolId);
    const bool onlyMembers = manyPlayers && scope.poolId != 0;
    bool seenOne = false;
    int lastPlayer = 0;
    bool lastIsMember = false;

    // Millions of rows for a large pool: the team is read as the store's own
    // UTF-8 and coded without a string per pick.
    sqlite3_stmt *row = picks.handle();
    // A column declared as text holds only text, blobs (their bytes) and
    // nulls (""), which its UTF-8 gives as they are; any other value is read
    // as the store's value would be.
    const bool textColumn = declaresText(sqlite3_column_decltype(row, 3));
    if (manyPlayers) {
        // The largest row number bounds the rows of a walk through the
        // table: room for them all at once instead of growing (and copying)
        // the list a dozen times over millions of picks.
        Statement last = dm.db.prepare(QStringLiteral("SELECT max(rowid) FROM \"Picks\""));
        if (last.step()) {
            const qint64 rows = last.columnInt64(0);
            if (rows > 0 && rows <= kMostPicksReserved) {
                data.picks = TakePickList(size_t(rows));
                data.picksFromTakenList = true;
            }
        }
    }
    while (picks.step()) {
        // Each value is fetched once and read from there: a fetch through the
        // statement costs more than reading the value it hands over, and this
        // runs for every pick. The statement is used by this thread alone.
        sqlite3_value *const weekValue = sqlite3_column_value(row, 1);
        if (throughReadIndex && !weekInScope(weekValue, scope))
            continue;
        const int playerId = int(sqlite3_value_int64(sqlite3_column_value(row, 0)));
        if (onlyMembers) {
            if (!seenOne || playerId != lastPlayer) {
                seenOne = true;
                lastPlayer = playerId;
                lastIsMember = std::binary_search(members.begin(), members.end(), playerId);
            }
            if (!lastIsMember)
                continue;
        }
        const int week = int(sqlite3_value_int64(weekValue));
        const int game = int(sqlite3_value_int64(sqlite3_column_value(row, 2)));
        sqlite3_value *const team = sqlite3_column_value(row, 3);
        int text = 0;
        if (textColumn || sqlite3_value_type(team) == SQLITE_TEXT) {
            const auto *utf8 = reinterpret_cast<const char *>(sqlite3_value_text(team));
            text = data.texts.codeOfUtf8(utf8, sqlite3_value_bytes(team));
        } else {
            text = data.texts.code(picks.column(3).toString());
        }
        data.addCodedPick(playerId, week, game, text);
    }
    return data;
}

ScoringSnapshot ReadScoringSnapshot(DataModule &dm, const PickScope &scope)
{
    return ScoringSnapshot(ReadScoringData(dm, scope));
}

} // namespace gv
