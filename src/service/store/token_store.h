#pragma once

#include <QString>

namespace gv::service {

class ServiceDb;

// One-time tokens for links sent by mail (an account's confirmation, a
// password reset). A token is 256 random bits; the database keeps only a
// keyed digest of it with its purpose, a subject (any text key: an account id,
// a player) and its expiry, so a copy of the database redeems nothing. A token
// is redeemed once, for the purpose it was issued for, before it expires.
class TokenStore {
public:
    explicit TokenStore(ServiceDb &db) : m_db(db) {}

    // A new token for (`purpose`, `subject`) valid for `validMinutes`; returns
    // the token to put in the link. Expired tokens of any purpose are dropped.
    QString issue(const QString &purpose, const QString &subject, int validMinutes);

    // The subject of a live, unused token of `purpose`, marking it used; an
    // empty text for an unknown, expired, used or other-purpose token.
    QString redeem(const QString &purpose, const QString &token);

    // The subject of a live, unused token without using it (a form shown
    // before it is submitted); empty when redeem would refuse it.
    QString peek(const QString &purpose, const QString &token);

    // Drops every unused token of (`purpose`, `subject`): after a reset, the
    // other links sent for it stop working.
    void revoke(const QString &purpose, const QString &subject);

    // A new token for (`purpose`, `subject`) in place of every unused one
    // issued before: only the link sent last works.
    QString reissue(const QString &purpose, const QString &subject, int validMinutes)
    {
        revoke(purpose, subject);
        return issue(purpose, subject, validMinutes);
    }

private:
    ServiceDb &m_db;
};

} // namespace gv::service
