/*
 * Tests the shell commands called directly with a null parent: the update check against a loopback
 * pool service, start-up with no reachable network, clearing picks for a new season with its
 * backup offer, and the About box. Service answers are scripted per method name on a
 * LoopbackService, and message boxes and dialogs are answered in queue order by env.messages and
 * env.runner. The start-up test builds a whole Program with its own scripted messages and runner
 * instead of a TestEnv.
 */
#include "app/main_form.h"
#include "app/program.h"
#include "app/shell_commands.h"
#include "app/version.h"
#include "support/loopback_service.h"
#include "support/test_env.h"

#include <QLabel>
#include <QPushButton>
#include <QTcpServer>
#include <QTest>
#include <gtest/gtest.h>

using namespace gv;
using gv::test::TestEnv;

namespace {

QString S(const char *s)
{
    return QString::fromLatin1(s);
}

const char *kNotConnected =
    "You are not currently connected to a network - online integration features will not function properly";

// Builds a GetActiveYear answer with one row holding a fixed active year and the given version
// text.
QueryBean activeYear(const QString &version)
{
    QueryBean bean;
    bean.columnList = {S("ACTIVEYEAR"), S("VERSION")};
    bean.data = {{QVariant(2026), QVariant(version)}};
    return bean;
}

// An address on this machine where nothing listens.
QUrl closedEndpoint()
{
    // Listening takes a free local port from the system; closing it again leaves an address that
    // refuses connections.
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost);
    const quint16 port = probe.serverPort();
    probe.close();
    return QUrl(S("http://127.0.0.1:%1/cfcs/gridvale.cfc").arg(port));
}

class UpdateCheck : public ::testing::Test {
protected:
    void SetUp() override
    {
        env.openTables();
        // The global version text is set from the built version, so an answer carrying that same
        // text counts as current.
        env.globals.Version = globalsVersionText(builtVersion());
        env.ctx.serviceEndpoint = service.endpoint();
    }
    TestEnv env;
    test::LoopbackService service;
};

TEST_F(UpdateCheck, TheSameVersionIsUpToDateAndSilentlyNothing)
{
    service.answerBean(S("GetActiveYear"), activeYear(env.globals.Version));
    env.messages.expect(BoxKind::Information, S("Your software is currently up-to-date."));
    CheckForUpdates(env.ctx, nullptr, false, S("http://localhost/download"));
    // The silent check, third argument true, shows nothing when up to date, so two calls give one
    // box but two requests.
    CheckForUpdates(env.ctx, nullptr, true, S("http://localhost/download"));
    EXPECT_EQ(env.messages.boxes().size(), 1);
    EXPECT_EQ(service.requestsFor(S("GetActiveYear")).size(), 2);
}

TEST_F(UpdateCheck, AnyOtherVersionOffersTheDownload)
{
    // A higher and a lower version alike offer the download: any difference counts as newer.
    for (const char *other : {"99.0.0.1", "0.1.0.0"}) {
        service.answerBean(S("GetActiveYear"), activeYear(S(other)));
        env.messages.expectQuestion(S("A newer version of Gridvale is available. Would you like to upgrade at this "
                                      "time?"),
                                    false);
        CheckForUpdates(env.ctx, nullptr, true, S("http://localhost/download"));
    }
}

TEST_F(UpdateCheck, FailuresAreTheNotConnectedMessageEvenSilently)
{
    // A SOAP fault, an answer with no row and a refused connection each end in the not connected
    // box, silent or not.
    service.answerFault(S("GetActiveYear"), S("soapenv:Server"), S("boom"));
    env.messages.expect(BoxKind::Information, S(kNotConnected));
    CheckForUpdates(env.ctx, nullptr, true, QString());

    service.answerBean(S("GetActiveYear"), QueryBean{}); // no row
    env.messages.expect(BoxKind::Information, S(kNotConnected));
    CheckForUpdates(env.ctx, nullptr, false, QString());

    env.ctx.serviceEndpoint = closedEndpoint();
    env.messages.expect(BoxKind::Information, S(kNotConnected));
    CheckForUpdates(env.ctx, nullptr, true, QString());
}

TEST(StartUpWithoutNetwork, ShowsTheNotConnectedMessageOnceAndRunsOn)
{
    test::ScriptedMessages messages;
    test::ScriptedRunner runner;
    SilentFeedback feedback;
    Program::Options o;
    o.workingDir = QDir::currentPath();
    o.settingsPath = QDir::current().filePath(S("config/Gridvale.ini"));
    o.showSplash = false;
    o.serviceEndpoint = closedEndpoint();
    messages.expect(BoxKind::Information, S(kNotConnected));
    Program p(o, messages, runner, feedback);
    p.start();
    EXPECT_TRUE(p.dataModule().tablesOpened());
    EXPECT_EQ(messages.boxes().size(), 1);
}

TEST(SeasonReset, NoKeepsEverythingYesClearsPicksAndUnlocksWeeks)
{
    TestEnv env;
    LeagueBuilder &b = env.builder();
    b.scheduleType(S("NFL"), S("Pro")).week(S("NFL"), 1, S("Week 1"), false, 0, true);
    b.week(S("NFL"), 2, S("Week 2"), false, 0, true);
    const int pool = b.pool(S("P"), S("NFL"));
    const int ace = b.player(S("Ace"));
    b.member(pool, ace);
    // The NCAA pick belongs to a player whose only pool is NFL, yet the warning counts 2 picks:
    // every pick row is counted, while a pool is counted only when its members lose picks.
    b.pick(S("NFL"), ace, 1, 1, S("AAA")).pick(S("NCAA"), ace, 1, 1, S("BBB"));
    env.openTables(pool, 2);

    env.messages.expectQuestion(S("Warning! All picks data related to players will be deleted! Do you want to "
                                  "continue?\n\n2 picks of 1 pool will be deleted."),
                                false);
    ClearPicksCommand(env.ctx, nullptr);
    // Answering No leaves both picks in place.
    EXPECT_EQ(env.dm.tblPicks.recordCount(), 2);
    EXPECT_EQ(env.messages.boxes().last().icon, BoxIcon::Warning);
    EXPECT_EQ(env.messages.boxes().last().defaultButton, BoxButton::No);

    env.messages.expectQuestion(QString(), true);
    env.messages.expect(BoxKind::Information, S("Picks Cleared!"));
    ClearPicksCommand(env.ctx, nullptr);
    EXPECT_EQ(env.dm.tblPicks.recordCount(), 0);
    // Clearing keeps the current week at 2 and unlocks each week.
    EXPECT_EQ(env.dm.currentWeek(), 2);
    for (env.dm.tblWeeks.first(); !env.dm.tblWeeks.eof(); env.dm.tblWeeks.next())
        EXPECT_FALSE(env.dm.tblWeeks.boolean(S("Locked")));
}

TEST(SeasonReset, CountsThePicksOfEachPoolAndOffersABackupFirst)
{
    TestEnv env;
    LeagueBuilder &b = env.builder();
    b.scheduleType(S("NFL"), S("Pro")).scheduleType(S("NCAA"), S("College")).week(S("NFL"), 1, S("Week 1"));
    const int friday = b.pool(S("Friday"), S("NFL"));
    const int office = b.pool(S("Office"), S("NFL"));
    const int campus = b.pool(S("Campus"), S("NCAA"));
    const int ace = b.player(S("Ace"));
    const int bo = b.player(S("Bo"));
    b.member(friday, ace).member(office, bo).member(campus, ace);
    // Campus is on the NCAA, where nobody picked: two of the three pools lose picks.
    b.pick(S("NFL"), ace, 1, 1, S("AAA")).pick(S("NFL"), ace, 1, 2, S("BBB")).pick(S("NFL"), bo, 1, 1, S("CCC"));
    env.openTables(friday, 1);
    const QString warning = S("Warning! All picks data related to players will be deleted! Do you want to "
                              "continue?\n\n3 picks of 2 pools will be deleted.");
    // The question text can be built without asking it; here 3 NFL picks reach Friday and Office,
    // while Campus has none.
    EXPECT_EQ(ClearPicksQuestion(env.ctx), warning);

    // The backup runs before the warning, which still lets the user stop.
    QStringList steps;
    env.messages.expectQuestion(S("All picks will be deleted. Would you like to make a backup of your data first?"),
                                true);
    env.messages.expectQuestion(warning, false);
    // The third argument is the backup step; it runs only when the backup question is answered
    // Yes.
    ClearPicksCommand(env.ctx, nullptr, [&] {
        steps << S("backup");
        EXPECT_EQ(env.messages.boxes().size(), 1) << "the backup comes before the warning";
    });
    EXPECT_EQ(steps, QStringList{S("backup")});
    EXPECT_EQ(env.dm.tblPicks.recordCount(), 3);

    // Declining the backup goes on to the warning; with no pick left nothing is offered.
    env.messages.expectQuestion(QString(), false);
    env.messages.expectQuestion(warning, true);
    env.messages.expect(BoxKind::Information, S("Picks Cleared!"));
    // The backup question is declined this time, so the step does not run.
    ClearPicksCommand(env.ctx, nullptr, [&] { steps << S("backup"); });
    EXPECT_EQ(env.dm.tblPicks.recordCount(), 0);
    env.messages.expectQuestion(S("Warning! All picks data related to players will be deleted! Do you want to "
                                  "continue?\n\n0 picks of 0 pools will be deleted."),
                                false);
    ClearPicksCommand(env.ctx, nullptr, [&] { steps << S("backup"); });
    // Across three clears the backup ran once: declined the second time and not offered the third,
    // when no picks remained.
    EXPECT_EQ(steps.size(), 1);
}

TEST(About, ShowsTheVersionAndClosesOnAClick)
{
    TestEnv env;
    env.openTables();
    env.runner.expect([](QDialog &d) {
        auto *version = d.findChild<QLabel *>(S("lblVersion"));
        ASSERT_NE(version, nullptr);
        // The label shows the built version in the splash format, and the splash's progress bar
        // stays hidden.
        EXPECT_EQ(version->text(), splashVersionText(builtVersion()));
        EXPECT_FALSE(d.findChild<QWidget *>(S("ProgressBar1"))->isVisible());
        // A click anywhere in the box closes it.
        QTest::mouseClick(&d, Qt::LeftButton);
        EXPECT_FALSE(d.isVisible());
    });
    ShowAbout(env.ctx, nullptr);
}

TEST(About, HasACloseButton)
{
    TestEnv env;
    env.openTables();
    env.runner.expect([](QDialog &d) {
        auto *close = d.findChild<QPushButton *>(S("btnClose"));
        ASSERT_NE(close, nullptr);
        EXPECT_TRUE(close->isVisible());
        EXPECT_EQ(close->text(), S("&Close"));
        // The close button lies inside the dialog's own rectangle, so it is reachable.
        EXPECT_TRUE(d.rect().contains(close->geometry())) << "inside the box";
        QTest::mouseClick(close, Qt::LeftButton);
        EXPECT_FALSE(d.isVisible());
        EXPECT_EQ(d.result(), QDialog::Accepted);
    });
    ShowAbout(env.ctx, nullptr);
}

} // namespace
