// Transactions of the store on PostgreSQL, where several processes write at
// once: one that the server ends to break a deadlock runs again. On SQLite,
// the log of written pages is copied back into the database file by the
// store's writers and stays short.

#include "service_fixture.h"

#include "service/store/service_db.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <atomic>
#include <functional>
#include <gtest/gtest.h>
#include <chrono>
#include <thread>

namespace gv::test {
namespace {

TEST(StoreTransactions, OfTwoThatDeadlockOnPostgresqlTheEndedOneRunsAgainAndBothHold)
{
    requirePostgres();
    if (IsSkipped() || HasFatalFailure())
        return;
    const TestStore store(StoreKind::Postgres);
    service::ServiceDb db(store.config(QDir::currentPath()));
    db.exec(S("CREATE TABLE counters (id INTEGER PRIMARY KEY, value INTEGER NOT NULL)"));
    db.exec(S("INSERT INTO counters (id, value) VALUES (?, 0), (?, 0)"), {1, 2});

    // Each takes one row and then wants the other's: PostgreSQL ends one.
    std::atomic<int> holding{0};
    std::atomic<int> runs{0};
    const auto lockInOrder = [&](int first, int second) {
        db.transaction([&] {
            ++runs;
            db.exec(S("UPDATE counters SET value = value + 1 WHERE id = ?"), {first});
            // Until the other holds its row too (bounded, should it fail).
            ++holding;
            for (int waited = 0; holding < 2 && waited < 2000; ++waited)
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            db.exec(S("UPDATE counters SET value = value + 10 WHERE id = ?"), {second});
        });
    };
    std::string failures[2];
    const auto run = [&](int first, int second, std::string &failure) {
        try {
            lockInOrder(first, second);
        } catch (const std::exception &e) {
            failure = e.what();
        }
    };
    std::thread one(run, 1, 2, std::ref(failures[0]));
    std::thread two(run, 2, 1, std::ref(failures[1]));
    one.join();
    two.join();
    EXPECT_EQ(failures[0], std::string());
    EXPECT_EQ(failures[1], std::string());
    // The one ended runs again (and may meet the other once more on its way).
    EXPECT_GE(runs.load(), 3) << "one of the two ran again";
    QSqlQuery q = db.exec(S("SELECT value FROM counters ORDER BY id"));
    for (const int expected : {11, 11}) {
        ASSERT_TRUE(q.next());
        EXPECT_EQ(q.value(0).toInt(), expected) << "each change once, none lost";
    }
}

TEST(StoreTransactions, OnSqliteTheLogOfWrittenPagesIsCopiedBackAndStaysShort)
{
    FreshStore fresh(StoreKind::Sqlite);
    ASSERT_TRUE(fresh.folder.isValid());
    service::ServiceDb &db = fresh.db;
    db.exec(S("CREATE TABLE notes (id INTEGER PRIMARY KEY, body TEXT NOT NULL)"));
    const QString path = db.config().databasePath();
    const QString body(6000, QLatin1Char('x')); // two pages of 4 KiB a row

    // Transactions and lone statements, as the server writes: each writes a
    // few pages; all of them together are far more than the log may hold.
    constexpr int kRows = 1500;
    for (int i = 0; i < kRows; ++i) {
        if (i % 3 == 0)
            db.statementAlone([&] { db.exec(S("INSERT INTO notes (id, body) VALUES (?, ?)"), {i, body}); });
        else
            db.transaction([&] { db.exec(S("INSERT INTO notes (id, body) VALUES (?, ?)"), {i, body}); });
    }
    const qint64 pageSize = db.rows(S("PRAGMA page_size"), {}).value(0).value(0).toLongLong();
    ASSERT_GT(pageSize, 0);
    const qint64 logSize = QFileInfo(path + S("-wal")).size();
    EXPECT_GT(logSize, 0) << "the store writes through the log";
    EXPECT_LT(logSize, 1100 * (pageSize + 24)) << "copied back at about 1,000 pages, not left to grow";
    EXPECT_GT(QFileInfo(path).size(), qint64(kRows) * pageSize) << "most rows are in the database file itself";

    // Every row is there for a connection opened afresh.
    service::ServiceDb again(fresh.store.config(fresh.folder.path()));
    const QVariantList counted = again.rows(S("SELECT COUNT(*), SUM(length(body)) FROM notes"), {}).value(0);
    ASSERT_EQ(counted.size(), 2);
    EXPECT_EQ(counted.at(0).toLongLong(), kRows);
    EXPECT_EQ(counted.at(1).toLongLong(), qint64(kRows) * body.size());
}

} // namespace
} // namespace gv::test
