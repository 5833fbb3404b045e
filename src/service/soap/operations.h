#pragma once

#include <QByteArray>
#include <QString>
#include <functional>

namespace gv::service {

class AccountStore;
class PoolStore;
class PublishedStore;
struct ServiceConfig;

// Who is calling: the HTTP Basic credentials (when sent) and the address.
struct Caller {
    bool hasBasic = false;
    QString user;
    QString password;
    QString address;
};

struct SoapOutcome {
    // Hands an answer's text on, piece by piece; false when it could not go
    // (the caller went away).
    using Writer = std::function<bool(const QByteArray &piece)>;

    int status = 200;
    QByteArray body;
    // Instead of `body`, for an answer too big to build whole before its
    // first byte goes out: writes the whole answer (status 200) through the
    // writer as its rows are read. It throws when the store fails or the
    // writer refuses; the answer is then broken off, never completed.
    std::function<void(const Writer &write)> stream;
    QString operation; // for the request log
    QString account;   // the account the call acted for, when one
};

// The 24 operations of the endpoint: reads the request, checks the caller,
// calls the store and writes the answer or a fault (HTTP 500).
class Operations {
public:
    Operations(const ServiceConfig &config, AccountStore &accounts, PoolStore &pools, PublishedStore &published);

    SoapOutcome handle(const QByteArray &request, const Caller &caller);

private:
    const ServiceConfig &m_config;
    AccountStore &m_accounts;
    PoolStore &m_pools;
    PublishedStore &m_published;
};

} // namespace gv::service
