// A league from the sample files in an empty folder, through the main
// window's import commands and the controls of the import windows.
#include "admin/player_import_form.h"
#include "app/getting_started.h"
#include "app/main_form.h"
#include "app/program.h"
#include "data/feedback.h"
#include "schedule/schedule_import_form.h"
#include "support/scripted_messages.h"
#include "support/scripted_runner.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

using namespace gv;
using namespace gv::test;

namespace {

QString S(const char *s)
{
    return QString::fromUtf8(s);
}

QString sample(const char *name)
{
    // Resolves a sample file name inside the GV_SAMPLES_DIR folder fixed at build time, so the
    // test reads the same files from whatever directory it runs in.
    return QDir(QStringLiteral(GV_SAMPLES_DIR)).filePath(S(name));
}

class ImportCommands : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Builds the whole program on the current directory, with its settings file under config,
        // no splash screen and no update check, so that start-up shows no box the script has not
        // queued.
        Program::Options o;
        o.workingDir = QDir::currentPath();
        o.settingsPath = QDir::current().filePath(S("config/Gridvale.conf"));
        o.showSplash = false;
        o.checkForUpdates = false;
        // messages, runner and feedback are declared before program, so they are constructed
        // before it and destroyed after it; every dialog and message box the program shows is
        // served by them in queue order.
        program = std::make_unique<Program>(o, messages, runner, feedback);
        program->start();
        main = program->mainWindow();
        main->show();
    }
    void TearDown() override
    {
        // Each queued dialog handler and message must have been consumed; a leftover one means the
        // program skipped a window or box that the test relied on.
        EXPECT_TRUE(messages.allUsed());
        EXPECT_TRUE(runner.allUsed());
    }
    int count(const char *table)
    {
        // Counts the rows of the named table by quoting the name into the SQL; step runs once to
        // reach the single result row before its first column is read.
        Statement st = program->dataModule().db.prepare(S("SELECT count(*) FROM \"") + S(table) + S("\""));
        st.step();
        return int(st.columnInt64(0));
    }
    // Opens the schedule import from the Extras menu and imports one file into a league.
    void importSchedule(int kind, const QString &league, const QString &file, const QString &done)
    {
        ASSERT_TRUE(main->isEnabled(Command::ImportSchedule));
        // The handler is queued before the command is triggered, so it is in place when the
        // command opens its window.
        runner.expect([&](QDialog &d) {
            auto *w = dynamic_cast<ScheduleImportWindow *>(&d);
            ASSERT_NE(w, nullptr);
            w->cbKind->setCurrentIndex(kind);
            w->cbLeague->setEditText(league);
            w->edtDescription->setText(S("Valley League"));
            w->setFileName(file);
            // The completion box is queued before Import is clicked, because the click runs the
            // import and shows the box during the click.
            messages.expect(BoxKind::Information, done);
            QTest::mouseClick(w->findChild<QPushButton *>(S("btnImport")), Qt::LeftButton);
        });
        main->trigger(Command::ImportSchedule);
    }

    ScriptedMessages messages;
    ScriptedRunner runner;
    SilentFeedback feedback;
    std::unique_ptr<Program> program;
    MainWindow *main = nullptr;
};

TEST_F(ImportCommands, TheSampleLeagueIsImportedFromTheExtrasMenu)
{
    QApplication::processEvents();
    EXPECT_TRUE(main->pnlGettingStarted->isVisible()) << "no league yet";
    // Kind index 1 imports the teams file into VALLEY, and the completion text, counts included,
    // must match exactly.
    importSchedule(1, S("VALLEY"), sample("valley_teams.csv"), S("Import complete: 15 added, 0 changed."));
    EXPECT_FALSE(main->pnlGettingStarted->isVisible()) << "the import brought a league";
    EXPECT_EQ(count("Teams"), 8);
    EXPECT_EQ(count("Conferen"), 2);
    // Kind index 0 imports the schedule file into the same league name, which is what links the
    // games to the teams loaded above.
    importSchedule(0, S("VALLEY"), sample("valley_schedule.ics"), S("Import complete: 35 added, 0 changed."));
    EXPECT_EQ(count("Schedule"), 28);
    EXPECT_EQ(count("Weeks"), 7);
    Statement st = program->dataModule().db.prepare(S("SELECT Description FROM SchType WHERE ScheduleType = 'VALLEY'"));
    ASSERT_TRUE(st.step());
    EXPECT_EQ(st.column(0).toString(), S("Valley League"));

    // Players go into a pool: without one the window says so and imports nothing.
    runner.expect([&](QDialog &d) {
        auto *w = dynamic_cast<PlayerImportWindow *>(&d);
        ASSERT_NE(w, nullptr);
        // The pool box is empty because no pool exists after the imports.
        EXPECT_EQ(w->cbPool->count(), 0);
        w->setFileName(sample("valley_players.csv"));
        EXPECT_EQ(w->findChild<QLabel *>(S("lblSummary"))->text(), S("There is no pool 0 to import players into."));
        EXPECT_FALSE(w->findChild<QPushButton *>(S("btnImport"))->isEnabled());
        d.reject();
    });
    main->trigger(Command::ImportPlayers);
    // Rejecting the window leaves the Players table empty.
    EXPECT_EQ(count("Players"), 0);
}

} // namespace
