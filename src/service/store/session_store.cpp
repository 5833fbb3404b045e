#include "service/store/session_store.h"

#include "service/store/passwords.h"
#include "service/store/service_db.h"

#include <QDateTime>
#include <QSqlQuery>

namespace gv::service {

namespace {

QString digest(const QString &token)
{
    return QString::fromLatin1(keyedDigest(QByteArray(), token).toHex());
}

} // namespace

QString SessionStore::open(const QString &adminId, int hours)
{
    const QString token = randomToken(32);
    const QDateTime now = QDateTime::currentDateTimeUtc();
    m_db.transaction([&] {
        m_db.exec(QStringLiteral("DELETE FROM sessions WHERE expires_at < ?"), {now.toString(Qt::ISODate)});
        m_db.exec(QStringLiteral("INSERT INTO sessions (token_hash, admin_id, created_at, expires_at) VALUES (?, ?, ?, ?)"),
                  {digest(token), adminId, now.toString(Qt::ISODate), now.addSecs(3600LL * hours).toString(Qt::ISODate)});
    });
    return token;
}

QString SessionStore::account(const QString &token)
{
    if (token.size() != 64)
        return {};
    QSqlQuery q = m_db.exec(QStringLiteral("SELECT admin_id FROM sessions WHERE token_hash = ? AND expires_at > ?"),
                            {digest(token), utcNow()});
    return q.next() ? q.value(0).toString() : QString();
}

void SessionStore::close(const QString &token)
{
    m_db.exec(QStringLiteral("DELETE FROM sessions WHERE token_hash = ?"), {digest(token)});
}

void SessionStore::closeAll(const QString &adminId)
{
    m_db.exec(QStringLiteral("DELETE FROM sessions WHERE admin_id = ?"), {adminId});
}

} // namespace gv::service
