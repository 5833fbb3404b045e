/*
 * Tests the main window's getting-started panel and the sample-season command. The panel shows
 * while the database has no league, hides once one exists and returns when the last one is
 * deleted, changing the window height each time. OpenSampleSeason builds a complete season in a
 * folder the user picks, refuses a folder that already holds data, and hands the folder to a start
 * callback. The last part launches the real program in that folder, ends it with SIGTERM, and
 * checks the saved pool setting and the lock file afterwards.
 */
#include "app/getting_started.h"
#include "app/main_form.h"
#include "app/window_registry.h"
#include "data/data_module.h"
#include "data/settings_store.h"
#include "support/test_env.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QDeadlineTimer>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QThread>
#include <csignal>
#include <gtest/gtest.h>

using namespace gv;
using gv::test::TestEnv;

namespace {

QString S(const char *s)
{
    // UTF-8 because one expected label contains a non-ASCII ellipsis.
    return QString::fromUtf8(s);
}

TEST(GettingStarted, ShownWithoutALeagueAndGoneOnceOneIsCreated)
{
    TestEnv env;
    env.openTables();
    MainWindow w(env.ctx);
    registerCommands(w, env.ctx);
    w.show();
    // Lets show and layout events run, so visibility and height reflect the panel.
    QApplication::processEvents();

    GettingStartedPanel *panel = w.pnlGettingStarted;
    ASSERT_TRUE(panel->isVisible());
    EXPECT_EQ(panel->btnImportSchedule->text(), S("Import a schedule…"));
    EXPECT_TRUE(panel->btnImportSchedule->isEnabled());
    EXPECT_TRUE(panel->btnCreateLeague->isEnabled());
    EXPECT_TRUE(panel->btnOpenSample->isEnabled());
    // The height with the panel shown. It must shrink when the panel hides and return to exactly
    // this value when the panel comes back.
    const int withPanel = w.height();

    // Create a league…: the leagues window; the panel goes once a league exists.
    env.runner.expect([&env](QDialog &leagues) {
        ASSERT_EQ(leagues.objectName(), S("frmLeagues"));
        env.runner.expect([](QDialog &entry) {
            QTest::keyClicks(entry.findChild<QLineEdit *>(S("edtKey")), S("PRO"));
            QTest::keyClicks(entry.findChild<QLineEdit *>(S("edtName")), S("Pro Football"));
            QTest::mouseClick(entry.findChild<QPushButton *>(S("btnOk")), Qt::LeftButton);
        });
        QTest::mouseClick(leagues.findChild<QPushButton *>(S("btnLeagueNew")), Qt::LeftButton);
        QTest::mouseClick(leagues.findChild<QPushButton *>(S("btnClose")), Qt::LeftButton);
    });
    QTest::mouseClick(panel->btnCreateLeague, Qt::LeftButton);
    EXPECT_TRUE(env.runner.allUsed());
    EXPECT_FALSE(panel->isVisible());
    EXPECT_LT(w.height(), withPanel);

    // Deleting the last league brings it back (Extras, Leagues...).
    env.runner.expect([&env](QDialog &leagues) {
        // The delete confirmation is queued just before the click that raises it.
        env.messages.expectQuestion(QString(), true);
        QTest::mouseClick(leagues.findChild<QPushButton *>(S("btnLeagueDelete")), Qt::LeftButton);
        QTest::mouseClick(leagues.findChild<QPushButton *>(S("btnClose")), Qt::LeftButton);
    });
    w.trigger(Command::Leagues);
    EXPECT_TRUE(panel->isVisible());
    EXPECT_EQ(w.height(), withPanel);
}

TEST(GettingStarted, HiddenWhenTheDatabaseHasALeague)
{
    TestEnv env;
    // A single schedule type is enough to keep the panel hidden.
    env.builder().scheduleType(S("NFL"), S("Pro"));
    env.openTables();
    MainWindow w(env.ctx);
    registerCommands(w, env.ctx);
    w.show();
    QApplication::processEvents();
    EXPECT_FALSE(w.pnlGettingStarted->isVisible());
}

TEST(GettingStarted, TheSampleSeasonIsBuiltInANewFolderAndTheProgramStartsThere)
{
    TestEnv env;
    env.openTables();
    const QString folder = QDir::current().filePath(S("sample season"));
    QStringList started;
    // Records the folder instead of launching anything, so the test can check which folder a start
    // would use.
    auto startIn = [&started](const QString &dir) { started << dir; };

    env.messages.expectPath(folder);
    env.messages.expect(BoxKind::Information);
    EXPECT_TRUE(OpenSampleSeason(env.ctx, nullptr, startIn));
    EXPECT_TRUE(env.messages.allUsed());
    EXPECT_EQ(started, QStringList{folder});
    {
        // A complete season: leagues, a pool, players, picks and team records.
        DataModule sample(folder);
        sample.connect();
        for (const char *table : {"SchType", "Teams", "Weeks", "Schedule", "Pool", "Players", "Picks"}) {
            Statement st = sample.db.prepare(S("SELECT count(*) FROM \"") + S(table) + S("\""));
            st.step();
            EXPECT_GT(st.columnInt64(0), 0) << table;
        }
        Statement played = sample.db.prepare(S("SELECT sum(\"Wins\") FROM \"Teams\""));
        played.step();
        EXPECT_GT(played.columnInt64(0), 0) << "team records filled from the scores";
    }
    // Building the sample must not write into this environment's own database.
    EXPECT_TRUE(env.dm.tblScheduleType.isEmpty()) << "this run's data is untouched";

    // A folder with data of its own is left alone; cancelling does nothing.
    env.messages.expectPath(folder);
    env.messages.expect(BoxKind::Error);
    EXPECT_FALSE(OpenSampleSeason(env.ctx, nullptr, startIn));
    // An empty path for the folder prompt makes OpenSampleSeason return false without showing any
    // box.
    env.messages.expectPath(QString());
    EXPECT_FALSE(OpenSampleSeason(env.ctx, nullptr, startIn));
    EXPECT_TRUE(env.messages.allUsed());
    EXPECT_EQ(started.size(), 1);

    // The program started there works on the sample: ended as by a logout
    // (which also closes a start-up message still open), it saves the
    // sample's pool as the current one and lets go of the folder.
    const QString config = QDir::current().filePath(S("xdg"));
    // The child takes its settings location and Qt platform from the environment it is launched
    // with. The variables are changed only around StartProgramIn and restored right after.
    const QByteArray oldConfig = qgetenv("XDG_CONFIG_HOME");
    const QByteArray oldPlatform = qgetenv("QT_QPA_PLATFORM");
    qputenv("XDG_CONFIG_HOME", config.toLocal8Bit());
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qint64 pid = 0;
    const bool launched = StartProgramIn(folder, S(GV_BINARY), &pid);
    qputenv("XDG_CONFIG_HOME", oldConfig);
    qputenv("QT_QPA_PLATFORM", oldPlatform);
    ASSERT_TRUE(launched);
    ASSERT_GT(pid, 0);
    // Gives the program time to start on the sample before it is asked to end.
    QThread::msleep(1500);
    ::kill(pid_t(pid), SIGTERM);
    QDeadlineTimer ended(30000);
    // Signal 0 only tests whether the process still exists. Polls every 50 ms for up to 30
    // seconds.
    while (::kill(pid_t(pid), 0) == 0 && !ended.hasExpired())
        QThread::msleep(50);
    ASSERT_NE(::kill(pid_t(pid), 0), 0) << "the program ended";
    const SettingsStore saved(QDir(config).filePath(S("Gridvale/Gridvale.ini")));
    // A positive Pool_ID saved under the sample's data folder shows the program stored its current
    // pool on exit. 0 is the fallback when the key is missing.
    EXPECT_GT(saved.folderNumber(QDir(folder).filePath(S("data")), S("Pool_ID"), 0), 0)
        << "the sample's pool was current";
    EXPECT_FALSE(QFile::exists(QDir(folder).filePath(S("data/gridvale.lock"))));
}

} // namespace
