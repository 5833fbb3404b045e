// The counters behind the data version, moved from one row per player of an
// account to one row per scope on SQLite by a migration of a store that
// already holds data: no version goes down across it, every write after it
// still moves the version, and PostgreSQL keeps a row per player.

#include "service_fixture.h"

#include "service/store/migrations.h"
#include "service/store/pool_reader.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace gv::test {
namespace {

class VersionRows : public OnEachStore {};

// The version of each account and schedule type of the fixture.
struct Versions {
    qint64 pooladmin = 0;
    qint64 other = 0;
    bool operator==(const Versions &) const = default;
};

TEST_P(VersionRows, AStoreWithDataKeepsItsVersionsAcrossTheMigrationAndEveryLaterWriteMovesThem)
{
    if (IsSkipped() || HasFatalFailure())
        return;
    FreshStore fresh(GetParam());
    ASSERT_TRUE(fresh.folder.isValid());
    service::ServiceDb &db = fresh.db;
    ASSERT_EQ(service::migrateTo(db, 6), 6);
    ASSERT_EQ(service::schemaVersion(db), 6);

    // Two accounts, three players each, a pool, picks written and rewritten
    // (so the counters are past 1), a published week with a game.
    const QString now = service::utcNow();
    db.exec(S("INSERT INTO weeks (schedule_type, week) VALUES ('NFL', 1)"));
    db.exec(S("INSERT INTO games (schedule_type, week, game, away_team, home_team) VALUES ('NFL', 1, 1, 'MIA', 'BUF')"));
    for (const char *admin : {"pooladmin", "other"}) {
        db.exec(S("INSERT INTO pools (admin_id, pool_id, schedule_type, title) VALUES (?, 1, 'NFL', 'Pool')"),
                {S(admin)});
        for (int player = 1; player <= 3; ++player) {
            db.exec(S("INSERT INTO players (admin_id, player_id, alias) VALUES (?, ?, ?)"),
                    {S(admin), player, S("P%1").arg(player)});
            db.exec(S("INSERT INTO pool_players (admin_id, pool_id, player_id) VALUES (?, 1, ?)"), {S(admin), player});
            for (int game = 1; game <= 2; ++game)
                db.exec(S("INSERT INTO picks (admin_id, schedule_type, player_id, week, game, pick_team, source, "
                          "picked_at) VALUES (?, 'NFL', ?, 1, ?, 'MIA', 'web', ?)"),
                        {S(admin), player, game, now});
        }
        db.exec(S("UPDATE picks SET pick_team = 'BUF' WHERE admin_id = ? AND player_id = 2"), {S(admin)});
    }
    service::PoolReader reader(db);
    const auto versions = [&] {
        return Versions{reader.dataVersion(S("pooladmin"), S("NFL")), reader.dataVersion(S("other"), S("NFL"))};
    };
    const auto rowCount = [&](const char *scope) {
        return db.rows(S("SELECT COUNT(*) FROM data_versions WHERE scope = ?"), {S(scope)}).value(0).value(0).toInt();
    };
    const Versions before = versions();
    ASSERT_GT(before.pooladmin, 10);
    ASSERT_EQ(rowCount("a:pooladmin"), 4) << "a row per player and one of the pools before the migration";

    ASSERT_GE(service::migrate(db), 1);
    ASSERT_EQ(service::schemaVersion(db), service::latestSchemaVersion());
    EXPECT_EQ(versions(), before) << "the same data, the same versions";
    const int rowsPerAccount = GetParam() == StoreKind::Sqlite ? 1 : 4;
    EXPECT_EQ(rowCount("a:pooladmin"), rowsPerAccount);
    EXPECT_EQ(rowCount("a:other"), rowsPerAccount);
    EXPECT_EQ(rowCount("s:NFL"), 1);

    // Each write of a watched table, through each kind of trigger, moves the
    // version of its account (or of the schedule type, for both) and no other.
    struct Write {
        const char *what;
        const char *sql;
        bool pooladmin;
        bool other;
    };
    const Write writes[] = {
        {"a new pick", "INSERT INTO picks (admin_id, schedule_type, player_id, week, game, pick_team, source, picked_at) "
                       "VALUES ('pooladmin', 'NFL', 3, 1, 3, 'NE', 'web', '2026-12-13T05:00:00Z')",
         true, false},
        {"a changed pick", "UPDATE picks SET pick_team = 'NE' WHERE admin_id = 'other' AND player_id = 1 AND game = 1",
         false, true},
        {"a deleted pick", "DELETE FROM picks WHERE admin_id = 'pooladmin' AND player_id = 1 AND game = 2", true, false},
        {"a new player", "INSERT INTO players (admin_id, player_id, alias) VALUES ('other', 9, 'New')", false, true},
        {"a renamed player", "UPDATE players SET alias = 'Renamed' WHERE admin_id = 'pooladmin' AND player_id = 2", true,
         false},
        {"a member leaving", "DELETE FROM pool_players WHERE admin_id = 'other' AND player_id = 3", false, true},
        {"a pool's title", "UPDATE pools SET title = 'Renamed' WHERE admin_id = 'pooladmin'", true, false},
        {"a score", "UPDATE games SET score_home = 21 WHERE schedule_type = 'NFL'", true, true},
    };
    for (const Write &w : writes) {
        const Versions was = versions();
        db.exec(S(w.sql));
        const Versions after = versions();
        EXPECT_EQ(after.pooladmin > was.pooladmin, w.pooladmin) << w.what;
        EXPECT_EQ(after.other > was.other, w.other) << w.what;
        EXPECT_GE(after.pooladmin, was.pooladmin) << w.what;
        EXPECT_GE(after.other, was.other) << w.what;
    }
    EXPECT_EQ(rowCount("a:pooladmin"), rowsPerAccount) << "still one row per scope after the writes";
    EXPECT_EQ(rowCount("a:other"), GetParam() == StoreKind::Sqlite ? 1 : 5) << "the new player's row on PostgreSQL";
    EXPECT_EQ(service::migrate(db), 0) << "nothing left to do";
}

GV_ON_EACH_STORE(VersionRows);

} // namespace
} // namespace gv::test
