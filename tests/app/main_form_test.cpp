/*
 * Checks the main window built on a test environment: its menus, tool bar texts and Alt letters,
 * the status text shown on mouse-over, the pool radio menu together with the caption and current
 * week it drives, and how window commands open, pause hints and refresh the window afterwards.
 * Each test builds a TestEnv, opens its tables and constructs a MainWindow on env.ctx. Commands
 * get their windows through registerWindow or registerCommands before they are triggered. Every
 * dialog a command opens is answered by the next handler queued on env.runner.
 */
#include "app/main_form.h"
#include "app/window_registry.h"
#include "games/squares_form.h"
#include "schedule/team_list_form.h"
#include "support/test_env.h"

#include <QActionGroup>
#include <QComboBox>
#include <QApplication>
#include <QDialog>
#include <QEnterEvent>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QSet>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace gv;
using gv::test::TestEnv;

namespace {

QString S(const char *s)
{
    return QString::fromLatin1(s);
}

// Gives a menu's entries as their texts, with "-" for each separator, so a whole menu compares as
// one list.
QStringList menuTexts(QMenu *menu)
{
    QStringList out;
    for (QAction *a : menu->actions())
        out << (a->isSeparator() ? S("-") : a->text());
    return out;
}

// Keeps only the checkable actions of the pools menu, which drops Edit Pools and the separator and
// leaves the pool radio items.
QList<QAction *> poolItems(MainWindow &w)
{
    QList<QAction *> out;
    for (QAction *a : w.mnuPools->actions())
        if (a->isCheckable())
            out << a;
    return out;
}

TEST(MainWindow, WithoutPoolsTheMenuHoldsOnlyEditPools)
{
    TestEnv env;
    env.openTables();
    MainWindow w(env.ctx);
    w.show();
    EXPECT_EQ(menuTexts(w.mnuPools), (QStringList{S("Edit Pools..."), S("-")}));
    // With no pool or week current, the caption keeps its brackets, parentheses and comma with
    // empty parts.
    EXPECT_EQ(w.windowTitle(), S("Gridvale - [ (), ]"));
    // After show the Extras menu is visible, unlike right after construction.
    EXPECT_TRUE(w.mnuExtras->menuAction()->isVisible());
}

TEST(MainWindow, MenusAndToolBarAsDrawn)
{
    TestEnv env;
    env.openTables();
    MainWindow w(env.ctx);
    QStringList menus;
    for (QAction *a : w.menuBar()->actions())
        menus << a->text();
    EXPECT_EQ(menus, (QStringList{S("&File"), S("&Reports"), S("&Extras"), S("&Help")}));
    EXPECT_FALSE(w.mnuExtras->menuAction()->isVisible()) << "shown at the first showing";
    QMenu *file = w.menuBar()->actions()[0]->menu();
    EXPECT_EQ(menuTexts(file),
              (QStringList{S("&Picks"), S("P&layers"), S("P&ools"), S("&Scores"), S("Spr&eads"), S("-"),
                           S("Clear Picks/Start New Season"), S("&Synchronization..."), S("E&mail Settings..."),
                           S("-"), S("&Backup..."), S("Res&tore..."), S("Repair Database..."), S("-"), S("E&xit")}));
    QMenu *help = w.menuBar()->actions()[3]->menu();
    EXPECT_EQ(menuTexts(help), (QStringList{S("Online Help"), S("-"), S("Gridvale &Home Page"),
                                            S("Check for Program &Updates"), S("-"), S("&About...")}));
    EXPECT_EQ(help->actions()[0]->shortcut(), QKeySequence(Qt::Key_F1));
    // PopupMenu1 holds the report choices.
    EXPECT_EQ(menuTexts(w.PopupMenu1),
              (QStringList{S("Weekly Pick Sheet..."), S("Weekly Recap Sheet..."), S("Statistics...")}));

    // Commands without their window yet stay disabled; the shell's own work is enabled.
    EXPECT_FALSE(w.isEnabled(Command::Picks));
    // ToolButton4 follows the Picks command, and no window is registered for Picks in this test.
    EXPECT_FALSE(w.findChild<QToolButton *>(S("ToolButton4"))->isEnabled());
    EXPECT_TRUE(w.isEnabled(Command::Exit));
    EXPECT_TRUE(w.isEnabled(Command::Help));
}

TEST(MainWindow, ToolButtonsShowTheirStatusTextWhileTheMouseIsOverThemAndNoToolTip)
{
    TestEnv env;
    env.openTables();
    MainWindow w(env.ctx);
    w.show();
    const QList<QPair<const char *, const char *>> buttons = {
        {"ToolButton1", "Click to add/edit pool info"},     {"ToolButton2", "Click to add/edit player info"},
        {"ToolButton3", "Click to maintain point spread info"}, {"ToolButton4", "Click to add/edit players picks"},
        {"ToolButton5", "Click to enter/edit final scores"}, {"ToolButton7", "Click to show report options"},
        {"ToolButton8", "Application help"},                 {"ToolButton9", "Exit Gridvale"}};
    for (const auto &b : buttons) {
        SCOPED_TRACE(b.first);
        auto *button = w.findChild<QToolButton *>(S(b.first));
        ASSERT_NE(button, nullptr);
        // An enter event sent straight to the button runs its hover handling without moving the
        // real cursor.
        QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
        QApplication::sendEvent(button, &enter);
        EXPECT_EQ(w.StatusBar1->currentMessage(), S(b.second));
        // The text goes to the status bar only; the button carries no tool tip.
        EXPECT_TRUE(button->toolTip().isEmpty());
    }
    // The Exit button's text is padded with spaces on both sides and keeps its Alt letter x.
    EXPECT_EQ(w.findChild<QToolButton *>(S("ToolButton9"))->text(), S("     E&xit     "));
}

TEST(MainWindow, EachAltLetterOfTheMenuBarAndTheToolBarBelongsToOneOfThem)
{
    TestEnv env;
    env.openTables();
    MainWindow w(env.ctx);
    QMap<int, QString> owners;
    auto claim = [&](const QString &text) {
        // mnemonic gives Alt plus the letter after the ampersand, or an empty sequence whose first
        // key is 0 for a text with no such letter.
        const int key = QKeySequence::mnemonic(text)[0].key();
        ASSERT_NE(key, 0) << text.toStdString() << " has an Alt letter";
        EXPECT_FALSE(owners.contains(key)) << text.toStdString() << " and " << owners.value(key).toStdString()
                                           << " claim the same Alt letter";
        owners.insert(key, text);
    };
    for (QAction *a : w.menuBar()->actions())
        claim(a->text());
    for (QToolButton *b : w.ToolBar1->findChildren<QToolButton *>())
        if (b->objectName().startsWith(S("ToolButton")))
            claim(b->text());
    // 4 menu titles and the 8 tool buttons listed in the status test give 12 letters, all
    // distinct.
    EXPECT_EQ(owners.size(), 12);
}

TEST(MainWindow, AltLettersOfTheToolButtonsOpenTheirWindows)
{
    TestEnv env;
    env.openTables();
    MainWindow w(env.ctx);
    QStringList opened;
    for (Command c : {Command::Spreads, Command::Players}) {
        // Each factory records the number of the command that opened it and returns a plain dialog
        // parented to the main window.
        w.registerWindow(c, [&opened, c](AppContext &, QWidget *parent) {
            opened << QString::number(int(c));
            return std::make_unique<QDialog>(parent);
        });
    }
    w.show();
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    // One reject handler for each of the two windows the key presses open.
    env.runner.expect([](QDialog &d) { d.reject(); });
    env.runner.expect([](QDialog &d) { d.reject(); });
    // A mnemonic clicks its button after the short press animation.
    QTest::keyClick(&w, Qt::Key_D, Qt::AltModifier);
    // Polls up to 50 times at 20 ms, about one second, and stops as soon as the first factory has
    // run.
    for (int i = 0; i < 50 && opened.size() < 1; ++i)
        QTest::qWait(20);
    w.activateWindow(); // back from the window just closed
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    // Alt+D must reach the Spreads button and Alt+A the Players button, as the expected order of
    // opened shows.
    QTest::keyClick(&w, Qt::Key_A, Qt::AltModifier);
    for (int i = 0; i < 50 && opened.size() < 2; ++i)
        QTest::qWait(20);
    EXPECT_EQ(opened, (QStringList{QString::number(int(Command::Spreads)), QString::number(int(Command::Players))}));
}

class MainWindowPools : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Two schedule types with two weeks each; the NCAA weeks start at 4, so switching to a
        // college pool visibly moves the week.
        LeagueBuilder &b = env.builder();
        b.scheduleType(S("NFL"), S("Pro")).scheduleType(S("NCAA"), S("College"));
        b.week(S("NFL"), 1, S("Week 1")).week(S("NFL"), 2, S("Week 2"));
        b.week(S("NCAA"), 4, S("Bowl A")).week(S("NCAA"), 5, S("Bowl B"));
        first = b.pool(S("Twins"), S("NFL"));
        // Two pools share title and schedule type, which tests that the radio group still keeps
        // exactly one item checked.
        second = b.pool(S("Twins"), S("NFL"));
        college = b.pool(S("Campus & Co"), S("NCAA"));
        // Tables open on the first pool at week 2.
        env.openTables(first, 2);
    }
    TestEnv env;
    int first = 0, second = 0, college = 0;
};

TEST_F(MainWindowPools, PoolMenuListsEveryPoolWithOneCheckedItem)
{
    MainWindow w(env.ctx);
    w.show();
    const auto items = poolItems(w);
    ASSERT_EQ(items.size(), 3);
    // The title's ampersand is doubled in the action text so it does not turn into an Alt letter.
    EXPECT_EQ(items[2]->text(), S("Campus && Co")) << "an ampersand of a title is shown as such";
    int checked = 0;
    for (QAction *a : items)
        checked += a->isChecked();
    EXPECT_EQ(checked, 1) << "two pools of one title: one radio item stays checked";
    // The caption is built as pool title, schedule type in parentheses, then the week name.
    EXPECT_EQ(w.windowTitle(), S("Gridvale - [Twins (NFL), Week 2]"));
}

TEST_F(MainWindowPools, ChoosingAPoolKeepsTheWeekWithinItsScheduleType)
{
    MainWindow w(env.ctx);
    w.show();
    auto items = poolItems(w);
    // Triggering the pool that is already current leaves the week at 2.
    items[0]->trigger();
    EXPECT_EQ(env.dm.currentWeek(), 2) << "the current pool again keeps the week";
    items[1]->trigger();
    EXPECT_EQ(env.dm.currentPoolId(), second);
    EXPECT_EQ(env.dm.currentWeek(), 2);
    items[2]->trigger();
    EXPECT_TRUE(items[2]->isChecked());
    EXPECT_FALSE(items[1]->isChecked());
    EXPECT_EQ(env.dm.currentPoolId(), college);
    EXPECT_EQ(env.dm.currentWeek(), 4) << "another schedule type starts at its first week";
    EXPECT_EQ(w.windowTitle(), S("Gridvale - [Campus & Co (NCAA), Bowl A]"));
}

TEST_F(MainWindowPools, AWindowCommandPausesHintsAndRebuildsMenuAndCaptionAfterwards)
{
    MainWindow w(env.ctx);
    w.show();
    // A hint shown before the command, to see it cleared while the window is open.
    w.StatusBar1->showMessage(S("old hint"));
    w.registerWindow(Command::Pools, [](AppContext &, QWidget *parent) {
        auto d = std::make_unique<QDialog>(parent);
        d->setObjectName(S("frmPoolList"));
        return d;
    });
    EXPECT_TRUE(w.findChild<QToolButton *>(S("ToolButton1"))->isEnabled());
    env.runner.expect([&](QDialog &d) {
        EXPECT_EQ(d.objectName(), S("frmPoolList"));
        // Opening the window cleared the earlier hint.
        EXPECT_TRUE(w.StatusBar1->currentMessage().isEmpty());
        QStatusTipEvent tip(S("from the window"));
        QApplication::sendEvent(&w, &tip);
        EXPECT_TRUE(w.StatusBar1->currentMessage().isEmpty()) << "no hint routing while the window shows";
        // The window adds a pool and renames the current one.
        env.dm.tblPool.insertRecord({QVariant(), S("New Pool")});
        env.dm.tblPool.findKey({first});
        env.dm.tblPool.edit();
        env.dm.tblPool.setField(S("PoolTitle"), S("Renamed"));
        env.dm.tblPool.post();
        d.accept();
    });
    w.trigger(Command::Pools);
    // The 3 pools plus the one added give 4 radio items.
    EXPECT_EQ(poolItems(w).size(), 4);
    EXPECT_EQ(w.windowTitle(), S("Gridvale - [Renamed (NFL), Week 2]"));
    QStatusTipEvent tip(S("routed again"));
    QApplication::sendEvent(&w, &tip);
    EXPECT_EQ(w.StatusBar1->currentMessage(), S("routed again"));
}

TEST_F(MainWindowPools, AfterThePlayerListTheWeekReturnsAndThePlayersAreUnfiltered)
{
    MainWindow w(env.ctx);
    w.show();
    w.registerWindow(Command::Players, [](AppContext &, QWidget *parent) { return std::make_unique<QDialog>(parent); });
    env.runner.expect([&](QDialog &d) {
        // Moves the weeks table to its first row and filters the players; the command must undo
        // both once the window closes.
        env.dm.tblWeeks.first();
        env.dm.tblPlayers.setFiltered(true);
        d.accept();
    });
    w.trigger(Command::Players);
    EXPECT_EQ(env.dm.currentWeek(), 2);
    EXPECT_FALSE(env.dm.tblPlayers.isFiltered());
}

} // namespace

// registerCommands wires the program's real windows, and each of the four is opened, measured by
// its frame geometry and rejected.
TEST_F(MainWindowPools, PicksSpreadsScoresAndAboutOpenCentredOnTheMainWindowInsideTheScreen)
{
    MainWindow w(env.ctx);
    registerCommands(w, env.ctx);
    w.show();
    // With the main window at the top left, a window centred on it and taller or wider than it
    // would start off screen, so the containment check below also covers windows pushed back
    // inside.
    ASSERT_EQ(w.pos(), QPoint(0, 0)) << "the main window sits at the top of the screen";
    const QRect avail = w.screen()->availableGeometry();
    for (Command c : {Command::Picks, Command::Spreads, Command::Scores, Command::About}) {
        SCOPED_TRACE(int(c));
        QRect seen;
        env.runner.expect([&](QDialog &d) {
            seen = d.frameGeometry();
            d.reject();
        });
        w.trigger(c);
        ASSERT_TRUE(seen.isValid());
        EXPECT_TRUE(avail.contains(seen)) << seen.x() << "," << seen.y() << " " << seen.width() << "x"
                                          << seen.height();
        // Centring is checked only for a window no wider than the main window, since a wider one
        // may be shifted to stay on screen.
        if (seen.width() <= w.width()) {
            // Within the few pixels of the border the platform draws around it.
            EXPECT_LE(std::abs(seen.center().x() - w.frameGeometry().center().x()), 4) << "centred on the main window";
        }
    }
}

TEST(MainWindowLeagues, SquaresShowsThePoolsLeagueAfterTheTeamWindowWasUsedOnAnother)
{
    TestEnv env;
    LeagueBuilder &b = env.builder();
    b.scheduleType(S("NFL"), S("Pro")).scheduleType(S("NCAA"), S("College"));
    b.week(S("NFL"), 1, S("Week 1")).week(S("NCAA"), 1, S("Bowl A"));
    b.team(S("NFL"), S("MET"), S("Metro"), S("Hawks")).team(S("NFL"), S("HAR"), S("Harbor"), S("Gulls"));
    b.team(S("NCAA"), S("ALD"), S("Alder"), S("University"));
    b.game(S("NFL"), 1, 1, S("HAR"), S("MET"));
    const int pool = b.pool(S("Friday"), S("NFL"));
    env.openTables(pool, 1);
    MainWindow w(env.ctx);
    registerCommands(w, env.ctx);
    w.show();

    env.runner.expect([](QDialog &d) {
        auto &teams = dynamic_cast<TeamListWindow &>(d);
        const int college = teams.cbLeague->findText(S("College"));
        ASSERT_GE(college, 0);
        teams.cbLeague->setCurrentIndex(college);
        // The slot is called with the new index right after the index is set, so the team window
        // switches to the college league.
        teams.cbLeagueChange(college);
        d.accept();
    });
    w.trigger(Command::MaintainTeams);
    // After the team window closes, the pool's week and schedule type are current again.
    EXPECT_EQ(env.dm.currentWeek(), 1);
    EXPECT_EQ(env.dm.tblWeeks.text(S("ScheduleType")), S("NFL")) << "the pool's league is current again";

    QString matchUp;
    env.runner.expect([&](QDialog &d) {
        matchUp = dynamic_cast<SquaresWindow &>(d).cbMatchUp->itemText(0);
        d.accept();
    });
    w.trigger(Command::Squares);
    // The one NFL game has HAR as visitor and MET as home, listed as visitor city and name, then
    // @, then the home team, with the spacing kept exactly.
    EXPECT_EQ(matchUp, S("Harbor Gulls  @ Metro Hawks "));
    EXPECT_EQ(w.windowTitle(), S("Gridvale - [Friday (NFL), Week 1]"));
}
