/*
 * Tests of the player ranking window over the fixture league. They cover the weekly ranking with
 * its coloured top three and legend, the "Needs" column while a week's last game is open, and the
 * overall view that env.globals keeps for later windows. They also cover the spreads warning, a
 * bad tie-breaker value reported as an error, the print preview, the text, HTML and PDF exports
 * checked against a golden file, the e-mail dialog and a pool with no active players. Dialogs and
 * file choices go through env.runner and env.messages, which must be told what to expect before
 * the button that opens them is clicked.
 */
#include "standings_fixture.h"

#include "data/data_module.h"
#include "data/program_state.h"
#include "reports/print_preview_form.h"
#include "standings/statistics_form.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTextDocumentFragment>
#include <QTest>
#include <gtest/gtest.h>

using namespace gv;
using namespace gv::test;

namespace {

// UTF-8 literal to QString, for comparisons and object names.
QString S(const char *s)
{
    return QString::fromUtf8(s);
}

// Finds a child by object name. A missing child records a non-fatal failure naming it, so the
// report says which widget was absent.
template<class W> W *child(QWidget &w, const char *name)
{
    W *c = w.findChild<W *>(S(name));
    EXPECT_TRUE(c) << name;
    return c;
}

// Reads every horizontal header text. Each column must have a header item.
QStringList headings(QTableWidget *grid)
{
    QStringList out;
    for (int c = 0; c < grid->columnCount(); ++c)
        out << grid->horizontalHeaderItem(c)->text();
    return out;
}

// setCurrentIndex() does not emit activated(), so it is emitted by hand, as a user choice would.
// Index 1 is week 2 in the fixture.
void chooseWeek(QWidget &form, int index)
{
    auto *cb = child<QComboBox>(form, "cbWeek");
    cb->setCurrentIndex(index);
    emit cb->activated(index);
}

struct StatisticsForm : ::testing::Test {
    std::unique_ptr<StatisticsWindow> open(int week = 1)
    {
        league = std::make_unique<StandingsLeague>(env, week);
        auto form = std::make_unique<StatisticsWindow>(env.ctx);
        form->show();
        QApplication::processEvents();
        return form;
    }

    TestEnv env;
    std::unique_ptr<StandingsLeague> league;
};

TEST_F(StatisticsForm, WeeklyRankingWithColouredLeaders)
{
    auto form = open(1);
    EXPECT_EQ(form->objectName(), S("frmStatistics"));
    EXPECT_EQ(form->windowTitle(), S("Gridvale - [Friday Picks (NFL), Week 1] - Player Ranking"));
    auto *grid = child<QTableWidget>(*form, "MyGrid");
    EXPECT_EQ(headings(grid), (QStringList{S("Player"), S("Rank"), S("Record"), S("Points"), S("Percentage"),
                                           S("# Picked")}));
    // Ace 3-0-1 (+2), Cy 2-1-1 (exact), Bo 1-2-1 (-3), Dee without picks.
    EXPECT_EQ(gridTexts(grid), (QStringList{S("Ace|1|3-0-1|2|0.75|4"), S("Cy|2|2-1-1|0|0.50|4"),
                                            S("Bo|3|1-2-1|-3|0.25|4"), S("Dee|4|0-0-0|0|0.00|0")}));
    // One cell from each of the first three rows is sampled: blue for row 0, red for row 1, dark
    // green for row 2. The fourth row gets none of these.
    EXPECT_EQ(grid->item(0, 0)->foreground().color(), QColor(Qt::blue));
    EXPECT_EQ(grid->item(1, 2)->foreground().color(), QColor(Qt::red));
    EXPECT_EQ(grid->item(2, 5)->foreground().color(), QColor(Qt::darkGreen));
    EXPECT_NE(grid->item(3, 0)->foreground().color(), QColor(Qt::darkGreen));
    // Below the grid, each colour named in that colour.
    auto *legend = child<QLabel>(*form, "lblRankColours");
    EXPECT_TRUE(legend->isVisible());
    for (const QColor &c : {QColor(Qt::blue), QColor(Qt::red), QColor(Qt::darkGreen)})
        EXPECT_TRUE(legend->text().contains(S("color:") + c.name())) << c.name().toStdString();
    EXPECT_EQ(QTextDocumentFragment::fromHtml(legend->text()).toPlainText(),
              S("The first three rows of the ranking are shown in blue, red and green."));
    EXPECT_FALSE(child<QLabel>(*form, "lblPointSpreadsWarning1")->isVisible()) << "the pool uses spreads";
    EXPECT_EQ(child<QPushButton>(*form, "BitBtn1")->text(), S("Overall"));
    EXPECT_TRUE(child<QComboBox>(*form, "cbWeek")->isVisible());
    EXPECT_FALSE(child<QCheckBox>(*form, "cbIncludePreseason")->isVisible());
    // Week 1 has no unplayed games, so the flag for an open week stays off.
    EXPECT_FALSE(env.globals.StillAlive);
}

TEST_F(StatisticsForm, OneGameLeftShowsWhatEachContenderNeeds)
{
    auto form = open(1);
    // Week 2 still has its tie-breaker game unplayed, so StillAlive turns on and a seventh column,
    // "Needs", appears.
    chooseWeek(*form, 1);
    EXPECT_EQ(env.dm.currentWeek(), 2);
    EXPECT_TRUE(env.globals.StillAlive);
    auto *grid = child<QTableWidget>(*form, "MyGrid");
    EXPECT_EQ(headings(grid).value(6), S("Needs"));
    // Dee leads at 3-0-0. The three at 2-1-0 are listed with what they need from the open game and
    // the combined score.
    EXPECT_EQ(gridTexts(grid), (QStringList{S("Dee|1|3-0-0|50|1.00|4|T8 (50 - Any#) or (50 - Any#)"),
                                            S("Cy|2|2-1-0|20|0.67|4|T7 and (0 - 29)"),
                                            S("Ace|3|2-1-0|30|0.67|4|T7 and (30 - 49)"),
                                            S("Bo|4|2-1-0|44|0.67|4|...")}));
    EXPECT_NE(grid->item(0, 0)->foreground().color(), QColor(Qt::blue)) << "no colours while the week is open";
    EXPECT_FALSE(child<QLabel>(*form, "lblRankColours")->isVisible()) << "nor their legend";
}

// The overall view adds up all weeks. Ace is 3-0-1 in week 1 plus 2-1-0 from week 2's played
// games, giving 5-1-1. The percentage is 5/7 = 0.71. "# Picked" is 4 + 4 + 17 = 25 and counts the
// unplayed week 3 picks. Points are 2 + 30 = 32.
TEST_F(StatisticsForm, OverallViewIsKeptForTheRun)
{
    auto form = open(1);
    child<QPushButton>(*form, "BitBtn1")->click();
    // The choice is stored in env.globals, not in the window, so it outlives the window.
    EXPECT_TRUE(env.globals.ShowOverallStats);
    EXPECT_EQ(form->windowTitle(), S("Gridvale - [Friday Picks (NFL)] - Overall Player Ranking"));
    EXPECT_EQ(child<QPushButton>(*form, "BitBtn1")->text(), S("Weekly"));
    EXPECT_FALSE(child<QComboBox>(*form, "cbWeek")->isVisible());
    EXPECT_TRUE(child<QCheckBox>(*form, "cbIncludePreseason")->isVisible());
    auto *grid = child<QTableWidget>(*form, "MyGrid");
    // Week 1 and the played games of week 2; week 3 is unplayed.
    EXPECT_EQ(gridTexts(grid).value(0), S("Ace|1|5-1-1|32|0.71|25"));
    EXPECT_FALSE(env.globals.StillAlive);
    // The first window is destroyed before the second is made, so only the stored flag can carry
    // the view over.
    form.reset();

    StatisticsWindow again(env.ctx);
    again.show();
    QApplication::processEvents();
    EXPECT_EQ(child<QPushButton>(again, "BitBtn1")->text(), S("Weekly")) << "the next opening starts overall";
}

TEST_F(StatisticsForm, WithoutSpreadsTheWarningShows)
{
    // The pool is changed between creating the league and making the window, so the window reads
    // UseSpreads as false when it first shows.
    league = std::make_unique<StandingsLeague>(env, 1);
    // The pool table takes a change as edit(), then setField(), then post().
    env.dm.tblPool.edit();
    env.dm.tblPool.setField(S("UseSpreads"), false);
    env.dm.tblPool.post();
    StatisticsWindow form(env.ctx);
    form.show();
    EXPECT_TRUE(child<QLabel>(form, "lblPointSpreadsWarning1")->isVisible());
    EXPECT_EQ(child<QLabel>(form, "lblPointSpreadsWarning2")->text(), S("use of point spreads to determine winner"));
}

TEST_F(StatisticsForm, BadTieBreakerPickStopsWithTheError)
{
    league = std::make_unique<StandingsLeague>(env, 1);
    // Bo's row for game 99, the one the test name calls the tie-breaker pick, gets a non-numeric
    // value.
    env.dm.db.exec(S("UPDATE \"Picks\" SET \"PickTeam\" = 'abc' WHERE \"Game\" = 99 AND \"Player_ID\" = ?"),
                   {league->bo});
    // The error box is expected before the window is made because the error arises while the
    // window loads. allUsed() then confirms it was shown.
    env.messages.expect(BoxKind::Error, S("'abc' is not a valid integer value"));
    StatisticsWindow form(env.ctx);
    form.show();
    QApplication::processEvents();
    EXPECT_TRUE(env.messages.allUsed());
    // After the error the grid keeps a single row of six empty cells.
    EXPECT_EQ(gridTexts(child<QTableWidget>(form, "MyGrid")), QStringList{S("|||||")});
}

TEST_F(StatisticsForm, PrintPreviewsTheRanking)
{
    auto form = open(1);
    ReportPages pages;
    QString caption;
    env.runner.expect([&](QDialog &d) {
        pages = previewPages(d);
        caption = d.windowTitle();
        d.accept();
    });
    child<QPushButton>(*form, "btnPrint")->click();
    ASSERT_EQ(pages.count(), 1);
    EXPECT_EQ(caption, S("Gridvale - Player Statistics Report - 1 page"));
    const QStringList texts = pages.pageTexts(0);
    for (const char *t : {"Friday Picks (NFL)", "Week 1 - Weekly Ranking Report", "Rank", "Player", "Points",
                          "Games Picked", "Ace", "3-0-1", "Dee"})
        EXPECT_TRUE(texts.contains(S(t))) << t;
    // With the week complete there is no "Needs" column, so none is printed.
    EXPECT_FALSE(texts.contains(S("Needs")));
    const QString dump = pages.dump();
    // The dump shows that the screen colours carry over to print: Ace blue, Cy red, Bo green.
    EXPECT_TRUE(dump.contains(S("\"Ace\" #0000ff"))) << dump.toStdString();
    EXPECT_TRUE(dump.contains(S("\"Cy\" #ff0000")));
    EXPECT_TRUE(dump.contains(S("\"Bo\" #008000")));
}

TEST_F(StatisticsForm, TextExportMatchesTheGoldenFile)
{
    auto form = open(1);
    const QString path = QDir::current().filePath(S("week1.txt"));
    // expectPath answers the coming save dialog with this path and filter. The caption and start
    // name the window asked with are recorded for the next checks.
    env.messages.expectPath(path, S("Text file (*.txt)"));
    child<QPushButton>(*form, "btnSave")->click();
    EXPECT_EQ(env.messages.lastCaption, S("Save pick sheet"));
    EXPECT_EQ(env.messages.lastStartPath, S("Week 1 Statistics"));
    EXPECT_EQ(fileText(path), goldenText(S("statistics_week1.txt")));
    // The export text is also put into Memo1. Its first line is the pool name with its league.
    EXPECT_EQ(child<QPlainTextEdit>(*form, "Memo1")->toPlainText().split(QLatin1Char('\n')).value(0),
              S("Friday Picks (NFL)"));
}

TEST_F(StatisticsForm, HtmlAndPdfExports)
{
    auto form = open(1);
    const QString html = QDir::current().filePath(S("week1.htm"));
    env.messages.expectPath(html, S("HTML file (*.htm)"));
    child<QPushButton>(*form, "btnSave")->click();
    // The same lines as the text file, wrapped in the page's lines, after a byte-order mark.
    const QStringList golden = goldenText(S("statistics_week1.txt")).split(S("\r\n"));
    const QStringList wrapped = QStringList{S("<html><head><title>Standings Sheet</title></head>"),
                                            S("<body bgcolor=\"#FFFFFF\">"), S("<pre>")} +
                                golden.mid(0, golden.size() - 1) + QStringList{S("</pre></body></html>"), QString()};
    QFile file(html);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // The three bytes EF BB BF are the UTF-8 byte-order mark, and mid(3) skips them before
    // decoding.
    EXPECT_TRUE(bytes.startsWith("\xEF\xBB\xBF<html>"));
    EXPECT_EQ(QString::fromUtf8(bytes.mid(3)).split(S("\r\n")), wrapped);

    const QString pdf = QDir::current().filePath(S("week1.pdf"));
    // The same save button writes a PDF when the PDF filter is chosen. Its text is checked through
    // pdftotext.
    env.messages.expectPath(pdf, S("Adobe Acrobat (*.pdf)"));
    child<QPushButton>(*form, "btnSave")->click();
    const QString printed = pdfText(pdf);
    EXPECT_TRUE(printed.contains(S("Week 1 - Weekly Ranking Report"))) << printed.toStdString();
    EXPECT_TRUE(printed.contains(S("Games Picked")));
}

TEST_F(StatisticsForm, EmailAttachesTheReport)
{
    auto form = open(1);
    // Switching to the overall view first makes the attachment "Overall Player Ranking.pdf".
    child<QPushButton>(*form, "BitBtn1")->click();
    QString subject, body;
    env.runner.expect([&](QDialog &d) {
        subject = d.findChild<QLineEdit *>(S("edtSubject"))->text();
        body = d.findChild<QPlainTextEdit *>(S("memoBody"))->toPlainText();
        // The mail dialog is rejected, yet the attachment file still exists, so it is written
        // before the dialog appears.
        d.reject();
    });
    child<QPushButton>(*form, "btnEmail")->click();
    EXPECT_EQ(subject, S("Friday Picks - Statistics"));
    EXPECT_EQ(body, S("See attached statistics report"));
    EXPECT_TRUE(QFile::exists(QDir::current().filePath(S("Overall Player Ranking.pdf"))));
}

TEST_F(StatisticsForm, PoolWithoutActivePlayersShowsOneBlankRow)
{
    league = std::make_unique<StandingsLeague>(env, 1);
    // Every player, the fixture's members included, is made inactive.
    env.dm.db.exec(S("UPDATE \"Players\" SET \"Inactive\" = 1"));
    StatisticsWindow form(env.ctx);
    form.show();
    QApplication::processEvents();
    EXPECT_EQ(gridTexts(child<QTableWidget>(form, "MyGrid")), QStringList{S("|||||")});
    // With no active player the caption stays the plain program name.
    EXPECT_EQ(form.windowTitle(), S("Gridvale")) << "the caption changes only with an active player";
}

} // namespace
