// The small reads every request makes (ServiceDb::rows): on SQLite they run
// straight on the connection, on PostgreSQL through the driver; either way a
// value goes in and comes out as the store's other statements bind and read
// it, and a read holds no snapshot once it has returned.

#include "service_fixture.h"

#include "service/store/migrations.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace gv::test {
namespace {

class StoreReads : public OnEachStore {};

TEST_P(StoreReads, ValuesGoInAndComeOutAsTheStoreBindsThem)
{
    if (IsSkipped() || HasFatalFailure())
        return;
    FreshStore fresh(GetParam());
    ASSERT_TRUE(fresh.folder.isValid());
    service::ServiceDb &db = fresh.db;
    service::migrate(db);
    // Players' rows hold a text, a number, a flag and a text that may be null.
    db.exec(S("INSERT INTO players (admin_id, player_id, alias, inactive, email) VALUES (?, ?, ?, ?, ?)"),
            {S("a"), 7, S("Zo\u00eb <&> \"\U0001F3C8\""), 1, QVariant()});
    db.exec(S("INSERT INTO players (admin_id, player_id, alias, inactive, email) VALUES (?, ?, ?, ?, ?)"),
            {S("a"), 8000000000LL, QString(), 0, S("b@example.com")});
    const QString sql = S("SELECT player_id, alias, inactive, email FROM players WHERE admin_id = ? AND player_id = ?");

    const struct {
        QVariant id;
        qlonglong player;
        QString alias;
        bool emailNull;
    } cases[] = {{7, 7, S("Zo\u00eb <&> \"\U0001F3C8\""), true},
                 {QVariant(8000000000LL), 8000000000LL, QString(), false}}; // a null text went in as empty
    for (const auto &c : cases) {
        SCOPED_TRACE(c.player);
        const QList<QVariantList> rows = db.rows(sql, {S("a"), c.id});
        ASSERT_EQ(rows.size(), 1);
        EXPECT_EQ(rows[0].value(0).toLongLong(), c.player);
        EXPECT_EQ(rows[0].value(1).toString(), c.alias);
        EXPECT_FALSE(rows[0].value(1).isNull());
        EXPECT_EQ(rows[0].value(3).isNull(), c.emailNull);
    }
    EXPECT_EQ(db.rows(sql, {S("a"), 7})[0].value(2).toInt(), 1);
    // A value bound as null matches nothing, and no row is no row.
    EXPECT_TRUE(db.rows(sql, {QVariant(), 7}).isEmpty());
    EXPECT_TRUE(db.rows(sql, {S("b"), 7}).isEmpty());
    // Several rows, a sum over none, a fraction.
    EXPECT_EQ(db.rows(S("SELECT player_id FROM players WHERE admin_id = ? ORDER BY player_id"), {S("a")}).size(), 2);
    EXPECT_EQ(db.rows(S("SELECT COALESCE(SUM(player_id), 0) FROM players WHERE admin_id = ?"), {S("none")})
                  .value(0)
                  .value(0)
                  .toLongLong(),
              0);
    EXPECT_DOUBLE_EQ(db.rows(S("SELECT fee FROM pools WHERE admin_id = ? UNION ALL SELECT 2.5"), {S("a")})
                         .value(0)
                         .value(0)
                         .toDouble(),
                     2.5);

    // A read that has returned holds no snapshot: a write made after it is
    // seen by the next read of the same statement, and a write transaction
    // on the reading connection still goes through.
    db.transaction([&] {
        db.exec(S("UPDATE players SET alias = ? WHERE admin_id = ? AND player_id = ?"), {S("Changed"), S("a"), 7});
    });
    EXPECT_EQ(db.rows(sql, {S("a"), 7})[0].value(1).toString(), S("Changed"));
    // A statement that cannot be prepared is the store's failure.
    EXPECT_THROW(db.rows(S("SELECT nothing FROM no_such_table WHERE x = ?"), {1}), service::StoreError);
}

GV_ON_EACH_STORE(StoreReads);

} // namespace
} // namespace gv::test
