// The recovery of players and picks from the service: both answers before
// any change, one replacing transaction, the service's keys, the defaults of
// null columns; and a sample pool synchronised and recovered elsewhere.
#include "web_synch_fixture.h"

#include "data/data_module.h"
#include "engine/database.h"
#include "engine/errors.h"
#include "engine/index_sql.h"
#include "online/web_synch.h"
#include "online/web_synch_form.h"
#include "sample_season.h"

#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

using namespace gv;
using gv::test::bean;
using gv::test::RecordedRequest;
using gv::test::SynchFixture;

namespace {

// Builds a QString from a UTF-8 literal.
QString S(const char *s)
{
    return QString::fromUtf8(s);
}

// The confirmation text with the player count in place of %1; question(2) reads "This will recover
// 2 players ...".
QString question(int players)
{
    return S("This will recover %1 players from the server and will remove any existing players from your "
             "systsm.  Proceed?")
        .arg(players);
}

// The communications error text with the given activity phrase in place of %1.
QString commsError(const char *what)
{
    return S("A Communications error occurred while %1. Please check your internet connection and try again.")
        .arg(S(what));
}

// Every row of a table as text, in the given order.
QStringList rows(Database &db, const char *table, const char *columns, const char *order)
{
    QStringList out;
    // Columns, table and order are spliced into the SQL text; every caller passes literals of this
    // file.
    Statement st = db.prepare(S("SELECT %1 FROM \"%2\" ORDER BY %3").arg(S(columns), S(table), S(order)));
    while (st.step()) {
        QStringList values;
        for (int i = 0; i < st.columnCount(); ++i)
            values << st.column(i).toString();
        out << values.join(QLatin1Char('|'));
    }
    return out;
}

QStringList players(Database &db)
{
    // The player columns the recovery fills, ordered by key.
    return rows(db, "Players",
                "\"Player_ID\", \"Alias\", \"LastName\", \"FirstName\", \"Phone\", \"Fax\", \"Email\", \"Inactive\", "
                "\"password\", \"DataChanged\"",
                "\"Player_ID\"");
}

QStringList picks(Database &db)
{
    // Picks ordered by schedule type, player, week and game, so two stores with the same rows give
    // the same list.
    return rows(db, "Picks",
                "\"ScheduleType\", \"Player_ID\", \"Week\", \"Game\", \"PickTeam\", \"Confidence\", \"DataChanged\"",
                "\"ScheduleType\", \"Player_ID\", \"Week\", \"Game\"");
}

QStringList memberships(Database &db)
{
    return rows(db, "PoolPlayers", "\"Pool_ID\", \"Player_ID\"", "\"Pool_ID\", \"Player_ID\"");
}

// A player row of GetPlayers with every column after the key null.
QVariantList playerRow(const char *alias, int id)
{
    // Account, alias and key, then nulls padding the row to the 11 columns of a GetPlayers answer.
    QVariantList row{S("pooladmin"), S(alias), id};
    while (row.size() < 11)
        row << QVariant();
    return row;
}

// A new player saved through the player cursor gets the next automatic key.
int addPlayer(DataModule &dm, const QString &alias)
{
    // Inserts and posts through the cursor, then returns the key the store assigned.
    dm.tblPlayers.insert();
    dm.tblPlayers.setField(S("Alias"), alias);
    dm.tblPlayers.post();
    return dm.tblPlayers.integer(S("Player_ID"));
}

} // namespace

TEST(WebRecovery, NoPlayersOnTheServiceLeavesPlayersAndPicksEmpty)
{
    SynchFixture f;
    const QStringList members = memberships(f.env.dm.db);
    // The service has no GetPlayers rows here, so the question counts zero players.
    f.env.messages.expectQuestion(question(0), true);
    f.env.messages.expect(BoxKind::Information, S("Data Restored!"));

    EXPECT_TRUE(RecoverFromService(f.context()));

    // GetPlayers comes before GetPicks, and each sends only the pool account's ID.
    EXPECT_EQ(f.operations(), (QStringList{S("GetPlayers"), S("GetPicks")}));
    EXPECT_EQ(f.sent(S("GetPlayers")), QStringList{S("pooladmin")});
    EXPECT_EQ(f.sent(S("GetPicks")), QStringList{S("pooladmin")});
    // The local players and picks are removed even though nothing came back.
    EXPECT_TRUE(players(f.env.dm.db).isEmpty());
    EXPECT_TRUE(picks(f.env.dm.db).isEmpty());
    EXPECT_EQ(memberships(f.env.dm.db), members); // pools and memberships stay
    // Every cursor on players and picks is open again after the replacement.
    for (const Cursor *c : {&f.env.dm.tblPlayers, &f.env.dm.tblPlayerLookup, &f.env.dm.tblPicks,
                            &f.env.dm.tblPicksCount})
        EXPECT_TRUE(c->isOpen()) << c->name().toStdString();
    // All progress windows are closed and all busy cursors released.
    EXPECT_EQ(f.feedback.open, 0);
    EXPECT_EQ(f.feedback.busyHeld, 0);
}

TEST(WebRecovery, PlayersComeBackWithTheServiceKeysInactiveFlagsAndDefaultsForNullColumns)
{
    SynchFixture f;
    const QVariant null;
    // Kim's key arrives as the text "12" and Neo's as the number 7. Kim's Fax and all of Neo's
    // columns after the key are null.
    f.service.answerBean(S("GetPlayers"),
                         bean({{S("pooladmin"), S("Kim"), S("12"), S("Kane"), S("Kim"), S("(555)111-2222"), null,
                                S("kim@example.com"), true, S("pw"), true},
                               {S("pooladmin"), S("Neo"), 7, null, null, null, null, null, null, null, null}}));
    // The second pick names its player by the text "7".
    f.service.answerBean(S("GetPicks"), bean({{S("pooladmin"), S("NFL"), 12, 1, 1, S("BUF"), 3},
                                              {S("pooladmin"), S("NFL"), S("7"), 1, 99, S("40"), 0}}));
    f.env.messages.expectQuestion(question(2), true);
    f.env.messages.expect(BoxKind::Information, S("Data Restored!"));

    EXPECT_TRUE(RecoverFromService(f.context()));

    // Rows come back ordered by key with 7 before 12, so text and numeric keys end up as the same
    // numbers. Neo's null Inactive is stored as 0, and his other nulls stay empty. Kim's Fax stays
    // empty, and her true flags read 1.
    EXPECT_EQ(players(f.env.dm.db), (QStringList{S("7|Neo||||||0||"),
                                                  S("12|Kim|Kane|Kim|(555)111-2222||kim@example.com|1|pw|1")}));
    // The picks' own DataChanged column stays empty for both rows.
    EXPECT_EQ(picks(f.env.dm.db), (QStringList{S("NFL|7|1|99|40|0|"), S("NFL|12|1|1|BUF|3|")}));
    // Each player saved became a member of the current pool; old memberships stay.
    EXPECT_EQ(memberships(f.env.dm.db), (QStringList{S("1|1"), S("1|2"), S("1|3"), S("1|7"), S("1|12"), S("2|1")}));
    // One caption for each stage of the recovery, in the order the progress windows were told.
    EXPECT_EQ(f.feedback.captions, (QStringList{S("Gridvale - Retrieving Player Picks from Server"),
                                                S("Gridvale - Deleting Local Player Data"),
                                                S("Gridvale - Retrieving Players from Server"),
                                                S("Gridvale - Retrieving Player Picks from Server")}));
    // The player key is automatic again.
    EXPECT_GT(addPlayer(f.env.dm, S("Newcomer")), 12);
}

// Each case sets the service's answers and the boxes expected, and lists the operations that must
// be sent.
TEST(WebRecovery, AFailedCallOrANoChangesNothing)
{
    struct Case {
        const char *name;
        std::function<void(SynchFixture &)> arrange;
        QStringList calls;
    } cases[] = {
        {"GetPlayers fails",
         [](SynchFixture &f) {
             // A fault on GetPlayers ends the recovery before the question and before GetPicks.
             f.service.answerFault(S("GetPlayers"), S("Server"), S("down"));
             f.env.messages.expect(BoxKind::Information,
                                   commsError("retrieving player information from the server"));
         },
         {S("GetPlayers")}},
        {"answered No",
         [](SynchFixture &f) {
             f.service.answerBean(S("GetPlayers"), bean({playerRow("Kim", 12)}));
             // Answering No stops before GetPicks is sent.
             f.env.messages.expectQuestion(question(1), false);
         },
         {S("GetPlayers")}},
        {"GetPicks fails",
         [](SynchFixture &f) {
             f.service.answerBean(S("GetPlayers"), bean({playerRow("Kim", 12)}));
             f.service.answerHttpError(S("GetPicks"), 503);
             f.env.messages.expectQuestion(question(1), true);
             f.env.messages.expect(BoxKind::Information,
                                   commsError("retrieving picks information from the server"));
         },
         {S("GetPlayers"), S("GetPicks")}},
        {"a pick row cannot be read",
         [](SynchFixture &f) {
             // A pick row of four columns cannot be read. GetPlayers has no rows here, so the
             // question counts zero players.
             f.service.answerBean(S("GetPicks"), bean({{S("pooladmin"), S("NFL"), 1, 1}}));
             f.env.messages.expectQuestion(question(0), true);
             f.env.messages.expect(BoxKind::Information,
                                   commsError("retrieving picks information from the server"));
         },
         {S("GetPlayers"), S("GetPicks")}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh directory and fixture per case, so no case sees another's changes.
        test::CaseDirectory dir;
        SynchFixture f;
        // Players, picks and memberships before the call; every case must leave all three
        // unchanged.
        const QStringList before[] = {players(f.env.dm.db), picks(f.env.dm.db), memberships(f.env.dm.db)};
        c.arrange(f);

        EXPECT_FALSE(RecoverFromService(f.context()));

        EXPECT_EQ(f.operations(), c.calls);
        EXPECT_EQ(players(f.env.dm.db), before[0]);
        EXPECT_EQ(picks(f.env.dm.db), before[1]);
        EXPECT_EQ(memberships(f.env.dm.db), before[2]);
        EXPECT_EQ(f.feedback.open, 0);
        EXPECT_EQ(f.feedback.busyHeld, 0);
    }
}

TEST(WebRecovery, AStoreErrorWhileReplacingLeavesTheDataAsItWasAndTheKeyAutomatic)
{
    SynchFixture f;
    // Two players with one alias: the second cannot be saved.
    f.service.answerBean(S("GetPlayers"), bean({playerRow("Kim", 12), playerRow("Kim", 13)}));
    f.service.answerBean(S("GetPicks"), bean({{S("pooladmin"), S("NFL"), 12, 1, 1, S("BUF"), 3}}));
    const QStringList before[] = {players(f.env.dm.db), picks(f.env.dm.db), memberships(f.env.dm.db)};
    f.env.messages.expectQuestion(question(2), true);

    // A store error escapes as EngineError rather than a false result.
    EXPECT_THROW(RecoverFromService(f.context()), EngineError);

    EXPECT_EQ(players(f.env.dm.db), before[0]);
    EXPECT_EQ(picks(f.env.dm.db), before[1]);
    EXPECT_EQ(memberships(f.env.dm.db), before[2]);
    for (const Cursor *c : {&f.env.dm.tblPlayers, &f.env.dm.tblPlayerLookup, &f.env.dm.tblPicks,
                            &f.env.dm.tblPicksCount})
        EXPECT_TRUE(c->isOpen()) << c->name().toStdString();
    EXPECT_EQ(f.feedback.open, 0);
    EXPECT_EQ(f.feedback.busyHeld, 0);
    // After the rollback players 1 to 4 remain, so the next automatic key is 5; the keys 12 and 13
    // tried inside the transaction did not raise it.
    EXPECT_EQ(addPlayer(f.env.dm, S("Newcomer")), 5);
}

// A pick the store refuses (the service names one game of a player twice)
// comes after the picks' other orders were set aside: everything is as it
// was, those orders included.
TEST(WebRecovery, AStoreErrorAmongThePicksLeavesTheDataAndThePicksOrdersAsTheyWere)
{
    SynchFixture f;
    f.service.answerBean(S("GetPlayers"), bean({playerRow("Kim", 12)}));
    // The third row repeats player 12, week 1, game 1 of the first row.
    f.service.answerBean(S("GetPicks"), bean({{S("pooladmin"), S("NFL"), 12, 1, 1, S("BUF"), 3},
                                              {S("pooladmin"), S("NFL"), 12, 1, 2, S("MIA"), 2},
                                              {S("pooladmin"), S("NFL"), 12, 1, 1, S("NYJ"), 1}}));
    const QStringList before[] = {players(f.env.dm.db), picks(f.env.dm.db), memberships(f.env.dm.db)};
    f.env.messages.expectQuestion(question(1), true);

    EXPECT_THROW(RecoverFromService(f.context()), EngineError);

    EXPECT_EQ(players(f.env.dm.db), before[0]);
    EXPECT_EQ(picks(f.env.dm.db), before[1]);
    EXPECT_EQ(memberships(f.env.dm.db), before[2]);
    // Both picks indexes exist again after the failure.
    for (const char *index : {"Picks_PICKS_WEEK_IDX", "Picks_PICKS_READ_IDX"})
        EXPECT_TRUE(hasIndex(f.env.dm.db.handle(), S(index))) << index;
    for (const Cursor *c : {&f.env.dm.tblPlayers, &f.env.dm.tblPlayerLookup, &f.env.dm.tblPicks,
                            &f.env.dm.tblPicksCount})
        EXPECT_TRUE(c->isOpen()) << c->name().toStdString();
}

TEST(WebRecovery, ASampleSeasonSynchronisedAndRecoveredIntoAnEmptyWorkingDirectory)
{
    const QString loginPage = S("http://pool.example.test/fplogin");
    test::LoopbackService service;
    // One GetPoolAdmin row lets Update pass the account check.
    service.answerBean(S("GetPoolAdmin"), bean({{S("demo"), S("pw")}}));

    test::TestEnv env;
    env.builder();
    // Builds a sample season and returns its pool; the account is then set on that pool.
    const SeasonSummary season = buildSampleSeason(env.dm.db);
    env.dm.db.exec(S("UPDATE \"Pool\" SET \"PoolAdmin_ID\" = ?, \"Password\" = ? WHERE \"Pool_ID\" = ?"),
                   {S("demo"), S("pw"), season.poolId});
    env.openTables(season.poolId, 1);
    env.ctx.serviceEndpoint = service.endpoint();
    env.globals.Version = S("1.0.0.1");
    {
        // The window lives in a block, so it is destroyed before the recovery half of the test.
        WebSynchWindow window(env.ctx, nullptr, loginPage);
        window.show();
        env.messages.expect(BoxKind::Information, S("Players and Player Picks Settings successfully updated"));
        QTest::mouseClick(window.findChild<QPushButton *>(S("btnSynch")), Qt::LeftButton);
    }

    // The service keeps the players and picks it was sent and gives them back.
    QList<QVariantList> playerRows;
    // Each AddPlayers2 request carries one player as 11 "|" fields. They are rebuilt as GetPlayers
    // rows, with field 8's "1" turned into the inactive flag and a false last column.
    for (const RecordedRequest &r : service.requestsFor(S("AddPlayers2"))) {
        const QStringList f = r.param(S("Players")).split(QLatin1Char('|'));
        ASSERT_EQ(f.size(), 11);
        playerRows << QVariantList{f[0], f[1], f[2], f[3], f[4], f[5], f[6], f[7], f[8] == S("1"), f[9], false};
    }
    QList<QVariantList> pickRows;
    for (const RecordedRequest &r : service.requestsFor(S("AddPlayerPicks"))) {
        // The pick text is comma-separated records of seven fields, each followed by a comma, so
        // splitting leaves one empty element at the end. Two picks give 15 elements, 15 % 7 = 1,
        // and the loop takes i = 0 and 7 and stops at 14.
        const QStringList f = r.param(S("Picks")).split(QLatin1Char(','));
        ASSERT_EQ(f.size() % 7, 1); // the text ends with ","
        for (int i = 0; i + 7 <= f.size(); i += 7)
            pickRows << QVariantList{f[i], f[i + 1], f[i + 2].toInt(), f[i + 3].toInt(), f[i + 4].toInt(), f[i + 5],
                                     f[i + 6].toInt()};
    }
    // The service now answers with exactly what it received during Update.
    service.answerBean(S("GetPlayers"), bean(playerRows));
    service.answerBean(S("GetPicks"), bean(pickRows));

    // A new working directory: no data yet, one pool with the same account.
    test::CaseDirectory elsewhere;
    test::TestEnv fresh;
    const int pool = fresh.builder().pool(S("Friday Picks"), S("NFL"),
                                          {{S("PoolAdmin_ID"), S("demo")}, {S("Password"), S("pw")}});
    fresh.openTables(pool, 1);
    fresh.ctx.serviceEndpoint = service.endpoint();
    ASSERT_TRUE(players(fresh.dm.db).isEmpty());
    {
        WebSynchWindow window(fresh.ctx, nullptr, loginPage);
        window.show();
        window.findChild<QTabWidget *>(S("PageControl1"))->setCurrentIndex(1);
        // The question counts the rows rebuilt from the AddPlayers2 requests.
        fresh.messages.expectQuestion(question(int(playerRows.size())), true);
        fresh.messages.expect(BoxKind::Information, S("Data Restored!"));
        QTest::mouseClick(window.findChild<QPushButton *>(S("btnRecover")), Qt::LeftButton);
    }

    // Players and picks match the synchronised store. The 13 memberships equal the 13 players,
    // since each recovered player joins the single pool.
    EXPECT_EQ(playerRows.size(), 13);
    EXPECT_EQ(players(fresh.dm.db), players(env.dm.db));
    EXPECT_GT(picks(env.dm.db).size(), 200);
    EXPECT_EQ(picks(fresh.dm.db), picks(env.dm.db));
    EXPECT_EQ(memberships(fresh.dm.db).size(), 13);
}
