/*
 * Creates, looks up and ends web sessions in the sessions table, which stores only a hex digest of
 * each token, so every lookup hashes the presented token and matches it against token_hash.
 * Administrator and player sessions share one table and one opening path, openSession, and the
 * kind column tells them apart; every lookup filters on it. Opening a session may also delete
 * expired rows, at most once a minute per process, coordinated through m_lastSweep.
 */
#include "service/store/session_store.h"

#include "service/store/passwords.h"
#include "service/store/service_db.h"

#include <QDateTime>
#include <QSqlQuery>

namespace gv::service {

namespace {

QString digest(const QString &token)
{
    // This hex digest is what token_hash holds, and every query in this file passes the presented
    // token through here, so storage and lookup use the same form.
    return QString::fromLatin1(keyedDigest(QByteArray(), token).toHex());
}

} // namespace

QString SessionStore::tokenDigest(const QString &token)
{
    return digest(token);
}

QString SessionStore::openSession(const QString &kind, const QString &adminId, qlonglong playerId, int hours)
{
    const QString token = randomToken(32);
    const QDateTime now = QDateTime::currentDateTimeUtc();
    constexpr qint64 kSweepEveryMs = 60 * 1000;
    // m_lastSweep starts at 0, so the first session opened in a process always sweeps. The
    // exchange fails when another thread has moved m_lastSweep since the load, so among concurrent
    // openings within a minute only one deletes.
    qint64 last = m_lastSweep.load();
    const qint64 ms = now.toMSecsSinceEpoch();
    // One log-in of the minute does it; the others skip it.
    const bool sweep = ms - last >= kSweepEveryMs && m_lastSweep.compare_exchange_strong(last, ms);
    m_db.transaction([&] {
        if (sweep)
            m_db.exec(QStringLiteral("DELETE FROM sessions WHERE expires_at < ?"), {now.toString(Qt::ISODate)});
        // The expiry is the given number of hours ahead of now, in seconds computed in 64 bits: 12
        // hours gives 43200 seconds.
        m_db.exec(QStringLiteral("INSERT INTO sessions (token_hash, admin_id, created_at, expires_at, kind, player_id) "
                                 "VALUES (?, ?, ?, ?, ?, ?)"),
                  {digest(token), adminId, now.toString(Qt::ISODate), now.addSecs(3600LL * hours).toString(Qt::ISODate),
                   kind, playerId});
    });
    return token;
}

QString SessionStore::open(const QString &adminId, int hours)
{
    return openSession(QStringLiteral("admin"), adminId, 0, hours);
}

QString SessionStore::account(const QString &token)
{
    // A token that is not 64 characters long is refused before any query.
    if (token.size() != 64)
        return {};
    QSqlQuery q = m_db.exec(QStringLiteral("SELECT admin_id FROM sessions WHERE token_hash = ? AND expires_at > ? "
                                           "AND kind = 'admin'"),
                            {digest(token), utcNow()});
    return q.next() ? q.value(0).toString() : QString();
}

QString SessionStore::openPlayer(const QString &adminId, qlonglong playerId, int hours)
{
    return openSession(QStringLiteral("player"), adminId, playerId, hours);
}

PlayerSession SessionStore::player(const QString &token)
{
    if (token.size() != 64)
        return {};
    // A player the program no longer sends has no session either.
    const QList<QVariantList> rows =
        m_db.rows(QStringLiteral("SELECT s.admin_id, s.player_id FROM sessions s JOIN players p ON "
                                 "p.admin_id = s.admin_id AND p.player_id = s.player_id AND p.removed = 0 "
                                 "WHERE s.token_hash = ? AND s.expires_at > ? AND s.kind = 'player'"),
                  {digest(token), utcNow()});
    if (rows.isEmpty())
        return {};
    return PlayerSession{rows.first().value(0).toString(), rows.first().value(1).toLongLong()};
}

void SessionStore::closePlayer(const QString &adminId, qlonglong playerId, const QString &keepToken)
{
    m_db.exec(QStringLiteral("DELETE FROM sessions WHERE kind = 'player' AND admin_id = ? AND player_id = ? "
                             "AND token_hash <> ?"),
              {adminId, playerId, keepToken.isEmpty() ? QString() : digest(keepToken)});
}

void SessionStore::close(const QString &token)
{
    m_db.exec(QStringLiteral("DELETE FROM sessions WHERE token_hash = ?"), {digest(token)});
}

void SessionStore::closeAll(const QString &adminId)
{
    // There is no kind filter here, so both the administrator's sessions and its players' sessions
    // are deleted.
    m_db.exec(QStringLiteral("DELETE FROM sessions WHERE admin_id = ?"), {adminId});
}

} // namespace gv::service
