#pragma once

#include "service/store/pool_store.h"

#include <QHash>
#include <QList>
#include <QString>
#include <functional>
#include <optional>
#include <utility>

namespace gv::service {

class ServiceDb;

// A player of an account as the web pages show them.
struct MemberRecord {
    qlonglong playerId = 0;
    QString alias;
    bool inactive = false;
    QString email;
};

// One web change of a pick.
struct HistoryRecord {
    QString at;
    QString address;
    QString scheduleType;
    qlonglong playerId = 0;
    QString alias; // empty when the player is gone
    int week = 0;
    int game = 0;
    QString oldTeam;
    QString newTeam;
};

// What the web pages read of an account: its pools, their members, the
// picks and the history of web changes. Reads only.
class PoolReader {
public:
    explicit PoolReader(ServiceDb &db) : m_db(db) {}
    ServiceDb &db() { return m_db; }

    std::optional<PoolRecord> pool(const QString &adminId, qlonglong poolId);
    // The pools the player is a member of, by Pool_ID.
    QList<PoolRecord> poolsOf(const QString &adminId, qlonglong playerId);
    // The pool's members, in alias order (by code point, as the program orders them).
    QList<MemberRecord> members(const QString &adminId, qlonglong poolId);
    bool isMember(const QString &adminId, qlonglong poolId, qlonglong playerId);
    std::optional<MemberRecord> player(const QString &adminId, qlonglong playerId);
    // The pool and the player when the player is a member of it (what every
    // page of a pool asks first), in one read.
    std::optional<std::pair<PoolRecord, MemberRecord>> poolOfMember(const QString &adminId, qlonglong poolId,
                                                                    qlonglong playerId);

    // A live player's session (by its token's digest) and, when that
    // player is a member of pool `poolId` of `adminId`, the pool and the
    // player, in one read: what every page of a pool asks first. No session
    // when the token opens none; a session without the pair when its player
    // is of another account or not in the pool.
    struct SessionPool {
        qlonglong playerId = 0;
        QString adminId; // empty: no live session
        std::optional<std::pair<PoolRecord, MemberRecord>> member;
    };
    SessionPool sessionPool(const QString &tokenDigest, const QString &adminId, qlonglong poolId);

    // One player's picks of a week: game -> team (game 99: the tie-breaker points).
    QHash<int, QString> weekPicks(const QString &adminId, const QString &scheduleType, qlonglong playerId, int week);
    // Visits every pick of the schedule type in the account, in no order
    // (for calculations over many players, without a list of them).
    void visitPicks(const QString &adminId, const QString &scheduleType,
                    const std::function<void(qlonglong player, int week, int game, const QString &team)> &visit);

    // The version of what an account's pools are scored from: its pools,
    // players, memberships and picks, and the published schedule type. It
    // grows with every committed change of any of them.
    qint64 dataVersion(const QString &adminId, const QString &scheduleType);

    // The newest web changes first, at most `limit`.
    QList<HistoryRecord> history(const QString &adminId, int limit);

private:
    ServiceDb &m_db;
};

} // namespace gv::service
