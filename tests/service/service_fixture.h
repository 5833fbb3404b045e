#pragma once

#include "net/pool_service.h"
#include "service/config.h"
#include "service/store/pool_store.h"
#include "service/store/service_db.h"
#include "support/postgres_cluster.h"
#include "support/server_process.h"

#include <QString>
#include <QTemporaryDir>
#include <gtest/gtest.h>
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

// The databases the service runs on.
enum class StoreKind { Sqlite, Postgres };
std::string storeKindName(const ::testing::TestParamInfo<StoreKind> &info);

// A store for one test: nothing for SQLite (the server keeps a file in its
// folder), a database of the shared cluster for PostgreSQL. `settings()` are
// the INI keys that point a server at it.
class TestStore {
public:
    explicit TestStore(StoreKind kind);
    StoreKind kind() const { return m_kind; }
    QMap<QString, QString> settings() const;
    // The store's configuration for the service library itself; SQLite keeps
    // its file in `dataFolder`.
    service::ServiceConfig config(const QString &dataFolder) const;

private:
    StoreKind m_kind;
    std::unique_ptr<PostgresDatabase> m_database;
};

// A store of one test's own, opened and not yet migrated: SQLite's file in a
// fresh folder, or a fresh database of the shared cluster.
struct FreshStore {
    explicit FreshStore(StoreKind kind) : store(kind), db(store.config(folder.path())) {}
    QTemporaryDir folder;
    TestStore store;
    service::ServiceDb db;
};

// For a test that needs the shared PostgreSQL cluster: starts it, or marks
// the test skipped (PostgreSQL not installed) or failed (it would not start),
// with the reason; the caller returns when either is so.
void requirePostgres();

// A running gridvale-server with the pool administrator "pooladmin" (password
// "secret") and "other" (password "other-pw").
class RunningService {
public:
    explicit RunningService(const QMap<QString, QString> &settings = {}, StoreKind kind = StoreKind::Sqlite);

    // A binding that sends the account's credentials as HTTP Basic.
    std::unique_ptr<Gridvale> as(const QString &user, const QString &password) const;
    std::unique_ptr<Gridvale> anonymous() const;

    TestStore store;
    ServerProcess server;
};

// Suites that run once on each store: the PostgreSQL run is skipped, with
// the reason, only when PostgreSQL is not installed; a cluster that is
// installed but does not start fails it.
class OnEachStore : public ::testing::TestWithParam<StoreKind> {
protected:
    void SetUp() override;
};

#define GV_ON_EACH_STORE(Suite)                                                                                        \
    INSTANTIATE_TEST_SUITE_P(Stores, Suite, ::testing::Values(StoreKind::Sqlite, StoreKind::Postgres), storeKindName)

// The store of a running server (either database, as its INI file says),
// opened beside it as a second process would (for what has no operation yet:
// web picks and passwords, the pools).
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
