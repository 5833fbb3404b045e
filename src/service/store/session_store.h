#pragma once

#include <QString>

namespace gv::service {

class ServiceDb;

// Web sessions of pool administrators: random 256-bit tokens, of which the
// database keeps only a digest, so any server process can serve any request
// and a copy of the database opens no session.
class SessionStore {
public:
    explicit SessionStore(ServiceDb &db) : m_db(db) {}

    // A new session for `adminId`; returns the token for the cookie.
    QString open(const QString &adminId, int hours);
    // The account of a live session, or an empty text.
    QString account(const QString &token);
    void close(const QString &token);
    // Ends every session of `adminId` (its password was reset).
    void closeAll(const QString &adminId);

private:
    ServiceDb &m_db;
};

} // namespace gv::service
