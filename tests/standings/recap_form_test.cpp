/*
 * Drives the weekly recap window over the small StandingsLeague and over the larger sample season.
 * RecapForm's tests check the grid's header rows, pick colours and sort options. They also check
 * the text export against a golden file, the printed page and the e-mail attachment. A further
 * test checks that a week whose picks cannot be calculated empties the sheet and refuses every
 * output until the data is corrected. RecapOnScreen checks that the fixed panes keep the header
 * rows and player columns in view while the grid scrolls, and that a sixteen-game week fits a
 * maximised 1366-pixel window.
 */
#include "standings_fixture.h"

#include "data/data_module.h"
#include "reports/print_preview_form.h"
#include "sample_season.h"
#include "standings/recap_form.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTableWidget>
#include <gtest/gtest.h>

using namespace gv;
using namespace gv::test;

namespace {

QString S(const char *s)
{
    return QString::fromUtf8(s);
}

// A one-character marker that the expectations append to the teams of each week's last game and to
// the Points heading.
const QString kTb = QString(QChar(0x00B9));

// A missing child is recorded as a failure and null is returned, so a caller's next use of it also
// fails.
template<class W> W *child(QWidget &w, const char *name)
{
    W *c = w.findChild<W *>(S(name));
    EXPECT_TRUE(c) << name;
    return c;
}

struct RecapForm : ::testing::Test {
    // The league is written and its tables opened before the window is built, so the window starts
    // on the chosen week. The league is kept in the fixture, where it outlives the window made in
    // each test body.
    std::unique_ptr<RecapWindow> open(int week = 1)
    {
        league = std::make_unique<StandingsLeague>(env, week);
        auto form = std::make_unique<RecapWindow>(env.ctx);
        form->show();
        QApplication::processEvents();
        return form;
    }

    // The players' column of the grid, from grid row 4 on.
    static QStringList aliases(QWidget &form)
    {
        auto *grid = form.findChild<QTableWidget *>(S("MyGrid"));
        QStringList out;
        // Rows 0 to 3 are header rows, so with three players the week 1 grid has 4 + 3 rows.
        for (int r = 4; r < grid->rowCount(); ++r)
            out << grid->item(r, 0)->text();
        return out;
    }

    TestEnv env;
    std::unique_ptr<StandingsLeague> league;
};

TEST_F(RecapForm, GridShowsHeaderRowsAndMarksPicks)
{
    auto form = open(1);
    EXPECT_EQ(form->objectName(), S("frmPrintRecap"));
    EXPECT_EQ(form->windowTitle(), S("Gridvale - [Friday Picks (NFL), Week 1] - Weekly Recap"));
    EXPECT_EQ(child<QLabel>(*form, "lblPlayerCount")->text(), S("3"));
    auto *grid = child<QTableWidget>(*form, "MyGrid");
    // Game g sits in column 6 + g. Week 1's four games therefore fill columns 7 to 10, and column
    // 11 holds the tie-breaker points.
    ASSERT_EQ(grid->columnCount(), 4 + 8) << "columns 0 to N + 7";
    ASSERT_EQ(grid->rowCount(), 4 + 3);
    // Each team above its pick share, so the game columns stay narrow.
    EXPECT_EQ(grid->item(0, 8)->text(), S("T4*\n67%\nT3\n33%\n3.5"));
    // In game 4 the fixture passes T7 with spread 7, so the star moves to T7, which Bo alone
    // picked, and the spread shows as 7.0.
    EXPECT_EQ(grid->item(0, 10)->text(), S("T8") + kTb + S("\n67%\nT7") + kTb + S("*\n33%\n7.0"));
    EXPECT_EQ(grid->item(2, 6)->text(), S("Winning\nTeam:"));
    EXPECT_EQ(grid->item(1, 6)->text(), S("Score:"));
    EXPECT_EQ(grid->item(1, 7)->text(), S("10 - 20"));
    EXPECT_EQ(grid->item(3, 10)->text(), S("T8"));
    EXPECT_EQ(grid->item(3, 11)->text(), S("Points") + kTb);
    EXPECT_TRUE(grid->item(2, 7)->font().bold()) << "header rows are bold";
    EXPECT_EQ(aliases(*form), (QStringList{S("Ace"), S("Bo"), S("Cy")}));

    // Bo: T1 T3 T6 T7 against the winning picks T1 T4 TIE T8.
    QTableWidgetItem *right = grid->item(5, 7);
    EXPECT_EQ(right->text(), S("T1"));
    EXPECT_EQ(right->foreground().color(), QColor(Qt::blue));
    EXPECT_TRUE(right->font().bold() && right->font().underline());
    QTableWidgetItem *wrong = grid->item(5, 10);
    EXPECT_EQ(wrong->text(), S("T7"));
    EXPECT_EQ(wrong->foreground().color(), QColor(Qt::gray));
    EXPECT_FALSE(wrong->font().bold());
    // Bo's week record as wins, losses and ties, each right-aligned in two places. T4 won game 2
    // by 7, more than 3.5, so Bo's T3 loses. Game 3 was a 13-13 tie. T7 won game 4 by only 4 of
    // its 7, so Bo's T7 loses: 1 right, 2 wrong, 1 tie.
    EXPECT_EQ(grid->item(5, 1)->text(), S(" 1- 2- 1"));
    // The points column shows Bo's tie-breaker pick of 35.
    EXPECT_EQ(grid->item(5, 11)->text(), S("35"));
}

TEST_F(RecapForm, OptionsRebuildTheSheet)
{
    auto form = open(1);
    child<QRadioButton>(*form, "rbSortWeek")->click();
    // Week 1 wins: Ace 3 (T1, T4, T8), Cy 2 (T4, T8) and Bo 1.
    EXPECT_EQ(aliases(*form), (QStringList{S("Ace"), S("Cy"), S("Bo")}));
    child<QCheckBox>(*form, "cbShowAbsentPlayers")->click();
    // Dee made no week 1 picks and appears only when absent players are shown. Zed, whom the
    // fixture marks inactive, stays out either way.
    EXPECT_EQ(aliases(*form), (QStringList{S("Ace"), S("Cy"), S("Bo"), S("Dee")}));
    EXPECT_EQ(child<QLabel>(*form, "lblPlayerCount")->text(), S("4"));

    auto *week = child<QComboBox>(*form, "cbWeek");
    week->setCurrentIndex(1);
    // setCurrentIndex does not emit activated, so the test emits it as a user's choice would; the
    // window then moves the data module to week 2.
    emit week->activated(1);
    EXPECT_EQ(env.dm.currentWeek(), 2);
    EXPECT_EQ(form->windowTitle(), S("Gridvale - [Friday Picks (NFL), Week 2] - Weekly Recap"));
    // Week 2 winners are T1, T3 and T6, and game 4 has no score. Dee got all three right, while
    // Ace, Bo and Cy got two each.
    EXPECT_EQ(aliases(*form), (QStringList{S("Dee"), S("Cy"), S("Ace"), S("Bo")}));
    child<QRadioButton>(*form, "rbSortSeason")->click();
    EXPECT_EQ(aliases(*form), (QStringList{S("Ace"), S("Cy"), S("Bo"), S("Dee")}))
        << "season wins 5, 4, 3 and 3 (Bo's season difference is further off)";
}

TEST_F(RecapForm, TextExportMatchesTheGoldenFile)
{
    auto form = open(1);
    const QString path = QDir::current().filePath(S("recap.txt"));
    env.messages.expectPath(path, S("Text file (*.txt)"));
    child<QPushButton>(*form, "btnSave")->click();
    EXPECT_EQ(env.messages.lastCaption, S("Save recap sheet"));
    EXPECT_EQ(env.messages.lastStartPath, S("Week 1 Recap"));
    // The caption, the suggested file name and the bytes written are all checked; the golden file
    // holds the expected bytes.
    EXPECT_EQ(fileText(path), goldenText(S("recap_week1.txt")));
}

TEST_F(RecapForm, PrintShadesEverySecondPlayerAndShowsThePoolValue)
{
    auto form = open(1);
    ReportPages pages;
    env.runner.expect([&](QDialog &d) {
        // The queued handler runs on the next modal dialog, here the print preview. It reads the
        // pages once generation finishes, then closes the dialog.
        pages = previewPages(d);
        d.accept();
    });
    child<QPushButton>(*form, "btnPrint")->click();
    ASSERT_EQ(pages.count(), 1);
    const QStringList texts = pages.pageTexts(0);
    for (const char *t : {"Friday Picks (NFL)", "Week 1 Recap", "*Point Spread:", "Score:", "Winning Team:",
                          "Winning Pick:", "--------- Season ---------", "------ This Weeks ------", "3 Players - $30.00"})
        EXPECT_TRUE(texts.contains(S(t))) << t;
    EXPECT_TRUE(pages.pageSize.width() > pages.pageSize.height()) << "landscape";
    const QString dump = pages.dump();
    // Only every second player row is shaded, so with three players exactly one row is shaded.
    EXPECT_EQ(dump.count(S("shade ")), 1) << "the second of three players";
    EXPECT_TRUE(dump.contains(S("\"T1\" bold underline #0000ff"))) << dump.toStdString();

    // Before this click, the page ended with "3 Players - $30.00", which is three players at the
    // pool's PoolFee of 10.0. After the click, the pool value line is gone.
    child<QCheckBox>(*form, "cbPrintPoolValue")->click();
    env.runner.expect([&](QDialog &d) {
        pages = previewPages(d);
        d.accept();
    });
    child<QPushButton>(*form, "btnPrint")->click();
    EXPECT_FALSE(pages.pageTexts(0).join(QLatin1Char('\n')).contains(S("Players - ")));
}

TEST_F(RecapForm, SeventeenGamesOnScreenAndInTextSixteenPrinted)
{
    auto form = open(3);
    auto *grid = child<QTableWidget>(*form, "MyGrid");
    EXPECT_EQ(grid->columnCount(), 17 + 8);
    // Ace is the only player with week 3 picks, so grid row 4 is his. Column 6 + 17 holds his game
    // 17 pick.
    EXPECT_EQ(grid->item(4, 6 + 17)->text(), S("T9"));
    const QString path = QDir::current().filePath(S("week3.txt"));
    env.messages.expectPath(path, S("Text file (*.txt)"));
    child<QPushButton>(*form, "btnSave")->click();
    EXPECT_TRUE(fileText(path).contains(S("T10") + kTb + S(" 0%"))) << "game 17 in the text";

    // Generating the report directly builds the same pages without opening the preview dialog.
    const ReportPages pages = form->createReport()->generate();
    const QString all = pages.pageTexts(0).join(QLatin1Char('\n'));
    EXPECT_FALSE(all.contains(S("T10"))) << "game 17 is not printed";
    EXPECT_FALSE(all.contains(S("T9")));
    // Week 3's game 4 is T8 against T7, and Ace, the only player shown, picked T7, so its share is
    // 100%.
    EXPECT_TRUE(all.contains(S("T7 100%")));
}

TEST_F(RecapForm, EmailAttachesTheRecap)
{
    auto form = open(1);
    QString subject, body;
    env.runner.expect([&](QDialog &d) {
        subject = d.findChild<QLineEdit *>(S("edtSubject"))->text();
        body = d.findChild<QPlainTextEdit *>(S("memoBody"))->toPlainText();
        d.reject();
    });
    child<QPushButton>(*form, "btnEmail")->click();
    EXPECT_EQ(subject, S("Friday Picks - Week 1 Recap"));
    EXPECT_EQ(body, S("See attached recap report"));
    const QString pdf = QDir::current().filePath(S("Week 1 Recap.pdf"));
    // The PDF named after the recap's title exists even though the e-mail dialog was cancelled.
    ASSERT_TRUE(QFile::exists(pdf));
    EXPECT_TRUE(pdfText(pdf).contains(S("Week 1 Recap")));
}

TEST_F(RecapForm, AFailedCalculationEmptiesTheSheetAndOutputsNothing)
{
    auto form = open(1);
    // A tie-breaker that is no number (web synchronisation lets one through).
    Statement st = env.dm.db.prepare(S("UPDATE \"Picks\" SET \"PickTeam\" = 'x4' WHERE \"Week\" = 2 AND "
                                       "\"Game\" = 99 AND \"Player_ID\" = ?"));
    // The row is changed directly in the database behind the open window, which reads picks again
    // only when a week is chosen.
    st.bind(1, league->bo);
    st.step();

    auto *week = child<QComboBox>(*form, "cbWeek");
    week->setCurrentIndex(1);
    // The error box is queued before the signal because the recalculation shows it during the
    // emit.
    env.messages.expect(BoxKind::Error, S("'x4' is not a valid integer value"));
    emit week->activated(1);
    EXPECT_EQ(env.dm.currentWeek(), 2);
    EXPECT_EQ(form->windowTitle(), S("Gridvale - [Friday Picks (NFL), Week 2] - Weekly Recap"));
    EXPECT_EQ(child<QLabel>(*form, "lblPlayerCount")->text(), S("0"));
    // With no players, one row still remains below the header rows, and its player cell is empty.
    EXPECT_EQ(aliases(*form), QStringList{QString()}) << "week 1's players are gone";
    EXPECT_EQ(form->sheet().playerCount(), 0);

    // Print, export and e-mail each refuse with the same explanation, and the refused e-mail
    // writes no PDF.
    const QString nothing = S(": the recap of \"Week 2\" could not be calculated. Correct the error and choose the "
                              "week again.");
    env.messages.expect(BoxKind::Warning, S("There is nothing to print") + nothing);
    child<QPushButton>(*form, "btnPrint")->click();
    env.messages.expect(BoxKind::Warning, S("There is nothing to export") + nothing);
    child<QPushButton>(*form, "btnSave")->click();
    env.messages.expect(BoxKind::Warning, S("There is nothing to e-mail") + nothing);
    child<QPushButton>(*form, "btnEmail")->click();
    EXPECT_FALSE(QFile::exists(QDir::current().filePath(S("Week 2 Recap.pdf"))));

    // Once the value is put right, the week calculates and outputs again.
    Statement fix = env.dm.db.prepare(S("UPDATE \"Picks\" SET \"PickTeam\" = '44' WHERE \"PickTeam\" = 'x4'"));
    // Choosing the week again recalculates it from the corrected row. Dee now appears without the
    // absent-players option, because Dee has week 2 picks.
    fix.step();
    emit week->activated(1);
    EXPECT_EQ(aliases(*form), (QStringList{S("Ace"), S("Bo"), S("Cy"), S("Dee")}));
    const QString path = QDir::current().filePath(S("recap.txt"));
    env.messages.expectPath(path, S("Text file (*.txt)"));
    child<QPushButton>(*form, "btnSave")->click();
    // The text export uses CR LF line ends, as its week title line shows.
    EXPECT_TRUE(fileText(path).contains(S("Week 2\r\n"))) << fileText(path).toStdString();
}

// The sample season: a 16-game week of twelve players, every pick made.
struct RecapOnScreen : ::testing::Test {
    std::unique_ptr<RecapWindow> open(QSize size)
    {
        // The builder is set up first. The sample season is then written directly to the database,
        // and its pool is opened at week 3.
        env.builder();
        const SeasonSummary season = buildSampleSeason(env.dm.db);
        env.openTables(season.poolId, 3);
        auto form = std::make_unique<RecapWindow>(env.ctx);
        form->resize(size);
        form->show();
        QApplication::processEvents();
        return form;
    }

    // The text a pane shows at a point of the grid's viewport.
    static QString shownAt(QTableView *pane, QTableView *grid, QPoint p)
    {
        // The grid's point is mapped through global coordinates into the pane, so the result is
        // what lies on top at that spot. A hidden pane, or a point outside its viewport, gives the
        // marker text.
        const QPoint inPane = pane->viewport()->mapFromGlobal(grid->viewport()->mapToGlobal(p));
        if (!pane->isVisible() || !pane->viewport()->rect().contains(inPane))
            return S("(not over the pane)");
        return pane->indexAt(inPane).data().toString();
    }

    TestEnv env;
};

TEST_F(RecapOnScreen, HeaderRowsAndPlayerColumnsStayWhileThePicksScroll)
{
    auto form = open(QSize(560, 360));
    auto *grid = child<QTableWidget>(*form, "MyGrid");
    auto *top = child<QTableView>(*form, "MyGridFixedRows");
    auto *left = child<QTableView>(*form, "MyGridFixedColumns");
    auto *corner = child<QTableView>(*form, "MyGridFixedCorner");
    ASSERT_TRUE(grid && top && left && corner);
    const int lastRow = grid->rowCount() - 1;
    const int lastColumn = grid->columnCount() - 1;
    ASSERT_GT(grid->verticalScrollBar()->maximum(), 0) << "the players do not fit: the grid scrolls";
    ASSERT_GT(grid->horizontalScrollBar()->maximum(), 0);

    // Scrolled to the last player and the last column.
    grid->verticalScrollBar()->setValue(grid->verticalScrollBar()->maximum());
    // Scrolling both bars to their maximum brings the last player's row and the last column into
    // view.
    grid->horizontalScrollBar()->setValue(grid->horizontalScrollBar()->maximum());
    QApplication::processEvents();
    // These negative positions prove the grid itself has scrolled, so any header or name seen at
    // these points must come from a fixed pane.
    ASSERT_LT(grid->rowViewportPosition(0), 0) << "row 0 of the grid itself scrolled away";
    ASSERT_LT(grid->columnViewportPosition(1), 0);

    // The corner still shows "Player" over the names.
    const int playerRowY = grid->rowHeight(0) + grid->rowHeight(1) + grid->rowHeight(2) + 2;
    EXPECT_EQ(shownAt(corner, grid, QPoint(2, playerRowY)), S("Player"));
    // Down the left, the last player's name and week record beside his picks.
    const int lastY = grid->rowViewportPosition(lastRow) + 2;
    EXPECT_EQ(shownAt(left, grid, QPoint(2, lastY)), grid->item(lastRow, 0)->text());
    EXPECT_EQ(shownAt(left, grid, QPoint(grid->columnWidth(0) + 2, lastY)), grid->item(lastRow, 1)->text());
    EXPECT_FALSE(grid->item(lastRow, 0)->text().isEmpty());
    // Along the top, the teams of the game under which the picks now stand.
    const int x = grid->viewport()->width() - grid->columnWidth(lastColumn) / 2;
    const int column = grid->columnAt(x);
    EXPECT_EQ(column, lastColumn);
    // The top pane ends above the player rows, so below it the same x shows the grid's own cells.
    EXPECT_EQ(shownAt(top, grid, QPoint(x, 2)), grid->item(0, column)->text());
    EXPECT_EQ(shownAt(top, grid, QPoint(x, playerRowY)), grid->item(3, column)->text());
    // Where nothing is fixed, the grid shows its own cells.
    EXPECT_EQ(shownAt(top, grid, QPoint(x, lastY)), S("(not over the pane)"));

    // Back at the start, the fixed panes cover the same cells as the grid.
    grid->verticalScrollBar()->setValue(0);
    // With both bars back at 0, every pane must line up exactly over the grid cells it copies.
    grid->horizontalScrollBar()->setValue(0);
    QApplication::processEvents();
    const int y4 = grid->rowViewportPosition(4) + 2;
    EXPECT_EQ(shownAt(left, grid, QPoint(2, y4)), grid->item(4, 0)->text());
    const int x7 = grid->columnViewportPosition(7) + 2;
    EXPECT_EQ(shownAt(top, grid, QPoint(x7, 2)), grid->item(0, 7)->text());
}

TEST_F(RecapOnScreen, MaximisedAt1366PixelsASixteenGameWeekShowsAllItsGames)
{
    // A maximised window on a 1366 x 768 screen, less its title bar and panel.
    auto form = open(QSize(1366, 700));
    auto *grid = child<QTableWidget>(*form, "MyGrid");
    ASSERT_EQ(grid->columnCount(), 16 + 8);
    int columns = 0;
    QStringList widths;
    for (int c = 0; c < grid->columnCount(); ++c) {
        columns += grid->columnWidth(c);
        widths << QString::number(grid->columnWidth(c));
    }
    // The column widths are summed and compared with the viewport, and the widths are listed in
    // the failure message.
    EXPECT_LE(columns, grid->viewport()->width())
        << "every column in view, game 16 and the tie-breaker points too: " << widths.join(S(" ")).toStdString();
    EXPECT_EQ(grid->horizontalScrollBar()->maximum(), 0);
    // Each column still shows its texts whole.
    for (int c = 0; c < grid->columnCount(); ++c) {
        for (int r = 0; r < grid->rowCount(); ++r) {
            const QTableWidgetItem *item = grid->item(r, c);
            QStringList lines = item->text().split(QLatin1Char('\n'));
            const QFontMetrics fm(item->font());
            for (const QString &line : lines)
                EXPECT_LE(fm.horizontalAdvance(line), grid->columnWidth(c)) << r << "," << c << " " << line.toStdString();
        }
    }
}

} // namespace
