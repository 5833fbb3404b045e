#include "service/store/service_db.h"

#include "service/store/sqlite_rows.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlRecord>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <sqlite3.h>

namespace gv::service {

namespace {

std::atomic<int> g_serial{0};

// The state this thread used last, by the serial of its ServiceDb (serials
// are never reused, so a stale one never matches).
struct LastUsed {
    int serial = 0;
    void *state = nullptr;
};
thread_local LastUsed t_last;

// Statements kept per thread at most; a store runs a few dozen distinct ones.
constexpr size_t kKeptStatements = 256;

// SQLite: the write-ahead log is copied back into the database file once it
// holds this many pages (SQLite's own default), by the writer that found it
// so after it has let the next writer in; a writer that is not one of the
// server's transactions (a lone statement) copies it itself past four times
// as many.
constexpr int kCheckpointPages = 1000;
constexpr int kCheckpointAtCommitPages = 4 * kCheckpointPages;

bool isWrite(const QString &sql)
{
    const QStringView head = QStringView(sql).trimmed().left(7);
    return head.startsWith(QLatin1String("INSERT"), Qt::CaseInsensitive)
           || head.startsWith(QLatin1String("UPDATE"), Qt::CaseInsensitive)
           || head.startsWith(QLatin1String("DELETE"), Qt::CaseInsensitive);
}

} // namespace

void WriterQueue::lock()
{
    std::unique_lock lock(m_mutex);
    const std::thread::id me = std::this_thread::get_id();
    if (m_depth > 0 && m_owner == me) {
        ++m_depth;
        return;
    }
    if (m_depth > 0 || !m_waiting.empty()) {
        Waiter waiter;
        m_waiting.push_back(&waiter);
        waiter.turn.wait(lock, [&] { return waiter.granted; });
    }
    m_owner = me;
    m_depth = 1;
}

void WriterQueue::unlock()
{
    std::lock_guard lock(m_mutex);
    if (--m_depth > 0)
        return;
    m_owner = std::thread::id();
    if (m_waiting.empty())
        return;
    // Handed over while still held here: the waiter (on its own stack) is
    // not gone before it is told.
    Waiter *next = m_waiting.front();
    m_waiting.pop_front();
    next->granted = true;
    m_depth = 1; // held for it until it runs
    m_owner = std::thread::id();
    next->turn.notify_one();
}

QString utcNow()
{
    return QDateTime::currentDateTimeUtc().toString(Qt::ISODate);
}

ServiceDb::ServiceDb(const ServiceConfig &config)
    : m_config(config)
    , m_serial(++g_serial)
    , m_prefix(QStringLiteral("gridvale-service-%1-").arg(m_serial))
{
    if (isSqlite()) {
        // The folder holds account data: owner-only.
        QDir().mkpath(m_config.dataFolder);
        QFile::setPermissions(m_config.dataFolder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    connection(); // fails early when the database cannot be opened
}

ServiceDb::~ServiceDb()
{
    std::lock_guard lock(m_connections);
    for (auto &[id, state] : m_threads) {
        // The statements and the handle go before the connection.
        state.sqliteRows.clear();
        state.sqliteReads.clear();
        state.statements.clear();
        state.db = QSqlDatabase();
        QSqlDatabase::removeDatabase(state.name);
    }
}

QSqlDatabase ServiceDb::connection()
{
    return local().db;
}

ServiceDb::ThreadState &ServiceDb::local()
{
    if (t_last.serial == m_serial)
        return *static_cast<ThreadState *>(t_last.state);
    std::lock_guard lock(m_connections);
    const auto found = m_threads.find(std::this_thread::get_id());
    if (found != m_threads.end()) {
        t_last = LastUsed{m_serial, &found->second};
        return found->second;
    }

    const QString name = m_prefix + QString::number(m_threads.size());
    QSqlDatabase db = QSqlDatabase::addDatabase(m_config.driver, name);
    db.setDatabaseName(m_config.databasePath());
    if (isSqlite()) {
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=15000"));
    } else {
        db.setHostName(m_config.host);
        if (m_config.databasePort > 0)
            db.setPort(m_config.databasePort);
        db.setUserName(m_config.user);
        db.setPassword(m_config.password);
        QStringList options = m_config.connectOptions;
        // An unreachable server is reported, not waited for.
        if (!options.join(QLatin1Char(' ')).contains(QLatin1String("connect_timeout=")))
            options << QStringLiteral("connect_timeout=10");
        db.setConnectOptions(options.join(QLatin1Char(';')));
    }
    if (!db.open()) {
        const QString why = db.lastError().text();
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(name);
        throw StoreError(QStringLiteral("The service's database %1 cannot be opened: %2")
                             .arg(m_config.storeName(), why)
                             .toStdString());
    }
    if (isSqlite()) {
        const bool first = m_threads.empty();
        if (first) {
            QFile::setPermissions(m_config.databasePath(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
            QSqlQuery(QStringLiteral("PRAGMA journal_mode=WAL"), db).exec();
        }
        QSqlQuery(QStringLiteral("PRAGMA synchronous=NORMAL"), db).exec();
        // Every worker thread has a connection, and each connection its own
        // page cache (2 MB by default): hundreds of threads would hold
        // hundreds of megabytes (at 512 KiB each, 200 threads held 100 MB
        // after one page each). A connection drops its cache anyway whenever
        // another one has written since its last read, which is most of the
        // time when it matters; one read needs a few pages per B-tree it
        // walks, and the operating system keeps the file's pages.
        QSqlQuery(QStringLiteral("PRAGMA cache_size=-128"), db).exec();
        // A writer's changed pages stay in memory until its commit up to
        // 8 MB, however small the cache: past the cache's size SQLite would
        // write them to the log in the middle of the transaction, and write
        // each page changed once more again (a grouped write of many saves
        // changes far more pages than the small cache holds). Only the one
        // writer of the moment holds changed pages.
        QSqlQuery(QStringLiteral("PRAGMA cache_spill=2048"), db).exec();
    }
    ThreadState &state = m_threads[std::this_thread::get_id()];
    state.name = name;
    state.db = db;
    if (isSqlite()) {
        // SQLite copies the log back at the commit that made it long, while
        // that writer still holds the server's write lock and every save
        // waits behind it. The hook replaces that: it notes the log's length,
        // and the writer copies it after letting the next one in; writers
        // go on beside the copy.
        const QVariant handle = db.driver()->handle();
        if (handle.isValid() && qstrcmp(handle.typeName(), "sqlite3*") == 0)
            state.sqlite = *static_cast<sqlite3 *const *>(handle.constData());
        if (state.sqlite)
            sqlite3_wal_hook(state.sqlite, &ServiceDb::walWritten, this);
    }
    t_last = LastUsed{m_serial, &state};
    return state;
}

QSqlQuery ServiceDb::exec(const QString &sql, const QVariantList &values)
{
    ThreadState &state = local();
    // On SQLite only writes are kept: a write runs to its end, where SQLite
    // resets it, while a kept read left after its first row would hold its
    // snapshot of the database (and a later write transaction on it fails).
    if (!values.isEmpty() && (!isSqlite() || isWrite(sql)))
        return runKept(state, sql, values);
    QSqlQuery q(state.db);
    q.setForwardOnly(true);
    // Without values the statement runs as it is: PostgreSQL prepares no
    // CREATE or SHOW.
    if (values.isEmpty()) {
        if (!q.exec(sql))
            throw StoreError(
                QStringLiteral("A statement of the store failed: %1").arg(q.lastError().text()).toStdString(),
                q.lastError().nativeErrorCode());
        return q;
    }
    if (!q.prepare(sql))
        throw StoreError(QStringLiteral("The store cannot prepare a statement: %1").arg(q.lastError().text()).toStdString(),
                         q.lastError().nativeErrorCode());
    for (const QVariant &v : values)
        q.addBindValue(bindable(v));
    if (!q.exec())
        throw StoreError(QStringLiteral("A statement of the store failed: %1").arg(q.lastError().text()).toStdString(),
                         q.lastError().nativeErrorCode());
    return q;
}

QSqlQuery ServiceDb::runKept(ThreadState &state, const QString &sql, const QVariantList &values)
{
    auto kept = state.statements.find(sql);
    if (kept == state.statements.end()) {
        QSqlQuery made(state.db);
        made.setForwardOnly(true);
        if (!made.prepare(sql))
            throw StoreError(
                QStringLiteral("The store cannot prepare a statement: %1").arg(made.lastError().text()).toStdString(),
                made.lastError().nativeErrorCode());
        if (state.statements.size() >= kKeptStatements)
            state.statements.clear();
        kept = state.statements.emplace(sql, std::move(made)).first;
    }
    // A copy shares the prepared statement (and its rows) with the one
    // kept: Qt warns that this is seldom meant, here it is the point.
    QT_WARNING_PUSH
    QT_WARNING_DISABLE_DEPRECATED
    QSqlQuery q = kept->second;
    QT_WARNING_POP
    for (int i = 0; i < values.size(); ++i)
        q.bindValue(i, bindable(values.at(i)));
    if (!q.exec())
        throw StoreError(QStringLiteral("A statement of the store failed: %1").arg(q.lastError().text()).toStdString(),
                         q.lastError().nativeErrorCode());
    return q;
}

// The thread's kept statement of `sql` in `kept`, prepared on first use; a
// full map is emptied first (its statements are prepared again when needed).
static SqliteRows &keptSqlite(std::unordered_map<QString, std::unique_ptr<SqliteRows>> &kept, QSqlDatabase &db,
                              const QString &sql)
{
    auto found = kept.find(sql);
    if (found == kept.end()) {
        auto made = std::make_unique<SqliteRows>(db, sql);
        if (kept.size() >= kKeptStatements)
            kept.clear();
        found = kept.emplace(sql, std::move(made)).first;
    }
    return *found->second;
}

SqliteRows &ServiceDb::sqliteRows(const QString &sql)
{
    ThreadState &state = local();
    return keptSqlite(state.sqliteRows, state.db, sql);
}

QList<QVariantList> ServiceDb::rows(const QString &sql, const QVariantList &values)
{
    ThreadState &state = local();
    if (isSqlite() && !values.isEmpty()) {
        // Kept apart from the statements of sqliteRows(), which a caller may
        // hold while it reads: making room here never finalises one of them.
        return keptSqlite(state.sqliteReads, state.db, sql).read(values);
    }
    QSqlQuery q = values.isEmpty() ? exec(sql) : runKept(state, sql, values);
    QList<QVariantList> out;
    const int columns = q.record().count();
    while (q.next()) {
        QVariantList row;
        row.reserve(columns);
        for (int c = 0; c < columns; ++c)
            row << q.value(c);
        out << std::move(row);
    }
    q.finish();
    return out;
}

QVariant ServiceDb::bindable(const QVariant &value)
{
    if (value.typeId() == QMetaType::QString && value.toString().isNull())
        return QVariant(QStringLiteral(""));
    return value;
}

void ServiceDb::transaction(const std::function<void()> &work)
{
    if (isSqlite()) {
        {
            std::lock_guard lock(m_write);
            runTransaction(work);
        }
        checkpointIfDue();
        return;
    }
    retried([&] { runTransaction(work); });
}

void ServiceDb::groupedTransaction(const std::function<void()> &work)
{
    if (!isSqlite()) {
        transaction(work);
        return;
    }
    // Under the rush most of a save's time in the write lock went to its
    // begin and commit (the pages every save changes: the picks' index, the
    // version row, the history's last page), and to handing the lock from
    // thread to thread. Saves that wait together are written together.
    // Never called inside transaction(): its caller would hold the write
    // lock that the writer of its group waits for.
    GroupedWrite me;
    me.work = &work;
    {
        std::unique_lock lock(m_groupLock);
        m_grouped.push_back(&me);
        if (m_groupLeading) {
            me.turn.wait(lock, [&] { return me.done || me.leads; });
        } else {
            m_groupLeading = true;
            me.leads = true;
        }
    }
    if (me.leads) {
        std::vector<GroupedWrite *> group;
        {
            std::lock_guard writer(m_write);
            {
                std::lock_guard lock(m_groupLock);
                group.swap(m_grouped);
            }
            runGroup(group);
        }
        {
            std::lock_guard lock(m_groupLock);
            // Told while the lock is held: a caller (and its GroupedWrite on
            // its stack) cannot go before it has been told.
            for (GroupedWrite *w : group)
                if (w != &me) {
                    w->done = true;
                    w->turn.notify_one();
                }
            if (m_grouped.empty()) {
                m_groupLeading = false;
            } else {
                m_grouped.front()->leads = true;
                m_grouped.front()->turn.notify_one();
            }
        }
        checkpointIfDue();
    }
    if (me.failure)
        std::rethrow_exception(me.failure);
}

void ServiceDb::runGroup(const std::vector<GroupedWrite *> &group)
{
    int most = m_largestGroup.load(std::memory_order_relaxed);
    while (int(group.size()) > most && !m_largestGroup.compare_exchange_weak(most, int(group.size())))
        ;
    const auto alone = [this](GroupedWrite *w) {
        try {
            runTransaction(*w->work);
        } catch (...) {
            w->failure = std::current_exception();
        }
    };
    // All in one transaction, without a savepoint per write (each would
    // copy the pages its write changes first aside, to a file once they
    // pass 64 KiB). A write that throws ends the transaction: it is left out
    // with its failure and the others run again, so each is kept or failed
    // as if the writes had run one after the other.
    std::vector<GroupedWrite *> left = group;
    while (left.size() > 1) {
        GroupedWrite *failed = nullptr;
        try {
            runTransaction([&] {
                for (GroupedWrite *w : left) {
                    try {
                        (*w->work)();
                    } catch (...) {
                        failed = w;
                        w->failure = std::current_exception();
                        throw;
                    }
                }
            });
            return;
        } catch (...) {
            if (!failed) {
                // The begin or the commit failed: each write runs alone, so
                // each caller gets the answer its write alone would have had.
                for (GroupedWrite *w : left)
                    alone(w);
                return;
            }
            left.erase(std::find(left.begin(), left.end(), failed));
        }
    }
    if (!left.empty())
        alone(left.front());
}

void ServiceDb::statementAlone(const std::function<void()> &work)
{
    if (isSqlite()) {
        {
            std::lock_guard lock(m_write);
            work();
        }
        checkpointIfDue();
        return;
    }
    retried(work);
}

int ServiceDb::walWritten(void *self, sqlite3 *db, const char *name, int pages)
{
    auto *me = static_cast<ServiceDb *>(self);
    me->m_walPages.store(pages, std::memory_order_relaxed);
    if (pages >= kCheckpointAtCommitPages)
        sqlite3_wal_checkpoint_v2(db, name, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
    return SQLITE_OK;
}

void ServiceDb::checkpointIfDue()
{
    if (m_walPages.load(std::memory_order_relaxed) < kCheckpointPages)
        return;
    if (m_checkpointing.exchange(true))
        return; // another thread is at it
    ThreadState &state = local();
    // Passive: copies what no reader still needs, waits for no one. Pages
    // it could not copy yet stay in the log and are copied by a later writer.
    if (state.sqlite && sqlite3_wal_checkpoint_v2(state.sqlite, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr)
                            == SQLITE_OK)
        m_walPages.store(0, std::memory_order_relaxed);
    m_checkpointing.store(false);
}

void ServiceDb::retried(const std::function<void()> &work)
{
    // PostgreSQL ends one of two transactions that wait for each other; the
    // one it ended has changed nothing and is run again.
    constexpr int kAttempts = 5;
    for (int attempt = 1;; ++attempt) {
        try {
            work();
            return;
        } catch (const StoreError &e) {
            const bool again = e.code() == QLatin1String("40P01") || e.code() == QLatin1String("40001");
            if (!again || attempt == kAttempts)
                throw;
            std::this_thread::sleep_for(std::chrono::milliseconds(5 * attempt));
        }
    }
}

void ServiceDb::runTransaction(const std::function<void()> &work)
{
    QSqlDatabase db = connection();
    // SQLite: take the write lock at the start, so a transaction that reads
    // before it writes waits for another process's writer instead of failing.
    // Each returns an empty text, or why it failed (with its code).
    QString code;
    const auto run = [&](const QString &sql, bool (QSqlDatabase::*qt)()) -> QString {
        if (isSqlite()) {
            QSqlQuery q(db);
            if (q.exec(sql))
                return {};
            code = q.lastError().nativeErrorCode();
            return q.lastError().text();
        }
        if ((db.*qt)())
            return {};
        code = db.lastError().nativeErrorCode();
        return db.lastError().text();
    };
    QString why = run(QStringLiteral("BEGIN IMMEDIATE"), &QSqlDatabase::transaction);
    if (!why.isEmpty())
        throw StoreError(QStringLiteral("The store cannot begin a transaction: %1").arg(why).toStdString(), code);
    try {
        work();
    } catch (...) {
        run(QStringLiteral("ROLLBACK"), &QSqlDatabase::rollback);
        throw;
    }
    why = run(QStringLiteral("COMMIT"), &QSqlDatabase::commit);
    if (!why.isEmpty()) {
        const QString failed = code;
        run(QStringLiteral("ROLLBACK"), &QSqlDatabase::rollback);
        throw StoreError(QStringLiteral("The store cannot commit: %1").arg(why).toStdString(), failed);
    }
}

void ServiceDb::readSnapshot(const std::function<void()> &work)
{
    QSqlDatabase db = connection();
    const auto run = [&](const QString &sql) {
        QSqlQuery q(db);
        if (!q.exec(sql))
            throw StoreError(QStringLiteral("The store cannot read: %1").arg(q.lastError().text()).toStdString(),
                             q.lastError().nativeErrorCode());
    };
    run(isSqlite() ? QStringLiteral("BEGIN") : QStringLiteral("BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY"));
    try {
        work();
    } catch (...) {
        QSqlQuery(db).exec(QStringLiteral("ROLLBACK"));
        throw;
    }
    run(QStringLiteral("COMMIT"));
}

QString ServiceDb::serverVersion()
{
    if (isSqlite()) {
        QSqlQuery q = exec(QStringLiteral("SELECT sqlite_version()"));
        return QStringLiteral("SQLite ") + (q.next() ? q.value(0).toString() : QString());
    }
    QSqlQuery q = exec(QStringLiteral("SHOW server_version"));
    return QStringLiteral("PostgreSQL ") + (q.next() ? q.value(0).toString() : QString());
}

} // namespace gv::service
