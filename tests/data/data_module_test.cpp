/*
 * Tests DataModule on a fixture of two leagues, three pools and three players, with the tables
 * opened at a chosen pool and week. Moving the pool cursor drives the other cursors: the schedule
 * type, the week range, the games, the pool members and the filtered players. Other tests cover
 * calculated fields, defaults for new rows, the pool membership a saved player gets, qAlterTable,
 * which needs the table's cursors closed, and key violations. The DataDirectory tests cover the
 * data folder itself: owner-only files on a first run, bad or foreign databases refused without
 * being changed, the lock against a second program, and upgrade steps run in order.
 */
#include "data/schema.h"
#include "engine/errors.h"
#include "support/test_env.h"

#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

using namespace gv;
using gv::test::TestEnv;

namespace {

QString S(const char *s)
{
    return QString::fromLatin1(s);
}

// Two leagues: NFL weeks 1..3 (and a week 100 that is never shown), NCAA weeks 1..2
// without games; two NFL pools and one NCAA pool; three players.
class DataModuleTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        LeagueBuilder &b = env.builder();
        b.scheduleType(S("NFL"), S("Pro Football")).scheduleType(S("NCAA"), S("College Football"));
        for (int w = 1; w <= 3; ++w)
            b.week(S("NFL"), w, S("Week %1").arg(w));
        // Week 100 exists but lies outside the week range the module shows.
        b.week(S("NFL"), 100, S("Week 100"));
        b.week(S("NCAA"), 1, S("Kickoff")).week(S("NCAA"), 2, S("Rivalry"));
        // The only game: NFL week 1.
        b.game(S("NFL"), 1, 1, S("AAA"), S("BBB"));
        // AAA has an empty city, which shapes its full name below.
        b.team(S("NFL"), S("AAA"), QString(), S("Anchors")).team(S("NFL"), S("BBB"), S("Bay"), S("Bears"));
        pool1 = b.pool(S("Friday Picks"), S("NFL"), {{S("TimeZone"), S("C")}});
        pool2 = b.pool(S("Office Pool"), S("NFL"), {{S("TimeZone"), S("X")}});
        pool3 = b.pool(S("Campus"), S("NCAA"));
        ace = b.player(S("Ace"), S("Adams"), QString());
        blitz = b.player(S("Blitz"), S("Baker"), S("Bo"));
        coach = b.player(S("Coach"), S("Carter"), S("Cy"));
        // pool1 has Ace and Blitz, pool2 has Coach, and pool3 has no members.
        b.member(pool1, ace).member(pool1, blitz).member(pool2, coach);
    }

    TestEnv env;
    int pool1 = 0, pool2 = 0, pool3 = 0, ace = 0, blitz = 0, coach = 0;
};

TEST_F(DataModuleTest, CalculatedFields)
{
    env.openTables(pool1, 1);
    DataModule &dm = env.dm;
    // Zone C has the description "Central". Zone X, on pool2, has none.
    EXPECT_EQ(dm.tblPool.text(S("TimeZoneDescription")), S("Central"));
    dm.tblPool.findKey({pool2});
    EXPECT_EQ(dm.tblPool.text(S("TimeZoneDescription")), QString()) << "an unknown zone has no description";
    ASSERT_TRUE(dm.tblTeams.findKey({S("NFL"), S("AAA")}));
    // The full name joins city and mascot with a space, so an empty city leaves a leading space.
    EXPECT_EQ(dm.tblTeams.text(S("TeamFullName")), S(" Anchors"));
    ASSERT_TRUE(dm.tblPlayerLookup.findKey({ace}));
    // The second part, a comma and a space come first. The empty third part leaves nothing after
    // them.
    EXPECT_EQ(dm.tblPlayerLookup.text(S("FullName")), S("Adams, "));
}

TEST_F(DataModuleTest, NewRowsStartWithTheirDefaults)
{
    env.openTables(pool1, 1);
    DataModule &dm = env.dm;
    dm.tblPool.insert();
    EXPECT_TRUE(dm.tblPool.boolean(S("UseSpreads")));
    EXPECT_TRUE(dm.tblPool.boolean(S("UseTieBreaker")));
    EXPECT_TRUE(dm.tblPool.boolean(S("ClosestWithoutGoingOver")));
    EXPECT_EQ(dm.tblPool.text(S("CombinedScore_Margin")), S("C"));
    EXPECT_FALSE(dm.tblPool.boolean(S("SpreadTiesGoToCorrectPick")));
    EXPECT_EQ(dm.tblPool.text(S("ScheduleType")), S("NFL"));
    dm.tblPool.post();
    // The new pool key is numbered after the highest existing one.
    EXPECT_GT(dm.tblPool.integer(S("Pool_ID")), pool3);
    dm.tblWeeks.insert();
    EXPECT_FALSE(dm.tblWeeks.boolean(S("PreSeason")));
    EXPECT_EQ(dm.tblWeeks.integer(S("TieBreaker")), 0);
    EXPECT_FALSE(dm.tblWeeks.boolean(S("Locked")));
    dm.tblWeeks.cancel();
    dm.tblPlayers.insert();
    // Inactive is set to false, not left null.
    EXPECT_FALSE(dm.tblPlayers.isNull(S("Inactive")));
    EXPECT_FALSE(dm.tblPlayers.boolean(S("Inactive")));
    dm.tblPlayers.cancel();
}

TEST_F(DataModuleTest, SavingAPlayerMakesHimAMemberOfTheCurrentPoolOnce)
{
    env.openTables(pool1, 1);
    DataModule &dm = env.dm;
    // Coach is not a member of pool1 yet.
    EXPECT_EQ(dm.tblPoolPlayers.recordCount(), 2);
    ASSERT_TRUE(dm.tblPlayers.findKey({S("Coach")}));
    dm.tblPlayers.edit();
    dm.tblPlayers.setField(S("Email"), S("coach@example.com"));
    dm.tblPlayers.post();
    // Saving Coach while pool1 is current adds one membership. Saving him again adds none.
    EXPECT_EQ(dm.tblPoolPlayers.recordCount(), 3);
    dm.tblPlayers.edit();
    dm.tblPlayers.setField(S("Email"), S("c@example.com"));
    dm.tblPlayers.post();
    EXPECT_EQ(dm.tblPoolPlayers.recordCount(), 3);

    dm.tblPlayers.insert();
    dm.tblPlayers.setField(S("Alias"), S("Dutch"));
    dm.tblPlayers.post();
    const int dutch = dm.tblPlayers.integer(S("Player_ID"));
    EXPECT_GT(dutch, coach);
    // A new player is made a member of the current pool as well.
    EXPECT_TRUE(dm.tblPoolPlayersLookup.findKey({pool1, dutch}));
}

TEST_F(DataModuleTest, PlayerFilterShowsTheCurrentPoolsMembersOnly)
{
    env.openTables(pool1, 1);
    DataModule &dm = env.dm;
    dm.tblPlayers.setFiltered(true);
    EXPECT_EQ(dm.tblPlayers.recordCount(), 2);
    EXPECT_FALSE(dm.tblPlayers.findKey({S("Coach")}));
    // Moving to pool2 applies the filter again. The count is read after first(), and pool2 shows
    // only Coach.
    dm.tblPool.findKey({pool2});
    dm.tblPlayers.first();
    EXPECT_EQ(dm.tblPlayers.recordCount(), 1);
    EXPECT_EQ(dm.tblPlayers.text(S("Alias")), S("Coach"));
    dm.tblPlayers.setFiltered(false);
    EXPECT_EQ(dm.tblPlayers.recordCount(), 3);
}

TEST_F(DataModuleTest, PoolChangeFollowsTheScheduleTypeAndKeepsTheWeekWithinIt)
{
    env.openTables(pool1, 2);
    DataModule &dm = env.dm;
    EXPECT_EQ(dm.tblScheduleType.text(S("ScheduleType")), S("NFL"));
    EXPECT_EQ(dm.currentWeek(), 2);
    EXPECT_EQ(dm.tblWeeks.recordCount(), 3) << "week 100 is never in the range";
    EXPECT_EQ(dm.tblSchedule.recordCount(), 1);

    dm.tblPool.findKey({pool2});
    // pool2 is also NFL, so week 2 stays current.
    EXPECT_EQ(dm.currentWeek(), 2) << "same schedule type keeps the week";
    EXPECT_EQ(dm.tblPoolPlayers.recordCount(), 1);

    dm.tblPool.findKey({pool3});
    EXPECT_EQ(dm.tblScheduleType.text(S("ScheduleType")), S("NCAA"));
    EXPECT_EQ(dm.tblWeeks.text(S("WeekName")), S("Kickoff")) << "another schedule type starts at its lowest week";
    // NCAA has weeks but no games. Its weeks still show, and the current week becomes its lowest
    // one.
    EXPECT_EQ(dm.tblWeeks.recordCount(), 2) << "a schedule type without games still shows its weeks";
    EXPECT_EQ(dm.tblSchedule.recordCount(), 0);
    EXPECT_EQ(dm.tblScheduleType.indexName(), S("DESCRIPTION_IDX"));
}

TEST_F(DataModuleTest, LookupOfAMissingPoolChangesNothing)
{
    env.openTables(pool2, 3);
    DataModule &dm = env.dm;
    int runs = 0;
    // The listener counts every pool data event, so a lookup that misses must leave the count at 0
    // and the pool and week as they were.
    const int id = dm.srcPool.addListener([&](DataEvent, const QString &) { ++runs; });
    EXPECT_FALSE(dm.tblPool.findKey({999}));
    dm.srcPool.removeListener(id);
    EXPECT_EQ(runs, 0);
    EXPECT_EQ(dm.currentPoolId(), pool2);
    EXPECT_EQ(dm.currentWeek(), 3);
}

TEST_F(DataModuleTest, SavedPoolAndWeekThatDoNotExistLeaveTheFirstOnes)
{
    // Neither pool 4711 nor week 42 exists, so the first pool and week 1 are used instead.
    env.openTables(4711, 42);
    EXPECT_EQ(env.dm.currentPoolId(), pool1);
    EXPECT_EQ(env.dm.currentWeek(), 1);
}

TEST_F(DataModuleTest, AlterTableLetsPlayersBeInsertedWithTheirKeysThenNumbersAgain)
{
    env.openTables(pool1, 1);
    DataModule &dm = env.dm;
    // Fails while tblPlayers and tblPlayerLookup are open. It succeeds once both are closed,
    // though DROP TABLE is still refused.
    EXPECT_THROW(dm.qAlterTable(S("ALTER TABLE Players ALTER COLUMN Player_ID Player_ID integer")), EngineError)
        << "needs every Players cursor closed";
    dm.tblPlayers.close();
    dm.tblPlayerLookup.close();
    EXPECT_THROW(dm.qAlterTable(S("DROP TABLE Players")), EngineError);
    // With Player_ID a plain integer, a new row keeps the key it is given.
    dm.qAlterTable(S("ALTER TABLE Players ALTER COLUMN Player_ID Player_ID integer"));
    dm.tblPlayers.open();
    dm.tblPlayers.insert();
    dm.tblPlayers.setField(S("Player_ID"), 500);
    dm.tblPlayers.setField(S("Alias"), S("Given"));
    dm.tblPlayers.post();
    EXPECT_EQ(dm.tblPlayers.integer(S("Player_ID")), 500);
    dm.tblPlayers.close();
    // Switched back to autoinc, the given 7 is ignored and numbering goes on from the highest key:
    // 500 gives 501.
    dm.qAlterTable(S("ALTER TABLE Players ALTER COLUMN Player_ID Player_ID autoinc"));
    dm.tblPlayers.open();
    dm.tblPlayers.insert();
    dm.tblPlayers.setField(S("Player_ID"), 7);
    dm.tblPlayers.setField(S("Alias"), S("Numbered"));
    dm.tblPlayers.post();
    EXPECT_EQ(dm.tblPlayers.integer(S("Player_ID")), 501);
}

TEST_F(DataModuleTest, DuplicateAliasIsAKeyViolation)
{
    env.openTables(pool1, 1);
    DataModule &dm = env.dm;
    dm.tblPlayers.insert();
    dm.tblPlayers.setField(S("Alias"), S("Ace"));
    try {
        dm.tblPlayers.post();
        FAIL() << "duplicate alias stored";
    } catch (const EngineError &e) {
        EXPECT_EQ(e.kind(), ErrorKind::KeyViolation);
    }
    // Cancel ends the failed insert.
    dm.tblPlayers.cancel();
}

TEST(DataDirectory, FirstRunCreatesAnOwnerOnlyDatabase)
{
    TestEnv env;
    env.openTables();
    const QFileInfo dir(env.dm.dataDir());
    // The data folder gives group and others neither read nor write permission.
    EXPECT_EQ(dir.permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther), 0);
    const QFileInfo db(env.dm.databasePath());
    ASSERT_TRUE(db.exists());
    EXPECT_EQ(db.permissions() & (QFile::ReadGroup | QFile::ReadOther), 0);
    EXPECT_TRUE(env.dm.tblPool.isEmpty());
    // A new database has no pools, and the current pool key is then 0.
    EXPECT_EQ(env.dm.currentPoolId(), 0);
}

TEST(DataDirectory, BadOrForeignDatabasesAreRefusedUntouched)
{
    struct Case {
        const char *what;
        std::function<void(const QString &)> prepare;
        ErrorKind kind;
    };
    // Every case must be refused with FileMissing and leave the file's bytes as they were.
    const QList<Case> cases = {
        {"no database but other files",
         [](const QString &p) {
             // Creates an empty stray file next to a database that does not exist.
             QFile f(QFileInfo(p).absolutePath() + S("/Pool.ADT"));
             ASSERT_TRUE(f.open(QIODevice::WriteOnly));
         },
         ErrorKind::FileMissing},
        {"not a database",
         [](const QString &p) {
             QFile f(p);
             ASSERT_TRUE(f.open(QIODevice::WriteOnly));
             f.write("this is not a database at all, just some text\n");
         },
         ErrorKind::FileMissing},
        {"another program's database",
         [](const QString &p) {
             Database other;
             TableDef t;
             t.name = S("Other");
             t.columns = {{S("X"), ColType::Integer, 0}};
             t.indexes = {{S("X_IDX"), {S("X")}, true}};
             // A valid database with another application id and unrelated tables.
             other.open(p, true, {t}, 1234, 1);
         },
         ErrorKind::FileMissing},
        {"newer version",
         [](const QString &p) {
             Database newer;
             // The right schema and application id, but a schema version one higher than this
             // program knows.
             newer.open(p, true, poolSchema(), kApplicationId, kSchemaVersion + 1);
         },
         ErrorKind::FileMissing},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QDir().mkpath(S("data"));
        const QString path = QDir::current().filePath(S("data/gridvale.db"));
        // Removing the file first keeps each case from starting on the last case's file.
        QFile::remove(path);
        c.prepare(path);
        // The bytes before opening, or empty when no database file exists.
        const QByteArray before = [&] {
            QFile f(path);
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        }();
        DataModule dm(QDir::currentPath());
        try {
            dm.openTables();
            FAIL() << "opened";
        } catch (const EngineError &e) {
            EXPECT_EQ(e.kind(), c.kind);
            EXPECT_FALSE(e.message().isEmpty());
        }
        QFile f(path);
        EXPECT_EQ(f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray(), before) << "nothing lost";
    }
}

TEST(DataDirectory, ASecondProgramOnTheSameDataIsRefused)
{
    TestEnv env;
    env.openTables();
    // The first env still holds the folder, so the second DataModule gets TableInUse.
    DataModule second(QDir::currentPath());
    try {
        second.openTables();
        FAIL() << "second program opened the data";
    } catch (const EngineError &e) {
        EXPECT_EQ(e.kind(), ErrorKind::TableInUse);
        EXPECT_TRUE(e.message().contains(S("in use by another Gridvale")));
    }
}

TEST(DataDirectory, UpgradeStepsRunInOrderUpToTheCurrentVersion)
{
    const QString path = QDir::current().filePath(S("up.db"));
    {
        Database v1;
        // A database created at version 1.
        v1.open(path, true, poolSchema(), kApplicationId, 1);
    }
    QStringList ran;
    // The first step upgrades 1 to 2 and the second 2 to 3. Opening at version 3 runs both, in
    // order.
    std::vector<Database::UpgradeStep> steps = {
        [&](Database &d) {
            ran << S("1->2");
            d.exec(S("CREATE TABLE Extra (X INTEGER)"));
        },
        [&](Database &) { ran << S("2->3"); }};
    Database v3;
    v3.open(path, false, poolSchema(), kApplicationId, 3, steps);
    EXPECT_EQ(ran, (QStringList{S("1->2"), S("2->3")}));
    // The version is stored in SQLite's user_version, which now reads 3.
    Statement st = v3.prepare(S("PRAGMA user_version"));
    st.step();
    EXPECT_EQ(st.columnInt64(0), 3);
}

} // namespace
