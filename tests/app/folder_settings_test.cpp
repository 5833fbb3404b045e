// Backup, Restore and Repair put back the pool and week saved for this data
// folder, never another folder's, and the caption and pool menu follow.
#include "app/main_form.h"
#include "app/program.h"
#include "data/captions.h"
#include "sample_season.h"
#include "support/scripted_messages.h"
#include "support/scripted_runner.h"

#include <QActionGroup>
#include <QDialog>
#include <QDir>
#include <QMenu>
#include <gtest/gtest.h>

using namespace gv;

namespace {

QString S(const char *s)
{
    return QString::fromLatin1(s);
}

// Returns the text of the checked entry among the pool menu's checkable actions, or an empty
// string if none is checked. Non-checkable entries are skipped.
QString checkedPool(MainWindow &main)
{
    for (QAction *a : main.mnuPools->actions())
        if (a->isCheckable() && a->isChecked())
            return a->text();
    return QString();
}

TEST(FolderSettings, FileCommandsReturnToThisFoldersPoolAndTheCaptionAndMenuFollow)
{
    const QString work = QDir::current().filePath(S("work"));
    QDir().mkpath(work);
    {
        // Builds the season in its own scope, so this DataModule is gone before Program opens the
        // same folder.
        DataModule dm(work);
        dm.connect();
        buildSampleSeason(dm.db);
    }
    const QString settingsPath = QDir::current().filePath(S("config/Gridvale.conf"));
    SettingsStore settings(settingsPath);
    // Another working folder last ended on pool 2; this one on pool 1, week 3.
    settings.setFolderText(QDir::current().filePath(S("elsewhere/data")), S("Pool_ID"), S("2"));
    settings.setFolderText(QDir::current().filePath(S("elsewhere/data")), S("Week"), S("1"));
    settings.setFolderText(QDir(work).filePath(S("data")), S("Pool_ID"), S("1"));
    settings.setFolderText(QDir(work).filePath(S("data")), S("Week"), S("3"));
    const QString backup = QDir::current().filePath(S("backup"));
    QDir().mkpath(backup);

    test::ScriptedMessages messages;
    test::ScriptedRunner runner;
    SilentFeedback feedback;
    Program::Options o;
    o.workingDir = work;
    o.settingsPath = settingsPath;
    o.showSplash = false;
    o.checkForUpdates = false;
    Program p(o, messages, runner, feedback);
    ASSERT_TRUE(p.start());
    MainWindow &main = *p.mainWindow();
    main.show();
    DataModule &dm = p.dataModule();
    ASSERT_EQ(dm.currentPoolId(), 1);
    const QString poolOne = dm.tblPool.text(S("PoolTitle"));

    // Before each command the user switches to pool 2. Every command must then land back on this
    // folder's saved pool 1, week 3.
    for (Command c : {Command::Backup, Command::Repair, Command::Restore}) {
        SCOPED_TRACE(int(c));
        // The user moves to the other pool through the pool menu.
        for (QAction *a : main.mnuPools->actions())
            if (a->isCheckable() && a->data().toInt() == 2)
                a->trigger();
        ASSERT_EQ(dm.currentPoolId(), 2);
        ASSERT_FALSE(main.windowTitle().contains(poolOne));

        // Each command is confirmed with yes. Backup and Restore also ask for the backup folder,
        // and Restore's list dialog is accepted. Every command ends with an information box.
        messages.expectQuestion(QString(), true);
        if (c != Command::Repair)
            messages.expectPath(backup);
        if (c == Command::Restore)
            runner.expect([](QDialog &list) { list.accept(); });
        messages.expect(BoxKind::Information);
        main.trigger(c);
        EXPECT_EQ(dm.currentPoolId(), 1) << "this folder's saved pool, not the other folder's";
        EXPECT_EQ(dm.currentWeek(), 3);
        // The caption must equal exactly what PoolWeekCaption builds from the current data, not
        // merely contain the pool title.
        EXPECT_EQ(main.windowTitle(), PoolWeekCaption(dm));
        EXPECT_TRUE(main.windowTitle().contains(poolOne));
        EXPECT_EQ(checkedPool(main), poolOne);
    }
}

} // namespace
