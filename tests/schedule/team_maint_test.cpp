/*
 * Tests the store procedures for weeks, games and teams, and the team list and team editor
 * windows. The first test calls StoreWeek, StoreGame and StoreTeam directly on a cursor whose key
 * was retyped to a taken or empty value. For each case it checks the message, a single focus
 * callback, that the row is still in edit mode and that the stored row is unchanged after cancel.
 * The TeamMaint fixture seeds a league, opens the tables and shows a TeamListWindow. Modal editors
 * are scripted through env.runner and message boxes through env.messages, both registered before
 * the click or call that raises them.
 */
#include "data/data_module.h"
#include "schedule/schedule_store.h"
#include "schedule/team_list_form.h"
#include "schedule/teams_form.h"
#include "schedule_seed.h"
#include "ui/db_controls.h"

#include <QComboBox>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

using namespace gv;
using namespace gv::test;

namespace {

// A refused post gets the message of its error kind, keeps the row in edit
// mode and puts the focus back on the key field.
TEST(StoreProcedures, KeyMessagesFollowTheStoresErrorKind)
{
    // Each case names its cursor by table text, gives the key of a row that exists after seeding,
    // the field to retype, the value typed and the exact message expected.
    const struct {
        const char *name;
        const char *table; // Weeks, Schedule or Teams
        QVariantList row;  // found in its cursor
        const char *field;
        QVariant typed;
        const char *message;
    } cases[] = {
        {"week taken", "Weeks", {S("NFL"), 2}, "Week", 1, "Error: Week \"1\" already exists!"},
        {"week empty", "Weeks", {S("NFL"), 2}, "Week", S(""), "Error: Week # is required!"},
        {"game taken", "Schedule", {S("NFL"), 1, 2}, "Game", 1, "Error: Game \"1\" is already being used!"},
        {"game empty", "Schedule", {S("NFL"), 1, 2}, "Game", S(""), "Error: Game# is required!"},
        {"team taken", "Teams", {S("NFL"), S("HAR")}, "TeamID", S("MET"), "Error: Team \"MET\" already exists!"},
        {"team empty", "Teams", {S("NFL"), S("HAR")}, "TeamID", S(""), "Error: Team ID is required!"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a new database.
        QDir(TestEnv::workingDir() + S("/data")).removeRecursively();
        // TestEnv lives inside the loop body, so each iteration builds its environment after the
        // wipe and destroys it at the end of the iteration.
        TestEnv env;
        env.openTables(seedLeague(env), 1);
        DataModule &dm = env.dm;
        // Any table text other than Weeks or Schedule falls through to the Teams cursor.
        Cursor &cursor = QLatin1String(c.table) == QLatin1String("Weeks")      ? dm.tblWeeks
                         : QLatin1String(c.table) == QLatin1String("Schedule") ? dm.tblSchedule
                                                                               : dm.tblTeams;
        // ASSERT returns from the whole test, so a missing seed row also skips the remaining
        // cases.
        ASSERT_TRUE(cursor.findKey(c.row));
        cursor.edit();
        cursor.setField(S(c.field), c.typed);

        int focused = 0;
        // The focus callback only counts its calls, and the test expects exactly one per refused
        // post.
        const StoreContext ui{env.messages, nullptr, [&focused] { ++focused; }};
        // The expectation must be in place before the store call raises the box; allUsed below
        // proves it was consumed.
        env.messages.expect(BoxKind::Error, S(c.message));
        // The procedure is chosen by the cursor's identity, so it always matches the cursor picked
        // above.
        const bool stored = &cursor == &dm.tblWeeks      ? StoreWeek(dm, ui)
                            : &cursor == &dm.tblSchedule ? StoreGame(dm, ui)
                                                         : StoreTeam(dm, ui);
        EXPECT_FALSE(stored);
        EXPECT_EQ(focused, 1);
        EXPECT_TRUE(cursor.isEditing());
        EXPECT_TRUE(env.messages.allUsed());
        // Cancel drops the typed key, so finding the original key again shows the refused post
        // wrote nothing.
        cursor.cancel();
        EXPECT_TRUE(cursor.findKey(c.row)) << "the stored row is unchanged";
    }
}

class TeamMaint : public ::testing::Test {
protected:
    void SetUp() override
    {
        env.openTables(seedLeague(env), 1);
        window = std::make_unique<TeamListWindow>(env.ctx);
        window->show();
    }
    // Selecting all first makes the keystrokes replace the whole text rather than append to it.
    static void retype(QLineEdit *edit, const QString &text)
    {
        edit->selectAll();
        QTest::keyClicks(edit, text);
    }

    TestEnv env;
    std::unique_ptr<TeamListWindow> window;
};

TEST_F(TeamMaint, ListsTheLeaguesTeamsAndAddsOneThroughTheEditor)
{
    EXPECT_EQ(window->windowTitle(), S("Gridvale - Maintain Teams"));
    // The seeded league gives four teams, with HAR in grid row 1.
    ASSERT_EQ(window->grdTeams->rowCount(), 4);
    EXPECT_EQ(window->grdTeams->item(1, 0)->text(), S("HAR"));
    EXPECT_EQ(window->grdTeams->item(1, 1)->text(), S("Harbor Gulls"));
    EXPECT_EQ(window->grdTeams->item(1, 3)->text(), S("AFC"));

    // The first key typed in the editor, MET, duplicates a seeded team and must raise this error.
    env.messages.expect(BoxKind::Error, S("Error: Team \"MET\" already exists!"));
    // The script runs while the editor opened by the New click below is shown modally.
    env.runner.expect([this](QDialog &d) {
        auto &editor = dynamic_cast<TeamsWindow &>(d);
        EXPECT_EQ(editor.windowTitle(), S("Gridvale - Teams"));
        EXPECT_EQ(editor.cbConference->count(), 2);
        // A new record starts with no conference selected.
        EXPECT_EQ(editor.cbConference->currentIndex(), -1);
        retype(editor.edtTeamID, S("MET"));
        retype(editor.edtCity, S("Lake"));
        retype(editor.edtMascott, S("Otters"));
        editor.cbConference->setCurrentIndex(1);
        // The change handler is called directly after setting the index, as the list window's
        // league box is handled below too.
        editor.cbConferenceChange(1);
        // Closing with the duplicate key is refused: the editor stays open and the cursor stays in
        // Insert state.
        QTest::mouseClick(editor.btnClose, Qt::LeftButton);
        EXPECT_TRUE(editor.isVisible());
        EXPECT_EQ(env.dm.tblTeams.state(), CursorState::Insert);
        retype(editor.edtTeamID, S("LAK"));
        QTest::mouseClick(editor.btnClose, Qt::LeftButton);
        // The second close, with the free key LAK, stores the team and accepts the dialog.
        EXPECT_EQ(d.result(), QDialog::Accepted);
    });
    QTest::mouseClick(window->btnNew, Qt::LeftButton);
    EXPECT_TRUE(env.messages.allUsed());
    // The new team is the third row of Teams, and conference index 1 is stored as NFC.
    EXPECT_EQ(tableRows(env.dm.db, S("Teams"), {S("ScheduleType"), S("TeamID"), S("City"), S("Mascott"),
                                                S("ConferenceID")})
                  .value(2),
              S("NFL|LAK|Lake|Otters|NFC"));
    EXPECT_EQ(window->grdTeams->rowCount(), 5);

    // A new team in the College league carries that schedule type.
    window->cbLeague->setCurrentIndex(0);
    // The College league starts with no teams and, as the editor shows, no conferences.
    window->cbLeagueChange(0);
    EXPECT_EQ(window->grdTeams->rowCount(), 0);
    env.runner.expect([](QDialog &d) {
        auto &editor = dynamic_cast<TeamsWindow &>(d);
        EXPECT_EQ(editor.cbConference->count(), 0);
        retype(editor.edtTeamID, S("TECH"));
        QTest::mouseClick(editor.btnNew, Qt::LeftButton); // stores it and starts another
        retype(editor.edtTeamID, S("STAT"));
        // Cancel drops the second new team, STAT, so only TECH was stored and the grid shows one
        // row.
        QTest::mouseClick(editor.btnCancel, Qt::LeftButton);
    });
    QTest::mouseClick(window->btnNew, Qt::LeftButton);
    EXPECT_EQ(window->grdTeams->rowCount(), 1);
    // The stored key carries NCAA, the schedule type of the league chosen in the list window.
    EXPECT_TRUE(env.dm.tblTeams.findKey({S("NCAA"), S("TECH")}));
}

TEST_F(TeamMaint, EditsAndDeletesTheSelectedTeamLeavingItsGames)
{
    // Grid row 2 holds MET.
    window->grdTeams->setCurrentCell(2, 0); // MET
    env.runner.expect([](QDialog &d) {
        auto &editor = dynamic_cast<TeamsWindow &>(d);
        EXPECT_EQ(editor.edtTeamID->text(), S("MET"));
        EXPECT_EQ(editor.cbConference->currentText(), S("National"));
        retype(editor.edtMascott, S("Falcons"));
        // Moving to the prior record keeps the edited mascot, as the grid shows "Metro Falcons"
        // after the editor closes.
        QTest::mouseClick(editor.btnPrior, Qt::LeftButton);
        EXPECT_EQ(editor.edtTeamID->text(), S("HAR"));
        EXPECT_EQ(editor.cbConference->currentText(), S("American"));
        QTest::mouseClick(editor.btnClose, Qt::LeftButton);
    });
    QTest::mouseClick(window->btnEdit, Qt::LeftButton);
    EXPECT_EQ(window->grdTeams->item(2, 1)->text(), S("Metro Falcons"));

    window->grdTeams->setCurrentCell(2, 0);
    // The confirmation is answered with yes.
    env.messages.expectQuestion(S("Warning! All data related to Team \"MET\" will be deleted! Do you want to continue?"),
                                true);
    QTest::mouseClick(window->btnDelete, Qt::LeftButton);
    EXPECT_FALSE(env.dm.tblTeams.findKey({S("NFL"), S("MET")}));
    // The confirmation box uses a warning icon and makes No its default button.
    EXPECT_EQ(env.messages.boxes().last().icon, BoxIcon::Warning);
    EXPECT_EQ(env.messages.boxes().last().defaultButton, BoxButton::No);
    EXPECT_EQ(window->grdTeams->rowCount(), 3);
    // Both seeded games remain, including 1|HAR|MET, so deleting the team leaves its games in
    // Schedule.
    EXPECT_EQ(tableRows(env.dm.db, S("Schedule"), {S("Game"), S("AwayTeam"), S("HomeTeam")}),
              QStringList({S("1|HAR|MET"), S("2|RIV|CAP")}));
}

} // namespace
