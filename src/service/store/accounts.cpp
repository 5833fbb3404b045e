#include "service/store/accounts.h"

#include "service/store/service_db.h"

#include <QSqlQuery>
#include <stdexcept>

namespace gv::service {

AccountStore::AccountStore(ServiceDb &db, PasswordCost cost, int attempts, int attemptsPerAddress, int windowSeconds,
                           int cacheSeconds)
    : m_db(db)
    , m_cost(cost)
    , m_attempts(attempts)
    , m_attemptsPerAddress(attemptsPerAddress)
    , m_windowSeconds(windowSeconds)
    , m_cacheSeconds(cacheSeconds)
    , m_cacheKey(QByteArray::fromHex(randomToken(32).toLatin1()))
{
}

void AccountStore::checkAdminId(const QString &adminId)
{
    if (adminId.isEmpty() || adminId.size() > 20)
        throw std::invalid_argument("A pool administrator id has 1 to 20 characters.");
    for (const QChar c : adminId)
        if (c.category() == QChar::Other_Control || c == QLatin1Char(',') || c == QLatin1Char('|')
            || c == QLatin1Char(':') || c.isSpace())
            throw std::invalid_argument("A pool administrator id holds no spaces, control characters, \",\", \"|\" or \":\".");
}

void AccountStore::add(const QString &adminId, const QString &email, const QString &password)
{
    checkAdminId(adminId);
    if (password.isEmpty())
        throw std::invalid_argument("A pool administrator needs a password.");
    const QString hash = hashPassword(password, m_cost);
    m_db.transaction([&] {
        QSqlQuery q = m_db.exec(QStringLiteral("SELECT 1 FROM accounts WHERE admin_id = ?"), {adminId});
        if (q.next())
            throw std::invalid_argument(QStringLiteral("The pool administrator %1 exists already.").arg(adminId).toStdString());
        m_db.exec(QStringLiteral("INSERT INTO accounts (admin_id, email, password_hash, created_at) VALUES (?, ?, ?, ?)"),
                  {adminId, email, hash, utcNow()});
    });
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
        m_db.exec(QStringLiteral("DELETE FROM login_failures WHERE admin_id = ?"), {adminId});
    });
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
        "SELECT admin_id, email, program_version, last_contact, created_at FROM accounts ORDER BY admin_id"));
    while (q.next())
        out << Account{q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString(),
                       q.value(4).toString()};
    return out;
}

bool AccountStore::find(const QString &adminId, Account *out)
{
    QSqlQuery q = m_db.exec(QStringLiteral("SELECT admin_id, email, program_version, last_contact, created_at "
                                           "FROM accounts WHERE admin_id = ?"),
                            {adminId});
    if (!q.next())
        return false;
    if (out)
        *out = Account{q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString(),
                       q.value(4).toString()};
    return true;
}

QString AccountStore::storedHash(const QString &adminId)
{
    QSqlQuery q = m_db.exec(QStringLiteral("SELECT password_hash FROM accounts WHERE admin_id = ?"), {adminId});
    return q.next() ? q.value(0).toString() : QString();
}

bool AccountStore::limited(const QString &adminId, const QString &address)
{
    const QString since = QDateTime::currentDateTimeUtc().addSecs(-m_windowSeconds).toString(Qt::ISODate);
    QSqlQuery pair = m_db.exec(
        QStringLiteral("SELECT COUNT(*) FROM login_failures WHERE address = ? AND admin_id = ? AND at > ?"),
        {address, adminId, since});
    if (pair.next() && pair.value(0).toInt() >= m_attempts)
        return true;
    // One address trying many accounts.
    QSqlQuery any = m_db.exec(QStringLiteral("SELECT COUNT(*) FROM login_failures WHERE address = ? AND at > ?"),
                              {address, since});
    return any.next() && any.value(0).toInt() >= m_attemptsPerAddress;
}

LoginResult AccountStore::check(const QString &adminId, const QString &password, const QString &address)
{
    if (adminId.isEmpty())
        return LoginResult::Refused;
    const QString hash = storedHash(adminId);
    const QByteArray digest = keyedDigest(m_cacheKey, password);
    {
        std::lock_guard lock(m_cacheLock);
        const auto it = m_cache.constFind(adminId);
        if (!hash.isEmpty() && it != m_cache.constEnd() && it->hash == hash && it->digest == digest
            && it->until > QDateTime::currentDateTimeUtc())
            return LoginResult::Ok;
    }
    if (limited(adminId, address))
        return LoginResult::Limited;
    // An unknown account costs the same as a known one.
    static const QString dummy = hashPassword(QStringLiteral("no account"), m_cost);
    const bool ok = verifyPassword(password, hash.isEmpty() ? dummy : hash) && !hash.isEmpty();
    if (!ok) {
        m_db.exec(QStringLiteral("INSERT INTO login_failures (admin_id, address, at) VALUES (?, ?, ?)"),
                  {adminId, address, utcNow()});
        return LoginResult::Refused;
    }
    m_db.exec(QStringLiteral("DELETE FROM login_failures WHERE admin_id = ? AND address = ?"), {adminId, address});
    if (m_cacheSeconds > 0) {
        std::lock_guard lock(m_cacheLock);
        m_cache.insert(adminId, Cached{digest, hash, QDateTime::currentDateTimeUtc().addSecs(m_cacheSeconds)});
    }
    return LoginResult::Ok;
}

void AccountStore::recordContact(const QString &adminId, const QString &programVersion)
{
    m_db.exec(QStringLiteral("UPDATE accounts SET program_version = ?, last_contact = ? WHERE admin_id = ?"),
              {programVersion.left(20), utcNow(), adminId});
}

} // namespace gv::service
