// Web saves of many players, and of one player's week, arriving at once while
// the write lock is held, so that on SQLite they are committed together: one
// save that fails halfway leaves nothing behind and fails no other, and
// every pick, history row and data version ends as it does when the same
// saves run one after the other (in the order their history shows) on a
// second store.

#include "service_fixture.h"

#include "service/store/migrations.h"
#include "service/store/pool_reader.h"

#include <QSet>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <atomic>
#include <chrono>
#include <gtest/gtest.h>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

namespace gv::test {
namespace {

class GroupedSaves : public OnEachStore {};
GV_ON_EACH_STORE(GroupedSaves);

const char *kRefused = "REFUSED";

// A store where a pick of the team "REFUSED" fails its statement, as a
// broken write would.
struct RefusingStore {
    explicit RefusingStore(StoreKind kind)
        : test(kind)
    {
        db = std::make_unique<service::ServiceDb>(test.config(folder.path()));
        service::migrate(*db);
        pools = std::make_unique<service::PoolStore>(*db, service::PasswordCost{});
        if (kind == StoreKind::Sqlite) {
            for (const char *when : {"INSERT", "UPDATE"})
                db->exec(S("CREATE TRIGGER refuse_%1 BEFORE %1 ON picks WHEN NEW.pick_team = '%2' "
                           "BEGIN SELECT RAISE(ABORT, 'refused pick'); END")
                             .arg(S(when), S(kRefused)));
        } else {
            db->exec(S("CREATE FUNCTION refuse_pick() RETURNS trigger AS $$ BEGIN IF NEW.pick_team = '%1' THEN "
                       "RAISE EXCEPTION 'refused pick'; END IF; RETURN NEW; END $$ LANGUAGE plpgsql")
                         .arg(S(kRefused)));
            db->exec(S("CREATE TRIGGER refuse_pick BEFORE INSERT OR UPDATE ON picks FOR EACH ROW "
                       "EXECUTE FUNCTION refuse_pick()"));
        }
    }

    QStringList rows(const QString &sql)
    {
        QStringList out;
        for (const QVariantList &row : db->rows(sql, {S("pooladmin")})) {
            QStringList cells;
            for (const QVariant &v : row)
                cells << v.toString();
            out << cells.join(QLatin1Char('|'));
        }
        return out;
    }
    QStringList picks()
    {
        return rows(S("SELECT player_id, week, game, pick_team, confidence, source, delivered, stale FROM picks "
                      "WHERE admin_id = ? ORDER BY player_id, week, game"));
    }
    QStringList history()
    {
        return rows(S("SELECT player_id, week, game, old_team, new_team, source, address FROM pick_history "
                      "WHERE admin_id = ? ORDER BY player_id, id"));
    }
    qint64 version() { return service::PoolReader(*db).dataVersion(S("pooladmin"), S("NFL")); }

    QTemporaryDir folder;
    TestStore test;
    std::unique_ptr<service::ServiceDb> db;
    std::unique_ptr<service::PoolStore> pools;
};

struct Save {
    QString address; // one per save: its history rows name it
    QList<service::PickRecord> picks;
    bool refused = false;
};

TEST_P(GroupedSaves, SavesWrittenTogetherEndAsTheSameSavesOneAfterTheOtherAndAFailingOneChangesNothing)
{
    if (IsSkipped() || HasFatalFailure())
        return;
    RefusingStore together(GetParam());
    RefusingStore inTurn(GetParam());
    const QString admin = S("pooladmin");
    // Picks made before: the saves both insert and update.
    for (RefusingStore *store : {&together, &inTurn}) {
        store->pools->recordWebPicks(admin, {{S("NFL"), 1, 1, 2, S("NYJ"), 0}, {S("NFL"), 11, 1, 1, S("MIA"), 0}},
                                     S("198.51.100.1"));
    }

    // Threads 0-7 save players 10-17 each; threads 8-11 all save player 1's
    // week. Two saves fail at their third pick, after two were written.
    constexpr int kThreads = 12;
    constexpr int kRounds = 5;
    const QStringList teams{S("BUF"), S("MIA"), S("NE"), S("NYJ"), S("KC")};
    std::vector<std::vector<Save>> saves(kThreads);
    for (int t = 0; t < kThreads; ++t) {
        const qlonglong player = t < 8 ? 10 + t : 1;
        for (int round = 0; round < kRounds; ++round) {
            Save save;
            save.address = S("10.0.%1.%2").arg(t).arg(round);
            save.refused = (t == 3 && round == 2) || (t == 9 && round == 1);
            const auto team = [&](int k) { return teams.at((t + round + k) % teams.size()); };
            save.picks.append({S("NFL"), player, 1, 1, team(0), 0});
            save.picks.append({S("NFL"), player, 1, 2, team(1), 0});
            save.picks.append({S("NFL"), player, 1, 3, save.refused ? S(kRefused) : team(2), 0});
            if (round % 2 == 1) // a game named twice: both changes kept, in order
                save.picks.append({S("NFL"), player, 1, 1, team(3), 0});
            save.picks.append({S("NFL"), player, 1, 99, QString::number(20 + t + round), 0});
            saves[t].push_back(save);
        }
    }

    const qint64 versionBefore = together.version();
    std::atomic<bool> go{false};
    std::mutex failedLock;
    QSet<QString> failed;
    std::vector<std::thread> savers;
    for (int t = 0; t < kThreads; ++t)
        savers.emplace_back([&, t] {
            while (!go.load())
                std::this_thread::yield();
            for (const Save &save : saves[t]) {
                try {
                    together.pools->recordWebPicks(admin, save.picks, save.address);
                } catch (const std::exception &) {
                    std::lock_guard lock(failedLock);
                    failed << save.address;
                }
            }
        });
    // Another writer holds the lock while the saves start, so they queue up.
    together.db->transaction([&] {
        go = true;
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
    });
    for (std::thread &t : savers)
        t.join();
    EXPECT_EQ(failed, (QSet<QString>{S("10.0.3.2"), S("10.0.9.1")})) << "only the refused saves fail";
    if (GetParam() == StoreKind::Sqlite) {
        EXPECT_GT(together.db->largestGroup(), 1) << "some saves were committed together";
    }

    // The order the saves ran in, from their history; each save's rows of a
    // player stand together.
    QStringList order;
    std::map<qlonglong, QStringList> runsOfPlayer;
    for (const QVariantList &row : together.db->rows(
             S("SELECT player_id, address FROM pick_history WHERE admin_id = ? ORDER BY id"), {admin})) {
        const QString address = row.at(1).toString();
        QStringList &runs = runsOfPlayer[row.at(0).toLongLong()];
        if (!runs.isEmpty() && runs.last() == address)
            continue;
        EXPECT_FALSE(runs.contains(address)) << "the history rows of save " << address.toStdString()
                                             << " are split by another save";
        runs << address;
        if (!order.contains(address))
            order << address;
    }
    EXPECT_FALSE(order.contains(S("10.0.3.2")) || order.contains(S("10.0.9.1"))) << "a refused save left history";
    ASSERT_EQ(order.size(), 1 + kThreads * kRounds - 2);
    ASSERT_EQ(order.first(), S("198.51.100.1"));

    std::map<QString, const Save *> byAddress;
    for (const std::vector<Save> &list : saves)
        for (const Save &save : list)
            byAddress[save.address] = &save;
    const qint64 turnBefore = inTurn.version();
    for (const QString &address : order.mid(1))
        inTurn.pools->recordWebPicks(admin, byAddress.at(address)->picks, address);
    for (const char *address : {"10.0.3.2", "10.0.9.1"}) {
        EXPECT_ANY_THROW(inTurn.pools->recordWebPicks(admin, byAddress.at(S(address))->picks, S(address)));
    }

    EXPECT_EQ(together.picks(), inTurn.picks());
    EXPECT_EQ(together.history(), inTurn.history());
    EXPECT_EQ(together.version() - versionBefore, inTurn.version() - turnBefore);
    EXPECT_EQ(together.picks().size(), 4 + 8 * 4) << "player 1's game 2 and player 11's game 1 were picked before";
    EXPECT_FALSE(together.picks().join(QLatin1Char(',')).contains(S(kRefused)));
}

} // namespace
} // namespace gv::test
