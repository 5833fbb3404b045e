/*
 * Counts failed log-ins in the login_failures table and turns them into waiting times. waitSeconds
 * asks waitFor twice, once for the subject with the address and once for the address alone, and
 * takes the longer wait; failed adds a row, while succeeded and forget delete rows.
 */
#include "service/store/login_limiter.h"

#include "service/store/service_db.h"

#include <QDateTime>
#include <QSqlQuery>
#include <algorithm>

namespace gv::service {

LoginLimiter::LoginLimiter(ServiceDb &db, int attempts, int attemptsPerAddress, int windowSeconds)
    : m_db(db), m_attempts(attempts), m_attemptsPerAddress(attemptsPerAddress), m_windowSeconds(windowSeconds)
{
}

int LoginLimiter::waitFor(const QString &where, const QVariantList &values, int limit)
{
    const QDateTime now = QDateTime::currentDateTimeUtc();
    QVariantList bound = values;
    // The window start and an offset of limit - 1 are bound after the caller's values, matching
    // the two trailing placeholders.
    bound << now.addSecs(-m_windowSeconds).toString(Qt::ISODate) << limit - 1;
    QSqlQuery q = m_db.exec(QStringLiteral("SELECT at FROM login_failures WHERE %1 AND at > ? ORDER BY at DESC "
                                           "LIMIT 1 OFFSET ?")
                                .arg(where),
                            bound);
    if (!q.next())
        return 0;
    const QDateTime at = QDateTime::fromString(q.value(0).toString(), Qt::ISODate);
    // Example: window 900 s, limit 5, fifth-newest failure at 10:00:00 and now 10:10:00 gives 300.
    // A result of 0 or less is raised to 1, so a reached limit never reads as allowed.
    return std::max<qint64>(1, now.secsTo(at.addSecs(m_windowSeconds)));
}

int LoginLimiter::waitSeconds(const QString &subject, const QString &address)
{
    const int pair = waitFor(QStringLiteral("address = ? AND admin_id = ?"), {address, subject}, m_attempts);
    // One address trying many accounts.
    const int any = waitFor(QStringLiteral("address = ?"), {address}, m_attemptsPerAddress);
    return std::max(pair, any);
}

void LoginLimiter::failed(const QString &subject, const QString &address)
{
    m_db.exec(QStringLiteral("INSERT INTO login_failures (admin_id, address, at) VALUES (?, ?, ?)"),
              {subject, address, utcNow()});
}

void LoginLimiter::succeeded(const QString &subject, const QString &address)
{
    m_db.exec(QStringLiteral("DELETE FROM login_failures WHERE admin_id = ? AND address = ?"), {subject, address});
}

void LoginLimiter::forget(const QString &subject)
{
    m_db.exec(QStringLiteral("DELETE FROM login_failures WHERE admin_id = ?"), {subject});
}

} // namespace gv::service
