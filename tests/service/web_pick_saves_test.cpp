// Saves of one player's week arriving at once through one server's store:
// each ends without an error, every game is stored once with one of the
// values sent, and its history is one unbroken chain of changes from the
// value it had to the value it has, one link per change sent.

#include "player_site.h"

#include "service/store/pool_store.h"

#include <QMap>
#include <QSqlQuery>
#include <atomic>
#include <gtest/gtest.h>
#include <thread>
#include <vector>

namespace gv::test {
namespace {

using WebPickSaves = OnEachStore;
GV_ON_EACH_STORE(WebPickSaves);

TEST_P(WebPickSaves, ManySavesOfOneWeekAtOnceEndInOneValuePerGameAndAnUnbrokenHistory)
{
    if (IsSkipped() || HasFatalFailure())
        return;
    PlayerSite site({}, GetParam());
    const QString admin = S("pooladmin");
    const qlonglong amy = 2;
    // Amy has picked game 2 already: a save both inserts and updates.
    site.store.pools->recordWebPick(admin, {S("NFL"), amy, 1, 2, S("NYJ"), 0}, S("198.51.100.1"));

    constexpr int kThreads = 8;
    constexpr int kRounds = 6;
    const QMap<int, QStringList> sides{{1, {S("BUF"), S("MIA")}}, {2, {S("NE"), S("NYJ")}},
                                       {3, {S("LV"), S("KC")}}, {99, {S("30"), S("41")}}};
    std::atomic<int> failures{0};
    std::string firstFailure;
    std::atomic<bool> go{false};
    std::vector<std::thread> savers;
    for (int t = 0; t < kThreads; ++t)
        savers.emplace_back([&, t] {
            while (!go.load())
                std::this_thread::yield();
            for (int round = 0; round < kRounds; ++round) {
                const int side = (t + round) % 2;
                QList<service::PickRecord> save;
                // Every other save names game 1 twice: both changes are kept, in order.
                if (round % 2 == 1)
                    save.append({S("NFL"), amy, 1, 1, sides[1][1 - side], 0});
                for (auto it = sides.cbegin(); it != sides.cend(); ++it)
                    save.append({S("NFL"), amy, 1, it.key(), it.value()[side], 0});
                try {
                    site.store.pools->recordWebPicks(admin, save, S("198.51.100.%1").arg(t + 1));
                } catch (const std::exception &e) {
                    if (failures++ == 0)
                        firstFailure = e.what();
                }
            }
        });
    go = true;
    for (std::thread &t : savers)
        t.join();
    ASSERT_EQ(failures.load(), 0) << firstFailure;

    int count = 0;
    const QMap<int, QString> stored = site.storedWeek(amy, 1, &count, admin);
    EXPECT_EQ(count, 4) << "each game and the tie-breaker stored once";
    for (auto it = sides.cbegin(); it != sides.cend(); ++it)
        EXPECT_TRUE(it.value().contains(stored.value(it.key()))) << "game " << it.key();

    QSqlQuery history = site.store.db->exec(
        S("SELECT game, old_team, new_team FROM pick_history WHERE admin_id = ? AND player_id = ? AND week = 1 "
          "ORDER BY id"),
        {admin, amy});
    QMap<int, QString> last{{1, S("")}, {2, S("")}, {3, S("")}, {99, S("")}};
    QMap<int, int> links;
    while (history.next()) {
        const int game = history.value(0).toInt();
        EXPECT_EQ(history.value(1).toString(), last.value(game)) << "game " << game << ", change " << links[game];
        last[game] = history.value(2).toString();
        ++links[game];
    }
    for (auto it = sides.cbegin(); it != sides.cend(); ++it)
        EXPECT_EQ(last.value(it.key()), stored.value(it.key())) << "game " << it.key();
    const int saves = kThreads * kRounds;
    EXPECT_EQ(links.value(1), saves + saves / 2);
    EXPECT_EQ(links.value(2), saves + 1) << "with the pick made before";
    EXPECT_EQ(links.value(3), saves);
    EXPECT_EQ(links.value(99), saves);
}

} // namespace
} // namespace gv::test
