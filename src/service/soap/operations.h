#pragma once

#include <QByteArray>
#include <QString>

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
    int status = 200;
    QByteArray body;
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
