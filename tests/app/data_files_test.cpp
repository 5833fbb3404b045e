/*
 * Backup, restore and repair of the data folder's database are tested against a sample season
 * whose folder settings save pool 1 and week 2. Helpers queue, in the order the operations ask,
 * the confirmation answers, the folder the path prompt returns, the backup chosen from the list
 * and the box each step must show. `BackupData`, `RestoreData` and `RepairData` then meet those
 * answers. `allRows` flattens every schema table to text so whole databases can be compared, and
 * `sqliteExec` alters a backup file through SQLite directly. The tests check the files written,
 * the rows after a restore, and that refused or cancelled work leaves the tables open and the data
 * unchanged.
 */
#include "support/file_bytes.h"
#include "app/data_files.h"
#include "data/schema.h"
#include "engine/database_file.h"
#include "engine/index_sql.h"
#include "sample_season.h"
#include "support/test_env.h"

#include <algorithm>
#include <QDialog>
#include <QFile>
#include <QTreeWidget>
#include <functional>
#include <gtest/gtest.h>
#include <sqlite3.h>

using namespace gv;
using gv::test::readAll;
using gv::test::writeAll;
using gv::test::TestEnv;

namespace {

// Latin-1 conversion is enough: every literal passed here is ASCII.
QString S(const char *s)
{
    return QString::fromLatin1(s);
}

// Every row of every table, in key order, as text: two databases hold the same
// data when these are equal.
QStringList allRows(Database &db)
{
    // Each row becomes "Table|cell|cell…", ordered by rowid within its table, so equal lists mean
    // the same rows in the same order. Only tables listed in `poolSchema()` are compared.
    QStringList rows;
    for (const TableDef &def : poolSchema()) {
        Statement st = db.prepare(S("SELECT * FROM \"%1\" ORDER BY rowid").arg(def.name));
        while (st.step()) {
            QStringList cells{def.name};
            for (int i = 0; i < st.columnCount(); ++i)
                cells << st.column(i).toString();
            rows << cells.join(QLatin1Char('|'));
        }
    }
    return rows;
}

// Runs SQL on a database file with SQLite itself, as another program would.
void sqliteExec(const QString &file, const char *sql)
{
    // The file is opened outside the program's `Database`. An `ASSERT` in a void function only
    // returns early, and the error text is freed before closing.
    sqlite3 *db = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(file).constData(), &db), SQLITE_OK);
    char *error = nullptr;
    const int rc = sqlite3_exec(db, sql, nullptr, nullptr, &error);
    EXPECT_EQ(rc, SQLITE_OK) << (error ? error : "");
    sqlite3_free(error);
    sqlite3_close(db);
}

class DataFilesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        env.builder();
        buildSampleSeason(env.dm.db);
        // These saved values are what a restore reads back as the current pool and week, not the
        // pool made current before it.
        env.settings.setFolderText(env.dm.dataDir(), S("Pool_ID"), S("1"));
        env.settings.setFolderText(env.dm.dataDir(), S("Week"), S("2"));
        env.openTables(1, 2);
        backupDir = QDir::current().filePath(S("backup"));
        QDir().mkpath(backupDir);
    }

    int players() { return env.dm.tblPlayerLookup.recordCount(); }

    // The three answers must match the exact wording and order: the backup question is answered
    // Yes, the path prompt returns `backupDir`, then success is shown.
    void backUp()
    {
        env.messages.expectQuestion(S("Backing up data keeps a prior backup in the chosen folder under a dated name "
                                      "(gridvale-YYYYMMDD-HHMMSS.db). Continue to backup current data?"),
                                    true);
        env.messages.expectPath(backupDir);
        env.messages.expect(BoxKind::Information, S("Data backed up successfully!"));
        BackupData(env.ctx, nullptr);
    }

    // Queues the list of backups: `fileName` is chosen (and `inspect` sees the list first).
    void chooseBackup(const QString &fileName, std::function<void(QTreeWidget *)> inspect = {})
    {
        // The handler runs later, when the backup list opens, so it captures by value. Column 2
        // holds the file name; the matching row is made current and the `ASSERT` confirms it
        // before the list is accepted.
        env.runner.expect([fileName, inspect](QDialog &list) {
            auto *backups = list.findChild<QTreeWidget *>(S("lvBackups"));
            ASSERT_NE(backups, nullptr);
            if (inspect)
                inspect(backups);
            for (int i = 0; i < backups->topLevelItemCount(); ++i)
                if (backups->topLevelItem(i)->text(2) == fileName)
                    backups->setCurrentItem(backups->topLevelItem(i));
            ASSERT_EQ(backups->currentItem()->text(2), fileName);
            list.accept();
        });
    }

    // After the restore, the recorded boxes are searched by prefix because several were shown; the
    // overwrite question must carry the warning icon and default to No.
    void restore(const QString &fileName = S("gridvale.db"))
    {
        env.messages.expectPath(backupDir);
        chooseBackup(fileName);
        env.messages.expectQuestion(S("Restoring information from a backup will overwrite all current "
                                      "information. Continue to restore current data?"),
                                    true);
        env.messages.expect(BoxKind::Information, S("Data restored successfully!"));
        RestoreData(env.ctx, nullptr);
        // Yes replaces the live data: the question warns and Enter answers No.
        const auto &boxes = env.messages.boxes();
        const auto question = std::find_if(boxes.begin(), boxes.end(), [](const auto &box) {
            return box.text.startsWith(S("Restoring information from a backup"));
        });
        ASSERT_NE(question, boxes.end());
        EXPECT_EQ(question->icon, BoxIcon::Warning);
        EXPECT_EQ(question->defaultButton, BoxButton::No);
    }

    TestEnv env;
    QString backupDir;
};

TEST_F(DataFilesTest, BackupThenRestoreBringsTheDataAndTheSavedPoolAndWeekBack)
{
    // An extra file in the data folder shows that a backup copies the folder's other files beside
    // the database.
    writeAll(QDir(env.dm.dataDir()).filePath(S("control.adt")), "control");
    const int before = players();

    backUp();
    EXPECT_TRUE(QFile::exists(backupDir + S("/gridvale.db")));
    EXPECT_TRUE(QFile::exists(backupDir + S("/control.adt")));
    // The database copy must have no read permission for group or others.
    EXPECT_EQ(QFile::permissions(backupDir + S("/gridvale.db")) & (QFile::ReadGroup | QFile::ReadOther), 0);
    EXPECT_TRUE(env.dm.tblPool.isOpen());
    EXPECT_EQ(env.messages.lastCaption, S("Select"));

    // Change the data and make another pool current.
    env.dm.tblPlayerLookup.first();
    env.dm.tblPlayerLookup.remove();
    ASSERT_EQ(players(), before - 1);
    env.dm.tblPool.findKey({2});
    ASSERT_EQ(env.dm.currentScheduleType(), S("NCAA"));

    restore();
    EXPECT_EQ(players(), before);
    EXPECT_EQ(env.dm.currentPoolId(), 1) << "the pool saved at the last shutdown";
    EXPECT_EQ(env.dm.currentScheduleType(), S("NFL"));
    EXPECT_EQ(env.dm.currentWeek(), 2);
    EXPECT_EQ(env.dm.tblScheduleType.text(S("ScheduleType")), S("NFL"));
    // The temporary file used while restoring must be gone afterwards.
    EXPECT_FALSE(QFile::exists(env.dm.folder().restoringPath()));
}

// A hand copy of a live data folder (database, WAL and shm) lies in the backup
// folder; the backup written over it must restore exactly what was backed up.
TEST_F(DataFilesTest, ABackupBesideAnOldWalRestoresRowForRow)
{
    const QString live = env.dm.databasePath();
    // The live database keeps a write-ahead log, so a hand copy of the folder has three files.
    ASSERT_TRUE(QFile::exists(live + S("-wal")));
    for (const char *suffix : {"", "-wal", "-shm"})
        ASSERT_TRUE(QFile::copy(live + S(suffix), backupDir + S("/gridvale.db") + S(suffix)));

    // The data moves on from the hand copy, then is backed up.
    env.dm.db.exec(S("DELETE FROM \"Picks\" WHERE \"Week\" > 1"));
    env.dm.db.exec(S("UPDATE \"Pool\" SET \"PoolTitle\" = 'After the copy'"));
    const QStringList backedUp = allRows(env.dm.db);
    backUp();
    // The new backup stands alone, with no log, shared-memory or journal file beside it.
    for (const char *suffix : {"-wal", "-shm", "-journal"})
        EXPECT_FALSE(QFile::exists(backupDir + S("/gridvale.db") + S(suffix))) << suffix;
    // The hand copy is kept under a dated name with all three of its files.
    const QStringList kept = QDir(backupDir).entryList({S("gridvale-*.db*")}, QDir::Files);
    ASSERT_EQ(kept.size(), 3) << kept.join(S(", ")).toStdString() << ": the hand copy kept whole, WAL and all";

    // Picks and players are wiped so the restore itself must bring them back.
    env.dm.db.exec(S("DELETE FROM \"Picks\""));
    env.dm.db.exec(S("DELETE FROM \"Players\""));
    restore();
    EXPECT_EQ(allRows(env.dm.db), backedUp);
}

// Files written before the picks' read index joined the schema back up and
// restore like any other, and the restored data gets the index; so do files
// with it.
TEST_F(DataFilesTest, BackupsWithAndWithoutThePicksReadIndexRestoreRowForRow)
{
    const QString index = S(kPicksReadIndexInFile);
    // The loop order relies on the restore: the first pass drops the index and its restore adds it
    // back, so the second pass starts with the index present.
    for (const bool withIndex : {false, true}) {
        SCOPED_TRACE(withIndex ? "with the index" : "without the index");
        if (!withIndex)
            env.dm.db.exec(S("DROP INDEX \"%1\"").arg(index));
        ASSERT_EQ(hasIndex(env.dm.db.handle(), index), withIndex);
        const QStringList backedUp = allRows(env.dm.db);
        backUp();
        // The backup is opened separately from the program's connection to see what the file
        // itself holds.
        sqlite3 *alone = openFileAlone(backupDir + S("/gridvale.db"));
        ASSERT_NE(alone, nullptr);
        EXPECT_EQ(hasIndex(alone, index), withIndex) << "the backup holds the file as it was";
        sqlite3_close(alone);

        env.dm.db.exec(S("DELETE FROM \"Picks\""));
        restore();
        EXPECT_EQ(allRows(env.dm.db), backedUp);
        EXPECT_TRUE(hasIndex(env.dm.db.handle(), index));
        // An empty integrity report means the restored file passed the check.
        EXPECT_TRUE(env.dm.db.integrityCheck().isEmpty());
    }
}

// The first backup's modification time is set by hand; the second backup moves that file aside
// under a name built from the time as YYYYMMDD-HHMMSS, so a time of 20:15:00 ends the name in
// "201500".
TEST_F(DataFilesTest, ANewBackupKeepsThePreviousOneUnderItsDateAndRestoreOffersBoth)
{
    backUp();
    const QDateTime firstWritten(QDate(2026, 9, 6), QTime(20, 15, 0));
    {
        QFile first(backupDir + S("/gridvale.db"));
        ASSERT_TRUE(first.open(QIODevice::ReadWrite));
        ASSERT_TRUE(first.setFileTime(firstWritten, QFileDevice::FileModificationTime));
    }
    const QStringList firstRows = allRows(env.dm.db);
    // Concatenating with the key gives titles "Renamed 1" and "Renamed 2", which column 1 of the
    // newest backup's row joins with a comma.
    env.dm.db.exec(S("UPDATE \"Pool\" SET \"PoolTitle\" = 'Renamed ' || \"Pool_ID\""));
    backUp();
    EXPECT_TRUE(QFile::exists(backupDir + S("/gridvale-20260906-201500.db")));

    env.messages.expectPath(backupDir);
    chooseBackup(S("gridvale-20260906-201500.db"), [&](QTreeWidget *backups) {
        ASSERT_EQ(backups->topLevelItemCount(), 2);
        EXPECT_EQ(backups->topLevelItem(0)->text(2), S("gridvale.db")) << "newest first";
        EXPECT_EQ(backups->topLevelItem(0)->text(1), S("Renamed 1, Renamed 2"));
        // The older row's date column is the locale's short form of the time set above.
        EXPECT_EQ(backups->topLevelItem(1)->text(0), QLocale().toString(firstWritten, QLocale::ShortFormat));
        EXPECT_FALSE(backups->topLevelItem(1)->text(1).contains(S("Renamed")));
    });
    env.messages.expectQuestion(QString(), true);
    env.messages.expect(BoxKind::Information, S("Data restored successfully!"));
    RestoreData(env.ctx, nullptr);
    EXPECT_EQ(allRows(env.dm.db), firstRows);
}

// Each bad backup is refused with its own reason and the data stays as it was.
TEST_F(DataFilesTest, BadBackupsAreRefusedWithTheirReasonAndTheDataStaysWhole)
{
    // The good copy is written with the tables closed and reopened afterwards; every case rebuilds
    // the backup from it or writes raw bytes.
    const QString good = QDir::current().filePath(S("good.db"));
    env.dm.closeForFileWork();
    env.dm.db.backupTo(good);
    env.dm.reopenAfterFileWork(env.settings);
    const QStringList before = allRows(env.dm.db);
    const QString backup = backupDir + S("/gridvale.db");
    // `QFile::copy` does not overwrite an existing file, so the old backup is removed first.
    auto copyOfGood = [&] {
        QFile::remove(backup);
        ASSERT_TRUE(QFile::copy(good, backup));
    };

    struct Case {
        const char *what;
        std::function<void()> make;
        QStringList says;
    };
    const QList<Case> cases = {
        {"garbage", [&] { writeAll(backup, "not a database"); }, {S("is not a Gridvale database")}},
        {"an empty file", [&] { writeAll(backup, QByteArray()); }, {S("is empty")}},
        {"a bad page size",
         [&] { writeAll(backup, QByteArray("SQLite format 3\0", 16) + QByteArray(4000, '\x5a')); },
         {S("invalid page size")}},
        {"a truncated copy",
         [&] {
             const QByteArray whole = readAll(good);
             writeAll(backup, whole.left(whole.size() / 2));
         },
         {S("is incomplete"), S("restore it from another backup")}},
        {"damaged pages",
         [&] {
             QByteArray whole = readAll(good);
             // For a file of 20 pages of 4096 bytes, pages 10 to 12 (bytes 40960 to 53247) are
             // overwritten. Requiring more than 8 pages keeps the three pages inside the file.
             const int page = 4096;
             const int pages = int(whole.size() / page);
             ASSERT_GT(pages, 8);
             for (int p = pages / 2; p < pages / 2 + 3; ++p)
                 whole.replace(p * page, page, QByteArray(page, '\x01'));
             writeAll(backup, whole);
         },
         {S("is damaged"), S("restore it from another backup")}},
        {"a missing table",
         [&] {
             copyOfGood();
             // Dropping a table through SQLite leaves an otherwise valid file; the message names
             // what is missing.
             sqliteExec(backup, "DROP TABLE Picks");
         },
         {S("lacks: table Picks")}},
        {"a missing column",
         [&] {
             copyOfGood();
             sqliteExec(backup, "ALTER TABLE Pool DROP COLUMN TimeZone");
         },
         {S("lacks: column Pool.TimeZone")}},
        {"a newer version",
         [&] {
             copyOfGood();
             // A user_version higher than the program writes must be refused as newer.
             sqliteExec(backup, "PRAGMA user_version=99");
         },
         {S("newer version of Gridvale")}},
        {"another program's database",
         [&] {
             copyOfGood();
             // Any other application_id marks the file as another program's.
             sqliteExec(backup, "PRAGMA application_id=77");
         },
         {S("is not a Gridvale database")}},
    };
    // Every case overwrites the same backup file and then expects an error box. That box must name
    // the file, say nothing was restored and contain each expected fragment, while the tables stay
    // open, the rows stay equal and no restoring file is left.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        c.make();
        env.messages.expectPath(backupDir);
        chooseBackup(S("gridvale.db"));
        env.messages.expectQuestion(QString(), true);
        env.messages.expect(BoxKind::Error);
        RestoreData(env.ctx, nullptr);
        const QString text = env.messages.boxes().last().text;
        EXPECT_TRUE(text.contains(backup)) << text.toStdString();
        EXPECT_TRUE(text.contains(S("Nothing was restored"))) << text.toStdString();
        for (const QString &part : c.says)
            EXPECT_TRUE(text.contains(part)) << part.toStdString() << " in: " << text.toStdString();
        EXPECT_TRUE(env.dm.tblPool.isOpen());
        EXPECT_EQ(allRows(env.dm.db), before);
        EXPECT_FALSE(QFile::exists(env.dm.folder().restoringPath()));
    }

    // A backup with another page size than the data's is no failure: it is restored.
    copyOfGood();
    // `VACUUM` rewrites the copy with the new page size; the picks are deleted so the restore must
    // supply them.
    sqliteExec(backup, "PRAGMA page_size=8192; VACUUM");
    env.dm.db.exec(S("DELETE FROM \"Picks\""));
    restore();
    EXPECT_EQ(allRows(env.dm.db), before);
}

TEST_F(DataFilesTest, AFolderWithoutBackupsIsSaidSo)
{
    env.messages.expectPath(backupDir);
    // With no backup in the folder, the error names the path expected, and no list is shown.
    env.messages.expect(BoxKind::Error, S("File ") + backupDir + S("/gridvale.db does not exist"));
    RestoreData(env.ctx, nullptr);
    EXPECT_TRUE(env.dm.tblPool.isOpen());
}

TEST_F(DataFilesTest, CancelOrNoChangesNothing)
{
    backUp();
    // Pool 2 is made current first, so any reopening of the tables by the cancelled steps would
    // show up in `currentPoolId()`.
    env.dm.tblPool.findKey({2});
    const QByteArray backupBytes = readAll(backupDir + S("/gridvale.db"));
    // Steps in order: the backup question answered No, the backup path prompt cancelled, the
    // restore path prompt cancelled, the list rejected and the restore question answered No. Then
    // a folder that does not exist and the repair question answered No.
    env.messages.expectQuestion(QString(), false);
    BackupData(env.ctx, nullptr);
    env.messages.expectQuestion(QString(), true);
    env.messages.expectPath(QString());
    BackupData(env.ctx, nullptr);
    env.messages.expectPath(QString());
    RestoreData(env.ctx, nullptr);
    env.messages.expectPath(backupDir);
    env.runner.expect([](QDialog &list) { list.reject(); });
    RestoreData(env.ctx, nullptr);
    env.messages.expectPath(backupDir);
    chooseBackup(S("gridvale.db"));
    env.messages.expectQuestion(QString(), false);
    RestoreData(env.ctx, nullptr);
    env.messages.expectPath(QDir::current().filePath(S("missing")));
    env.messages.expect(BoxKind::Error, S("Backup does not exist"));
    RestoreData(env.ctx, nullptr);
    env.messages.expectQuestion(QString(), false);
    RepairData(env.ctx, nullptr);
    EXPECT_EQ(env.dm.currentPoolId(), 2) << "cursors untouched";
    EXPECT_EQ(readAll(backupDir + S("/gridvale.db")), backupBytes);
    // No step moved the previous backup aside under a dated name.
    EXPECT_EQ(QDir(backupDir).entryList({S("gridvale-*")}).size(), 0);
}

TEST_F(DataFilesTest, TheDataDirectoryAsBackupFolderCopiesNothingAndStillSucceeds)
{
    const QStringList before = QDir(env.dm.dataDir()).entryList(QDir::Files);
    backupDir = env.dm.dataDir();
    backUp();
    // The data folder's file list is unchanged, with no dated copy, while `backUp` still gets its
    // success box.
    EXPECT_EQ(QDir(env.dm.dataDir()).entryList(QDir::Files), before);
    EXPECT_TRUE(env.dm.tblPool.isOpen());
}

TEST_F(DataFilesTest, AFailedBackupShowsItsErrorAndNoSuccess)
{
    backUp();
    const QByteArray previous = readAll(backupDir + S("/gridvale.db"));
    // A directory with the name the copy is written to first makes the write fail.
    QDir().mkpath(backupDir + S("/gridvale.db.partial")); // in the way of the copy
    env.messages.expectQuestion(QString(), true);
    env.messages.expectPath(backupDir);
    env.messages.expect(BoxKind::Error);
    BackupData(env.ctx, nullptr);
    EXPECT_TRUE(env.messages.boxes().last().text.startsWith(S("Unable to write")));
    EXPECT_TRUE(env.dm.tblPool.isOpen()) << "the tables are open again";
    // A failed write leaves the previous backup's bytes in place.
    EXPECT_EQ(readAll(backupDir + S("/gridvale.db")), previous) << "the previous backup stays where it was";
}

TEST_F(DataFilesTest, RepairRebuildsTheFileAndKeepsTheData)
{
    const int before = players();
    // The question text is matched as the program shows it, spelling included.
    env.messages.expectQuestion(S("This process will attempt to correct database descrepancies. Continue to fix "
                                  "the current database?"),
                                true);
    env.messages.expect(BoxKind::Information, S("Data compressed successfully!"));
    RepairData(env.ctx, nullptr);
    EXPECT_EQ(players(), before);
    EXPECT_EQ(env.dm.currentWeek(), 2);
}

TEST_F(DataFilesTest, RepairOfADamagedDatabaseNamesItAndAdvisesARestore)
{
    // The connection is closed while the bytes are edited and reopened afterwards.
    env.dm.disconnect();
    const QString live = env.dm.databasePath();
    QByteArray whole = readAll(live);
    const int page = 4096;
    const int pages = int(whole.size() / page);
    ASSERT_GT(pages, 8);
    // The last pages hold the last index written: the file still opens.
    for (int p = pages - 2; p < pages; ++p)
        whole.replace(p * page, page, QByteArray(page, '\x01'));
    writeAll(live, whole);
    env.dm.connect();

    env.messages.expectQuestion(QString(), true);
    env.messages.expect(BoxKind::Error);
    RepairData(env.ctx, nullptr);
    const QString text = env.messages.boxes().last().text;
    EXPECT_TRUE(text.startsWith(S("The database %1 is damaged and cannot be repaired here:\n").arg(live)))
        << text.toStdString();
    EXPECT_TRUE(text.endsWith(S("Restore it from a backup (File, Restore...)."))) << text.toStdString();
    // The file's bytes, damaged pages included, must be exactly what was written before the
    // repair.
    EXPECT_EQ(readAll(live), whole) << "a damaged file is not rewritten";
}

} // namespace
