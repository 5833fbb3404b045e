// Transactions of the store on PostgreSQL, where several processes write at
// once: one that the server ends to break a deadlock runs again.

#include "service_fixture.h"

#include "service/store/service_db.h"

#include <QDir>
#include <QSqlQuery>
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

} // namespace
} // namespace gv::test
