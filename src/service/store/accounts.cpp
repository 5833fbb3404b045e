/*
 * Keeps pool administrator accounts in the service database and checks their credentials. Writes
 * hash the password before opening a transaction, then test for the account and change it inside
 * that transaction. check() reads the stored hash and tries an in-memory cache of recent matches,
 * then the login limiter, then the full password verification; only a confirmed account's match is
 * cached. The cache is shared between callers under m_cacheLock, and setPassword and remove drop
 * an account's entry once their transaction has returned.
 */
#include "service/store/accounts.h"

#include "service/store/service_db.h"

#include <QSqlQuery>
#include <stdexcept>

namespace gv::service {

// The cache key comes from a fresh random token, so cached digests mean nothing to another
// AccountStore or after a restart.
AccountStore::AccountStore(ServiceDb &db, PasswordCost cost, int attempts, int attemptsPerAddress, int windowSeconds,
                           int cacheSeconds)
    : m_db(db)
    , m_limiter(db, attempts, attemptsPerAddress, windowSeconds)
    , m_cost(cost)
    , m_cacheSeconds(cacheSeconds)
    , m_cacheKey(QByteArray::fromHex(randomToken(32).toLatin1()))
{
}

void AccountStore::checkAdminId(const QString &adminId)
{
    if (adminId.isEmpty() || adminId.size() > 20)
        throw std::invalid_argument("A pool administrator id has 1 to 20 characters.");
    // Example: "pool admin" fails on the space and "a:b" on the colon; every refused character
    // gives the same message.
    for (const QChar c : adminId)
        if (c.category() == QChar::Other_Control || c == QLatin1Char(',') || c == QLatin1Char('|')
            || c == QLatin1Char(':') || c.isSpace())
            throw std::invalid_argument("A pool administrator id holds no spaces, control characters, \",\", \"|\" or \":\".");
}

void AccountStore::add(const QString &adminId, const QString &email, const QString &password, bool confirmed)
{
    checkAdminId(adminId);
    if (password.isEmpty())
        throw std::invalid_argument("A pool administrator needs a password.");
    // The slow hash is computed before the transaction, so the database is not held while it runs.
    const QString hash = hashPassword(password, m_cost);
    m_db.transaction([&] {
        QSqlQuery q = m_db.exec(QStringLiteral("SELECT 1 FROM accounts WHERE admin_id = ?"), {adminId});
        // An existing id throws inside the transaction before the insert is reached.
        if (q.next())
            throw std::invalid_argument(QStringLiteral("The pool administrator %1 exists already.").arg(adminId).toStdString());
        m_db.exec(QStringLiteral("INSERT INTO accounts (admin_id, email, password_hash, created_at, email_confirmed) "
                                 "VALUES (?, ?, ?, ?, ?)"),
                  {adminId, email, hash, utcNow(), confirmed ? 1 : 0});
    });
}

bool AccountStore::confirm(const QString &adminId)
{
    // True only when the update touched exactly one row; an unknown id touches none and gives
    // false.
    return m_db.exec(QStringLiteral("UPDATE accounts SET email_confirmed = 1 WHERE admin_id = ?"), {adminId})
               .numRowsAffected()
        == 1;
}

void AccountStore::setPassword(const QString &adminId, const QString &password)
{
    if (password.isEmpty())
        throw std::invalid_argument("A pool administrator needs a password.");
    const QString hash = hashPassword(password, m_cost);
    m_db.transaction([&] {
        QSqlQuery q = m_db.exec(QStringLiteral("SELECT 1 FROM accounts WHERE admin_id = ?"), {adminId});
        if (!q.next())
            throw std::invalid_argument(QStringLiteral("There is no pool administrator %1.").arg(adminId).toStdString());
        m_db.exec(QStringLiteral("UPDATE accounts SET password_hash = ? WHERE admin_id = ?"), {hash, adminId});
        // Clearing the account's failures lets the new password be tried at once from any address.
        m_db.exec(QStringLiteral("DELETE FROM login_failures WHERE admin_id = ?"), {adminId});
    });
    // A stale entry would already fail the hash comparison in check(), but removing it here drops
    // it at once.
    std::lock_guard lock(m_cacheLock);
    m_cache.remove(adminId);
}

bool AccountStore::remove(const QString &adminId)
{
    bool found = false;
    m_db.transaction([&] {
        QSqlQuery q = m_db.exec(QStringLiteral("SELECT 1 FROM accounts WHERE admin_id = ?"), {adminId});
        found = q.next();
        if (!found)
            return;
        // Rows belonging to the account go first and the accounts row last, all in the one
        // transaction.
        for (const char *table : {"picks", "pick_history", "pool_players", "players", "pools", "login_failures", "sessions", "accounts"})
            m_db.exec(QStringLiteral("DELETE FROM %1 WHERE admin_id = ?").arg(QLatin1String(table)), {adminId});
        // Links sent for this account must not work for a later account of the same id.
        m_db.exec(QStringLiteral("DELETE FROM one_time_tokens WHERE subject = ? AND purpose LIKE 'account-%'"), {adminId});
    });
    std::lock_guard lock(m_cacheLock);
    m_cache.remove(adminId);
    return found;
}

QList<Account> AccountStore::list()
{
    QList<Account> out;
    QSqlQuery q = m_db.exec(QStringLiteral(
        "SELECT admin_id, email, program_version, last_contact, created_at, email_confirmed FROM accounts "
        "ORDER BY admin_id"));
    while (q.next())
        out << Account{q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString(),
                       q.value(4).toString(), q.value(5).toInt() != 0};
    return out;
}

bool AccountStore::find(const QString &adminId, Account *out)
{
    QSqlQuery q = m_db.exec(QStringLiteral("SELECT admin_id, email, program_version, last_contact, created_at, "
                                           "email_confirmed FROM accounts WHERE admin_id = ?"),
                            {adminId});
    if (!q.next())
        return false;
    // A null `out` turns the call into an existence test.
    if (out)
        *out = Account{q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString(),
                       q.value(4).toString(), q.value(5).toInt() != 0};
    return true;
}

QString AccountStore::storedHash(const QString &adminId, bool *confirmed)
{
    // Every call of the program asks this: a statement kept by the thread.
    const QList<QVariantList> rows =
        m_db.rows(QStringLiteral("SELECT password_hash, email_confirmed FROM accounts WHERE admin_id = ?"), {adminId});
    const bool found = !rows.isEmpty();
    if (confirmed)
        *confirmed = found && rows.first().value(1).toInt() != 0;
    return found ? rows.first().value(0).toString() : QString();
}

LoginResult AccountStore::check(const QString &adminId, const QString &password, const QString &address)
{
    // An empty id is refused without touching the database or the limiter.
    if (adminId.isEmpty())
        return LoginResult::Refused;
    bool confirmed = false;
    const QString hash = storedHash(adminId, &confirmed);
    const QByteArray digest = keyedDigest(m_cacheKey, password);
    {
        std::lock_guard lock(m_cacheLock);
        const auto it = m_cache.constFind(adminId);
        // A hit needs an existing account, the same stored hash as when the entry was made, the
        // same keyed digest of this password and an unexpired entry; it answers Ok without the
        // limiter or the hash check.
        if (!hash.isEmpty() && it != m_cache.constEnd() && it->hash == hash && it->digest == digest
            && it->until > QDateTime::currentDateTimeUtc())
            return LoginResult::Ok;
    }
    // The limiter is consulted only on a cache miss, before the costly verification.
    if (m_limiter.waitSeconds(adminId, address) > 0)
        return LoginResult::Limited;
    // An unknown account costs the same as a known one.
    static const QString dummy = hashPassword(QStringLiteral("no account"), m_cost);
    // With no account the dummy hash is verified so the time spent matches a real check; the
    // second test keeps that case from ever succeeding.
    const bool ok = verifyPassword(password, hash.isEmpty() ? dummy : hash) && !hash.isEmpty();
    if (!ok) {
        m_limiter.failed(adminId, address);
        return LoginResult::Refused;
    }
    // A right password clears this pair's failures even when the account is still unconfirmed.
    m_limiter.succeeded(adminId, address);
    // Only a usable account is remembered, so its confirmation is read again.
    if (!confirmed)
        return LoginResult::Unconfirmed;
    // A cacheSeconds of 0 or less turns the cache off. Example: with 300, a match at 12:00:00 is
    // answered from memory until 12:05:00.
    if (m_cacheSeconds > 0) {
        std::lock_guard lock(m_cacheLock);
        m_cache.insert(adminId, Cached{digest, hash, QDateTime::currentDateTimeUtc().addSecs(m_cacheSeconds)});
    }
    return LoginResult::Ok;
}

void AccountStore::recordContact(const QString &adminId, const QString &programVersion)
{
    // The version is cut to 20 characters; an unknown id updates no row and nothing is reported.
    m_db.exec(QStringLiteral("UPDATE accounts SET program_version = ?, last_contact = ? WHERE admin_id = ?"),
              {programVersion.left(20), utcNow(), adminId});
}

} // namespace gv::service
