// Who may work on a data folder: the lock file, a second program, a
// write-protected database.
#include "support/file_bytes.h"
#include "app/main_form.h"
#include "app/program.h"
#include "sample_season.h"
#include "support/scripted_messages.h"
#include "support/scripted_runner.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QProcess>
#include <QSysInfo>
#include <gtest/gtest.h>

using namespace gv;
using gv::test::readAll;

namespace {

// Widens a Latin-1 literal to a QString.
QString S(const char *s)
{
    return QString::fromLatin1(s);
}

// Each test starts on a data folder in the current directory holding the sample season, plus a
// settings file; the programs under test then start on that same folder.
class DataLock : public ::testing::Test {
protected:
    void SetUp() override
    {
        DataModule dm(QDir::currentPath());
        dm.connect();
        buildSampleSeason(dm.db);
        // Gives the settings file content, so the later byte-for-byte checks that a refused start
        // left settings alone compare a real file.
        SettingsStore(settingsPath()).setText(S("HostName"), S("mail.example"));
    }

    static QString settingsPath() { return QDir::current().filePath(S("config/Gridvale.conf")); }
    static QString lockPath() { return QDir::current().filePath(S("data/gridvale.lock")); }

    // Start options that point a Program at the fixture's folder and settings, with the splash and
    // the update check switched off.
    Program::Options options()
    {
        Program::Options o;
        o.workingDir = QDir::currentPath();
        o.settingsPath = settingsPath();
        o.showSplash = false;
        o.checkForUpdates = false;
        return o;
    }

    // Truncating means an empty argument leaves a zero-length lock file. On failure the ASSERT
    // ends only this helper, not the calling test.
    void writeLock(const QByteArray &content)
    {
        QFile f(lockPath());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(content);
    }

    test::ScriptedMessages messages;
    test::ScriptedRunner runner;
    SilentFeedback feedback;
};

TEST_F(DataLock, ASecondProgramOnTheSameDataShowsTheLockAndEndsWithoutTouchingSettings)
{
    // The first program holds the lock for the whole test; it runs in this process, so the lock
    // names this process and machine.
    Program first(options(), messages, runner, feedback);
    ASSERT_TRUE(first.start());
    const QByteArray settingsBefore = readAll(settingsPath());

    // A separate box script, so the single error box is counted for the second program alone.
    test::ScriptedMessages secondMessages;
    secondMessages.expect(BoxKind::Error);
    {
        Program second(options(), secondMessages, runner, feedback);
        EXPECT_FALSE(second.start()) << "the second program ends";
        second.shutdown();
    }
    ASSERT_EQ(secondMessages.boxes().size(), 1);
    const QString text = secondMessages.boxes()[0].text;
    // The expected text is built from this process's pid and host name, the same ones the first
    // program wrote into the lock.
    EXPECT_TRUE(text.contains(S("in use by another Gridvale (process %1 on %2)")
                                  .arg(QCoreApplication::applicationPid())
                                  .arg(QSysInfo::machineHostName())))
        << text.toStdString();
    EXPECT_TRUE(text.contains(lockPath()));
    EXPECT_EQ(readAll(settingsPath()), settingsBefore);
    EXPECT_TRUE(first.dataModule().tblPool.isOpen()) << "the first program goes on";
    EXPECT_TRUE(QFile::exists(lockPath()));
}

// Locks that name no program running here may be taken over; the user decides.
TEST_F(DataLock, ALockThatCannotBeHeldHereIsOfferedForTakeOver)
{
    const QString here = QSysInfo::machineHostName();
    struct Case {
        const char *what;
        QByteArray lock;
        bool offered;      // the take-over question is asked
        QString says;      // in the box
    };
    // Three lock contents: a foreign host, an empty file, and this host with pid 999999, taken as
    // a process not running here. Only the first two ask the user.
    const QList<Case> cases = {
        {"another computer", "4242\ngridvale\nfar-away-host\n", true, S("process 4242 on the computer far-away-host")},
        {"an empty lock file", QByteArray(), true, S("is empty or unreadable")},
        {"a process gone from this computer", "999999\ngridvale\n" + here.toUtf8() + "\n", false, QString()},
    };
    for (const Case &c : cases) {
        // Offered cases run once declined and once taken over; the silent case runs only with yes,
        // since there is no question to decline. Three cases give five runs.
        for (bool yes : {false, true}) {
            if (!c.offered && !yes)
                continue;
            SCOPED_TRACE(std::string(c.what) + (yes ? ", taken over" : ", declined"));
            // The lock is rewritten on every run, because a run that took over leaves this
            // process's lock behind.
            writeLock(c.lock);
            const QByteArray settingsBefore = readAll(settingsPath());
            // The fixture's message script is reused across runs, so it is emptied first.
            messages.clear();
            if (c.offered)
                messages.expectQuestion(QString(), yes);
            Program p(options(), messages, runner, feedback);
            const bool running = p.start();
            EXPECT_EQ(running, yes);
            EXPECT_EQ(p.dataModule().tablesOpened(), yes);
            if (c.offered) {
                ASSERT_EQ(messages.boxes().size(), 1);
                EXPECT_TRUE(messages.boxes()[0].text.contains(c.says)) << messages.boxes()[0].text.toStdString();
                EXPECT_TRUE(messages.boxes()[0].text.contains(lockPath()));
            } else {
                EXPECT_TRUE(messages.boxes().isEmpty()) << "a stale lock of this computer goes silently";
            }
            if (yes) {
                qint64 pid = 0;
                QString host, app;
                // A QLockFile used only to read the holder's pid, host and application;
                // getLockInfo does not take the lock.
                QLockFile mine(lockPath());
                ASSERT_TRUE(mine.getLockInfo(&pid, &host, &app));
                EXPECT_EQ(pid, QCoreApplication::applicationPid()) << "the lock is ours now";
            } else {
                // Shut down before comparing, so anything written while ending would show up in
                // the settings or the lock.
                p.shutdown();
                EXPECT_EQ(readAll(settingsPath()), settingsBefore);
                EXPECT_EQ(readAll(lockPath()), c.lock) << "a declined lock stays as it was";
            }
        }
    }
}

TEST_F(DataLock, AWriteProtectedDatabaseOpensReadOnlyWithEveryWritingCommandDisabled)
{
    const QString db = QDir::current().filePath(S("data/gridvale.db"));
    // Read bits only; owner write is gone, which makes the database write-protected.
    const QFileDevice::Permissions readOnly = QFileDevice::ReadOwner | QFileDevice::ReadUser;
    ASSERT_TRUE(QFile::setPermissions(db, readOnly));
    // The bytes before start, to show at the end that nothing was written.
    const QByteArray bytes = readAll(db);

    messages.expect(BoxKind::Warning);
    {
        Program p(options(), messages, runner, feedback);
        ASSERT_TRUE(p.start());
        ASSERT_EQ(messages.boxes().size(), 1);
        EXPECT_EQ(messages.boxes()[0].text,
                  S("Gridvale opened read-only: %1 is not writable. Nothing can be changed until the file is made "
                    "writable and Gridvale is started again.")
                      .arg(db));
        EXPECT_TRUE(p.dataModule().tablesOpened());
        EXPECT_FALSE(p.dataModule().tblPool.text(S("PoolTitle")).isEmpty()) << "the data reads";
        MainWindow &main = *p.mainWindow();
        // Every command that changes data must be off; the int in the message names a failing
        // command.
        for (Command c : {Command::Pools, Command::Players, Command::Spreads, Command::Picks, Command::Scores,
                          Command::Synchronize, Command::UpdateSchedule, Command::MaintainSchedules,
                          Command::MaintainTeams, Command::ClearPicks, Command::Restore, Command::Repair})
            EXPECT_FALSE(main.isEnabled(c)) << int(c);
        for (Command c : {Command::Statistics, Command::Recap, Command::PickSheet, Command::TeamStandings,
                          Command::Backup, Command::EmailSettings, Command::Exit})
            EXPECT_TRUE(main.isEnabled(c)) << int(c);
        // The engine itself refuses a write, not only the menus.
        EXPECT_THROW(p.dataModule().db.exec(S("DELETE FROM \"Picks\"")), EngineError);
    }
    // User bits are masked out because Qt derives them from the current user. What remains must be
    // owner read alone, so no owner write and no group or other bits were added.
    EXPECT_EQ(QFile::permissions(db) & ~(QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser),
              QFileDevice::ReadOwner)
        << "its mode is left as the user set it";
    EXPECT_EQ(readAll(db), bytes);
}

// A data folder on a read-only or full disk is reported as that, with its path,
// never as a lock held by another program. The disks are small file systems
// mounted in a private namespace for one start of the program's data module.
TEST(DataFolderDisk, AReadOnlyOrFullDiskIsSaidSo)
{
    QDir().mkpath(S("trial"));
    QProcess check;
    // A capability check: unshare gives a user and mount namespace with root mapped, and the shell
    // mounts a tmpfs on trial, which is passed as $1 after the $0 placeholder sh.
    check.start(S("unshare"), {S("--user"), S("--map-root-user"), S("--mount"), S("sh"), S("-c"),
                               S("mount -t tmpfs -o size=64k none \"$1\""), S("sh"), QDir::current().filePath(S("trial"))});
    // No namespace, a timeout, a crash or a failed mount all skip the test instead of failing it.
    if (!check.waitForFinished(10000) || check.exitStatus() != QProcess::NormalExit || check.exitCode() != 0)
        GTEST_SKIP() << "no private file system can be mounted here";

    struct Case {
        const char *what;
        const char *prepare; // run on the fresh file system mounted at $W
        const char *says;
    };
    const Case cases[] = {
        {"read-only disk", "mkdir \"$W/data\" && mount -o remount,ro \"$W\"", "the folder is on a read-only disk"},
        {"full disk", "mkdir \"$W/data\" && (dd if=/dev/zero of=\"$W/fill\" bs=4096 2>/dev/null || true)",
         "the disk is full"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // One mount point per case, with spaces made underscores: read-only disk becomes
        // read-only_disk.
        const QString mountPoint = QDir::current().filePath(S(c.what).replace(QLatin1Char(' '), QLatin1Char('_')));
        QDir().mkpath(mountPoint);
        // $1 is the mount point and $2 the probe. exec makes the probe's exit code the process's,
        // and the probe runs from inside the prepared file system.
        const QString script = S("W=\"$1\"; mount -t tmpfs -o size=256k none \"$W\" && %1 && cd \"$W\" && exec \"$2\" never")
                                   .arg(S(c.prepare));
        QProcess probe;
        probe.start(S("unshare"), {S("--user"), S("--map-root-user"), S("--mount"), S("sh"), S("-c"), script, S("sh"),
                                   mountPoint, S(GV_FIRST_START_PROBE)});
        ASSERT_TRUE(probe.waitForFinished(60000));
        const QString error = QString::fromLocal8Bit(probe.readAllStandardError());
        EXPECT_EQ(probe.exitCode(), 2) << error.toStdString();
        EXPECT_TRUE(error.contains(S(c.says))) << error.toStdString();
        // The message names the data folder under this case's mount point and never calls it in
        // use by another program.
        EXPECT_TRUE(error.contains(mountPoint + S("/data"))) << error.toStdString();
        EXPECT_FALSE(error.contains(S("in use"))) << error.toStdString();
    }
}

} // namespace
