#pragma once

#include <QString>
#include <atomic>

namespace gv::service {

class ServiceDb;

// A player's web session: the account and the player it belongs to.
struct PlayerSession {
    QString adminId;
    qlonglong playerId = 0;
    bool valid() const { return !adminId.isEmpty(); }
};

// Web sessions of pool administrators and of players: random 256-bit tokens,
// of which the database keeps only a digest, so any server process can serve
// any request and a copy of the database opens no session. A session is of
// one kind; a player's token never opens the administrator's pages.
class SessionStore {
public:
    explicit SessionStore(ServiceDb &db) : m_db(db) {}

    // A new session for `adminId`; returns the token for the cookie.
    QString open(const QString &adminId, int hours);
    // The account of a live administrator's session, or an empty text.
    QString account(const QString &token);

    // A new session for a player of `adminId`.
    QString openPlayer(const QString &adminId, qlonglong playerId, int hours);
    // The player of a live player's session; not valid() when none.
    PlayerSession player(const QString &token);
    // What the database keeps of a token (its digest), for reads that
    // look a session up together with what it opens.
    static QString tokenDigest(const QString &token);
    // Ends every session of the player (a new password was set).
    void closePlayer(const QString &adminId, qlonglong playerId, const QString &keepToken = QString());

    void close(const QString &token);
    // Ends every session of `adminId` (its password was reset).
    void closeAll(const QString &adminId);

private:
    QString openSession(const QString &kind, const QString &adminId, qlonglong playerId, int hours);

    ServiceDb &m_db;
    // When this process last deleted the expired sessions (ms since the epoch):
    // a sweep reads the whole table, so it runs at most once a minute; an
    // expired session is refused by its expiry whether or not it is gone.
    std::atomic<qint64> m_lastSweep{0};
};

} // namespace gv::service
