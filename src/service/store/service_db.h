#pragma once

#include "service/config.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariant>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <unordered_map>
#include <vector>

struct sqlite3;

namespace gv::service {

class SqliteRows;

// A failure of the store: the database cannot be opened, a statement fails.
class StoreError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
    StoreError(const std::string &what, const QString &code) : std::runtime_error(what), m_code(code) {}
    // The database's own code of the failure (PostgreSQL: the SQLSTATE).
    const QString &code() const { return m_code; }

private:
    QString m_code;
};

// The writers of one process, one at a time and in the order they came: the
// lock goes to the one that has waited longest, so a writer never waits
// behind writers that came after it (a plain mutex lets a newcomer take it
// while a woken waiter is still on its way, and under load some waiters lose
// again and again). The thread that holds it may take it again.
class WriterQueue {
public:
    void lock();
    void unlock();

private:
    struct Waiter {
        std::condition_variable turn;
        bool granted = false;
    };
    std::mutex m_mutex;
    std::deque<Waiter *> m_waiting;
    std::thread::id m_owner;
    int m_depth = 0;
};

// The service's database through Qt SQL. A Qt connection belongs to the thread
// that opened it, so every thread of the server gets a connection of its own,
// opened at its first use. On SQLite, writes take one lock of this process
// (one writer at a time; readers go on beside it in WAL mode). On PostgreSQL
// any number of processes share the database: each transaction stands on its
// own, and one that the server ends to break a deadlock runs again.
class ServiceDb {
public:
    explicit ServiceDb(const ServiceConfig &config);
    ~ServiceDb();
    ServiceDb(const ServiceDb &) = delete;
    ServiceDb &operator=(const ServiceDb &) = delete;

    bool isSqlite() const { return m_config.isSqlite(); }
    const ServiceConfig &config() const { return m_config; }

    // This thread's connection, opened.
    QSqlDatabase connection();

    // Prepares `sql` with its values bound in order, runs it and returns the
    // query positioned before its first row. StoreError on failure. Each
    // thread keeps its prepared statements (on SQLite its writes) and runs
    // them again (on PostgreSQL a prepared statement costs a round trip to
    // make and one to drop): read a query's rows before the same statement
    // runs again.
    QSqlQuery exec(const QString &sql, const QVariantList &values = {});

    // Runs a read and returns all its rows, each a list of its values. The
    // statement is kept for the thread on either database (on SQLite it is
    // reset before this returns, so it holds no snapshot): for the lookups
    // every request makes, whose preparing cost more than their running. On
    // SQLite it runs straight on the connection (a NULL is an invalid value).
    QList<QVariantList> rows(const QString &sql, const QVariantList &values);

    // This thread's statement of `sql` run straight on its SQLite
    // connection, prepared at its first use and kept with the connection
    // (SQLite only; for writes of many rows a call).
    SqliteRows &sqliteRows(const QString &sql);

    // A value as it is bound: a null text is empty text (only an invalid
    // QVariant stands for SQL NULL).
    static QVariant bindable(const QVariant &value);

    // Runs `work` in one transaction: committed when it returns, rolled back
    // when it throws (the exception goes on). On PostgreSQL, a transaction
    // ended by a deadlock or a serialization failure is run again (a few
    // times), so `work` must do nothing but its statements.
    void transaction(const std::function<void()> &work);

    // Runs `work` as transaction() does, but on SQLite in one transaction
    // with the other grouped writes waiting at the same moment: the writer
    // whose turn it is writes them all, one after the other in the order they
    // came, and commits once. A write that throws is left out, undone: the
    // others are run again without it and kept, and its exception goes on in
    // its own caller. `work` must do nothing but its statements (it may run
    // on another thread's connection, and more than once).
    void groupedTransaction(const std::function<void()> &work);
    // The most writes one grouped transaction has held so far.
    int largestGroup() const { return m_largestGroup.load(std::memory_order_relaxed); }

    // Runs `work`, one statement that is a transaction by itself (on
    // PostgreSQL one round trip instead of three): under the write lock on
    // SQLite; on PostgreSQL run again when the server ended it to break a
    // deadlock, as transaction() does.
    void statementAlone(const std::function<void()> &work);

    // Runs the reads of `work` on one snapshot of the database, without
    // holding back writers (SQLite: a deferred transaction in WAL mode;
    // PostgreSQL: a read-only repeatable-read transaction), so that a count
    // and the rows it counts agree. Ended when `work` returns or throws.
    void readSnapshot(const std::function<void()> &work);

    // What a SELECT ends with to hold the rows it read until the transaction
    // ends: " FOR UPDATE" on PostgreSQL; nothing on SQLite, whose writer
    // holds the whole database.
    QString rowLock() const { return isSqlite() ? QString() : QStringLiteral(" FOR UPDATE"); }

    // The database server's name and version ("PostgreSQL 15.4", "SQLite 3.40.1").
    QString serverVersion();

private:
    // What one thread holds: its connection and its prepared statements.
    struct ThreadState {
        QString name;
        QSqlDatabase db;
        std::unordered_map<QString, QSqlQuery> statements;
        std::unordered_map<QString, std::unique_ptr<SqliteRows>> sqliteRows;
        std::unordered_map<QString, std::unique_ptr<SqliteRows>> sqliteReads; // of rows(), kept apart
        sqlite3 *sqlite = nullptr;
    };
    ThreadState &local();
    // Runs `sql` as this thread's kept statement of that text.
    QSqlQuery runKept(ThreadState &state, const QString &sql, const QVariantList &values);
    void runTransaction(const std::function<void()> &work);
    // A write waiting in groupedTransaction(), on its caller's stack.
    struct GroupedWrite {
        const std::function<void()> *work = nullptr;
        std::exception_ptr failure;
        bool done = false;  // written (or failed): its caller may go
        bool leads = false; // its caller writes the next group
        std::condition_variable turn;
    };
    // Writes `group` in one transaction (see groupedTransaction()); each
    // write's failure is left in it, nothing is thrown.
    void runGroup(const std::vector<GroupedWrite *> &group);
    // PostgreSQL: runs `work` again (a few times) when it failed on a
    // deadlock or a serialization failure.
    void retried(const std::function<void()> &work);
    // SQLite: copies the log of written pages back into the database file
    // when it has grown long enough, outside the write lock (see local()).
    void checkpointIfDue();
    static int walWritten(void *self, sqlite3 *db, const char *name, int pages);

    ServiceConfig m_config;
    int m_serial = 0;
    QString m_prefix;
    std::mutex m_connections;
    std::map<std::thread::id, ThreadState> m_threads;
    WriterQueue m_write;
    // The grouped writes not yet taken by a writer, and whether one of their
    // callers is writing (or waiting for the write lock to) now.
    std::mutex m_groupLock;
    std::vector<GroupedWrite *> m_grouped;
    bool m_groupLeading = false;
    std::atomic<int> m_largestGroup{0};
    // SQLite: pages in the write-ahead log after the last commit, and
    // whether a thread is copying them back now.
    std::atomic<int> m_walPages{0};
    std::atomic<bool> m_checkpointing{false};
};

// The current moment in UTC as the store keeps moments ("2026-12-13T05:00:00Z").
QString utcNow();

} // namespace gv::service
