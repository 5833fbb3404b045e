// Argon2id takes its memory per hash: a process lets only so many hashes and
// checks run at once, and the others wait their turn.

#include "service/store/passwords.h"

#include <QString>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <gtest/gtest.h>
#include <optional>
#include <thread>
#include <vector>

namespace gv::service {
namespace {

TEST(PasswordGate, AHolderBeyondTheLimitWaitsUntilAPlaceIsFree)
{
    // Two Pass objects held in optionals fill a gate of two places, so the third thread's Pass has
    // to wait; reset() on `a` gives up one place and lets it in.
    ConcurrencyGate gate(2);
    std::optional<ConcurrencyGate::Pass> a, b;
    a.emplace(gate);
    b.emplace(gate);
    std::atomic<bool> through{false};
    std::thread third([&] {
        const ConcurrencyGate::Pass pass(gate);
        through = true;
    });
    // The sleep gives the third thread time to reach the gate; a thread that got past it would
    // have set `through` by then.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(through) << "a third holder got in beside two with a limit of two";
    a.reset();
    third.join();
    EXPECT_TRUE(through);
    // The peak stays at two because the third holder enters only after `a` has left.
    EXPECT_EQ(gate.peak(), 2);
}

TEST(PasswordGate, HashesAndChecksOfTheProcessPassItsGate)
{
    ASSERT_TRUE(initCrypto());
    ConcurrencyGate &gate = passwordHashGate();
    // The process-wide gate outlives this test, so its limit is saved here and put back at the
    // end.
    const int before = gate.limit();
    const QString hash = hashPassword(QStringLiteral("pw"), PasswordCost{1, 512});
    for (const int limit : {1, 2}) {
        SCOPED_TRACE(limit);
        setPasswordHashConcurrency(limit);
        gate.resetPeak();
        std::atomic<int> matched{0};
        std::vector<std::thread> threads;
        // Six threads each check and hash three times, so 6 × 3 = 18 checks must match whatever
        // the limit.
        for (int t = 0; t < 6; ++t)
            threads.emplace_back([&] {
                for (int k = 0; k < 3; ++k) {
                    matched += verifyPassword(QStringLiteral("pw"), hash) ? 1 : 0;
                    hashPassword(QStringLiteral("other"), PasswordCost{1, 512});
                }
            });
        for (std::thread &t : threads)
            t.join();
        EXPECT_EQ(matched, 18);
        // A peak between 1 and the limit shows that the hashes and checks went through the gate
        // and never went beyond its limit.
        EXPECT_GE(gate.peak(), 1);
        EXPECT_LE(gate.peak(), limit);
    }
    // A limit of 0 is expected to mean one place per hardware thread, and at least one when
    // hardware_concurrency() reports 0.
    setPasswordHashConcurrency(0);
    EXPECT_EQ(gate.limit(), std::max(1, int(std::thread::hardware_concurrency()))) << "0: one per core";
    gate.setLimit(before);
}

} // namespace
} // namespace gv::service
