#pragma once

#include "net/pool_service.h"
#include "service/config.h"
#include "service/store/pool_store.h"
#include "service/store/service_db.h"
#include "support/server_process.h"

#include <QString>
#include <memory>
#include <ostream>

// Lets GoogleTest show texts in failure messages.
inline void PrintTo(const QString &s, std::ostream *os)
{
    *os << '"' << s.toStdString() << '"';
}

namespace gv::test {

inline QString S(const char *s)
{
    return QString::fromUtf8(s);
}

// A running gridvale-server with the pool administrator "pooladmin" (password
// "secret") and "other" (password "other-pw").
class RunningService {
public:
    explicit RunningService(const QMap<QString, QString> &settings = {});

    // A binding that sends the account's credentials as HTTP Basic.
    std::unique_ptr<Gridvale> as(const QString &user, const QString &password) const;
    std::unique_ptr<Gridvale> anonymous() const;

    ServerProcess server;
};

// The store of a running server, opened beside it as a second process would
// (for what has no operation yet: web picks and passwords, the pools).
struct StoreBeside {
    explicit StoreBeside(const ServerProcess &server);
    service::ServiceConfig config;
    std::unique_ptr<service::ServiceDb> db;
    std::unique_ptr<service::PoolStore> pools;
};

// The fault text of a call the service refused for its credentials.
inline const char *kUnknownAccount = "Unknown pool administrator or wrong password.";

// Runs a call that must fail with a SOAP fault; returns its fault string.
template <typename F>
QString faultOf(F &&call)
{
    try {
        call();
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    }
    return S("(no fault)");
}

// A fresh working directory, current for the life of the object.
class CaseDirectory {
public:
    explicit CaseDirectory(const QString &name);
    ~CaseDirectory();
    CaseDirectory(const CaseDirectory &) = delete;
    CaseDirectory &operator=(const CaseDirectory &) = delete;

private:
    QString m_previous;
};

} // namespace gv::test
