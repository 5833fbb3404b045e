/*
 * Tests the team schedule window and its report against a Pro league of seven weeks. The league
 * has preseason weeks 1 and 7, an unplayed game, results with and without a favourite, a bye while
 * others play and a week with no games at all. The fixture builds the league with LeagueBuilder,
 * makes a pool in time zone "C" and opens the tables. Each test shows a TeamScheduleWindow and
 * picks a league or team by setting a combo box index and then calling its change handler. It then
 * reads the grid's cell texts and foreground colours. The print test builds a TeamScheduleReport
 * from the window's rows and checks its page texts and preview.
 */
#include "schedule/team_schedule_form.h"
#include "schedule/team_schedule_report.h"
#include "schedule_seed.h"

#include <QComboBox>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <gtest/gtest.h>

using namespace gv;
using namespace gv::test;

namespace {

// The colours the test expects in the grid: grey on a bye, green on the away opponent of row 2,
// red on a loss and blue on a win against the spread.
const QColor kGrey(128, 128, 128), kGreen(0, 128, 0), kRed(Qt::red), kBlue(Qt::blue);

class TeamSchedule : public ::testing::Test {
protected:
    void SetUp() override
    {
        LeagueBuilder &b = env.builder();
        b.scheduleType(S("NFL"), S("Pro")).scheduleType(S("NCAA"), S("College"));
        b.team(S("NFL"), S("CAP"), S("Capital"), S("Foxes"));
        b.team(S("NFL"), S("HAR"), S("Harbor"), S("Gulls"));
        // MET is inserted directly so that it carries a 10-5-1 record, shown as "(10-5 -1 )";
        // teams added through team() show "( 0-0 )".
        b.insert(S("Teams"), {{S("ScheduleType"), S("NFL")}, {S("TeamID"), S("MET")}, {S("City"), S("Metro")},
                              {S("Mascott"), S("Hawks")}, {S("Wins"), 10}, {S("Losses"), 5}, {S("Ties"), 1}});
        b.team(S("NFL"), S("RIV"), S("River"), S("Bears"));
        b.team(S("NCAA"), S("TECH"), S("Tech"), S("Engineers"));
        // The true flag marks weeks 1 and 7 as preseason, which the grid marks with "(Pre
        // Season)".
        b.week(S("NFL"), 1, S("Preseason 1"), true).week(S("NFL"), 2, S("Week 1")).week(S("NFL"), 3, S("Week 2"));
        b.week(S("NFL"), 4, S("Week 3")).week(S("NFL"), 5, S("Week 4")).week(S("NFL"), 6, S("Week 5"));
        b.week(S("NFL"), 7, S("Preseason Bye"), true);
        // Unplayed preseason game at home.
        b.game(S("NFL"), 1, 1, S("HAR"), S("MET"), at(8, 20, 19));
        // Home, favoured by 3, wins 24-21: won straight up, tied against the spread.
        b.game(S("NFL"), 2, 1, S("CAP"), S("RIV"), at(9, 13, 13));
        // After the time come the away score, the home score, the favourite and the spread: here
        // HAR 21 at MET 24, which MET's row shows as "Won 24 - 21".
        b.game(S("NFL"), 2, 2, S("HAR"), S("MET"), at(9, 13, 16, 25), 21, 24, S("MET"), 3);
        // Away, getting 7.5, loses 17-24: lost straight up, won against the spread.
        b.game(S("NFL"), 3, 1, S("MET"), S("RIV"), at(9, 20, 20, 20), 17, 24, S("RIV"), 7.5);
        // A bye while others play.
        b.game(S("NFL"), 4, 3, S("CAP"), S("HAR"), at(9, 27, 13));
        // This game on Sep 26 is the earliest of week 4, so MET's bye row for that week shows its
        // date.
        b.game(S("NFL"), 4, 1, S("RIV"), S("CAP"), at(9, 26, 20));
        // Week 5 has no games at all. Week 6: no favourite, away win 27-20.
        b.game(S("NFL"), 6, 1, S("MET"), S("CAP"), at(10, 11, 13), 27, 20);
        // The pool's time zone "C" sets the zone in which game times are shown.
        pool = b.pool(S("Friday"), S("NFL"), {{S("TimeZone"), S("C")}});
        env.openTables(pool, 3);
    }
    // A cell that was never filled reads as an empty string, so blank columns compare equal to "".
    static QStringList rowTexts(const QTableWidget *grid, int row)
    {
        QStringList texts;
        for (int c = 0; c < grid->columnCount(); ++c)
            texts << (grid->item(row, c) ? grid->item(row, c)->text() : QString());
        return texts;
    }
    // A cell with no foreground brush gives an invalid QColor, which is what the plain-cell checks
    // compare against.
    static QColor colorAt(const QTableWidget *grid, int row, int column)
    {
        const QBrush brush = grid->item(row, column)->foreground();
        return brush.style() == Qt::NoBrush ? QColor() : brush.color();
    }

    TestEnv env;
    int pool = 0;
};

TEST_F(TeamSchedule, ShowsEachWeekWithResultsStraightUpAndAgainstTheSpread)
{
    TeamScheduleWindow w(env.ctx);
    w.show();
    EXPECT_EQ(w.windowTitle(), S("Gridvale - Team Schedules"));
    EXPECT_EQ(w.cbLeague->currentText(), S("Pro"));
    // The Pro league lists its four teams in the team box; College's TECH is not among them.
    ASSERT_EQ(w.cbTeam->count(), 4);
    EXPECT_EQ(w.cbTeam->itemText(0), S("Capital Foxes ( 0-0 )"));
    EXPECT_EQ(w.cbTeam->itemText(2), S("Metro Hawks (10-5 -1 )"));
    EXPECT_EQ(w.teamIds().value(2), S("MET"));
    // The date column is 180 wide.
    EXPECT_EQ(w.sgSchedule->columnWidth(0), 180);
    // "Against Spread" is not cut: the column widens to its heading.
    EXPECT_GE(w.sgSchedule->columnWidth(3), 90);
    EXPECT_GE(w.sgSchedule->columnWidth(3), w.sgSchedule->horizontalHeader()->sectionSizeHint(3));

    w.cbTeam->setCurrentIndex(2);
    w.cbTeamChange(2);
    const QTableWidget *g = w.sgSchedule;
    // There is one row per week, seven in all, including week 5 with no games.
    ASSERT_EQ(g->rowCount(), 7);
    // Game times in the pool's zone (Central: one hour before Eastern).
    EXPECT_EQ(rowTexts(g, 0), QStringList({S("Thu, Aug 20 - 6:00 PM  (Pre Season)"), S("Harbor Gulls"), S(""), S("")}));
    EXPECT_EQ(rowTexts(g, 1),
              QStringList({S("Sun, Sep 13 - 3:25 PM "), S("Harbor Gulls"), S("Won 24 - 21"), S("Tied 24 - 21")}));
    EXPECT_EQ(rowTexts(g, 2), QStringList({S("Sun, Sep 20 - 7:20 PM "), S("at River Bears"), S("Lost 17 - 24"),
                                           S("Won 17 - 24")}));
    EXPECT_EQ(rowTexts(g, 3), QStringList({S("Sat, Sep 26"), S("Bye"), S(""), S("")})) << "first game of the week";
    // A week with no games at all shows a bye with an empty date.
    EXPECT_EQ(rowTexts(g, 4), QStringList({S(""), S("Bye"), S(""), S("")}));
    EXPECT_EQ(rowTexts(g, 5), QStringList({S("Sun, Oct 11 - 12:00 PM "), S("at Capital Foxes"), S("Won 27 - 20"),
                                           S("Won 27 - 20")}));
    // The preseason week 7 has no games, so only the preseason mark remains in the date cell.
    EXPECT_EQ(rowTexts(g, 6), QStringList({S(" (Pre Season)"), S("Bye"), S(""), S("")}));

    EXPECT_EQ(colorAt(g, 3, 1), kGrey);
    EXPECT_EQ(colorAt(g, 2, 1), kGreen);
    EXPECT_EQ(colorAt(g, 2, 2), kRed);
    EXPECT_EQ(colorAt(g, 2, 3), kBlue);
    // The home opponent in row 1 and the tied result against the spread both have no brush.
    EXPECT_EQ(colorAt(g, 1, 3), QColor()) << "a tie is drawn plainly";
    EXPECT_EQ(colorAt(g, 1, 1), QColor());

    // The other side of the week-2 game: Harbor lost, and against the spread tied too.
    w.cbTeam->setCurrentIndex(1);
    // HAR, the away side of the week-2 game, now fills the same grid.
    w.cbTeamChange(1);
    EXPECT_EQ(rowTexts(g, 1), QStringList({S("Sun, Sep 13 - 3:25 PM "), S("at Metro Hawks"), S("Lost 21 - 24"),
                                           S("Tied 21 - 24")}));
    EXPECT_EQ(rowTexts(g, 3).mid(1, 2), QStringList({S("Capital Foxes"), S("")})) << "at home, not played";
}

TEST_F(TeamSchedule, AnotherLeagueListsItsTeamsAndClosingRestoresTheWeek)
{
    {
        TeamScheduleWindow w(env.ctx);
        w.show();
        w.cbLeague->setCurrentIndex(0);
        // Choosing College also moves tblScheduleType to NCAA while the window is open.
        w.cbLeagueChange(0); // College: one team, no weeks
        ASSERT_EQ(w.cbTeam->count(), 1);
        EXPECT_EQ(w.cbTeam->currentText(), S("Tech Engineers ( 0-0 )"));
        // Even with no weeks the grid keeps one row.
        EXPECT_EQ(w.sgSchedule->rowCount(), 1);
        EXPECT_EQ(env.dm.tblScheduleType.text(S("ScheduleType")), S("NCAA"));
        QTest::mouseClick(w.btnClose, Qt::LeftButton);
    }
    // The window lives in the inner scope, so these checks run after it was closed and destroyed:
    // the Weeks cursor is back on NFL with no range, and the current week is 3 again.
    EXPECT_FALSE(env.dm.tblWeeks.hasRange());
    EXPECT_EQ(env.dm.tblWeeks.text(S("ScheduleType")), S("NFL"));
    EXPECT_EQ(env.dm.currentWeek(), 3);
}

TEST_F(TeamSchedule, PrintsTheGridUnderTheLeagueAndTheTeam)
{
    TeamScheduleWindow w(env.ctx);
    w.show();
    w.cbTeam->setCurrentIndex(2);
    w.cbTeamChange(2);
    // The league label is passed with surrounding spaces, yet the page is expected to hold "Pro"
    // on its own.
    TeamScheduleReport report(w.rows(), S(" Pro "), w.cbTeam->currentText());
    EXPECT_EQ(report.title(), S("Gridvale - Team Schedule Report"));
    EXPECT_EQ(report.orientation(), QPageLayout::Portrait);
    const ReportPages pages = report.generate();
    ASSERT_EQ(pages.count(), 1);
    const QStringList texts = pages.pageTexts(0);
    const int league = int(texts.indexOf(S("Pro")));
    ASSERT_GE(league, 0);
    // The league and the team heading are followed directly by the four column headings.
    EXPECT_EQ(texts.mid(league, 6), QStringList({S("Pro"), S("Metro Hawks (10-5 -1 )"), S("Date"), S("Opponent"),
                                                 S("Result"), S("Against Spread")}));
    const int lost = int(texts.indexOf(S("Lost 17 - 24")));
    ASSERT_GE(lost, 2);
    // A grid row prints as four consecutive texts, so the date and opponent sit two texts before
    // the result.
    EXPECT_EQ(texts.mid(lost - 2, 4), QStringList({S("Sun, Sep 20 - 7:20 PM "), S("at River Bears"),
                                                   S("Lost 17 - 24"), S("Won 17 - 24")}));
    // MET has three byes: weeks 4, 5 and 7.
    EXPECT_EQ(texts.count(S("Bye")), 3);

    // Print opens a modal preview; accepting it closes the preview and ends the click.
    env.runner.expect([](QDialog &preview) {
        EXPECT_TRUE(preview.windowTitle().startsWith(S("Gridvale - Team Schedule Report"))) << preview.windowTitle().toStdString();
        preview.accept();
    });
    QTest::mouseClick(w.btnPrint, Qt::LeftButton);
}

} // namespace
