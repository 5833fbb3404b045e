/*
 * Issues, redeems, previews and revokes one-time tokens in the one_time_tokens table, which stores
 * only a keyed digest of each token together with its purpose. An empty used_at marks a token as
 * unused. Every lookup also requires a matching purpose and an expires_at later than now. redeem
 * claims the row with a conditional update inside a transaction before it reads the subject, so a
 * token gives up its subject at most once.
 */
#include "service/store/token_store.h"

#include "service/store/passwords.h"
#include "service/store/service_db.h"

#include <QDateTime>
#include <QSqlQuery>

namespace gv::service {

namespace {

constexpr int tokenBytes = 32;

// The digest binds the purpose, so a token issued for one purpose matches no
// row of another.
QString digest(const QString &purpose, const QString &token)
{
    static const QByteArray key("gridvale-server one-time token");
    // The newline keeps the purpose apart from the token inside the hashed text.
    return QString::fromLatin1(keyedDigest(key, purpose + QLatin1Char('\n') + token).toHex());
}

bool wellFormed(const QString &token)
{
    // Only exactly 64 lowercase hex characters pass, so malformed input is refused before any
    // hashing or database access.
    if (token.size() != tokenBytes * 2)
        return false;
    for (const QChar c : token)
        if (!((c >= QLatin1Char('0') && c <= QLatin1Char('9')) || (c >= QLatin1Char('a') && c <= QLatin1Char('f'))))
            return false;
    return true;
}

} // namespace

QString TokenStore::issue(const QString &purpose, const QString &subject, int validMinutes)
{
    const QString token = randomToken(tokenBytes);
    const QDateTime now = QDateTime::currentDateTimeUtc();
    m_db.transaction([&] {
        m_db.exec(QStringLiteral("DELETE FROM one_time_tokens WHERE expires_at < ?"), {now.toString(Qt::ISODate)});
        // Validity is computed in 64 bits: 30 minutes gives 1800 seconds past now.
        m_db.exec(QStringLiteral("INSERT INTO one_time_tokens (token_hash, purpose, subject, created_at, expires_at) "
                                 "VALUES (?, ?, ?, ?, ?)"),
                  {digest(purpose, token), purpose, subject, now.toString(Qt::ISODate),
                   now.addSecs(60LL * validMinutes).toString(Qt::ISODate)});
    });
    return token;
}

QString TokenStore::redeem(const QString &purpose, const QString &token)
{
    if (!wellFormed(token))
        return {};
    const QString hash = digest(purpose, token);
    QString subject;
    m_db.transaction([&] {
        // The conditional update is the claim: of two requests with the same
        // token, only one changes the row.
        QSqlQuery claim = m_db.exec(QStringLiteral("UPDATE one_time_tokens SET used_at = ? WHERE token_hash = ? "
                                                   "AND purpose = ? AND used_at = '' AND expires_at > ?"),
                                    {utcNow(), hash, purpose, utcNow()});
        // Zero affected rows means the token is unknown, expired, already used, or was just
        // claimed by a concurrent request; in every such case the subject stays empty.
        if (claim.numRowsAffected() != 1)
            return;
        // The subject is read by hash alone because the claim above has already checked purpose
        // and expiry.
        QSqlQuery q = m_db.exec(QStringLiteral("SELECT subject FROM one_time_tokens WHERE token_hash = ?"), {hash});
        if (q.next())
            subject = q.value(0).toString();
    });
    return subject;
}

QString TokenStore::peek(const QString &purpose, const QString &token)
{
    if (!wellFormed(token))
        return {};
    QSqlQuery q = m_db.exec(QStringLiteral("SELECT subject FROM one_time_tokens WHERE token_hash = ? AND purpose = ? "
                                           "AND used_at = '' AND expires_at > ?"),
                            {digest(purpose, token), purpose, utcNow()});
    return q.next() ? q.value(0).toString() : QString();
}

void TokenStore::revoke(const QString &purpose, const QString &subject)
{
    m_db.exec(QStringLiteral("DELETE FROM one_time_tokens WHERE purpose = ? AND subject = ? AND used_at = ''"),
              {purpose, subject});
}

} // namespace gv::service
