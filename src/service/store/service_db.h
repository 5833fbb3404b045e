#pragma once

#include "service/config.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariant>
#include <functional>
#include <map>
#include <mutex>
#include <stdexcept>
#include <thread>

namespace gv::service {

// A failure of the store: the database cannot be opened, a statement fails.
class StoreError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The service's database through Qt SQL. A Qt connection belongs to the thread
// that opened it, so every thread of the server gets a connection of its own,
// opened at its first use. On SQLite, writes take one lock of this process
// (one writer at a time; readers go on beside it in WAL mode).
class ServiceDb {
public:
    explicit ServiceDb(const ServiceConfig &config);
    ~ServiceDb();
    ServiceDb(const ServiceDb &) = delete;
    ServiceDb &operator=(const ServiceDb &) = delete;

    bool isSqlite() const { return m_config.driver == QLatin1String("QSQLITE"); }
    const ServiceConfig &config() const { return m_config; }

    // This thread's connection, opened.
    QSqlDatabase connection();

    // Prepares `sql` with its values bound in order, runs it and returns the
    // query positioned before its first row. StoreError on failure.
    QSqlQuery exec(const QString &sql, const QVariantList &values = {});

    // A value as it is bound: a null text is empty text (only an invalid
    // QVariant stands for SQL NULL).
    static QVariant bindable(const QVariant &value);

    // Runs `work` in one transaction: committed when it returns, rolled back
    // when it throws (the exception goes on).
    void transaction(const std::function<void()> &work);

private:
    ServiceConfig m_config;
    QString m_prefix;
    std::mutex m_connections;
    std::map<std::thread::id, QString> m_names;
    std::recursive_mutex m_write;
};

// The current moment in UTC as the store keeps moments ("2026-12-13T05:00:00Z").
QString utcNow();

} // namespace gv::service
