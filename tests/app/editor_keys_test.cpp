// The keyboard of the windows, opened by their commands on the sample season:
// Enter in an editor stores and closes as Close does, Escape drops a pending
// edit and closes a window that has none, the arrow keys choose within a
// radio group.
#include "app/main_form.h"
#include "app/window_registry.h"
#include "sample_season.h"
#include "schedule/schedule_maint_form.h"
#include "schedule/team_list_form.h"
#include "support/test_env.h"

#include <QApplication>
#include <QButtonGroup>
#include <QDialog>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>
#include <gtest/gtest.h>

using namespace gv;
using namespace gv::test;

namespace {

// Widens a Latin-1 literal to a QString.
QString S(const char *s)
{
    return QString::fromLatin1(s);
}

// Builds the sample season in the test environment and opens its tables on the season's pool; each
// test then opens windows through a main window.
class WindowKeys : public ::testing::Test {
protected:
    void SetUp() override
    {
        env.builder();
        const SeasonSummary season = buildSampleSeason(env.dm.db);
        env.openTables(season.poolId, 3);
    }

    // Opens the editor `open` opens from the window of `command` and hands it
    // to `drive`; true when the editor was closed by what `drive` did.
    bool inEditor(Command command, void (*open)(QDialog &), const std::function<void(QDialog &)> &drive)
    {
        // A fresh main window per call, with its commands registered, so each call starts from the
        // window its command opens.
        MainWindow main(env.ctx);
        registerCommands(main, env.ctx);
        main.show();
        bool closedByKeys = false;
        // The outer handler gets the command's window. It scripts the editor's handler before
        // calling open, since open shows the editor.
        env.runner.expect([&](QDialog &window) {
            env.runner.expect([&](QDialog &editor) {
                drive(editor);
                // Lets a close requested by the keys take effect, and reads visibility while the
                // editor is still inside its handler.
                QApplication::processEvents();
                closedByKeys = !editor.isVisible();
            });
            open(window);
        });
        main.trigger(command);
        return closedByKeys;
    }

    TestEnv env;
};

// Adapters from a command's window to the button that opens an editor; the reference dynamic_cast
// throws std::bad_cast if the window is of another type.
void weekEditor(QDialog &d)
{
    dynamic_cast<ScheduleMaintWindow &>(d).btnWeekEditClick();
}
void teamEditor(QDialog &d)
{
    dynamic_cast<TeamListWindow &>(d).btnEditClick();
}
void gameEditor(QDialog &d)
{
    dynamic_cast<ScheduleMaintWindow &>(d).btnGameEditClick();
}

struct EditorCase {
    const char *name;
    Command command;
    void (*open)(QDialog &);
    const char *box;   // an edit box of the editor
    const char *table; // what it edits: table and field
    const char *field;
};

class EditorKeys : public WindowKeys, public ::testing::WithParamInterface<EditorCase> {
protected:
    QString stored(const EditorCase &c)
    {
        // Only two tables are told apart: Weeks reads the weeks cursor, and anything else reads
        // the teams cursor.
        Cursor &cursor = QString::fromLatin1(c.table) == S("Weeks") ? env.dm.tblWeeks : env.dm.tblTeams;
        return cursor.text(S(c.field));
    }

    // Selecting all first makes the typed text replace the box's content.
    static void type(QDialog &editor, const EditorCase &c, const QString &text)
    {
        auto *box = editor.findChild<QLineEdit *>(S(c.box));
        ASSERT_NE(box, nullptr) << c.box;
        box->setFocus();
        box->selectAll();
        QTest::keyClicks(box, text);
    }

    // The key goes to the edit box, as when the user presses it there.
    static void press(QDialog &editor, const EditorCase &c, Qt::Key key)
    {
        QTest::keyClick(editor.findChild<QLineEdit *>(S(c.box)), key);
    }
};

TEST_P(EditorKeys, EscapeDropsTheEditThenClosesAndEnterStoresAndCloses)
{
    const EditorCase c = GetParam();
    EXPECT_TRUE(inEditor(c.command, c.open, [&](QDialog &e) { press(e, c, Qt::Key_Escape); }))
        << "nothing pending: Escape closes";

    // Reads the stored value while an editor is open on it; the result of this call is not
    // checked.
    const QString before = [&] {
        QString text;
        inEditor(c.command, c.open, [&](QDialog &) { text = stored(c); });
        return text;
    }();
    ASSERT_FALSE(before.isEmpty());
    bool stayed = false;
    EXPECT_TRUE(inEditor(c.command, c.open, [&](QDialog &e) {
        type(e, c, S("Changed Name"));
        press(e, c, Qt::Key_Escape);
        QApplication::processEvents();
        // Recorded after the first Escape; the second Escape must then close the editor, which
        // makes inEditor return true.
        stayed = e.isVisible();
        EXPECT_EQ(e.findChild<QLineEdit *>(S(c.box))->text(), before) << "the edit is dropped";
        press(e, c, Qt::Key_Escape);
    }));
    EXPECT_TRUE(stayed) << "the first Escape only drops the edit";
    EXPECT_EQ(stored(c), before);

    // Enter after typing must both close the editor and store the typed text.
    EXPECT_TRUE(inEditor(c.command, c.open, [&](QDialog &e) {
        type(e, c, S("Changed Name"));
        press(e, c, Qt::Key_Return);
    })) << "Enter closes as Close does";
    EXPECT_EQ(stored(c), S("Changed Name")) << "and stores the row";
}

// Test names take the case's name, as in
// Editors/EditorKeys.EscapeDropsTheEditThenClosesAndEnterStoresAndCloses/WeekEditor.
INSTANTIATE_TEST_SUITE_P(
    Editors, EditorKeys,
    ::testing::Values(EditorCase{"WeekEditor", Command::MaintainSchedules, weekEditor, "edtWeekName", "Weeks",
                                 "WeekName"},
                      EditorCase{"TeamEditor", Command::MaintainTeams, teamEditor, "edtCity", "Teams", "City"}),
    [](const auto &param) { return std::string(param.param.name); });

TEST_F(WindowKeys, TheGameEditorTakesADateOnEnterAndClosesOnEnterElsewhere)
{
    // The first schedule row's date before the edit; the last check needs it to differ from
    // 2026-12-24, or the test would prove nothing.
    const QDate before = env.dm.tblSchedule.value(S("DateTime")).toDateTime().date();
    EXPECT_TRUE(inEditor(Command::MaintainSchedules, gameEditor, [&](QDialog &e) {
        auto *date = e.findChild<QLineEdit *>(S("edtDate"));
        ASSERT_NE(date, nullptr);
        date->setFocus();
        date->selectAll();
        // Typed month first: 12/24/2026 is expected back as QDate(2026, 12, 24).
        QTest::keyClicks(date, S("12/24/2026"));
        // Return in the date box takes the date but keeps the editor open, with the row still
        // being edited.
        QTest::keyClick(date, Qt::Key_Return);
        QApplication::processEvents();
        EXPECT_TRUE(e.isVisible()) << "Return in the date box takes the date only";
        EXPECT_TRUE(env.dm.tblSchedule.isEditing());
        // Return in another box closes the editor and posts the row, so editing has ended by the
        // checks below.
        QTest::keyClick(e.findChild<QLineEdit *>(S("edtGame")), Qt::Key_Return);
    }));
    EXPECT_FALSE(env.dm.tblSchedule.isEditing());
    EXPECT_EQ(env.dm.tblSchedule.value(S("DateTime")).toDateTime().date(), QDate(2026, 12, 24));
    EXPECT_NE(before, QDate(2026, 12, 24));
}

// The radio groups of the windows: with one button chosen, an arrow key
// chooses the next one of the same group.
struct RadioCase {
    // A window's command, the button chosen first, the arrow pressed, and the button that must be
    // chosen after it.
    const char *name;
    Command command;
    const char *from; // the chosen button
    Qt::Key key;
    const char *to;
};

class RadioKeys : public WindowKeys, public ::testing::WithParamInterface<RadioCase> {};

TEST_P(RadioKeys, AnArrowChoosesTheNextButtonOfTheGroup)
{
    const RadioCase c = GetParam();
    MainWindow main(env.ctx);
    registerCommands(main, env.ctx);
    main.show();
    bool checked = false;
    env.runner.expect([&](QDialog &d) {
        // Makes the dialog active so the key press reaches the focused button.
        QApplication::setActiveWindow(&d);
        auto *from = d.findChild<QRadioButton *>(S(c.from));
        auto *to = d.findChild<QRadioButton *>(S(c.to));
        ASSERT_TRUE(from && to) << c.from << " " << c.to;
        // Clicking checks the starting button, the state an arrow moves from.
        from->click();
        from->setFocus();
        ASSERT_TRUE(from->isChecked());
        QTest::keyClick(from, c.key);
        QApplication::processEvents();
        // The arrow moves both the check and the focus to the named button and unchecks the first.
        EXPECT_TRUE(to->isChecked()) << c.name;
        EXPECT_FALSE(from->isChecked()) << c.name;
        EXPECT_TRUE(to->hasFocus()) << c.name;
        checked = true;
    });
    main.trigger(c.command);
    // Fails when the command opened no window to drive.
    EXPECT_TRUE(checked);
}

INSTANTIATE_TEST_SUITE_P(
    Windows, RadioKeys,
    ::testing::Values(RadioCase{"RecapSort", Command::Recap, "rbSortAlias", Qt::Key_Right, "rbSortWeek"},
                      RadioCase{"SpreadsFavourite", Command::Spreads, "rbAway1", Qt::Key_Right, "rbHome1"},
                      RadioCase{"PicksWinner", Command::Picks, "rbHome2", Qt::Key_Left, "rbAway2"}),
    [](const auto &param) { return std::string(param.param.name); });

} // namespace
