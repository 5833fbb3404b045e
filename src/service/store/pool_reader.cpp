/*
 * Reads an account's pools, memberships, players, picks, data versions and web pick history from
 * ServiceDb, each query filtered by admin_id. Pool columns come from one shared list and are
 * decoded by poolOf(), member columns by memberOf(). Both templates take either a live QSqlQuery
 * or a Row over a list from ServiceDb::rows(). Combined queries put the twelve pool columns first,
 * so the member part starts at index 12. Player rows flagged removed are left out of member and
 * player reads, but poolsOf() and history() do not check that flag.
 */
#include "service/store/pool_reader.h"

#include "service/store/service_db.h"

#include <QSqlQuery>
#include <algorithm>

namespace gv::service {

namespace {

// Twelve columns, indexes 0 to 11, in the order poolOf() reads them. Every query that appends
// member or session columns relies on this count.
const QString kPoolColumns = QStringLiteral(
    "pools.admin_id, pools.pool_id, pools.schedule_type, pools.title, pools.fee, pools.time_zone, pools.use_spreads, "
    "pools.use_tie_breaker, pools.closest_without_going_over, pools.combined_score_margin, "
    "pools.spread_ties_go_to_correct_pick, pools.sent_at");

// A row of a query or of ServiceDb::rows(): value(i) and isNull(i).
struct Row {
    // Holds a reference, so a Row must not outlive the list it wraps. QList::value(i) gives a null
    // QVariant past the end, so a short row reads as nulls.
    const QVariantList &values;
    QVariant value(int i) const { return values.value(i); }
    bool isNull(int i) const { return values.value(i).isNull(); }
};

template <typename R>
PoolRecord poolOf(const R &q)
{
    PoolRecord p;
    p.adminId = q.value(0).toString();
    p.poolId = q.value(1).toLongLong();
    p.scheduleType = q.value(2).toString();
    p.title = q.value(3).toString();
    p.fee = q.value(4).toDouble();
    p.timeZone = q.value(5).toString();
    // Flags are stored as integers; any nonzero value reads as true.
    p.useSpreads = q.value(6).toInt() != 0;
    p.useTieBreaker = q.value(7).toInt() != 0;
    p.closestWithoutGoingOver = q.value(8).toInt() != 0;
    p.combinedScoreMargin = q.value(9).toString();
    p.spreadTiesGoToCorrectPick = q.value(10).toInt() != 0;
    p.sentAt = q.value(11).toString();
    return p;
}

template <typename R>
MemberRecord memberOf(const R &q)
{
    // A null email becomes an empty string; a present one is trimmed.
    return MemberRecord{q.value(0).toLongLong(), q.value(1).toString(), q.value(2).toInt() != 0,
                        q.isNull(3) ? QString() : q.value(3).toString().trimmed()};
}

} // namespace

std::optional<PoolRecord> PoolReader::pool(const QString &adminId, qlonglong poolId)
{
    // The statement text is built once, on the first call.
    static const QString sql = QStringLiteral("SELECT %1 FROM pools WHERE admin_id = ? AND pool_id = ?").arg(kPoolColumns);
    const QList<QVariantList> rows = m_db.rows(sql, {adminId, poolId});
    if (rows.isEmpty())
        return std::nullopt;
    return poolOf(Row{rows.first()});
}

QList<PoolRecord> PoolReader::poolsOf(const QString &adminId, qlonglong playerId)
{
    QList<PoolRecord> out;
    // Membership alone decides here; the player's removed flag is not checked.
    QSqlQuery q = m_db.exec(QStringLiteral("SELECT %1 FROM pools JOIN pool_players pp ON pp.admin_id = pools.admin_id "
                                           "AND pp.pool_id = pools.pool_id WHERE pools.admin_id = ? AND pp.player_id = ? "
                                           "ORDER BY pools.pool_id")
                                .arg(kPoolColumns),
                            {adminId, playerId});
    while (q.next())
        out << poolOf(q);
    return out;
}

QList<MemberRecord> PoolReader::members(const QString &adminId, qlonglong poolId)
{
    QList<MemberRecord> out;
    QSqlQuery q = m_db.exec(QStringLiteral("SELECT p.player_id, p.alias, p.inactive, p.email FROM players p JOIN "
                                           "pool_players pp ON pp.admin_id = p.admin_id AND pp.player_id = p.player_id "
                                           "WHERE p.admin_id = ? AND pp.pool_id = ? AND p.removed = 0"),
                            {adminId, poolId});
    while (q.next())
        out << memberOf(q);
    // Code point order, whatever the database's collation.
    std::stable_sort(out.begin(), out.end(), [](const MemberRecord &a, const MemberRecord &b) {
        // Ties on alias fall back to player_id, so two players with the same alias keep a fixed
        // order.
        return a.alias < b.alias || (a.alias == b.alias && a.playerId < b.playerId);
    });
    return out;
}

bool PoolReader::isMember(const QString &adminId, qlonglong poolId, qlonglong playerId)
{
    // Only a player whose row is not removed counts as a member.
    return !m_db.rows(QStringLiteral("SELECT 1 FROM pool_players pp JOIN players p ON p.admin_id = pp.admin_id "
                                     "AND p.player_id = pp.player_id AND p.removed = 0 WHERE pp.admin_id = ? "
                                     "AND pp.pool_id = ? AND pp.player_id = ?"),
                      {adminId, poolId, playerId})
                .isEmpty();
}

std::optional<std::pair<PoolRecord, MemberRecord>> PoolReader::poolOfMember(const QString &adminId, qlonglong poolId,
                                                                             qlonglong playerId)
{
    static const QString sql =
        QStringLiteral("SELECT %1, p.player_id, p.alias, p.inactive, p.email FROM pool_players pp JOIN players p "
                       "ON p.admin_id = pp.admin_id AND p.player_id = pp.player_id AND p.removed = 0 JOIN pools "
                       "ON pools.admin_id = pp.admin_id AND pools.pool_id = pp.pool_id WHERE pp.admin_id = ? "
                       "AND pp.pool_id = ? AND pp.player_id = ?")
            .arg(kPoolColumns);
    const QList<QVariantList> rows = m_db.rows(sql, {adminId, poolId, playerId});
    if (rows.isEmpty())
        return std::nullopt;
    const QVariantList &row = rows.first();
    // Columns 12 to 15 are the member's, so mid(12) lets memberOf() read them from index 0.
    return std::pair{poolOf(Row{row}), memberOf(Row{row.mid(12)})};
}

PoolReader::SessionPool PoolReader::sessionPool(const QString &tokenDigest, const QString &adminId, qlonglong poolId)
{
    // The pool's columns are null when the session's player is not in it
    // (or is of another account).
    static const QString sql =
        QStringLiteral("SELECT %1, p.player_id, p.alias, p.inactive, p.email, s.admin_id, s.player_id, pools.pool_id "
                       "FROM sessions s JOIN players p ON p.admin_id = s.admin_id AND p.player_id = s.player_id "
                       "AND p.removed = 0 LEFT JOIN pool_players pp ON pp.admin_id = s.admin_id AND pp.admin_id = ? "
                       "AND pp.pool_id = ? AND pp.player_id = s.player_id LEFT JOIN pools ON pools.admin_id = "
                       "pp.admin_id AND pools.pool_id = pp.pool_id WHERE s.token_hash = ? AND s.expires_at > ? "
                       "AND s.kind = 'player'")
            .arg(kPoolColumns);
    // Binding follows the placeholders: the requested account and pool inside the joins first,
    // then the token digest, then the current time, which expires_at must exceed.
    const QList<QVariantList> rows = m_db.rows(sql, {adminId, poolId, tokenDigest, utcNow()});
    SessionPool out;
    if (rows.isEmpty())
        return out;
    // Only the first row is used.
    const QVariantList &row = rows.first();
    // Columns 16 and 17 are the session's own account and player, filled whenever a live session
    // was found. Column 18 is pools.pool_id, null when the left joins found no membership, for
    // example when the session's account differs from adminId.
    out.adminId = row.value(16).toString();
    out.playerId = row.value(17).toLongLong();
    if (!row.value(18).isNull() && out.adminId == adminId)
        out.member = std::pair{poolOf(Row{row}), memberOf(Row{row.mid(12)})};
    return out;
}

std::optional<MemberRecord> PoolReader::player(const QString &adminId, qlonglong playerId)
{
    const QList<QVariantList> rows = m_db.rows(
        QStringLiteral("SELECT player_id, alias, inactive, email FROM players WHERE admin_id = ? AND player_id = ? "
                       "AND removed = 0"),
        {adminId, playerId});
    if (rows.isEmpty())
        return std::nullopt;
    return memberOf(Row{rows.first()});
}

QHash<int, QString> PoolReader::weekPicks(const QString &adminId, const QString &scheduleType, qlonglong playerId,
                                          int week)
{
    QHash<int, QString> out;
    const QList<QVariantList> rows = m_db.rows(QStringLiteral("SELECT game, pick_team FROM picks WHERE admin_id = ? AND "
                                                              "schedule_type = ? AND player_id = ? AND week = ?"),
                                               {adminId, scheduleType, playerId, week});
    // Should a game appear twice, the last row read would win.
    for (const QVariantList &row : rows)
        out.insert(row.value(0).toInt(), row.value(1).toString());
    return out;
}

void PoolReader::visitPicks(const QString &adminId, const QString &scheduleType,
                            const std::function<void(qlonglong, int, int, const QString &)> &visit)
{
    QSqlQuery q = m_db.exec(QStringLiteral("SELECT player_id, week, game, pick_team FROM picks WHERE admin_id = ? "
                                           "AND schedule_type = ?"),
                            {adminId, scheduleType});
    // Each row is passed on as the query steps, so no list of all picks is built.
    while (q.next())
        visit(q.value(0).toLongLong(), q.value(1).toInt(), q.value(2).toInt(), q.value(3).toString());
}

qint64 PoolReader::dataVersion(const QString &adminId, const QString &scheduleType)
{
    // Each scope summed on its own: one walk of the key each, where an OR of
    // the two made SQLite gather the rows in a table of its own first.
    const QList<QVariantList> rows = m_db.rows(QStringLiteral("SELECT (SELECT COALESCE(SUM(version), 0) FROM "
                                                              "data_versions WHERE scope = ?) + (SELECT "
                                                              "COALESCE(SUM(version), 0) FROM data_versions WHERE "
                                                              "scope = ?)"),
                                               {QStringLiteral("a:") + adminId, QStringLiteral("s:") + scheduleType});
    // Example: versions 3 and 4 under "a:" plus the account, and 5 under "s:" plus the schedule
    // type, give 12. A scope with no rows adds 0 through COALESCE.
    return rows.isEmpty() ? 0 : rows.first().value(0).toLongLong();
}

QList<HistoryRecord> PoolReader::history(const QString &adminId, int limit)
{
    QList<HistoryRecord> out;
    // The left join keeps changes whose player row is gone. Removed players still have a row, so
    // their alias still shows. h.id orders changes made at the same time.
    QSqlQuery q = m_db.exec(QStringLiteral("SELECT h.at, h.address, h.schedule_type, h.player_id, p.alias, h.week, "
                                           "h.game, h.old_team, h.new_team FROM pick_history h LEFT JOIN players p "
                                           "ON p.admin_id = h.admin_id AND p.player_id = h.player_id "
                                           "WHERE h.admin_id = ? AND h.source = 'web' ORDER BY h.at DESC, h.id DESC "
                                           "LIMIT ?"),
                            {adminId, limit});
    while (q.next())
        out << HistoryRecord{q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                             q.value(3).toLongLong(), q.isNull(4) ? QString() : q.value(4).toString(), q.value(5).toInt(),
                             q.value(6).toInt(), q.value(7).toString(), q.value(8).toString()};
    return out;
}

} // namespace gv::service
