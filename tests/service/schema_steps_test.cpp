// Migrating a store that an older gridvale-server left with data in it: every
// row and every data version stays, and the picks' versions move only when a
// pick really changes.

#include "service_fixture.h"

#include "service/store/migrations.h"
#include "service/store/pool_store.h"
#include "service/store/service_db.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace gv::test {
namespace {

// The rows of a query as text, one line a row.
QStringList lines(service::ServiceDb &db, const QString &sql, const QVariantList &values = {})
{
    QStringList out;
    QSqlQuery q = db.exec(sql, values);
    while (q.next()) {
        QStringList row;
        for (int i = 0; i < q.record().count(); ++i)
            row << q.value(i).toString();
        out << row.join(QLatin1Char('|'));
    }
    return out;
}

// Every row of the tables a synchronisation writes, as text, in key order.
QStringList contents(service::ServiceDb &db)
{
    QStringList out;
    for (const char *sql : {
             "SELECT admin_id, pool_id, title FROM pools ORDER BY 1, 2",
             "SELECT admin_id, player_id, alias, stale, removed FROM players ORDER BY 1, 2",
             "SELECT admin_id, pool_id, player_id, stale FROM pool_players ORDER BY 1, 2, 3",
             "SELECT admin_id, schedule_type, player_id, week, game, pick_team, confidence, source, picked_at, "
             "delivered, sent_round FROM picks ORDER BY 1, 2, 3, 4, 5",
             // A scope's version is the sum of its counters, however many
             // rows the store keeps them in.
             "SELECT scope, SUM(version) FROM data_versions GROUP BY scope ORDER BY 1",
         })
        out << lines(db, QString::fromLatin1(sql));
    return out;
}

qint64 versionOf(service::ServiceDb &db, const QString &adminId)
{
    QSqlQuery q = db.exec(S("SELECT COALESCE(SUM(version), 0) FROM data_versions WHERE scope = ?"), {S("a:") + adminId});
    return q.next() ? q.value(0).toLongLong() : -1;
}

// Two accounts with a pool each: pat's with Amy (1) and Zed (2), lee's with Bo (1).
void addTwoAccounts(service::ServiceDb &db)
{
    db.exec(S("INSERT INTO pools (admin_id, pool_id, schedule_type, title) VALUES ('pat', 1, 'NFL', 'Office'), "
              "('lee', 1, 'NFL', 'Club')"));
    db.exec(S("INSERT INTO players (admin_id, player_id, alias) VALUES ('pat', 1, 'Amy'), ('pat', 2, 'Zed'), "
              "('lee', 1, 'Bo')"));
    db.exec(S("INSERT INTO pool_players (admin_id, pool_id, player_id) VALUES ('pat', 1, 1), ('pat', 1, 2), "
              "('lee', 1, 1)"));
}

class SchemaSteps : public OnEachStore {};

TEST_P(SchemaSteps, PicksSentAgainUnchangedNoLongerMoveTheVersionAndMigratingKeepsEveryRow)
{
    if (IsSkipped() || HasFatalFailure())
        return;
    FreshStore fresh(GetParam());
    service::ServiceDb &db = fresh.db;
    ASSERT_EQ(service::migrateTo(db, 6), 6);
    ASSERT_EQ(service::schemaVersion(db), 6);

    // A store as the last build left it: two accounts, players, a pool, picks
    // from the program and from the web.
    addTwoAccounts(db);
    for (int game = 1; game <= 16; ++game)
        db.exec(S("INSERT INTO picks (admin_id, schedule_type, player_id, week, game, pick_team, confidence, source, "
                  "picked_at, delivered, sent_round) VALUES (?, 'NFL', ?, 1, ?, ?, ?, ?, '2026-09-10T12:00:00Z', ?, 3)"),
                {game % 3 == 0 ? S("lee") : S("pat"), 1 + game % 2, game, game % 2 ? S("MIA") : S("BUF"), game,
                 game % 5 == 0 ? S("web") : S("desktop"), game % 5 == 0 ? 0 : 1});
    // The old triggers moved the version on every assignment, changed or not.
    const qint64 oldSum = versionOf(db, S("pat"));
    db.exec(S("UPDATE picks SET pick_team = pick_team WHERE admin_id = 'pat'"));
    ASSERT_GT(versionOf(db, S("pat")), oldSum) << "the store at version 6 is the one with the old triggers";

    const QStringList before = contents(db);
    ASSERT_EQ(service::migrate(db), service::latestSchemaVersion() - 6);
    EXPECT_EQ(service::schemaVersion(db), service::latestSchemaVersion());
    EXPECT_EQ(contents(db), before) << "every row and every version as it was";

    struct Write {
        const char *what;
        const char *sql;
        bool moves;
    };
    const Write writes[] = {
        {"every pick sent again in a new round", "UPDATE picks SET sent_round = sent_round + 1, pick_team = pick_team, "
                                                 "week = week, game = game, player_id = player_id, "
                                                 "schedule_type = schedule_type, admin_id = admin_id WHERE admin_id = 'pat'",
         false},
        {"a web pick received by the program", "UPDATE picks SET delivered = 1 WHERE admin_id = 'pat'", false},
        {"a changed team", "UPDATE picks SET pick_team = 'NE' WHERE admin_id = 'pat' AND game = 1", true},
        {"a team from empty", "UPDATE picks SET pick_team = '' WHERE admin_id = 'pat' AND game = 2", true},
        {"a pick moved to another game", "UPDATE picks SET game = 40 WHERE admin_id = 'pat' AND game = 4", true},
        {"a pick moved to another week", "UPDATE picks SET week = 2 WHERE admin_id = 'pat' AND game = 5", true},
        {"a new pick", "INSERT INTO picks (admin_id, schedule_type, player_id, week, game, pick_team, source, picked_at) "
                       "VALUES ('pat', 'NFL', 1, 3, 1, 'KC', 'desktop', '2026-09-20T12:00:00Z')",
         true},
        {"a removed pick", "DELETE FROM picks WHERE admin_id = 'pat' AND week = 3", true},
        {"another account's changed pick", "UPDATE picks SET pick_team = 'NYJ' WHERE admin_id = 'lee'", false},
    };
    for (const Write &w : writes) {
        const qint64 sum = versionOf(db, S("pat"));
        db.exec(QString::fromLatin1(w.sql));
        if (w.moves)
            EXPECT_GT(versionOf(db, S("pat")), sum) << w.what;
        else
            EXPECT_EQ(versionOf(db, S("pat")), sum) << w.what;
    }
    // On PostgreSQL the player whose pick changed is the one whose counter
    // moved (SQLite keeps one counter per scope).
    if (db.isSqlite())
        return;
    QSqlQuery q = db.exec(S("SELECT version FROM data_versions WHERE scope = 'a:pat' AND shard = 1"));
    ASSERT_TRUE(q.next());
    const qint64 first = q.value(0).toLongLong();
    db.exec(S("UPDATE picks SET pick_team = 'LV' WHERE admin_id = 'pat' AND player_id = 2 AND game = 7"));
    q = db.exec(S("SELECT version FROM data_versions WHERE scope = 'a:pat' AND shard = 1"));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toLongLong(), first) << "player 2's change leaves player 1's counter";
}

TEST_P(SchemaSteps, AStoreFromBeforeTheOneCallSaveKeepsEveryRowAndItsWebSavesWriteWhatTheyDid)
{
    if (IsSkipped() || HasFatalFailure())
        return;
    FreshStore fresh(GetParam());
    service::ServiceDb &db = fresh.db;
    ASSERT_EQ(service::migrateTo(db, 8), 8);

    // Two accounts with pools, players, picks from the program and the web,
    // and the history of earlier web saves.
    addTwoAccounts(db);
    for (int game = 1; game <= 6; ++game)
        db.exec(S("INSERT INTO picks (admin_id, schedule_type, player_id, week, game, pick_team, source, picked_at, "
                  "delivered) VALUES (?, 'NFL', ?, 12, ?, ?, ?, '2026-11-20T12:00:00Z', ?)"),
                {game % 3 == 0 ? S("lee") : S("pat"), 1 + game % 2, game, game % 2 ? S("MIA") : S("BUF"),
                 game % 2 ? S("web") : S("desktop"), game % 2 ? 0 : 1});
    db.exec(S("INSERT INTO pick_history (admin_id, schedule_type, player_id, week, game, old_team, new_team, source, "
              "address, at) VALUES ('pat', 'NFL', 2, 12, 1, '', 'MIA', 'web', '198.51.100.7', '2026-11-20T12:00:00Z')"));
    const QString history =
        S("SELECT admin_id, schedule_type, player_id, week, game, old_team, new_team, source, address FROM pick_history "
          "ORDER BY id");
    const QStringList before = contents(db);
    const QStringList historyBefore = lines(db, history);

    ASSERT_EQ(service::migrate(db), service::latestSchemaVersion() - 8);
    EXPECT_EQ(contents(db), before) << "every row and every version as it was";
    EXPECT_EQ(lines(db, history), historyBefore);

    // Amy (player 1 of pat) saves: game 2 (BUF, from the program) changed,
    // game 4 (BUF) sent unchanged, game 7 and the tie-breaker new.
    const qint64 patBefore = versionOf(db, S("pat"));
    const qint64 leeBefore = versionOf(db, S("lee"));
    const QStringList zedCounter =
        lines(db, S("SELECT version FROM data_versions WHERE scope = 'a:pat' AND shard = 2"));
    service::PoolStore pools(db, service::PasswordCost{1, 64});
    pools.recordWebPicks(S("pat"),
                         {{S("NFL"), 1, 12, 2, S("NE"), 0},
                          {S("NFL"), 1, 12, 4, S("BUF"), 0},
                          {S("NFL"), 1, 12, 7, S("KC"), 0},
                          {S("NFL"), 1, 12, 99, S("41"), 0}},
                         S("203.0.113.9"));

    EXPECT_EQ(lines(db,
                    S("SELECT game, pick_team, source, delivered FROM picks WHERE admin_id = 'pat' AND player_id = 1 "
                      "ORDER BY game")),
              (QStringList{S("2|NE|web|0"), S("4|BUF|web|0"), S("7|KC|web|0"), S("99|41|web|0")}));
    EXPECT_EQ(lines(db, S("SELECT COUNT(DISTINCT picked_at) FROM picks WHERE admin_id = 'pat' AND player_id = 1")),
              QStringList{S("1")})
        << "one moment for the whole save";
    const QStringList saved{S("pat|NFL|1|12|2|BUF|NE|web|203.0.113.9"), S("pat|NFL|1|12|4|BUF|BUF|web|203.0.113.9"),
                            S("pat|NFL|1|12|7||KC|web|203.0.113.9"), S("pat|NFL|1|12|99||41|web|203.0.113.9")};
    EXPECT_EQ(lines(db, history), historyBefore + saved)
        << "one history row per pick sent, in order, with the team it replaced";
    EXPECT_EQ(lines(db, S("SELECT COUNT(*) FROM picks")), QStringList{S("8")}) << "two rows added, none twice";
    // Two inserts and one change: each moves the account's version once.
    EXPECT_EQ(versionOf(db, S("pat")), patBefore + 3);
    EXPECT_EQ(versionOf(db, S("lee")), leeBefore) << "another account's version stays";
    EXPECT_EQ(lines(db, S("SELECT version FROM data_versions WHERE scope = 'a:pat' AND shard = 2")), zedCounter)
        << "another player's counter stays (PostgreSQL keeps one per player)";
}

TEST_P(SchemaSteps, NoVersionBeyondTheLatestIsMigratedTo)
{
    if (IsSkipped() || HasFatalFailure())
        return;
    FreshStore fresh(GetParam());
    service::ServiceDb &db = fresh.db;
    EXPECT_THROW(service::migrateTo(db, service::latestSchemaVersion() + 1), service::StoreError);
    EXPECT_EQ(service::migrateTo(db, 2), 2);
    EXPECT_EQ(service::migrateTo(db, 1), 0) << "never back down";
    EXPECT_EQ(service::schemaVersion(db), 2);
}

GV_ON_EACH_STORE(SchemaSteps);

} // namespace
} // namespace gv::test
