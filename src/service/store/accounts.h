#pragma once

#include "service/store/login_limiter.h"
#include "service/store/passwords.h"

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <mutex>

namespace gv::service {

class ServiceDb;

struct Account {
    QString adminId;
    QString email;
    QString programVersion;
    QString lastContact; // UTC, ISO form
    QString createdAt;
    bool confirmed = true; // the e-mail address is confirmed (or the operator made the account)
};

// The outcome of checking an administrator's credentials.
// Unconfirmed: the password is right but the account's e-mail address is not
// confirmed yet, so the account cannot be used.
enum class LoginResult { Ok, Refused, Limited, Unconfirmed };

// Pool administrator accounts: their passwords (Argon2id only), the checks of
// their credentials with a limit on failed attempts per account and address,
// and the program version and time of their last contact.
class AccountStore {
public:
    // `attempts` failures per account and address, `attemptsPerAddress` per
    // address over all accounts, within `windowSeconds`.
    AccountStore(ServiceDb &db, PasswordCost cost, int attempts, int attemptsPerAddress, int windowSeconds,
                 int cacheSeconds);

    // An id is 1 to 20 characters without control characters, ",", "|" or
    // ":" (the separators of the texts and of HTTP Basic). Throws
    // std::invalid_argument with the reason otherwise.
    static void checkAdminId(const QString &adminId);

    // Refuses an existing id. An unconfirmed account cannot log in until confirm().
    void add(const QString &adminId, const QString &email, const QString &password, bool confirmed = true);
    // Marks the account's e-mail address confirmed; false when there is no such account.
    bool confirm(const QString &adminId);
    void setPassword(const QString &adminId, const QString &password);                // false-free: throws when unknown
    bool remove(const QString &adminId); // the account and everything it holds
    QList<Account> list();
    bool find(const QString &adminId, Account *out);

    // Checks an id and password from `address`. A refused attempt counts
    // against the pair (id, address) and the address; beyond the limit the
    // check is not even tried. A match is remembered for a while in memory
    // (keyed digest only) so a synchronisation of many calls does not pay
    // the hash each time; it holds only while the stored hash is the one it
    // was checked against, so a password changed by any process ends it.
    LoginResult check(const QString &adminId, const QString &password, const QString &address);
    // After Limited: the seconds until the next attempt is allowed.
    int waitSeconds(const QString &adminId, const QString &address) { return m_limiter.waitSeconds(adminId, address); }

    void recordContact(const QString &adminId, const QString &programVersion);

private:
    struct Cached {
        QByteArray digest;
        QString hash;
        QDateTime until;
    };

    // The password hash (empty for no account) and whether the address is confirmed.
    QString storedHash(const QString &adminId, bool *confirmed = nullptr);
    ServiceDb &m_db;
    LoginLimiter m_limiter;
    PasswordCost m_cost;
    int m_cacheSeconds;
    QByteArray m_cacheKey;
    std::mutex m_cacheLock;
    QHash<QString, Cached> m_cache;
};

} // namespace gv::service
