/*
 * Tests ScheduleMaintWindow: its week and game grids for the chosen league, how new weeks and
 * games are numbered, renumbering a week, the tie-breaker flag and deleting weeks and games. SetUp
 * seeds the league, but open creates the window later. This lets a test first add rows through
 * env.builder() and choose the starting week. gamesOfWeek counts NFL games straight from the
 * database, apart from any cursor.
 */
#include "schedule/game_form.h"
#include "schedule/schedule_maint_form.h"
#include "schedule/weeks_form.h"
#include "schedule_seed.h"
#include "ui/db_controls.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

using namespace gv;
using namespace gv::test;

namespace {

class ScheduleMaint : public ::testing::Test {
protected:
    void SetUp() override
    {
        pool = seedLeague(env);
    }
    // The tables are opened here, after any rows a test has added, so the cursors and grids
    // include those rows.
    void open(int week = 1)
    {
        env.openTables(pool, week);
        window = std::make_unique<ScheduleMaintWindow>(env.ctx);
        window->show();
    }
    // Replaces the text of a data-aware edit as typing would.
    static void retype(QLineEdit *edit, const QString &text)
    {
        // keyClicks with an empty string types nothing, so Delete is needed to clear the selected
        // text.
        edit->selectAll();
        if (text.isEmpty())
            QTest::keyClick(edit, Qt::Key_Delete);
        else
            QTest::keyClicks(edit, text);
    }
    int gamesOfWeek(int week)
    {
        // The league is fixed to NFL, so games of other leagues in the same week are not counted.
        Statement st = env.dm.db.prepare(S("SELECT count(*) FROM \"Schedule\" WHERE \"ScheduleType\" = 'NFL' AND "
                                           "\"Week\" = ?"));
        st.bind(1, week);
        st.step();
        return int(st.columnInt64(0));
    }

    TestEnv env;
    int pool = 0;
    std::unique_ptr<ScheduleMaintWindow> window;
};

// The combo shows the league's name, and the weeks grid holds weeks 1 to 3. Clicking week 2 makes
// it current and empties the games grid, because that week has no games.
TEST_F(ScheduleMaint, ShowsTheWeeksOfTheLeagueAndTheGamesOfTheSelectedWeek)
{
    open();
    EXPECT_EQ(window->windowTitle(), S("Gridvale - Maintain Schedule"));
    EXPECT_EQ(window->cbLeague->currentText(), S("Pro"));
    ASSERT_EQ(window->grdWeeks->rowCount(), 3);
    EXPECT_EQ(window->grdWeeks->item(1, 1)->text(), S("Week 2"));
    EXPECT_EQ(window->grdWeeks->item(1, 2)->text(), S("False"));
    ASSERT_EQ(window->grdGames->rowCount(), 2);
    EXPECT_EQ(window->grdGames->item(1, 1)->text(), S("9/13/2026 4:25 PM"));
    EXPECT_EQ(window->grdGames->item(1, 2)->text(), S("RIV"));
    EXPECT_TRUE(window->btnGameNew->isEnabled());

    window->grdWeeks->setCurrentCell(1, 0); // clicking week 2 shows its games: none
    EXPECT_EQ(env.dm.currentWeek(), 2);
    EXPECT_EQ(window->grdGames->rowCount(), 0);
}

// A new week takes the last number plus one, here 4, and is named after it. It is stored with all
// three flags at 0. A league with no weeks starts at week 1, and btnGameNew stays disabled until a
// week exists.
TEST_F(ScheduleMaint, NewWeekIsNumberedAfterTheLastAndTheFirstOfAnEmptyLeagueIsWeek1)
{
    open();
    env.runner.expect([](QDialog &d) {
        auto &editor = dynamic_cast<WeeksWindow &>(d);
        EXPECT_EQ(editor.windowTitle(), S("Gridvale - Weeks"));
        EXPECT_EQ(editor.edtWeek->text(), S("4"));
        EXPECT_EQ(editor.edtWeekName->text(), S("Week 4"));
        EXPECT_TRUE(editor.btnCancel->isEnabled());
        QTest::mouseClick(editor.btnClose, Qt::LeftButton);
    });
    QTest::mouseClick(window->btnWeekNew, Qt::LeftButton);
    EXPECT_EQ(window->grdWeeks->rowCount(), 4);
    EXPECT_EQ(tableRows(env.dm.db, S("Weeks"), {S("ScheduleType"), S("Week"), S("WeekName"), S("PreSeason"),
                                                S("TieBreaker"), S("Locked")})
                  .last(),
              S("NFL|4|Week 4|0|0|0"));

    window->cbLeague->setCurrentIndex(0);
    window->cbLeagueChange(0); // College: no weeks yet
    EXPECT_EQ(window->grdWeeks->rowCount(), 0);
    EXPECT_FALSE(window->btnGameNew->isEnabled());
    env.runner.expect([](QDialog &d) {
        auto &editor = dynamic_cast<WeeksWindow &>(d);
        EXPECT_EQ(editor.edtWeek->text(), S("1"));
        EXPECT_EQ(editor.edtWeekName->text(), S("Week 1"));
        QTest::mouseClick(editor.btnClose, Qt::LeftButton);
    });
    QTest::mouseClick(window->btnWeekNew, Qt::LeftButton);
    EXPECT_TRUE(env.dm.tblWeeks.findKey({S("NCAA"), 1}));
    EXPECT_TRUE(window->btnGameNew->isEnabled());
}

// Renumbering week 1 to 6 moves its two games along with it. The game of week 5 and the picks of
// week 1 stay where they are.
TEST_F(ScheduleMaint, RenumberingAWeekMovesItsGamesButNotItsPicks)
{
    LeagueBuilder &b = env.builder();
    const int player = b.player(S("Ann"));
    b.pick(S("NFL"), player, 1, 1, S("MET")).tieBreakerPick(S("NFL"), player, 1, 41);
    b.week(S("NFL"), 5, S("Week 5"));
    b.game(S("NFL"), 5, 1, S("CAP"), S("HAR"), at(10, 11, 13));
    open();
    env.runner.expect([](QDialog &d) {
        auto &editor = dynamic_cast<WeeksWindow &>(d);
        retype(editor.edtWeek, S("6"));
        retype(editor.edtWeekName, S("Opening week"));
        QTest::mouseClick(editor.btnClose, Qt::LeftButton);
        EXPECT_EQ(d.result(), QDialog::Accepted);
    });
    QTest::mouseClick(window->btnWeekEdit, Qt::LeftButton);
    EXPECT_EQ(gamesOfWeek(1), 0);
    EXPECT_EQ(gamesOfWeek(6), 2);
    EXPECT_EQ(gamesOfWeek(5), 1);
    EXPECT_EQ(tableRows(env.dm.db, S("Picks"), {S("Week"), S("Game"), S("PickTeam")}),
              QStringList({S("1|1|MET"), S("1|99|41")}));
    EXPECT_EQ(env.dm.currentWeek(), 6);
    EXPECT_EQ(window->grdGames->rowCount(), 2);

    // A number whose week is gone but whose games are still there: nothing moves.
    Statement st = env.dm.db.prepare(S("DELETE FROM \"Weeks\" WHERE \"Week\" = 5"));
    st.exec();
    env.dm.db.touch(S("Weeks"));
    env.dm.tblWeeks.findKey({S("NFL"), 6});
    env.messages.expect(BoxKind::Error, S("Error: Week \"5\" already exists!"));
    // The refused number stays in the editor, which remains open. Cancel reverts the change before
    // the editor closes.
    env.runner.expect([](QDialog &d) {
        auto &editor = dynamic_cast<WeeksWindow &>(d);
        retype(editor.edtWeek, S("5"));
        QTest::mouseClick(editor.btnClose, Qt::LeftButton);
        EXPECT_TRUE(editor.isVisible()) << "the editor stays open";
        EXPECT_EQ(editor.edtWeek->text(), S("5"));
        QTest::mouseClick(editor.btnCancel, Qt::LeftButton);
        QTest::mouseClick(editor.btnClose, Qt::LeftButton);
    });
    QTest::mouseClick(window->btnWeekEdit, Qt::LeftButton);
    EXPECT_EQ(gamesOfWeek(6), 2);
    EXPECT_EQ(gamesOfWeek(5), 1);
    EXPECT_TRUE(env.dm.tblWeeks.findKey({S("NFL"), 6}));
}

// Games 1 to 14 and game 20 make fifteen, so the new game takes 20 + 1 = 21 and copies game 20's
// date. It is stored as soon as the editor opens, and because it makes sixteen, New is disabled
// both in the editor and in the window.
TEST_F(ScheduleMaint, NewGamesFollowTheLastGameUpToSixteen)
{
    LeagueBuilder &b = env.builder();
    for (int g = 1; g <= 14; ++g)
        b.game(S("NFL"), 2, g, S("HAR"), S("MET"), at(9, 20, 13 + g % 3));
    b.game(S("NFL"), 2, 20, S("CAP"), S("RIV"), at(9, 21, 20, 15));
    // Two teams free in every week, for the new games (a game needs its teams).
    b.team(S("NFL"), S("SUN"), S("Sun"), S("Rays")).team(S("NFL"), S("WIN"), S("Wind"), S("Gusts"));
    open(2);
    ASSERT_EQ(window->grdGames->rowCount(), 15);
    env.runner.expect([this](QDialog &d) {
        auto &editor = dynamic_cast<GameWindow &>(d);
        EXPECT_EQ(editor.windowTitle(), S("Gridvale - [Pro (Week 2)] - Maintain Game"));
        EXPECT_EQ(editor.edtGame->text(), S("21"));
        EXPECT_EQ(env.dm.tblSchedule.state(), CursorState::Browse) << "stored when the editor opened";
        EXPECT_EQ(env.dm.tblSchedule.dateTime(S("DateTime")), at(9, 21, 20, 15));
        EXPECT_FALSE(editor.btnNew->isEnabled());
        // Indexes 4 and 5 are SUN and WIN, the teams not yet playing in this week.
        editor.cbAwayTeamChange(4);
        editor.cbHomeTeamChange(5);
        QTest::mouseClick(editor.btnClose, Qt::LeftButton);
    });
    QTest::mouseClick(window->btnGameNew, Qt::LeftButton);
    EXPECT_EQ(gamesOfWeek(2), 16);
    EXPECT_FALSE(window->btnGameNew->isEnabled());

    // A seventeenth game stored by other means is refused with the limit, and kept.
    env.dm.tblSchedule.insert();
    env.dm.tblSchedule.setField(S("Game"), 30);
    env.messages.expect(BoxKind::Error, S("Error: Only 16 games allowed per week!"));
    GameWindow editor(env.ctx);
    EXPECT_EQ(gamesOfWeek(2), 17);
    EXPECT_FALSE(editor.btnNew->isEnabled());

    // In an empty week the first new game is game 1 with no date.
    env.dm.tblWeeks.findKey({S("NFL"), 3});
    env.runner.expect([this](QDialog &d) {
        auto &game = dynamic_cast<GameWindow &>(d);
        EXPECT_EQ(game.edtGame->text(), S("1"));
        EXPECT_TRUE(env.dm.tblSchedule.isNull(S("DateTime")));
        EXPECT_TRUE(game.btnNew->isEnabled());
        game.cbAwayTeamChange(4);
        game.cbHomeTeamChange(5);
        QTest::mouseClick(game.btnNew, Qt::LeftButton); // the next one, from the editor
        EXPECT_EQ(game.edtGame->text(), S("2"));
        // Index 0 is CAP and index 3 is RIV, which are free in week 3 since game 1 uses SUN and
        // WIN.
        game.cbAwayTeamChange(0);
        game.cbHomeTeamChange(3);
        QTest::mouseClick(game.btnClose, Qt::LeftButton);
    });
    QTest::mouseClick(window->btnGameNew, Qt::LeftButton);
    EXPECT_EQ(gamesOfWeek(3), 2);
    EXPECT_EQ(window->grdGames->rowCount(), 2);
}

// Games 3 to 8 are added to week 1, so grid row 6 is game 7. Ticking the box stores the game
// number in the week's TieBreaker, and only that game's row is drawn in blue.
TEST_F(ScheduleMaint, TickingTieBreakerMarksTheGameInBlueAndClearingItResetsTheWeek)
{
    LeagueBuilder &b = env.builder();
    for (int g = 3; g <= 8; ++g)
        b.game(S("NFL"), 1, g, S("HAR"), S("MET"), at(9, 14, 20));
    open();
    window->grdGames->setCurrentCell(6, 0); // game 7
    ASSERT_EQ(env.dm.tblSchedule.integer(S("Game")), 7);
    env.runner.expect([](QDialog &d) {
        auto &editor = dynamic_cast<GameWindow &>(d);
        EXPECT_FALSE(editor.chkTieBreaker->isChecked());
        editor.chkTieBreaker->click();
        QTest::mouseClick(editor.btnClose, Qt::LeftButton);
    });
    QTest::mouseClick(window->btnGameEdit, Qt::LeftButton);
    EXPECT_EQ(env.dm.tblWeeks.integer(S("TieBreaker")), 7);
    EXPECT_EQ(window->grdWeeks->item(0, 3)->text(), S("7"));
    for (int row = 0; row < window->grdGames->rowCount(); ++row)
        EXPECT_EQ(window->grdGames->item(row, 0)->foreground().color() == QColor(Qt::blue), row == 6) << row;

    env.runner.expect([](QDialog &d) {
        auto &editor = dynamic_cast<GameWindow &>(d);
        EXPECT_TRUE(editor.chkTieBreaker->isChecked());
        QTest::mouseClick(editor.btnPrior, Qt::LeftButton); // game 6 is not the tie-breaker
        EXPECT_FALSE(editor.chkTieBreaker->isChecked());
        // The first click makes game 6 the tie-breaker, and the second click clears it on that
        // game, so TieBreaker becomes 0 and no row is blue.
        editor.chkTieBreaker->click();
        editor.chkTieBreaker->click(); // clearing it on the tie-breaker game: none
        QTest::mouseClick(editor.btnClose, Qt::LeftButton);
    });
    QTest::mouseClick(window->btnGameEdit, Qt::LeftButton);
    EXPECT_EQ(env.dm.tblWeeks.integer(S("TieBreaker")), 0);
    for (int row = 0; row < window->grdGames->rowCount(); ++row)
        EXPECT_NE(window->grdGames->item(row, 0)->foreground().color(), QColor(Qt::blue)) << row;
}

TEST_F(ScheduleMaint, DeletingAWeekTakesItsGamesAndLeavesThePicks)
{
    LeagueBuilder &b = env.builder();
    const int player = b.player(S("Ann"));
    b.pick(S("NFL"), player, 1, 2, S("CAP"));
    open();
    // The delete question carries the warning icon with No as its default, and No keeps both
    // games.
    env.messages.expectQuestion(S("Warning! All data related to \"Week 1\" will be deleted! Do you want to continue?"),
                                false);
    QTest::mouseClick(window->btnWeekDelete, Qt::LeftButton);
    EXPECT_EQ(gamesOfWeek(1), 2);
    EXPECT_EQ(env.messages.boxes().last().icon, BoxIcon::Warning);
    EXPECT_EQ(env.messages.boxes().last().defaultButton, BoxButton::No);

    env.messages.expectQuestion(S("Warning! All data related to \"Week 1\" will be deleted! Do you want to continue?"),
                                true);
    // Yes removes the week and its games, but the pick for week 1 game 2 stays. Week 2 then
    // becomes current.
    QTest::mouseClick(window->btnWeekDelete, Qt::LeftButton);
    EXPECT_EQ(gamesOfWeek(1), 0);
    EXPECT_FALSE(env.dm.tblWeeks.findKey({S("NFL"), 1}));
    EXPECT_EQ(tableRows(env.dm.db, S("Picks"), {S("Week"), S("Game")}), QStringList{S("1|2")});
    EXPECT_EQ(window->grdWeeks->rowCount(), 2);

    ASSERT_EQ(env.dm.currentWeek(), 2);
    // The game is added after open, so the Schedule cursor is moved to first before the grid is
    // checked and the delete is made.
    b.game(S("NFL"), 2, 4, S("CAP"), S("MET"));
    env.dm.db.touch(S("Schedule"));
    env.dm.tblSchedule.first();
    ASSERT_EQ(window->grdGames->rowCount(), 1);
    env.messages.expectQuestion(S("Warning! All data related to Game \"4\" will be deleted! Do you want to continue?"),
                                true);
    QTest::mouseClick(window->btnGameDelete, Qt::LeftButton);
    EXPECT_EQ(gamesOfWeek(2), 0);
    EXPECT_EQ(env.messages.boxes().last().icon, BoxIcon::Warning);
    EXPECT_EQ(env.messages.boxes().last().defaultButton, BoxButton::No);
    EXPECT_EQ(window->grdGames->rowCount(), 0);
}

} // namespace
