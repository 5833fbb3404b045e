#pragma once

#include "service/store/accounts.h"
#include "service/store/login_limiter.h"
#include "service/store/passwords.h"

#include <QString>

namespace gv::service {

class ServiceDb;

struct PlayerLogin {
    LoginResult result = LoginResult::Refused;
    qlonglong playerId = 0;
    int waitSeconds = 0; // Limited: seconds until the next attempt is allowed
};

// A player's log-in on the web: the account, the alias (exact, or the one
// alias that matches regardless of case) and the player's web password. An
// unknown alias costs the same time and answers the same as a wrong password;
// failures count per player and per address.
class PlayerLogins {
public:
    PlayerLogins(ServiceDb &db, PasswordCost cost, int attempts, int attemptsPerAddress, int windowSeconds);

    PlayerLogin check(const QString &adminId, const QString &alias, const QString &password, const QString &address);

    // The player of `alias` in the account; 0 when none (or more than one
    // matches regardless of case and none exactly).
    qlonglong findAlias(const QString &adminId, const QString &alias, QString *passwordHash = nullptr);

    // Forgets the failures of a player (a new password was set).
    void forget(const QString &adminId, const QString &alias);

private:
    static QString subject(const QString &adminId, const QString &alias);

    ServiceDb &m_db;
    PasswordCost m_cost;
    LoginLimiter m_limiter;
};

} // namespace gv::service
