// The players' pages on two gridvale-server processes sharing one PostgreSQL
// database: a pick saved through one process is in the standings the other
// serves right after, and two saves of one player's week racing through the
// two processes end with one of the two values in each game, every pick
// stored once and every change in the history.

#include "player_site.h"

#include <QMap>
#include <QSet>
#include <QSqlQuery>
#include <atomic>
#include <gtest/gtest.h>
#include <memory>
#include <thread>

namespace gv::test {
namespace {

// The pool site of PlayerSite on PostgreSQL, and a second process on its
// database with the same clock.
class TwoProcessPages : public ::testing::Test {
protected:
    void SetUp() override
    {
        requirePostgres();
        if (IsSkipped() || HasFatalFailure())
            return;
        site = std::make_unique<PlayerSite>(QMap<QString, QString>{}, StoreKind::Postgres);
        QMap<QString, QString> same = site->svc.store.settings();
        same.insert(S("service/clock_file"), site->svc.server.folder() + S("/clock"));
        second = std::make_unique<ServerProcess>(S(GV_SERVER_BINARY), same);
        second->start();
    }

    std::unique_ptr<PlayerSite> site;
    std::unique_ptr<ServerProcess> second;
};

QStringList rowOf(const QString &html, const QString &table, const QString &alias)
{
    for (const QStringList &row : tableOf(html, table))
        if (row.value(0) == alias)
            return row;
    return {};
}

TEST_F(TwoProcessPages, APickSavedOnOneIsInTheStandingsOfTheOther)
{
    if (!site)
        return;
    site->score(1, 20, 10); // BUF wins at MIA
    WebClient amy(site->svc.server), reader(*second);
    site->logIn(amy, S("Amy"), S(kAmyPassword));
    site->logIn(reader, S("Zed"), S(kZedPassword));
    const QString standings = S("/p/pooladmin/3/standings");
    const QStringList before = rowOf(reader.get(standings).html, S("standings"), S("Amy"));
    ASSERT_FALSE(before.isEmpty());
    ASSERT_EQ(rowOf(reader.get(standings).html, S("standings"), S("Amy")), before) << "kept by the second process";

    amy.get(S("/p/pooladmin/3/week/1"));
    const WebClient::Page saved = amy.post(
        S("/p/pooladmin/3/week/1"), {{S("g1"), S("BUF")}, {S("g2"), S("NE")}, {S("g3"), S("LV")}, {S("tb"), S("30")}});
    ASSERT_EQ(saved.status, 200);
    ASSERT_EQ(site->storedPick(2, 1, 1), S("BUF"));

    const WebClient::Page after = reader.get(standings);
    const QStringList amyAfter = rowOf(after.html, S("standings"), S("Amy"));
    EXPECT_NE(amyAfter, before) << after.html.toStdString();
    EXPECT_EQ(amyAfter.value(1), S("1")) << "the only winner ranks first";
    EXPECT_NE(rowOf(after.html, S("standings"), S("Zed")).value(1), S("1"));
}

TEST_F(TwoProcessPages, TwoSavesOfOneWeekRacingEndWithOneOfTheirValuesPerGame)
{
    if (!site)
        return;
    const WebClient::Fields first{{S("g1"), S("BUF")}, {S("g2"), S("NE")}, {S("g3"), S("LV")}, {S("tb"), S("30")}};
    const WebClient::Fields other{{S("g1"), S("MIA")}, {S("g2"), S("NYJ")}, {S("g3"), S("KC")}, {S("tb"), S("41")}};
    const QMap<int, QString> field{{1, S("g1")}, {2, S("g2")}, {3, S("g3")}, {99, S("tb")}};
    const auto valueOf = [](const WebClient::Fields &f, const QString &name) {
        for (const auto &[k, v] : f)
            if (k == name)
                return v;
        return QString();
    };
    constexpr int kRounds = 12;
    // Amy on two devices, each through its own process.
    const auto player = [&](const ServerProcess &server, const WebClient::Fields &fields, std::atomic<int> &ready,
                            std::atomic<int> &go, std::string &failure) {
        WebClient amy(server);
        site->logIn(amy, S("Amy"), S(kAmyPassword));
        for (int round = 0; round < kRounds; ++round) {
            amy.get(S("/p/pooladmin/3/week/1"));
            ++ready;
            while (go.load() <= round)
                std::this_thread::yield();
            const WebClient::Page p = amy.post(S("/p/pooladmin/3/week/1"), fields);
            if (p.status != 200 && failure.empty())
                failure = "round " + std::to_string(round) + ": " + std::to_string(p.status);
        }
    };
    std::atomic<int> readyA{0}, readyB{0}, go{0};
    std::string failureA, failureB;
    std::thread a([&] { player(site->svc.server, first, readyA, go, failureA); });
    std::thread b([&] { player(*second, other, readyB, go, failureB); });
    for (int round = 0; round < kRounds; ++round) {
        while (readyA.load() <= round || readyB.load() <= round)
            std::this_thread::yield();
        go = round + 1; // both post at once
    }
    a.join();
    b.join();
    EXPECT_EQ(failureA, std::string());
    EXPECT_EQ(failureB, std::string());

    int count = 0;
    const QMap<int, QString> stored = site->storedWeek(2, 1, &count);
    EXPECT_EQ(count, 4) << "each game and the tie-breaker stored once";
    for (auto it = field.cbegin(); it != field.cend(); ++it) {
        const QString value = stored.value(it.key());
        EXPECT_TRUE(value == valueOf(first, it.value()) || value == valueOf(other, it.value()))
            << "game " << it.key() << ": " << value.toStdString();
    }

    // The history of each game is one chain of changes ending with the
    // stored value: no change was lost between the two saves.
    QSqlQuery history = site->store.db->exec(
        S("SELECT game, old_team, new_team FROM pick_history WHERE admin_id = 'pooladmin' AND player_id = 2 "
          "AND week = 1 ORDER BY id"));
    QMap<int, QString> last;
    QMap<int, QSet<QString>> seen;
    while (history.next()) {
        const int game = history.value(0).toInt();
        EXPECT_EQ(history.value(1).toString(), last.value(game)) << "game " << game << " changes from its last value";
        last[game] = history.value(2).toString();
        seen[game].insert(last[game]);
    }
    for (auto it = field.cbegin(); it != field.cend(); ++it) {
        EXPECT_EQ(last.value(it.key()), stored.value(it.key())) << "game " << it.key();
        EXPECT_TRUE(seen.value(it.key()).contains(valueOf(first, it.value())) &&
                    seen.value(it.key()).contains(valueOf(other, it.value())))
            << "the history keeps both saves of game " << it.key();
    }
}

} // namespace
} // namespace gv::test
