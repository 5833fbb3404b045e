/*
 * Tests of the team standings window over the fixture league. Each test calls open(), which builds
 * the league for a given week, makes a StandingsWindow over the shared context, shows it and lets
 * pending events run. The tests then find the window's children by object name and check several
 * things: the division grid and its heading rows, switching to another league and restoring the
 * pool's league on OK, the one-page printed report captured from the preview dialog, and a league
 * whose teams were deleted.
 */
#include "standings_fixture.h"

#include "data/data_module.h"
#include "reports/print_preview_form.h"
#include "standings/standings_form.h"

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <gtest/gtest.h>

using namespace gv;
using namespace gv::test;

namespace {

// Turns UTF-8 literals into QString, so expected values compare as QString and GoogleTest prints
// them through PrintTo.
QString S(const char *s)
{
    return QString::fromUtf8(s);
}

struct StandingsForm : ::testing::Test {
    // The league is created before the window, so the window reads the fixture data and the chosen
    // week when it is made and shown. Anything a test adds through env.builder() before calling
    // open() is already in place by then.
    std::unique_ptr<StandingsWindow> open(int week = 2)
    {
        league = std::make_unique<StandingsLeague>(env, week);
        auto form = std::make_unique<StandingsWindow>(env.ctx);
        form->show();
        // Runs pending events once after show(), so any work the window queues for its first
        // showing is done before the checks read it.
        QApplication::processEvents();
        return form;
    }

    // Members are destroyed in reverse order, so league, which holds a reference to env, goes
    // before env.
    TestEnv env;
    std::unique_ptr<StandingsLeague> league;
};

TEST_F(StandingsForm, ListsThePoolsLeagueByDivision)
{
    // Only conference AC and its divisions get names. NC and XC have none, so their headings below
    // fall back to the IDs, as in "NC - E".
    LeagueBuilder &b = env.builder();
    b.conference(S("NFL"), S("AC"), S("American"));
    b.division(S("NFL"), S("AC"), S("E"), S("East"));
    b.division(S("NFL"), S("AC"), S("W"), S("West"));
    auto form = open();
    EXPECT_EQ(form->objectName(), S("frmStandings"));
    EXPECT_EQ(form->windowTitle(), S("Gridvale - Team Standings"));
    auto *cbLeague = form->findChild<QComboBox *>(S("cbLeague"));
    EXPECT_EQ(cbLeague->currentText(), S("Pro Football"));
    // Two leagues: "Pro Football" and "College".
    EXPECT_EQ(cbLeague->count(), 2);
    auto *grid = form->findChild<QTableWidget *>(S("StringGrid2"));
    QStringList headings;
    for (int c = 0; c < grid->columnCount(); ++c)
        headings << grid->horizontalHeaderItem(c)->text();
    EXPECT_EQ(headings, (QStringList{S("Team"), S("Wins"), S("Losses"), S("Ties"), S("Pct."), S("PF"), S("PA")}));
    // Each conference and division is headed by its names (the IDs where the
    // league has no names for them).
    EXPECT_EQ(gridTexts(grid), (QStringList{
                                   S("American - East||||||"),
                                   S("Metro Hawks|10|6|0|0.625|400|300"),
                                   S("Bay Owls|10|6|1|0.588|390|310"),
                                   S("American - West||||||"),
                                   S("Lake Elks|8|8|0|0.500|350|300"),
                                   S("Port Rams|8|8|0|0.500|340|280"),
                                   S("NC - E||||||"),
                                   S("River Otters|12|4|0|0.750|420|250"),
                                   S("Hill Goats|0|0|0|0.000|0|0"),
                                   S("NC - W||||||"),
                                   S("Dale Foxes|9|7|0|0.563|360|330"),
                                   S("Glen Bears|7|9|0|0.438|330|360"),
                                   S("XC - N||||||"),
                                   // Equal entries keep the TeamID order: T10 before T9.
                                   S("Elm Moose|0|0|0|0.000|0|0"),
                                   S("Ash Lynx|0|0|0|0.000|0|0"),
                               }));
    // Each division lists two teams, so a heading sits on every third row: 0, 3, 6, 9 and 12.
    for (int r : {0, 3, 6, 9, 12}) {
        EXPECT_EQ(grid->columnSpan(r, 0), 7) << "a heading spans the row";
        EXPECT_TRUE(grid->item(r, 0)->font().bold());
    }
    // displayRows, which feeds the exports, holds an empty seven-cell row at index 3, where the
    // grid has the next heading.
    EXPECT_EQ(form->displayRows().value(3), QStringList(7, QString())) << "the exports keep their empty rows";
}

TEST_F(StandingsForm, AnotherLeagueForTheWhileThenThePoolsWeekBack)
{
    auto form = open(2);
    auto *cbLeague = form->findChild<QComboBox *>(S("cbLeague"));
    cbLeague->setCurrentIndex(cbLeague->findText(S("College")));
    // setCurrentIndex() alone does not emit activated(), which Qt sends only for user choices, so
    // the test emits it to act like a user pick.
    emit cbLeague->activated(cbLeague->currentIndex());
    // While College is shown, the data module's schedule-type table is moved to NCAA.
    EXPECT_EQ(env.dm.tblScheduleType.text(S("ScheduleType")), S("NCAA"));
    EXPECT_EQ(gridTexts(form->findChild<QTableWidget *>(S("StringGrid2"))),
              (QStringList{S("State Ducks|0|0|0|0.000|0|0"), S("Tech Bees|0|0|0|0.000|0|0")}));
    EXPECT_EQ(env.dm.tblWeeks.text(S("ScheduleType")), S("NCAA")) << "the weeks follow the league";

    // Closing with OK puts both tables back on NFL and keeps the pool's week 2.
    form->findChild<QPushButton *>(S("btnOk"))->click();
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(env.dm.tblScheduleType.text(S("ScheduleType")), S("NFL"));
    EXPECT_EQ(env.dm.tblWeeks.text(S("ScheduleType")), S("NFL"));
    EXPECT_EQ(env.dm.currentWeek(), 2);
}

TEST_F(StandingsForm, PrintsTheList)
{
    auto form = open();
    ReportPages pages;
    QString caption;
    // The runner takes the modal preview dialog that the print button opens. It copies the pages
    // and caption, then accepts the dialog so that click() returns.
    env.runner.expect([&](QDialog &d) {
        pages = previewPages(d);
        caption = d.windowTitle();
        d.accept();
    });
    form->findChild<QPushButton *>(S("BitBtn1"))->click();
    ASSERT_EQ(pages.count(), 1);
    EXPECT_EQ(caption, S("Gridvale - Standings Report - 1 page"));
    const QStringList texts = pages.pageTexts(0);
    EXPECT_EQ(texts.mid(0, 9), (QStringList{S("Gridvale"), S("Pro Football Standings"), S("Team"), S("W"), S("L"),
                                            S("T"), S("Pct."), S("PF"), S("PA")}));
    EXPECT_TRUE(texts.contains(S("River Otters")));
    // Lake Elks and Port Rams are the two teams at 8-8-0.
    EXPECT_EQ(texts.count(S("0.500")), 2);
    // A separator prints as an empty band: the next division starts two bands down.
    auto top = [&](const char *text) {
        // top() returns the top of the first text command on page 0 with exactly that text, or -1
        // when there is none.
        for (const DrawCommand &c : pages.pages[0].commands) {
            if (c.type == DrawCommand::Type::Text && c.text == S(text))
                return c.rect.top();
        }
        return -1.0;
    };
    const double band = top("Bay Owls") - top("Metro Hawks");
    // If both names were missing, both tops would be -1 and the band 0, so this check stops a
    // vacuous pass of the equalities below.
    EXPECT_GT(band, 0);
    EXPECT_DOUBLE_EQ(top("Lake Elks") - top("Bay Owls"), 2 * band);
    EXPECT_DOUBLE_EQ(top("Port Rams") - top("Lake Elks"), band);
}

TEST_F(StandingsForm, LeagueWithoutTeamsPrintsNoBands)
{
    auto form = open();
    // The rows are removed straight from the database, so BuildStandings() must be called again
    // for the window to see it.
    env.dm.db.exec(S("DELETE FROM \"Teams\" WHERE \"ScheduleType\" = 'NFL'"));
    form->BuildStandings();
    EXPECT_EQ(form->displayRows().size(), 1);
    const ReportPages pages = form->createReport()->generate();
    EXPECT_FALSE(pages.pageTexts(0).contains(S("Metro Hawks")));
    // Ten texts: two title lines, seven column headings and the footer, with no team bands.
    EXPECT_EQ(pages.pageTexts(0).size(), 2 + 7 + 1) << "titles, headings and the footer";
}

} // namespace
