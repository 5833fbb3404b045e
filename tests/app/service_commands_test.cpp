// The program while it works with the pool service: no input elsewhere, no
// closing, Cancel ends a call that never answers; and no service at all.
#include "app/main_form.h"
#include "app/program.h"
#include "app/shell_commands.h"
#include "app/window_registry.h"
#include "engine/database.h"
#include "online/service_access.h"
#include "schedule/schedule_update.h"
#include "support/loopback_service.h"
#include "support/test_env.h"
#include "ui/progress_form.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace gv;
using gv::test::TestEnv;

namespace {

QString S(const char *s)
{
    return QString::fromLatin1(s);
}

// The box expected whenever a service command runs with no service address set.
const char *kNoService = "No pool service is set up. Enter the address of your pool service as \"Pool service "
                         "address\" in the settings that open now.";

// Reads every schedule type code in sorted order, to show afterwards that the schedule was left
// untouched.
QStringList scheduleTypes(Database &db)
{
    QStringList out;
    Statement st = db.prepare(S("SELECT \"ScheduleType\" FROM \"SchType\" ORDER BY 1"));
    while (st.step())
        out << st.column(0).toString();
    return out;
}

// Where the Pools button is in the main window, for input as the window system delivers it.
QPoint poolsButtonAt(QWidget &main)
{
    auto *button = main.findChild<QToolButton *>(QStringLiteral("ToolButton1"));
    // Maps the button's centre into the main window's coordinates, so clicks sent to the window
    // handle arrive as window-system input and meet the modal blocking.
    return button->mapTo(&main, button->rect().center());
}

} // namespace

TEST(ServiceCommands, UpdateScheduleTakesNoInputElsewhereAndCancelEndsACallThatNeverAnswers)
{
    TestEnv env;
    env.builder().scheduleType(S("NFL"), S("Pro")).week(S("NFL"), 1, S("Week 1"));
    env.openTables();
    test::LoopbackService service;
    QueryBean types;
    // GetScheduleTypes answers with one NCAA row while GetTeams never answers, so the update waits
    // in the teams call until Cancel is pressed.
    types.data = {{S("NCAA"), S("College")}};
    service.answerBean(S("GetScheduleTypes"), types);
    service.answerSilence(S("GetTeams"));

    // Real progress windows, as the program shows them.
    WindowFeedback windows;
    // A context of the environment's parts but with WindowFeedback and the loopback endpoint, so
    // progress appears in real windows.
    AppContext ctx{env.dm, env.globals, env.messages, env.settings, env.runner, windows, service.endpoint()};
    env.dm.setFeedback(&windows);
    MainWindow main(ctx);
    int poolsOpened = 0;
    // Pools is registered as a plain counting action, so any click or key that reaches it shows in
    // poolsOpened.
    main.registerAction(Command::Pools, [&] { ++poolsOpened; });
    main.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));

    // Three boxes in this order: the confirmation answered Yes, the refusal to close, and an error
    // once Cancel ends the call.
    env.messages.expectQuestion(S("Are you sure you want to update your schedule?  Doing so will rewrite all "
                                  "existing schedule information."),
                                true);
    env.messages.expect(BoxKind::Information, S("Gridvale cannot close while it works with the pool service. Wait "
                                                "until it has finished, or press Cancel in its progress window."));
    env.messages.expect(BoxKind::Error);
    bool waited = false;
    // Fires 300 ms into the call, inside the event loop the modal progress window runs, because
    // UpdateScheduleCommand does not return until the call ends.
    QTimer::singleShot(300, [&] {
        waited = true;
        auto *progress = qobject_cast<ProgressWindow *>(QApplication::activeModalWidget());
        ASSERT_NE(progress, nullptr) << "the call waits under a modal progress window";
        EXPECT_EQ(progress->objectName(), S("frmProgress"));
        // Mouse and keyboard, as the window system delivers them, reach nothing else.
        QTest::mouseClick(main.windowHandle(), Qt::LeftButton, {}, poolsButtonAt(main));
        EXPECT_EQ(poolsOpened, 0) << "a click";
        // Alt+O must not open Pools either.
        QTest::keyClick(main.windowHandle(), Qt::Key_O, Qt::AltModifier);
        EXPECT_EQ(poolsOpened, 0) << "a key";
        // Closing is refused with a message.
        EXPECT_FALSE(main.close());
        EXPECT_TRUE(main.isVisible());
        QPushButton *cancel = progress->findChild<QPushButton *>(S("btnCancel"));
        ASSERT_NE(cancel, nullptr);
        EXPECT_TRUE(cancel->isVisible());
        QTest::mouseClick(cancel, Qt::LeftButton);
    });
    QElapsedTimer clock;
    clock.start();
    UpdateScheduleCommand(ctx, &main);
    EXPECT_TRUE(waited);
    EXPECT_LT(clock.elapsed(), 10000) << "Cancel ends the call at once";
    EXPECT_EQ(poolsOpened, 0);
    ASSERT_EQ(env.messages.boxes().size(), 3);
    EXPECT_TRUE(env.messages.boxes()[2].text.contains(S("cancelled"))) << env.messages.boxes()[2].text.toStdString();
    // Nothing stored: the schedule is as it was.
    EXPECT_EQ(scheduleTypes(env.dm.db), QStringList{S("NFL")});
    // No service session is left running after the cancel.
    EXPECT_FALSE(ServiceSession::running());
    // Afterwards the window takes input again.
    QTest::mouseClick(main.windowHandle(), Qt::LeftButton, {}, poolsButtonAt(main));
    EXPECT_EQ(poolsOpened, 1);
    // Restores the environment's own feedback before the local WindowFeedback goes out of scope,
    // so the data module keeps no pointer to it.
    env.dm.setFeedback(env.feedback.get());
}

TEST(ServiceCommands, WithoutAServiceTheStartUpChecksNothing)
{
    test::ScriptedMessages messages;
    test::ScriptedRunner runner;
    SilentFeedback feedback;
    Program::Options o;
    o.workingDir = QDir::currentPath();
    o.settingsPath = QDir::current().filePath(S("config/Gridvale.ini"));
    o.showSplash = false;
    o.serviceEndpoint = QUrl(); // a build that names no service
    Program p(o, messages, runner, feedback);
    p.start();
    EXPECT_TRUE(p.dataModule().tablesOpened());
    EXPECT_TRUE(messages.boxes().isEmpty()) << "no \"not connected\" message at every start";
}

TEST(ServiceCommands, WithoutAServiceTheCommandsSaySoAndOpenTheSettings)
{
    TestEnv env;
    env.openTables();
    env.messages.expect(BoxKind::Information, S(kNoService));
    bool settingsShown = false;
    env.runner.expect([&](QDialog &d) {
        settingsShown = d.objectName() == S("frmInternetOptions");
        d.reject();
    });
    // With no service the update check shows the message and then the settings window named
    // frmInternetOptions.
    CheckForUpdates(env.ctx, nullptr, false, QString());
    EXPECT_TRUE(settingsShown);

    // The same for a service command.
    env.messages.expect(BoxKind::Information, S(kNoService));
    env.runner.expect([](QDialog &d) { d.reject(); });
    UpdateScheduleCommand(env.ctx, nullptr);
    EXPECT_TRUE(env.messages.allUsed());
}

TEST(ServiceCommands, TheLogInPageShownToTheUserComesFromTheServiceAddress)
{
    TestEnv env;
    env.builder().scheduleType(S("NFL"), S("Pro"));
    const int pool = env.builder().pool(S("Friday")); // no account yet
    env.openTables(pool);
    env.settings.setText(S(kServiceAddressKey), S("https://pool.example.org:8443/cfcs/gridvale.cfc"));
    MainWindow main(env.ctx);
    registerCommands(main, env.ctx);
    env.messages.expect(BoxKind::Information,
                        S("Pool Admin / Password not entered! Please verify information or go to "
                          "https://pool.example.org:8443/fplogin and setup your online account first"));
    env.runner.expect([](QDialog &d) {
        // Pressing btnTest while the pool has no admin account or password shows the message.
        QTest::mouseClick(d.findChild<QPushButton *>(S("btnTest")), Qt::LeftButton);
        d.reject();
    });
    main.trigger(Command::Synchronize);
    EXPECT_TRUE(env.messages.allUsed());
    EXPECT_TRUE(env.runner.allUsed());
}
