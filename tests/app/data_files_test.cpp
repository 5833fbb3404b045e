#include "app/data_files.h"
#include "sample_season.h"
#include "support/test_env.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace gv;
using gv::test::TestEnv;

namespace {

QString S(const char *s)
{
    return QString::fromLatin1(s);
}

class DataFilesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        env.builder();
        buildSampleSeason(env.dm.db);
        env.settings.setText(S("Pool_ID"), S("1"));
        env.settings.setText(S("Week"), S("2"));
        env.openTables(1, 2);
        backupDir = QDir::current().filePath(S("backup"));
        QDir().mkpath(backupDir);
    }

    int players() { return env.dm.tblPlayerLookup.recordCount(); }

    TestEnv env;
    QString backupDir;
};

TEST_F(DataFilesTest, BackupThenRestoreBringsTheDataAndTheSavedPoolAndWeekBack)
{
    QFile control(QDir(env.dm.dataDir()).filePath(S("control.adt")));
    ASSERT_TRUE(control.open(QIODevice::WriteOnly));
    control.write("control");
    control.close();
    const int before = players();

    env.messages.expectQuestion(QString(), true);
    env.messages.expectPath(backupDir);
    env.messages.expect(BoxKind::Information, S("Data backed up successfully!"));
    BackupData(env.ctx, nullptr);
    EXPECT_TRUE(QFile::exists(backupDir + S("/gridvale.db")));
    EXPECT_TRUE(QFile::exists(backupDir + S("/control.adt")));
    EXPECT_EQ(QFile::permissions(backupDir + S("/gridvale.db")) & (QFile::ReadGroup | QFile::ReadOther), 0);
    EXPECT_TRUE(env.dm.tblPool.isOpen());
    EXPECT_EQ(env.messages.lastCaption, S("Select"));

    // Change the data and make another pool current.
    env.dm.tblPlayerLookup.first();
    env.dm.tblPlayerLookup.remove();
    ASSERT_EQ(players(), before - 1);
    env.dm.tblPool.findKey({2});
    ASSERT_EQ(env.dm.currentScheduleType(), S("NCAA"));

    env.messages.expectPath(backupDir);
    env.messages.expectQuestion(S("Restoring information from a backup will overwrite all current information. "
                                  "Continue to restore current data?"),
                                true);
    env.messages.expect(BoxKind::Information, S("Data restored successfully!"));
    RestoreData(env.ctx, nullptr);
    EXPECT_EQ(players(), before);
    EXPECT_EQ(env.dm.currentPoolId(), 1) << "the pool saved at the last shutdown";
    EXPECT_EQ(env.dm.currentScheduleType(), S("NFL"));
    EXPECT_EQ(env.dm.currentWeek(), 2);
    EXPECT_EQ(env.dm.tblScheduleType.text(S("ScheduleType")), S("NFL"));
}

TEST_F(DataFilesTest, BadBackupsAreRefusedAndTheDataStaysWhole)
{
    const int before = players();
    // No database in the folder.
    env.messages.expectPath(backupDir);
    env.messages.expectQuestion(QString(), true);
    env.messages.expect(BoxKind::Error, S("File ") + backupDir + S("/gridvale.db does not exist"));
    RestoreData(env.ctx, nullptr);

    struct Case {
        const char *what;
        QByteArray content;
    };
    const QList<Case> cases = {
        {"garbage", QByteArray("not a database")},
        {"a damaged database", QByteArray("SQLite format 3\0", 16) + QByteArray(4000, '\x5a')},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QFile f(backupDir + S("/gridvale.db"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(c.content);
        f.close();
        env.messages.expectPath(backupDir);
        env.messages.expectQuestion(QString(), true);
        env.messages.expect(BoxKind::Error);
        RestoreData(env.ctx, nullptr);
        EXPECT_TRUE(env.messages.boxes().last().text.contains(S("Nothing was restored")));
        EXPECT_EQ(players(), before);
        EXPECT_TRUE(env.dm.tblPool.isOpen());
    }

    // Another program's database.
    QFile::remove(backupDir + S("/gridvale.db"));
    {
        Database other;
        TableDef t;
        t.name = S("Other");
        t.columns = {{S("X"), ColType::Integer, 0}};
        t.indexes = {{S("X_IDX"), {S("X")}, true}};
        other.open(backupDir + S("/gridvale.db"), true, {t}, 77, 1);
    }
    env.messages.expectPath(backupDir);
    env.messages.expectQuestion(QString(), true);
    env.messages.expect(BoxKind::Error);
    RestoreData(env.ctx, nullptr);
    EXPECT_TRUE(env.messages.boxes().last().text.contains(S("not a Gridvale database")));
    EXPECT_EQ(players(), before);
}

TEST_F(DataFilesTest, CancelOrNoChangesNothing)
{
    env.dm.tblPool.findKey({2});
    env.messages.expectQuestion(QString(), false);
    BackupData(env.ctx, nullptr);
    env.messages.expectQuestion(QString(), true);
    env.messages.expectPath(QString());
    BackupData(env.ctx, nullptr);
    env.messages.expectPath(QString());
    RestoreData(env.ctx, nullptr);
    env.messages.expectPath(backupDir);
    env.messages.expectQuestion(QString(), false);
    RestoreData(env.ctx, nullptr);
    env.messages.expectPath(QDir::current().filePath(S("missing")));
    env.messages.expect(BoxKind::Error, S("Backup does not exist"));
    RestoreData(env.ctx, nullptr);
    env.messages.expectQuestion(QString(), false);
    RepairData(env.ctx, nullptr);
    EXPECT_EQ(env.dm.currentPoolId(), 2) << "cursors untouched";
    EXPECT_FALSE(QFile::exists(backupDir + S("/gridvale.db")));
}

TEST_F(DataFilesTest, TheDataDirectoryAsBackupFolderCopiesNothingAndStillSucceeds)
{
    env.messages.expectQuestion(QString(), true);
    env.messages.expectPath(env.dm.dataDir());
    env.messages.expect(BoxKind::Information, S("Data backed up successfully!"));
    BackupData(env.ctx, nullptr);
    EXPECT_FALSE(QFile::exists(env.dm.dataDir() + S("/gridvale.db.partial")));
    EXPECT_TRUE(env.dm.tblPool.isOpen());
}

TEST_F(DataFilesTest, AFailedBackupShowsItsErrorAndNoSuccess)
{
    QDir().mkpath(backupDir + S("/gridvale.db.partial")); // in the way of the copy
    env.messages.expectQuestion(QString(), true);
    env.messages.expectPath(backupDir);
    env.messages.expect(BoxKind::Error);
    BackupData(env.ctx, nullptr);
    EXPECT_TRUE(env.messages.boxes().last().text.startsWith(S("Unable to write")));
    EXPECT_TRUE(env.dm.tblPool.isOpen()) << "the tables are open again";
}

TEST_F(DataFilesTest, RepairRebuildsTheFileAndKeepsTheData)
{
    const int before = players();
    env.messages.expectQuestion(S("This process will attempt to correct database descrepancies. Continue to fix "
                                  "the current database?"),
                                true);
    env.messages.expect(BoxKind::Information, S("Data compressed successfully!"));
    RepairData(env.ctx, nullptr);
    EXPECT_EQ(players(), before);
    EXPECT_EQ(env.dm.currentWeek(), 2);
}

} // namespace
