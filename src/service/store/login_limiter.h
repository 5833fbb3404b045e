#pragma once

#include <QString>

namespace gv::service {

class ServiceDb;

// Failed log-ins, counted per subject and address (a subject is a pool
// administrator id, or "id:alias" for a player of that account; ":" never
// appears in an id, so the two never meet) and per address alone. Beyond
// the limit within the window the check is not even tried, and the caller
// is told how long to wait.
class LoginLimiter {
public:
    LoginLimiter(ServiceDb &db, int attempts, int attemptsPerAddress, int windowSeconds);

    // Seconds until another attempt of `subject` from `address` is allowed;
    // 0 when it is allowed now.
    int waitSeconds(const QString &subject, const QString &address);
    void failed(const QString &subject, const QString &address);
    // A success forgets the pair's failures.
    void succeeded(const QString &subject, const QString &address);
    // Forgets every failure of the subject (a new password was set).
    void forget(const QString &subject);

private:
    // Seconds until the `limit`-th newest failure of the rows selected by
    // `where` leaves the window; 0 when there are fewer.
    int waitFor(const QString &where, const QVariantList &values, int limit);

    ServiceDb &m_db;
    int m_attempts;
    int m_attemptsPerAddress;
    int m_windowSeconds;
};

} // namespace gv::service
