// A start that cannot open the data shows why, and Restore and Repair then
// still work, or say clearly why they cannot.
#include "support/file_bytes.h"
#include "app/data_files.h"
#include "app/main_form.h"
#include "app/program.h"
#include "sample_season.h"
#include "support/scripted_messages.h"
#include "support/scripted_runner.h"

#include <QDialog>
#include <QDir>
#include <QFile>
#include <functional>
#include <gtest/gtest.h>
#include <sqlite3.h>

using namespace gv;
using gv::test::readAll;
using gv::test::writeAll;

namespace {

QString S(const char *s)
{
    return QString::fromLatin1(s);
}

// Runs one SQL statement on a file directly through SQLite, outside the program, so a copy of a
// good database can be damaged in a controlled way. If the open fails, the ASSERT leaves only this
// helper, not the test. A failed exec attaches SQLite's error text.
void sqliteExec(const QString &file, const char *sql)
{
    sqlite3 *db = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(file).constData(), &db), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
}

// Each test starts from a seed season built in another folder. A copy sits in backup/ for Restore
// to offer, and good.db is a pristine copy to derive damaged files from. The data folder, where
// the live database belongs, starts empty.
class FailedStart : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A season in another folder, backed up into `backup`.
        const QString seedDir = QDir::current().filePath(S("seed"));
        QDir().mkpath(seedDir);
        DataModule seed(seedDir);
        seed.connect();
        buildSampleSeason(seed.db);
        // The pool row count lets the test prove later that Restore brought back the backup's
        // rows, not an empty database.
        pools = int(seed.db.rowCounts().value(S("pool")));
        QDir().mkpath(S("backup"));
        seed.db.backupTo(QDir::current().filePath(S("backup/gridvale.db")));
        // Both copies come from the same seed. backup/gridvale.db is what Restore offers, and
        // good.db is what the cases copy or mutilate.
        seed.db.backupTo(QDir::current().filePath(S("good.db")));
        QDir().mkpath(S("data"));
    }

    // The options point the program at the current folder and a local settings file. The splash
    // and the update check are off, so start() needs no extra scripted replies.
    Program::Options options()
    {
        Program::Options o;
        o.workingDir = QDir::currentPath();
        o.settingsPath = QDir::current().filePath(S("config/Gridvale.conf"));
        o.showSplash = false;
        o.checkForUpdates = false;
        return o;
    }

    QString live() const { return QDir::current().filePath(S("data/gridvale.db")); }

    test::ScriptedMessages messages;
    test::ScriptedRunner runner;
    SilentFeedback feedback;
    int pools = 0;
};

TEST_F(FailedStart, EachDamagedDatabaseIsNamedAtStartAndRestoreBringsTheBackupBack)
{
    // Each case has a name for the trace, a function that writes the damaged live file, and text
    // fragments the start-up error box must contain.
    struct Case {
        const char *what;
        std::function<void()> make;
        QStringList says;
    };
    const QList<Case> cases = {
        {"garbage", [&] { writeAll(live(), "this is no database at all"); }, {S("is not a Gridvale database")}},
        {"a newer version",
         [&] {
             QFile::copy(S("good.db"), live());
             // Sets a user_version that the program must report as coming from a newer version.
             sqliteExec(live(), "PRAGMA user_version=99");
         },
         {S("newer version of Gridvale")}},
        {"a truncated file",
         [&] {
             const QByteArray whole = readAll(S("good.db"));
             // Keeps only the first third, so the header survives but pages are missing; this must
             // be reported as incomplete, not as "not a database".
             writeAll(live(), whole.left(whole.size() / 3));
         },
         {S("is incomplete"), S("Restore it from a backup (File, Restore...).")}},
        {"a damaged schema",
         [&] {
             QByteArray whole = readAll(S("good.db"));
             // Bytes 100 through 3999 become one repeated byte. The first 100 bytes stay as they
             // were.
             whole.replace(100, 3900, QByteArray(3900, '\x07')); // page 1 after the header
             writeAll(live(), whole);
         },
         {S("is damaged"), S("Restore it from a backup (File, Restore...).")}},
        {"a missing table",
         [&] {
             QFile::copy(S("good.db"), live());
             sqliteExec(live(), "DROP TABLE Weeks");
         },
         {S("lacks: table Weeks"), S("Restore it from a backup (File, Restore...).")}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Removes the previous case's live file, which Restore had put back, before writing the
        // next damage.
        QFile::remove(live());
        c.make();
        messages.clear();
        // Exactly one error box is scripted for start. start() must still succeed with tables
        // closed, so the File commands stay reachable.
        messages.expect(BoxKind::Error);
        Program p(options(), messages, runner, feedback);
        ASSERT_TRUE(p.start()) << "the main window comes up, so Restore can be reached";
        EXPECT_FALSE(p.dataModule().tablesOpened());
        ASSERT_EQ(messages.boxes().size(), 1);
        const QString text = messages.boxes()[0].text;
        EXPECT_TRUE(text.contains(live())) << text.toStdString();
        for (const QString &part : c.says)
            EXPECT_TRUE(text.contains(part)) << part.toStdString() << " in: " << text.toStdString();

        // Repair cannot mend it and says what to do.
        messages.expectQuestion(QString(), true);
        // Repair's confirmation is answered yes. The error box that follows must point the user to
        // Restore.
        messages.expect(BoxKind::Error);
        p.mainWindow()->trigger(Command::Repair);
        EXPECT_TRUE(messages.boxes().last().text.contains(S("Restore it from a backup")))
            << messages.boxes().last().text.toStdString();

        // Restore replaces it with the backup.
        messages.expectPath(QDir::current().filePath(S("backup")));
        runner.expect([](QDialog &list) { list.accept(); });
        messages.expectQuestion(QString(), true);
        messages.expect(BoxKind::Information, S("Data restored successfully!"));
        p.mainWindow()->trigger(Command::Restore);
        EXPECT_TRUE(p.dataModule().tablesOpened());
        // Matching the seed's pool count shows the backup's data is open, not a freshly built
        // empty database.
        EXPECT_EQ(p.dataModule().tblPool.recordCount(), pools);
        EXPECT_TRUE(p.mainWindow()->windowTitle().contains(p.dataModule().tblPool.text(S("PoolTitle"))))
            << "the caption names the pool now current";
        // Every scripted reply must have been consumed, so each expected prompt really appeared.
        EXPECT_TRUE(messages.allUsed());
    }
}

} // namespace
