// The real program, ended by a signal as a desktop logout ends it.
#include "data/data_module.h"
#include "data/settings_store.h"
#include "sample_season.h"

#include <QDir>
#include <QProcess>
#include <QThread>
#include <csignal>
#include <gtest/gtest.h>

namespace {

TEST(Signals, TerminateEndsTheProgramLikeExitAndSavesPoolAndWeek)
{
    {
        gv::DataModule dm(QDir::currentPath());
        dm.connect();
        gv::buildSampleSeason(dm.db);
    }
    const QString config = QDir::current().filePath(QStringLiteral("xdg"));
    gv::SettingsStore settings(QDir(config).filePath(QStringLiteral("Gridvale/Gridvale.ini")));
    // Stored with a leading zero: only the shutdown writes them as "2" and "4".
    settings.setText(QStringLiteral("Pool_ID"), QStringLiteral("02"));
    settings.setText(QStringLiteral("Week"), QStringLiteral("04"));
    settings.setText(QStringLiteral("HostName"), QStringLiteral("kept"));

    for (int sig : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(sig);
        QProcess proc;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), config);
        proc.setProcessEnvironment(env);
        proc.setWorkingDirectory(QDir::currentPath());
        proc.start(QStringLiteral(GV_BINARY), {});
        ASSERT_TRUE(proc.waitForStarted(10000));
        // Start-up may still show the "not connected" message of the update
        // check (no service runs here): the signal ends the program all the same.
        QThread::msleep(1500);
        ::kill(pid_t(proc.processId()), sig);
        ASSERT_TRUE(proc.waitForFinished(20000));
        EXPECT_EQ(proc.exitStatus(), QProcess::NormalExit);
        // Written for this data folder; the first run read the values saved before folders had their own.
        const QString data = QDir::current().filePath(QStringLiteral("data"));
        EXPECT_EQ(settings.folderText(data, QStringLiteral("Pool_ID")), QStringLiteral("2"));
        EXPECT_EQ(settings.folderText(data, QStringLiteral("Week")), QStringLiteral("4")) << "written again at shutdown";
        EXPECT_EQ(settings.text(QStringLiteral("HostName")), QStringLiteral("kept"));
        settings.setFolderText(data, QStringLiteral("Pool_ID"), QStringLiteral("02"));
        settings.setFolderText(data, QStringLiteral("Week"), QStringLiteral("04"));
        EXPECT_FALSE(QFile::exists(QStringLiteral("data/gridvale.lock")));
    }
}

} // namespace
