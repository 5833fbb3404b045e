/*
 * Tests the game editor in two parts. The first part covers the free functions that parse and
 * format the dates and times a user types. The second part is a GameEditor fixture that opens the
 * schedule maintenance window on week 1 of the seeded league and drives GameWindow. Each editor
 * test queues its dialog script with env.runner.expect before clicking the window's button,
 * because the script acts on the dialog that the click opens. After the dialog closes, the test
 * reads the stored Schedule rows back through storedGame and compares them as
 * "Week|Game|Away|Home|DateTime" texts.
 */
#include "schedule/game_form.h"
#include "schedule/game_time_controls.h"
#include "schedule/game_time_entry.h"
#include "schedule/schedule_maint_form.h"
#include "schedule_seed.h"
#include "ui/db_controls.h"

#include <QComboBox>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace gv;
using namespace gv::test;

namespace {

// The second argument, 2031, supplies the year when none is typed, as in "9/14". Two-digit years
// 90 to 99 read as 19xx, and 00 to 89 read as 20xx, so "12/31/89" gives 2089 and "1/2/90" gives
// 1990. Slashes, dashes and dots all separate, and surrounding spaces are ignored. A missing day,
// an impossible date such as 2/30, a three-digit year or a month name gives a null QDate.
TEST(GameTimeEntry, DatesNeedMonthAndDayAndReadTwoDigitYearsFrom1990)
{
    const struct {
        const char *text;
        QDate expected;
    } cases[] = {
        {"9/14/2026", QDate(2026, 9, 14)}, {"9/14/26", QDate(2026, 9, 14)}, {"12/31/89", QDate(2089, 12, 31)},
        {"1/2/90", QDate(1990, 1, 2)},     {"1/2/99", QDate(1999, 1, 2)},   {"01-02-00", QDate(2000, 1, 2)},
        {"9/14", QDate(2031, 9, 14)},      {" 9.14.1989 ", QDate(1989, 9, 14)},
        {"9", QDate()},                    {"2/30/2026", QDate()},          {"9/14/126", QDate()},
        {"Sep 14", QDate()},               {"", QDate()},
    };
    // The input text is streamed into each expectation so that a failing case names what was
    // typed.
    for (const auto &c : cases)
        EXPECT_EQ(ParseGameDate(S(c.text), 2031), c.expected) << c.text;
    // Formatting drops leading zeros and always writes the four-digit year.
    EXPECT_EQ(GameDateText(QDate(2026, 9, 4)), S("9/4/2026"));
}

// An hour without a suffix is read as afternoon: "1:05" gives 13:05 and "8" gives 20:00. "12:00"
// stays noon, and hours of 13 and up are taken as 24-hour times. A lone "a" counts as AM, and
// seconds are dropped, so "4:25:30" gives 16:25. A PM hour above 12, minute 60 or a word gives a
// null QTime.
TEST(GameTimeEntry, ATimeWithoutAmOrPmIsAfternoon)
{
    const struct {
        const char *text;
        QTime expected;
    } cases[] = {
        {"1:05", QTime(13, 5)},     {"1:05 PM", QTime(13, 5)}, {"1:05 AM", QTime(1, 5)},  {"11:30am", QTime(11, 30)},
        {"11:30 a", QTime(11, 30)}, {"12:00", QTime(12, 0)},   {"12:15 AM", QTime(0, 15)}, {"8", QTime(20, 0)},
        {"20:15", QTime(20, 15)},   {"4:25:30", QTime(16, 25)}, {"13:00 PM", QTime()},    {"7:60", QTime()},
        {"noon", QTime()},          {"", QTime()},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ParseGameTime(S(c.text)), c.expected) << c.text;
    // Output is always 12-hour with a suffix, and hour 0 is written as 12, as in "12:30 AM".
    EXPECT_EQ(GameTimeEntryText(QTime(13, 5)), S("1:05 PM"));
    EXPECT_EQ(GameTimeEntryText(QTime(0, 30)), S("12:30 AM"));
}

// Week 1 of the seeded pool holds game 1, HAR at MET at 1:00 PM, and game 2, RIV at CAP at 4:25
// PM, both on 9/13/2026.
class GameEditor : public ::testing::Test {
protected:
    void SetUp() override
    {
        env.openTables(seedLeague(env), 1);
        window = std::make_unique<ScheduleMaintWindow>(env.ctx);
        window->show();
    }
    // selectAll makes the keystrokes replace the whole text. Return commits the entry, and the
    // later checks show the text already reformatted at that point.
    static void type(QLineEdit *edit, const QString &text)
    {
        edit->selectAll();
        QTest::keyClicks(edit, text);
        QTest::keyClick(edit, Qt::Key_Return);
    }
    // Takes the row at position game - 1 of the Schedule table, so it relies on the rows coming in
    // game order. QStringList::value returns an empty string when there is no such row.
    QString storedGame(int game)
    {
        return tableRows(env.dm.db, S("Schedule"), {S("Week"), S("Game"), S("AwayTeam"), S("HomeTeam"),
                                                    S("DateTime")})
            .value(game - 1);
    }

    TestEnv env;
    std::unique_ptr<ScheduleMaintWindow> window;
};

// The team combos are sorted by name, and teamIds holds the matching IDs in the same order.
// Picking a team writes its ID to the open Schedule row at once and enables Cancel. Next stores
// game 1 as MET at HAR. Cancel then undoes the home-team change on game 2, so that row is stored
// unchanged.
TEST_F(GameEditor, TeamListsCarryTheIdentifiersAndSelectTheGamesTeams)
{
    env.runner.expect([this](QDialog &d) {
        auto &editor = dynamic_cast<GameWindow &>(d);
        ASSERT_EQ(editor.cbAwayTeam->count(), 4);
        EXPECT_EQ(editor.cbAwayTeam->itemText(0), S("Capital Foxes"));
        EXPECT_EQ(editor.teamIds(), QStringList({S("CAP"), S("HAR"), S("MET"), S("RIV")}));
        EXPECT_EQ(editor.cbAwayTeam->currentText(), S("Harbor Gulls"));
        EXPECT_EQ(editor.cbHomeTeam->currentText(), S("Metro Hawks"));

        // The change handler is called directly after setting the index, so it is the handler that
        // writes the team ID into the cursor.
        editor.cbAwayTeam->setCurrentIndex(2);
        editor.cbAwayTeamChange(2);
        EXPECT_TRUE(editor.btnCancel->isEnabled());
        EXPECT_EQ(env.dm.tblSchedule.text(S("AwayTeam")), S("MET"));
        editor.cbHomeTeam->setCurrentIndex(1);
        editor.cbHomeTeamChange(1);
        QTest::mouseClick(editor.btnNext, Qt::LeftButton); // stores and shows game 2
        EXPECT_EQ(editor.cbAwayTeam->currentText(), S("River Bears"));
        EXPECT_EQ(editor.cbHomeTeam->currentText(), S("Capital Foxes"));
        editor.cbHomeTeam->setCurrentIndex(2);
        editor.cbHomeTeamChange(2);
        QTest::mouseClick(editor.btnCancel, Qt::LeftButton);
        EXPECT_EQ(env.dm.tblSchedule.text(S("HomeTeam")), S("CAP"));
        QTest::mouseClick(editor.btnClose, Qt::LeftButton);
    });
    QTest::mouseClick(window->btnGameEdit, Qt::LeftButton);
    EXPECT_EQ(storedGame(1), S("1|1|MET|HAR|2026-09-13 13:00:00"));
    EXPECT_EQ(storedGame(2), S("1|2|RIV|CAP|2026-09-13 16:25:00"));
}

// With SUN and WIN added, the combos read CAP, HAR, MET, RIV, SUN, WIN at indexes 0 to 5, so index
// 4 is SUN and index 5 is WIN.
TEST_F(GameEditor, ANewGameShowsNoTeamUntilOneIsChosenAndNeedsTwoFreeTeams)
{
    env.builder().team(S("NFL"), S("SUN"), S("Sun"), S("Rays")).team(S("NFL"), S("WIN"), S("Wind"), S("Gusts"));
    env.runner.expect([this](QDialog &d) {
        auto &editor = dynamic_cast<GameWindow &>(d);
        // The new game takes the next number and copies the date and time of game 2, the last game
        // of the week.
        QTest::mouseClick(editor.btnNew, Qt::LeftButton); // game 3, stored at once without teams
        EXPECT_EQ(env.dm.tblSchedule.integer(S("Game")), 3);
        EXPECT_EQ(editor.cbAwayTeam->currentIndex(), -1) << "no team is shown that the game does not have";
        EXPECT_EQ(editor.cbHomeTeam->currentIndex(), -1);
        EXPECT_TRUE(editor.cbAwayTeam->currentText().isEmpty());

        // Leaving a game without its teams is refused.
        env.messages.expect(BoxKind::Error, S("Error: Away Team and Home Team are required!"));
        QTest::mouseClick(editor.btnClose, Qt::LeftButton);
        EXPECT_TRUE(editor.isVisible());

        // The cases cover the same team on both sides (4, 4), a home team already in game 2 (RIV),
        // and an away team already in game 1 (HAR).
        const struct {
            int away, home;
            const char *refusal;
        } cases[] = {
            {4, 4, "Error: Away Team and Home Team must be two different teams!"},
            {4, 3, "Error: Team \"RIV\" already plays in game 2 of this week!"},
            {1, 5, "Error: Team \"HAR\" already plays in game 1 of this week!"},
        };
        for (const auto &c : cases) {
            editor.cbAwayTeam->setCurrentIndex(c.away);
            editor.cbAwayTeamChange(c.away);
            editor.cbHomeTeam->setCurrentIndex(c.home);
            editor.cbHomeTeamChange(c.home);
            env.messages.expect(BoxKind::Error, S(c.refusal));
            QTest::mouseClick(editor.btnClose, Qt::LeftButton);
            // A refused close leaves the row in edit mode. The stored row still has empty team
            // fields because nothing was posted.
            EXPECT_TRUE(env.dm.tblSchedule.isEditing()) << c.refusal;
            EXPECT_EQ(storedGame(3), S("1|3|||2026-09-13 16:25:00")) << c.refusal;
        }
        // Home is set before away here, which shows that the two choices may come in either order.
        editor.cbHomeTeam->setCurrentIndex(5);
        editor.cbHomeTeamChange(5);
        editor.cbAwayTeam->setCurrentIndex(4);
        editor.cbAwayTeamChange(4);
        QTest::mouseClick(editor.btnClose, Qt::LeftButton);
    });
    QTest::mouseClick(window->btnGameEdit, Qt::LeftButton);
    EXPECT_EQ(storedGame(3), S("1|3|SUN|WIN|2026-09-13 16:25:00"));
    EXPECT_TRUE(env.messages.allUsed());
}

// A game created with New and then left by reject is removed, so only the two seeded games remain.
TEST_F(GameEditor, ANewGameLeftWithoutTeamsIsNotKept)
{
    env.runner.expect([](QDialog &d) {
        auto &editor = dynamic_cast<GameWindow &>(d);
        QTest::mouseClick(editor.btnNew, Qt::LeftButton);
        editor.reject();
    });
    QTest::mouseClick(window->btnGameEdit, Qt::LeftButton);
    EXPECT_EQ(tableRows(env.dm.db, S("Schedule"), {S("Game"), S("AwayTeam"), S("HomeTeam")}),
              (QStringList{S("1|HAR|MET"), S("2|RIV|CAP")}));
}

// Typing "9/20/95" becomes 1995, and "4:05" becomes 4:05 PM. Each spinner click moves the time by
// five minutes: up gives 4:10, then two clicks down give 4:00. Game 1 is stored with the 1995 date
// and 16:00, and Next moves on to game 2.
TEST_F(GameEditor, DateAndTimeEditsCalendarAndSpinnerSetTheKickOff)
{
    env.runner.expect([](QDialog &d) {
        auto &editor = dynamic_cast<GameWindow &>(d);
        EXPECT_EQ(editor.edtDate->text(), S("9/13/2026"));
        EXPECT_EQ(editor.edtTime->text(), S("1:00 PM"));
        EXPECT_EQ(editor.clkTime->time(), QTime(13, 0));

        type(editor.edtDate, S("9/20/95"));
        EXPECT_EQ(editor.edtDate->text(), S("9/20/1995"));
        type(editor.edtTime, S("4:05"));
        EXPECT_EQ(editor.edtTime->text(), S("4:05 PM"));
        EXPECT_EQ(editor.clkTime->time(), QTime(16, 5));
        QTest::mouseClick(editor.spnTime->btnUp, Qt::LeftButton);
        EXPECT_EQ(editor.edtTime->text(), S("4:10 PM"));
        QTest::mouseClick(editor.spnTime->btnDown, Qt::LeftButton);
        QTest::mouseClick(editor.spnTime->btnDown, Qt::LeftButton);
        EXPECT_EQ(editor.edtTime->text(), S("4:00 PM"));
        type(editor.edtDate, S("not a date"));
        EXPECT_EQ(editor.edtDate->text(), S("9/20/1995")) << "refused text goes back to the date";
        QTest::mouseClick(editor.btnNext, Qt::LeftButton);

        // Game 2: a date chosen in the calendar keeps the time.
        Q_EMIT editor.calDate->clicked(QDate(2026, 10, 4));
        EXPECT_EQ(editor.edtDate->text(), S("10/4/2026"));
        type(editor.edtTime, S("8:20 AM"));
        QTest::mouseClick(editor.btnClose, Qt::LeftButton);
    });
    QTest::mouseClick(window->btnGameEdit, Qt::LeftButton);
    EXPECT_EQ(storedGame(1), S("1|1|HAR|MET|1995-09-20 16:00:00"));
    EXPECT_EQ(storedGame(2), S("1|2|RIV|CAP|2026-10-04 08:20:00"));
    // The games grid shows the stored time in the same 12-hour form as the editor.
    EXPECT_EQ(window->grdGames->item(1, 1)->text(), S("10/4/2026 8:20 AM"));
}

// Week 2 has no games, so the first new game has no date. The time typed before the date is kept
// and adjusted: 7:30 becomes 19:30, and the spinner takes it to 19:35. Both are joined once the
// date arrives.
TEST_F(GameEditor, ATimeTypedBeforeTheDateWaitsForIt)
{
    // findKey makes week 2 current, so btnGameNew adds the game to that week.
    env.dm.tblWeeks.findKey({S("NFL"), 2});
    env.runner.expect([](QDialog &d) {
        auto &editor = dynamic_cast<GameWindow &>(d);
        EXPECT_TRUE(editor.edtDate->text().isEmpty());
        type(editor.edtTime, S("7:30"));
        QTest::mouseClick(editor.spnTime->btnUp, Qt::LeftButton);
        EXPECT_EQ(editor.edtTime->text(), S("7:35 PM"));
        type(editor.edtDate, S("11/26/26"));
        // The handlers are called without moving the combos. This sets CAP and HAR, which is
        // enough for the close to be accepted.
        editor.cbAwayTeamChange(0);
        editor.cbHomeTeamChange(1);
        QTest::mouseClick(editor.btnClose, Qt::LeftButton);
    });
    QTest::mouseClick(window->btnGameNew, Qt::LeftButton);
    EXPECT_EQ(tableRows(env.dm.db, S("Schedule"), {S("Week"), S("Game"), S("DateTime")}).last(),
              S("2|1|2026-11-26 19:35:00"));
}

} // namespace
