/*
 * Tests of the one-time token store on each store kind. The fixture builds a test store, opens a
 * connection on it, migrates the schema and builds the token store over that connection. Each test
 * issues tokens for a purpose and subject, then checks what peek, redeem and revoke return.
 * TearDown drops the token store before the connection it was built on.
 */
#include "service/store/migrations.h"
#include "service/store/service_db.h"
#include "service/store/token_store.h"
#include "service_fixture.h"

#include <QDir>
#include <QFile>
#include <atomic>
#include <gtest/gtest.h>
#include <thread>
#include <vector>

using namespace gv;
using namespace gv::test;

namespace {

struct TokenStoreTest : OnEachStore {
    void SetUp() override
    {
        OnEachStore::SetUp();
        // When the base SetUp skips or fails, nothing is built. The test body does not run after
        // that, so the members are never used empty.
        if (IsSkipped() || HasFatalFailure())
            return;
        store = std::make_unique<TestStore>(GetParam());
        config = store->config(QDir::currentPath());
        db = std::make_unique<service::ServiceDb>(config);
        service::migrate(*db);
        tokens = std::make_unique<service::TokenStore>(*db);
    }
    void TearDown() override
    {
        tokens.reset();
        db.reset();
    }
    std::unique_ptr<TestStore> store;
    service::ServiceConfig config;
    std::unique_ptr<service::ServiceDb> db;
    std::unique_ptr<service::TokenStore> tokens;
};
GV_ON_EACH_STORE(TokenStoreTest);

} // namespace

TEST_P(TokenStoreTest, ATokenGivesItsSubjectOnceForItsPurposeOnly)
{
    const QString reset = tokens->issue(S("account-reset"), S("pat"), 60);
    const QString confirm = tokens->issue(S("account-confirm"), S("pat"), 60);
    EXPECT_EQ(reset.size(), 64);
    EXPECT_NE(reset, confirm);

    // Redeeming under the wrong purpose gives nothing and uses nothing: the peek that follows
    // still finds the subject.
    EXPECT_EQ(tokens->redeem(S("account-confirm"), reset), QString()); // another purpose
    EXPECT_EQ(tokens->peek(S("account-reset"), reset), S("pat"));
    EXPECT_EQ(tokens->redeem(S("account-reset"), reset), S("pat"));
    EXPECT_EQ(tokens->redeem(S("account-reset"), reset), QString()); // used
    EXPECT_EQ(tokens->peek(S("account-reset"), reset), QString());
    EXPECT_EQ(tokens->redeem(S("account-confirm"), confirm), S("pat"));

    // Each entry differs from a real token in one way. They are the empty text, a short text,
    // other letter case, one character fewer, and quote text padded to the full 64 characters.
    const std::vector<QString> refused = {QString(), S("0"), reset.toUpper(), reset.left(63),
                                          S("' OR '1'='1") + reset.left(53), QString(64, QLatin1Char('0'))};
    for (const QString &t : refused)
        EXPECT_EQ(tokens->redeem(S("account-reset"), t), QString()) << t.toStdString();
}

TEST_P(TokenStoreTest, AnExpiredOrRevokedTokenGivesNothing)
{
    // A lifetime of -1 gives a token that is expired as soon as it is issued.
    const QString expired = tokens->issue(S("player-reset"), S("pooladmin/17"), -1);
    EXPECT_EQ(tokens->peek(S("player-reset"), expired), QString());
    EXPECT_EQ(tokens->redeem(S("player-reset"), expired), QString());

    const QString first = tokens->issue(S("player-reset"), S("pooladmin/17"), 60);
    const QString second = tokens->issue(S("player-reset"), S("pooladmin/17"), 60);
    const QString otherPlayer = tokens->issue(S("player-reset"), S("pooladmin/18"), 60);
    // Revoking goes by purpose and subject. Both tokens of player 17 end, while player 18's token
    // still redeems.
    tokens->revoke(S("player-reset"), S("pooladmin/17"));
    EXPECT_EQ(tokens->redeem(S("player-reset"), first), QString());
    EXPECT_EQ(tokens->redeem(S("player-reset"), second), QString());
    EXPECT_EQ(tokens->redeem(S("player-reset"), otherPlayer), S("pooladmin/18"));

    // Issuing drops what has expired.
    QSqlQuery q = db->exec(S("SELECT COUNT(*) FROM one_time_tokens WHERE expires_at < ?"), {service::utcNow()});
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toInt(), 0);
}

TEST_P(TokenStoreTest, TheDatabaseHoldsNoTokenItself)
{
    const QString token = tokens->issue(S("account-reset"), S("pat"), 60);
    // On PostgreSQL the check reads the row's columns. On SQLite it reads the raw bytes of the
    // file itself.
    if (GetParam() == StoreKind::Postgres) {
        QSqlQuery q = db->exec(S("SELECT token_hash, purpose, subject FROM one_time_tokens"));
        ASSERT_TRUE(q.next());
        EXPECT_EQ(q.value(1).toString(), S("account-reset"));
        for (int c = 0; c < 3; ++c) {
            EXPECT_FALSE(q.value(c).toString().contains(token)) << c;
            // Neither the token's text nor the bytes its hex digits stand for may appear in any of
            // the three columns.
            EXPECT_FALSE(q.value(c).toByteArray().contains(QByteArray::fromHex(token.toLatin1()))) << c;
        }
        return;
    }
    db.reset(); // closes the file
    QFile f(config.databasePath());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    QByteArray all = f.readAll();
    // Recent writes may sit only in the write-ahead log, so its bytes are searched along with the
    // file's.
    QFile wal(config.databasePath() + S("-wal"));
    if (wal.open(QIODevice::ReadOnly))
        all += wal.readAll();
    // The purpose is found in the bytes, so the search does reach the stored row.
    EXPECT_TRUE(all.contains("account-reset"));
    EXPECT_FALSE(all.contains(token.toLatin1()));
    EXPECT_FALSE(all.contains(QByteArray::fromHex(token.toLatin1())));
}

TEST_P(TokenStoreTest, OfManyThreadsRedeemingOneTokenOnlyOneGetsIt)
{
    const QString token = tokens->issue(S("account-reset"), S("pat"), 60);
    std::atomic<int> winners{0};
    std::vector<std::thread> threads;
    // Six threads race to redeem one token. Exactly one may get the subject back, and the rest get
    // nothing.
    for (int i = 0; i < 6; ++i)
        threads.emplace_back([&] {
            if (tokens->redeem(S("account-reset"), token) == S("pat"))
                ++winners;
        });
    for (std::thread &t : threads)
        t.join();
    EXPECT_EQ(winners.load(), 1);
}
