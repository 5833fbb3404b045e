/*
 * Tests the whole Program in-process, with scripted message boxes and runner, silent feedback, and
 * no splash or update check. The fixture's options record every splash step as a (position,
 * status) pair in steps, so a test can check the order of the start-up stages. seed() writes the
 * sample season through a DataModule that is released before any Program opens the same folder.
 * The tests then read the settings file to see what shutdown or destruction saved for the data
 * folder, and what a store error leaves alone.
 */
#include "app/main_form.h"
#include "app/program.h"
#include "app/version.h"
#include "sample_season.h"
#include "support/scripted_messages.h"
#include "support/scripted_runner.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

using namespace gv;

namespace {

QString S(const char *s)
{
    return QString::fromLatin1(s);
}

class StartupTest : public ::testing::Test {
protected:
    // Each call builds fresh Options under the test's folder. Options given to a second Program in
    // one test keep adding to the same steps list.
    Program::Options options()
    {
        Program::Options o;
        o.workingDir = QDir::currentPath();
        o.settingsPath = QDir::current().filePath(S("config/Gridvale.conf"));
        o.showSplash = false;
        o.checkForUpdates = false;
        // The callback captures the fixture, so the fixture must outlive every Program built from
        // these options.
        o.onStep = [this](int position, const QString &status) { steps << qMakePair(position, status); };
        return o;
    }

    static QString dataDir() { return QDir::current().filePath(S("data")); }

    // The DataModule is destroyed on return, and that releases the data. A second opener on the
    // same folder is refused as in use, so seeding must finish before a Program starts.
    void seed()
    {
        DataModule dm(QDir::currentPath());
        dm.connect();
        buildSampleSeason(dm.db);
    }

    test::ScriptedMessages messages;
    test::ScriptedRunner runner;
    SilentFeedback feedback;
    QList<QPair<int, QString>> steps;
};

TEST_F(StartupTest, TheSplashBarTakesTenStepsWithTheStatusTextsInOrder)
{
    seed();
    Program p(options(), messages, runner, feedback);
    p.start();
    const QStringList expected = {S("Loading Main Form"), S("Loading Database"), S("Loading Pools"),
                                  S("Loading Conferences"), S("Loading Teams"), S("Loading Schedules"),
                                  S("Loading Weeks"), S("Loading Players"), S("Loading Picks"), S("Done!")};
    ASSERT_EQ(steps.size(), expected.size());
    for (int i = 0; i < steps.size(); ++i) {
        // Splash positions count from 1, so the tenth and last step, "Done!", has position 10.
        EXPECT_EQ(steps[i].first, i + 1);
        EXPECT_EQ(steps[i].second, expected[i]);
    }
    ASSERT_NE(p.mainWindow(), nullptr);
    EXPECT_EQ(p.mainWindow()->windowTitle(), S("Gridvale"));
    // The globals text is derived from the built version by the same function tested below, so
    // this holds for any build.
    EXPECT_EQ(p.globals().Version, globalsVersionText(builtVersion()));
}

TEST_F(StartupTest, ShutdownSavesPoolAndWeekAndTheNextStartReturnsToThem)
{
    seed();
    int ncaaPool = 0;
    {
        Program p(options(), messages, runner, feedback);
        p.start();
        DataModule &dm = p.dataModule();
        // With nothing saved yet, start-up settles on the pool with the lowest key.
        EXPECT_EQ(dm.tblPool.text(S("PoolTitle")), S("Friday Picks")) << "first run: the lowest pool key";
        // Moving the pool cursor to key 2 switches the schedule type to NCAA, which the next
        // assert checks before week 3 is chosen.
        ASSERT_TRUE(dm.tblPool.findKey({2}));
        ncaaPool = dm.currentPoolId();
        ASSERT_EQ(dm.currentScheduleType(), S("NCAA"));
        ASSERT_TRUE(dm.tblWeeks.findKey({S("NCAA"), 3}));
        p.shutdown();
    }
    SettingsStore settings(options().settingsPath);
    // The values are written under the data folder's own keys, not the top-level Pool_ID and Week.
    EXPECT_EQ(settings.folderText(dataDir(), S("Pool_ID")), QString::number(ncaaPool));
    EXPECT_EQ(settings.folderText(dataDir(), S("Week")), S("3"));

    // A second Program on the same settings reads those folder values back and reopens pool,
    // schedule type and week.
    Program again(options(), messages, runner, feedback);
    again.start();
    EXPECT_EQ(again.dataModule().currentPoolId(), ncaaPool);
    EXPECT_EQ(again.dataModule().currentWeek(), 3);
    EXPECT_EQ(again.dataModule().tblScheduleType.text(S("ScheduleType")), S("NCAA"));
}

TEST_F(StartupTest, AnEmptyPoolTableSavesZeros)
{
    {
        // No seed here: the first start creates an empty database. The Program is destroyed
        // without calling shutdown(), and the zeros are still written.
        Program p(options(), messages, runner, feedback);
        p.start();
        EXPECT_TRUE(p.dataModule().tablesOpened());
    }
    SettingsStore settings(options().settingsPath);
    EXPECT_EQ(settings.folderText(dataDir(), S("Pool_ID")), S("0"));
    EXPECT_EQ(settings.folderText(dataDir(), S("Week")), S("0"));
}

TEST_F(StartupTest, AStoreErrorIsShownTheRemainingStepsSkippedAndTheSavedPositionKept)
{
    // A data directory without its database but with other files: not a first run.
    QDir().mkpath(S("data"));
    QFile other(S("data/Pool.ADT"));
    ASSERT_TRUE(other.open(QIODevice::WriteOnly));
    other.write("old");
    other.close();
    // Top-level values as an earlier run would have left them. The failed start must neither read
    // them into a folder entry nor overwrite them.
    SettingsStore settings(options().settingsPath);
    settings.setText(S("Pool_ID"), S("5"));
    settings.setText(S("Week"), S("7"));
    messages.expect(BoxKind::Error);
    {
        Program p(options(), messages, runner, feedback);
        p.start();
        ASSERT_NE(p.mainWindow(), nullptr);
        EXPECT_FALSE(p.dataModule().tablesOpened());
    }
    ASSERT_EQ(messages.boxes().size(), 1);
    EXPECT_TRUE(messages.boxes()[0].text.contains(S("holds no database (gridvale.db) but other files: Pool.ADT")))
        << messages.boxes()[0].text.toStdString();
    // After the store error only "Done!" follows. The stages from pools to picks never report.
    EXPECT_EQ(steps.size(), 4) << "main form, database, the failed first stage, done";
    EXPECT_EQ(steps.last().second, S("Done!"));
    EXPECT_EQ(settings.text(S("Pool_ID")), S("5")) << "tables that never opened overwrite nothing";
    EXPECT_EQ(settings.text(S("Week")), S("7"));
    EXPECT_TRUE(settings.folderText(dataDir(), S("Pool_ID")).isEmpty());
}

TEST(Version, TextsMadeFromTheFourParts)
{
    const ProgramVersion v{13, 0, 0, 1234, true};
    EXPECT_EQ(splashVersionText(v), S("Version 13.0.0.1234"));
    EXPECT_EQ(globalsVersionText(v), S("13.0.0.123"));
    // A default ProgramVersion gives the short splash text and an empty globals text.
    EXPECT_EQ(splashVersionText(ProgramVersion{}), S("Version 13.0"));
    EXPECT_EQ(globalsVersionText(ProgramVersion{}), QString());
}

} // namespace
