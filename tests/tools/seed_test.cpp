/*
 * Tests that seedWorkingDirectory leaves no trace when a step throws or the options are refused,
 * and that it refuses a folder that already holds data. The third argument is a step hook: a test
 * can throw at a named step to break the seeding partway. smallSeason keeps each seeding quick.
 * Every case uses its own folder name under the current directory, so cases do not see each
 * other's leftovers.
 */
#include "data/data_module.h"
#include "engine/errors.h"
#include "seed_run.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <gtest/gtest.h>
#include <stdexcept>

using namespace gv;

namespace {

QString S(const char *s)
{
    return QString::fromLatin1(s);
}

// A small season, quick to seed.
SeasonOptions smallSeason()
{
    SeasonOptions o;
    o.players = 3;
    o.weeks = 2;
    o.pickedWeeks = 1;
    o.scoredWeeks = 1;
    o.withNcaa = false;
    return o;
}

// Lists hidden entries too, sorted by name and without . and .., so a comparison catches any
// leftover file, dot files included.
QStringList entries(const QString &dir)
{
    return QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

TEST(Seeder, AFailureAtAnyStepLeavesNothingBehind)
{
    // Each pass breaks the seeding at a different step, from the first connection to the last
    // table.
    for (const char *failing : {"connect", "season", "standings"}) {
        SCOPED_TRACE(failing);
        // The hook throws only when the seeder reports the step named by this pass, so every
        // earlier step has already written its files.
        auto failAt = [failing](const QString &step) {
            if (step == S(failing))
                throw std::runtime_error("stopped");
        };
        // A directory the seeder makes goes again as a whole.
        const QString fresh = QDir::current().filePath(S("fresh-%1").arg(S(failing)));
        EXPECT_THROW(seedWorkingDirectory(fresh, smallSeason(), failAt), std::runtime_error);
        EXPECT_FALSE(QFileInfo::exists(fresh));

        // In a directory that was there, only what the seeder wrote goes.
        const QString mine = QDir::current().filePath(S("mine-%1").arg(S(failing)));
        // The folder and notes.txt exist before seeding, so after the failure the listing must
        // hold only that file.
        ASSERT_TRUE(QDir().mkpath(mine));
        QFile keep(QDir(mine).filePath(S("notes.txt")));
        ASSERT_TRUE(keep.open(QIODevice::WriteOnly));
        keep.close();
        EXPECT_THROW(seedWorkingDirectory(mine, smallSeason(), failAt), std::runtime_error);
        EXPECT_EQ(entries(mine), QStringList{S("notes.txt")});

        // The directory can be seeded afterwards.
        seedWorkingDirectory(mine, smallSeason());
        DataModule dm(mine);
        dm.connect();
        dm.openTables();
        EXPECT_EQ(dm.tblPlayers.recordCount(), 4) << "three players and an inactive one";
    }
}

TEST(Seeder, RefusesAWeekCountTheProgramCannotShowAndChangesNothing)
{
    const QString dir = QDir::current().filePath(S("season"));
    // 0 is below the allowed range and 100 and 400 are above it; 99, checked below, is the highest
    // value accepted.
    for (int weeks : {0, 100, 400}) {
        SeasonOptions o = smallSeason();
        o.weeks = weeks;
        EXPECT_FALSE(seasonOptionsProblem(o).isEmpty()) << weeks;
        EXPECT_THROW(seedWorkingDirectory(dir, o), UserError) << weeks;
        EXPECT_FALSE(QFileInfo::exists(dir)) << weeks;
    }
    SeasonOptions most = smallSeason();
    most.weeks = 99;
    EXPECT_TRUE(seasonOptionsProblem(most).isEmpty());

    // The tool itself says so and leaves nothing.
    QProcess tool;
    // Runs the built tool with an out-of-range week count, waiting up to 60 seconds; exit code 2
    // and the range message show the options were refused before any folder was made.
    tool.start(S(GV_SEED_BINARY), {S("--weeks"), S("100"), dir});
    ASSERT_TRUE(tool.waitForFinished(60000));
    EXPECT_EQ(tool.exitCode(), 2);
    EXPECT_TRUE(QString::fromLocal8Bit(tool.readAllStandardError()).contains(S("--weeks must be between 1 and 99")));
    EXPECT_FALSE(QFileInfo::exists(dir));
}

TEST(Seeder, AWorkingDirectoryWithDataIsLeftAlone)
{
    const QString dir = QDir::current().filePath(S("used"));
    seedWorkingDirectory(dir, smallSeason());
    // Snapshot of the data folder after a first seeding; the second seeding must throw UserError
    // and leave this listing unchanged.
    const QStringList before = entries(QDir(dir).filePath(S("data")));
    EXPECT_THROW(seedWorkingDirectory(dir, smallSeason()), UserError);
    EXPECT_EQ(entries(QDir(dir).filePath(S("data"))), before);
}

} // namespace
