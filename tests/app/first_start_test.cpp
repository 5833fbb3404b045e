// The very first start builds the database so that an interruption at any
// point leaves a folder the next start can use, and no start-up ever removes
// or overwrites data.
#include "support/file_bytes.h"
#include "data/data_module.h"
#include "data/schema.h"
#include "engine/errors.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSysInfo>
#include <functional>
#include <gtest/gtest.h>

using namespace gv;
using gv::test::readAll;
using gv::test::writeAll;

namespace {

QString S(const char *s)
{
    return QString::fromLatin1(s);
}

// Starts on `workDir` as the program does and proves the data usable: every
// table opens and takes a row.
void expectUsableStart(const QString &workDir)
{
    // openTables is the program's own start path, so a folder that allows a first run gets its
    // database built here.
    DataModule dm(workDir);
    ASSERT_NO_THROW(dm.openTables());
    EXPECT_TRUE(dm.tablesOpened());
    // Inserting and posting a row proves the database is writable, not merely opened.
    dm.tblPool.insert();
    dm.tblPool.setField(S("PoolTitle"), S("After the interruption"));
    dm.tblPool.post();
    EXPECT_EQ(dm.tblPool.recordCount(), 1);
    // None of the build's temporary files may remain after a usable start.
    for (const char *left : {"gridvale.db.building", "gridvale.db.building-wal", "gridvale.db.building-journal"})
        EXPECT_FALSE(QFile::exists(QDir(dm.dataDir()).filePath(S(left)))) << left;
}

TEST(FirstStart, AKillAtEveryStepLeavesAFolderTheNextStartUses)
{
    // The probe program does a first start in its own folder and is killed at the named step.
    // "never" lets it finish. Either way, a normal start there afterwards must work.
    for (const char *step : {"folder", "locked", "written", "built", "renamed", "never"}) {
        SCOPED_TRACE(step);
        const QString work = QDir::current().filePath(S(step));
        // Each step gets its own folder, so one step's leftovers cannot affect another.
        ASSERT_TRUE(QDir().mkpath(work));
        QProcess probe;
        probe.setWorkingDirectory(work);
        probe.start(S(GV_FIRST_START_PROBE), {S(step)});
        // A probe hanging past 60 seconds fails the test instead of blocking it.
        ASSERT_TRUE(probe.waitForFinished(60000));
        if (QByteArray(step) == "never") {
            EXPECT_EQ(probe.exitStatus(), QProcess::NormalExit);
            EXPECT_EQ(probe.exitCode(), 0) << probe.readAllStandardError().toStdString();
        } else {
            // A crash exit confirms the probe was stopped at its step rather than finishing.
            EXPECT_EQ(probe.exitStatus(), QProcess::CrashExit) << "killed at its step";
        }
        expectUsableStart(work);
    }
}

TEST(FirstStart, WhatADataFolderHoldsDecidesBetweenFirstRunAndAnError)
{
    struct Case {
        const char *what;
        std::function<void(const QDir &data)> make;
        QString error; // empty: a first run builds the database
    };
    // The folder's contents decide between a first run, which builds the database, and an
    // EngineError containing the given text.
    const QList<Case> cases = {
        {"no data folder", [](const QDir &) {}, QString()},
        {"an empty data folder", [](const QDir &data) { QDir().mkpath(data.path()); }, QString()},
        {"an empty gridvale.db",
         [](const QDir &data) {
             QDir().mkpath(data.path());
             writeAll(data.filePath(S("gridvale.db")), QByteArray());
         },
         QString()},
        {"leftovers of an interrupted start",
         [](const QDir &data) {
             QDir().mkpath(data.path());
             writeAll(data.filePath(S("gridvale.db.building")), "half");
             writeAll(data.filePath(S("gridvale.db.building-journal")), "half");
             writeAll(data.filePath(S("gridvale.db.restoring")), "half");
             // A leftover lock that names this machine's host. A first run must still proceed, as
             // for the other leftovers in this case.
             writeAll(data.filePath(S("gridvale.lock")), "999999\ngridvale\n" + QSysInfo::machineHostName().toUtf8() + "\n");
         },
         QString()},
        {"other files beside an empty gridvale.db",
         [](const QDir &data) {
             QDir().mkpath(data.path());
             writeAll(data.filePath(S("gridvale.db")), QByteArray());
             // Any foreign file beside an empty gridvale.db turns the first run into an error
             // naming that file.
             writeAll(data.filePath(S("notes.txt")), "mine");
         },
         S("holds no database (gridvale.db) but other files: notes.txt")},
        {"a WAL without its database",
         [](const QDir &data) {
             QDir().mkpath(data.path());
             // A lone WAL file also counts as foreign content and blocks the first run.
             writeAll(data.filePath(S("gridvale.db-wal")), "frames");
         },
         S("but other files: gridvale.db-wal")},
        {"a gridvale.db that is no database",
         [](const QDir &data) {
             QDir().mkpath(data.path());
             // Non-empty content that is not a database must be refused and left as it was.
             writeAll(data.filePath(S("gridvale.db")), "precious, whatever it is");
         },
         S("is not a Gridvale database")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Spaces become underscores: "no data folder" becomes no_data_folder, one working folder
        // per case.
        const QString work = QDir::current().filePath(S(c.what).replace(QLatin1Char(' '), QLatin1Char('_')));
        QDir().mkpath(work);
        const QDir data(QDir(work).filePath(S("data")));
        c.make(data);
        // Snapshots every file's bytes before the start, to prove afterwards that a failed start
        // changed nothing.
        QMap<QString, QByteArray> before;
        for (const QString &name : data.entryList(QDir::Files))
            before.insert(name, readAll(data.filePath(name)));
        if (c.error.isEmpty()) {
            expectUsableStart(work);
            continue;
        }
        DataModule dm(work);
        try {
            dm.openTables();
            // Reached only if openTables returned normally, which every error case forbids.
            ADD_FAILURE() << "the start should fail";
        } catch (const EngineError &e) {
            EXPECT_TRUE(e.message().contains(c.error)) << e.message().toStdString();
        }
        // Releases the connection before the files are read back and compared.
        dm.disconnect();
        for (auto it = before.cbegin(); it != before.cend(); ++it)
            EXPECT_EQ(readAll(data.filePath(it.key())), it.value()) << it.key().toStdString() << " untouched";
        // A failed start must not leave a half-built database behind.
        EXPECT_FALSE(QFile::exists(data.filePath(S("gridvale.db.building"))));
    }
}

} // namespace
