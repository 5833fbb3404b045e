/*
 * Checks a player's web log-in against the account's players and a LoginLimiter that counts
 * failures by account-plus-alias key and by address. check() asks the limiter first. It then
 * resolves the alias with findAlias() and verifies the password against the stored hash, or
 * against a fixed dummy hash when there is none, and reports the outcome back to the limiter.
 * forget() clears the count kept under a player's key.
 */
#include "service/store/player_logins.h"

#include "service/store/service_db.h"

#include <QSqlQuery>

namespace gv::service {

PlayerLogins::PlayerLogins(ServiceDb &db, PasswordCost cost, int attempts, int attemptsPerAddress, int windowSeconds)
    : m_db(db), m_cost(cost), m_limiter(db, attempts, attemptsPerAddress, windowSeconds)
{
}

QString PlayerLogins::subject(const QString &adminId, const QString &alias)
{
    // The alias is trimmed and case-folded, so "acct" with " Bob " or with "bob" both give
    // "acct:bob" and share one failure count.
    return adminId + QLatin1Char(':') + alias.trimmed().toCaseFolded();
}

qlonglong PlayerLogins::findAlias(const QString &adminId, const QString &alias, QString *passwordHash)
{
    const QString wanted = alias.trimmed();
    if (wanted.isEmpty())
        return 0;
    QSqlQuery q = m_db.exec(QStringLiteral("SELECT player_id, alias, password_hash FROM players WHERE admin_id = ? "
                                           "AND removed = 0 ORDER BY player_id"),
                            {adminId});
    qlonglong folded = 0;
    QString foldedHash;
    int foldedCount = 0;
    while (q.next()) {
        const QString a = q.value(1).toString().trimmed();
        // Both sides are trimmed before comparing. An exact match returns at once; otherwise a
        // case-insensitive match counts only if it is the sole one, so with stored "bob" and
        // "BOB", a search for "Bob" returns 0.
        if (a == wanted) {
            if (passwordHash)
                *passwordHash = q.value(2).toString();
            return q.value(0).toLongLong();
        }
        if (a.compare(wanted, Qt::CaseInsensitive) == 0) {
            folded = q.value(0).toLongLong();
            foldedHash = q.value(2).toString();
            ++foldedCount;
        }
    }
    if (foldedCount != 1)
        return 0;
    if (passwordHash)
        *passwordHash = foldedHash;
    return folded;
}

PlayerLogin PlayerLogins::check(const QString &adminId, const QString &alias, const QString &password,
                                const QString &address)
{
    PlayerLogin out;
    const QString who = subject(adminId, alias);
    out.waitSeconds = m_limiter.waitSeconds(who, address);
    // A limited attempt returns before any database read or hash check and is not counted as
    // another failure.
    if (out.waitSeconds > 0) {
        out.result = LoginResult::Limited;
        return out;
    }
    QString hash;
    const qlonglong playerId = adminId.isEmpty() ? 0 : findAlias(adminId, alias, &hash);
    // An unknown player, or one without a web password, costs the same.
    static const QString dummy = hashPassword(QStringLiteral("no player"), m_cost);
    const bool known = playerId != 0 && !hash.isEmpty();
    // The hash is verified even when the player is unknown or has no hash, and `known` is tested
    // after it, so every refused path spends one verification.
    const bool ok = verifyPassword(password, known ? hash : dummy) && known;
    if (!ok) {
        m_limiter.failed(who, address);
        out.result = LoginResult::Refused;
        return out;
    }
    m_limiter.succeeded(who, address);
    out.result = LoginResult::Ok;
    out.playerId = playerId;
    return out;
}

void PlayerLogins::forget(const QString &adminId, const QString &alias)
{
    m_limiter.forget(subject(adminId, alias));
}

} // namespace gv::service
