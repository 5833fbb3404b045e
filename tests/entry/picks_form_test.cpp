/*
 * Drives the player-picks window through its widgets and the fixture's message and dialog stubs,
 * and checks both what the window shows and what reaches the stored picks. Each test seeds league
 * data through the builder, opens the tables for a week with open(), then builds a PicksWindow on
 * env.ctx and shows it, so the window has loaded a player before any assertion runs. Stored picks
 * are read back with pickCount and pickTeam, where game row 99 holds the tie-breaker points.
 * Expected message boxes and save paths must be queued on env.messages before the click that
 * raises them, and preview dialogs are answered through env.runner.
 */
#include "entry/picks_form.h"
#include "entry_fixture.h"
#include "reports/report_export.h"
#include "ui/list_fillers.h"

#include <QComboBox>
#include <QDir>
#include <QProcess>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

using namespace gv;
using namespace gv::test;

namespace {

// expectQuestion matches this text verbatim, so it must stay identical to the question the window
// raises.
const QString kIncomplete =
    QStringLiteral("All available games have not been picked.Would you like to cancel current updates?");

class PicksTest : public EntryTest {
protected:
    QPushButton *button(PicksWindow &form, const char *name) { return child<QPushButton>(&form, S(name)); }
    QComboBox *players(PicksWindow &form) { return child<QComboBox>(&form, S("cbPlayer")); }
    QLineEdit *tieBreaker(PicksWindow &form) { return child<QLineEdit>(&form, S("edtTieBreakerPoints")); }
    // Picks the away team of rows 1..last by clicking.
    void clickAway(PicksWindow &form, int last)
    {
        // Rows are numbered from 1 to match the rbAway%1 object names; later checks read the away
        // team of game n back as team(2n - 1), so row 13 gives team(25).
        for (int n = 1; n <= last; ++n)
            child<QRadioButton>(&form, S("rbAway%1").arg(n))->click();
    }
};

TEST_F(PicksTest, FourteenGameWeekShowsFourteenRowsAndTheFirstPlayerWithoutPicks)
{
    // Ace has a pick for game 1, so the window passes over him and preselects Blitz, the next
    // player without picks.
    env.builder().pick(S("NFL"), ace, 1, 1, team(1));
    open(1);
    PicksWindow form(env.ctx);
    form.show();

    EXPECT_EQ(form.windowTitle(), S("Gridvale - [Friday Picks (NFL), Week 1] - Player Picks"));
    EXPECT_EQ(players(form)->currentText(), S("Blitz")) << "Ace already picked game 1";
    EXPECT_EQ(child<QLabel>(&form, S("lblPlayerFullName"))->text(), S("Bob Blake"));
    // The form has sixteen rows; only the week's fourteen games are shown, so rows 15 and 16 stay
    // hidden.
    for (int n = 1; n <= 16; ++n)
        EXPECT_EQ(form.rowLabel(n)->isHidden(), n > 14) << "row " << n;
    EXPECT_EQ(form.rowLabel(3)->text(), S("Sun, Sep 8 - 1:30 PM "));
    // The trailing asterisk marks game 14 as the tie-breaker game; the other rows end in a space
    // instead.
    EXPECT_EQ(form.rowLabel(14)->text(), S("Sun, Sep 8 - 3:20 PM *")) << "the tie-breaker game";
    EXPECT_FALSE(tieBreaker(form)->isHidden());
    // With no stored tie-breaker points the box shows 0.
    EXPECT_EQ(tieBreaker(form)->text(), S("0"));
    EXPECT_EQ(form.awayChoice(1)->text(), S("Town01 Team01 "));
    // Only the favoured side carries the " by 3.5" spread suffix; the away label keeps its
    // trailing space.
    EXPECT_EQ(form.homeChoice(1)->text(), S("Town02 Team02  by 3.5"));
    // Cancel stays disabled until something on screen differs from what is stored.
    EXPECT_FALSE(button(form, "btnCancel")->isEnabled());
    EXPECT_TRUE(child<QLabel>(&form, S("lblWeekLocked"))->isHidden());
}

TEST_F(PicksTest, ThePlayerBoxListsThePlayersByAlias)
{
    // Entered last, listed first.
    env.builder().member(pool, env.builder().player(S("Abe"), S("Abbott"), S("Abe")));
    open(1);
    PicksWindow form(env.ctx);
    form.show();
    QStringList listed;
    for (int i = 0; i < players(form)->count(); ++i)
        listed << players(form)->itemText(i);
    EXPECT_EQ(listed, (QStringList{S("Abe"), S("Ace"), S("Blitz"), S("Coach")}));
    EXPECT_EQ(players(form)->currentText(), S("Abe")) << "the first player without picks, by alias";
}

TEST_F(PicksTest, EscapeDropsTheEditsFirstAndClosesAWindowWithNone)
{
    open(1);
    PicksWindow form(env.ctx);
    form.show();
    // Two picks are enough to count as unsaved edits and enable Cancel.
    clickAway(form, 2);
    ASSERT_TRUE(button(form, "btnCancel")->isEnabled());
    // The first Escape, with edits pending, only reverts them; nothing reaches the table, so
    // pickCount stays 0.
    QTest::keyClick(&form, Qt::Key_Escape);
    EXPECT_TRUE(form.isVisible()) << "the edits go, the window stays";
    EXPECT_FALSE(button(form, "btnCancel")->isEnabled());
    EXPECT_EQ(pickCount(ace, 1), 0);
    // With nothing pending, the second Escape closes the window.
    QTest::keyClick(&form, Qt::Key_Escape);
    EXPECT_FALSE(form.isVisible()) << "nothing unsaved: Escape closes";
}

TEST_F(PicksTest, IncompletePicksAnsweredNoMarkTheGapsAndKeepThePlayer)
{
    open(1);
    PicksWindow form(env.ctx);
    form.show();
    ASSERT_EQ(players(form)->currentText(), S("Ace"));
    // Thirteen of the fourteen games are picked; game 14 is left open, so the player switch below
    // triggers the incomplete question.
    clickAway(form, 13);
    EXPECT_TRUE(button(form, "btnCancel")->isEnabled());
    // A picked side's label turns blue while the other side stays black.
    EXPECT_EQ(textColour(form.awayChoice(1)), QColor(Qt::blue));
    EXPECT_EQ(textColour(form.homeChoice(1)), QColor(Qt::black));

    // Answering No (false) keeps the entries: the player box reverts to Ace, the unpicked row 14
    // turns red and the picked rows stay black.
    env.messages.expectQuestion(kIncomplete, false);
    QTest::keyClick(players(form), Qt::Key_Down);
    EXPECT_EQ(env.messages.boxes().last().defaultButton, BoxButton::No) << "Enter keeps the picks being entered";
    EXPECT_EQ(players(form)->currentText(), S("Ace")) << "the list goes back to the player shown";
    EXPECT_EQ(child<QComboBox>(&form, S("cbWeek"))->currentText(), S("Week 1"));
    EXPECT_EQ(textColour(form.rowLabel(14)), QColor(Qt::red));
    EXPECT_EQ(textColour(form.rowLabel(13)), QColor(Qt::black));
    EXPECT_EQ(pickCount(ace, 1), 0);
    EXPECT_TRUE(form.awayChoice(13)->isChecked()) << "the picks on screen stay";

    // Picking the last game turns its row black; the switch now saves 14 picks and the tie-breaker.
    form.homeChoice(14)->click();
    EXPECT_EQ(textColour(form.rowLabel(14)), QColor(Qt::black));
    QTest::keyClick(players(form), Qt::Key_Down);
    EXPECT_EQ(players(form)->currentText(), S("Blitz"));
    // Fifteen rows: games 1 to 14 plus tie-breaker row 99, which stores the 0 still in the box.
    EXPECT_EQ(pickCount(ace, 1), 15);
    EXPECT_EQ(pickTeam(ace, 1, 13), team(25));
    EXPECT_EQ(pickTeam(ace, 1, 14), team(28));
    EXPECT_EQ(pickTeam(ace, 1, 99), S("0"));
    EXPECT_FALSE(form.awayChoice(1)->isChecked()) << "Blitz has no picks";
    // kPlayerPickedRole on item 0, Ace, is set once his picks are stored.
    EXPECT_TRUE(players(form)->itemData(0, kPlayerPickedRole).toBool()) << "Ace now carries the picked mark";
}

TEST_F(PicksTest, IncompletePicksAnsweredYesAreDroppedAndTheNewPlayerLoads)
{
    open(1);
    PicksWindow form(env.ctx);
    form.show();
    // Five picks are enough to make the switch ask; answering Yes drops them unsaved and loads
    // Blitz with an empty sheet.
    clickAway(form, 5);
    env.messages.expectQuestion(kIncomplete, true);
    QTest::keyClick(players(form), Qt::Key_Down);
    EXPECT_EQ(players(form)->currentText(), S("Blitz"));
    EXPECT_EQ(pickCount(ace, 1), 0);
    EXPECT_EQ(form.CountPicked(), 0);
    EXPECT_FALSE(button(form, "btnCancel")->isEnabled());
}

TEST_F(PicksTest, TieBreakerScoreAloneFailsTheCheckButAZeroIsStoredWithFullPicks)
{
    open(1);
    PicksWindow form(env.ctx);
    form.show();
    // selectAll makes the typed text replace the initial 0; the letter is rejected, leaving 45.
    tieBreaker(form)->selectAll();
    QTest::keyClicks(tieBreaker(form), S("4x5"));
    EXPECT_EQ(tieBreaker(form)->text(), S("45")) << "only digits are typed";
    // A tie-breaker score with no game picks does not count as complete.
    EXPECT_FALSE(form.PicksComplete());
    tieBreaker(form)->clear();
    // The exit handler is called directly, as when focus leaves the box; it rewrites an empty box
    // to 0.
    form.edtTieBreakerPointsExit();
    EXPECT_EQ(tieBreaker(form)->text(), S("0")) << "an empty box becomes 0";

    // btnAway picks the away team of every visible row; with all 14 games picked, a 0 tie-breaker
    // still passes the check and Ok stores 15 rows.
    button(form, "btnAway")->click();
    EXPECT_TRUE(form.PicksComplete());
    button(form, "btnOk")->click();
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(pickCount(ace, 1), 15);
    EXPECT_EQ(pickTeam(ace, 1, 99), S("0"));
    // Game 7's away team is team(13), following the team(2n - 1) numbering.
    EXPECT_EQ(pickTeam(ace, 1, 7), team(13));
}

TEST_F(PicksTest, FavouriteAndUnderdogButtonsTakeTheAwayTeamOfAGameWithoutFavourite)
{
    open(1);
    PicksWindow form(env.ctx);
    form.show();
    // Expected home-checked state of games 1 to 3 after pressing the named button.
    struct Case {
        const char *button;
        bool home1, home2, home3;
    };
    // Game 1: home favoured; game 2: away favoured; game 3: no favourite.
    for (const Case &c : {Case{"btnFavorites", true, false, false}, Case{"btnUnderDogs", false, true, false}}) {
        button(form, c.button)->click();
        EXPECT_EQ(form.homeChoice(1)->isChecked(), c.home1) << c.button;
        EXPECT_EQ(form.homeChoice(2)->isChecked(), c.home2) << c.button;
        EXPECT_EQ(form.homeChoice(3)->isChecked(), c.home3) << c.button;
        // Game 3 has no favourite, so both buttons fall back to its away team.
        EXPECT_TRUE(form.awayChoice(3)->isChecked()) << c.button;
        // Either button picks all 14 visible rows.
        EXPECT_EQ(form.CountPicked(), 14);
        EXPECT_EQ(textColour(form.homeChoice(1)), c.home1 ? QColor(Qt::blue) : QColor(Qt::black));
    }
    // Tag is read as a dynamic property; an unset property also reads 0 through toInt, so only the
    // favourites button's 1 tells the two apart.
    EXPECT_EQ(button(form, "btnFavorites")->property("Tag").toInt(), 1);
    EXPECT_EQ(button(form, "btnUnderDogs")->property("Tag").toInt(), 0);
}

TEST_F(PicksTest, RandomPicksLeaveNoVisibleRowUnpicked)
{
    open(1);
    PicksWindow form(env.ctx);
    form.show();
    bool someHome = false, someAway = false;
    // Every one of the 20 rounds must fill all 14 rows; the side check fails only if all 280
    // random draws land on the same side.
    for (int round = 0; round < 20; ++round) {
        button(form, "btnRandom")->click();
        EXPECT_EQ(form.CountPicked(), 14);
        for (int n = 1; n <= 14; ++n) {
            someHome = someHome || form.homeChoice(n)->isChecked();
            someAway = someAway || form.awayChoice(n)->isChecked();
        }
    }
    EXPECT_TRUE(someHome && someAway) << "both sides come up";
    EXPECT_TRUE(form.PicksComplete());
}

TEST_F(PicksTest, ResetRemovesTheWeeksRowsUpToTheTieBreaker)
{
    LeagueBuilder &b = env.builder();
    // Blitz gets all 14 games on the home side (team(2g), so game 14 gives team(28)), tie-breaker
    // 41 as row 99, a row 100 and a week-2 pick; Ace gets only a week-2 pick, so he is still the
    // first player without week-1 picks.
    for (int g = 1; g <= 14; ++g)
        b.pick(S("NFL"), blitz, 1, g, team(2 * g));
    b.tieBreakerPick(S("NFL"), blitz, 1, 41);
    b.pick(S("NFL"), blitz, 1, 100, team(1)).pick(S("NFL"), blitz, 2, 1, team(1));
    b.pick(S("NFL"), ace, 2, 1, team(1));
    open(1);
    PicksWindow form(env.ctx);
    form.show();
    ASSERT_EQ(players(form)->currentText(), S("Ace"));
    QTest::keyClick(players(form), Qt::Key_Down);
    ASSERT_EQ(players(form)->currentText(), S("Blitz"));
    EXPECT_EQ(tieBreaker(form)->text(), S("41"));
    EXPECT_TRUE(form.homeChoice(14)->isChecked());

    // Answering No leaves all 16 week-1 rows: 14 games, row 99 and row 100.
    env.messages.expectQuestion(S("Current picks will be erased, continue?"), false);
    button(form, "btnReset")->click();
    EXPECT_EQ(pickCount(blitz, 1), 16);
    EXPECT_EQ(env.messages.boxes().last().icon, BoxIcon::Warning);
    EXPECT_EQ(env.messages.boxes().last().defaultButton, BoxButton::No);

    // Yes deletes the week's rows up to and including 99; row 100 and the other week's and other
    // player's rows survive.
    env.messages.expectQuestion(S("Current picks will be erased, continue?"), true);
    button(form, "btnReset")->click();
    EXPECT_EQ(pickCount(blitz, 1), 1) << "only the row above 99 is left";
    EXPECT_EQ(pickTeam(blitz, 1, 100), team(1));
    EXPECT_EQ(pickCount(blitz, 2), 1);
    EXPECT_EQ(pickCount(ace, 2), 1);
    EXPECT_EQ(form.CountPicked(), 0);
    EXPECT_EQ(tieBreaker(form)->text(), S("0"));
    EXPECT_FALSE(button(form, "btnCancel")->isEnabled());
}

TEST_F(PicksTest, StoredPicksShowTheirResults)
{
    LeagueBuilder &b = env.builder();
    b.pick(S("NFL"), ace, 1, 1, team(1));  // 24-17, T01 covers: correct
    b.pick(S("NFL"), ace, 1, 2, team(4));  // 17-10 with T03 by 7: push
    b.pick(S("NFL"), ace, 1, 3, S("ZZZ")); // neither team, unplayed
    b.pick(S("NFL"), ace, 1, 4, team(7));  // 3-20: incorrect
    open(1);
    PicksWindow form(env.ctx);
    form.show();
    QTest::keyClick(players(form), Qt::Key_Up); // Ace is not preselected: he has picks
    ASSERT_EQ(players(form)->currentText(), S("Ace"));
    EXPECT_EQ(form.rowLabel(1)->text(), S("Correct (24 - 17)"));
    EXPECT_EQ(form.rowLabel(2)->text(), S("Push (17 - 10)"));
    EXPECT_EQ(form.rowLabel(3)->text(), S("Sun, Sep 8 - 1:30 PM ")) << "not played";
    EXPECT_TRUE(form.awayChoice(3)->isChecked()) << "an unknown team shows as an away pick";
    EXPECT_EQ(form.rowLabel(4)->text(), S("Incorrect (3 - 20)"));
    // The push pick was team(4), game 2's home side.
    EXPECT_TRUE(form.homeChoice(2)->isChecked());
}

TEST_F(PicksTest, CancelAndEscapeReloadTheStoredPicks)
{
    // Ace's stored pick for game 1 is the home team, team(2), which the Escape below must bring
    // back.
    env.builder().pick(S("NFL"), ace, 1, 1, team(2));
    open(1);
    PicksWindow form(env.ctx);
    form.show();
    QTest::keyClick(players(form), Qt::Key_Up);
    form.awayChoice(1)->click();
    form.awayChoice(2)->click();
    // With edits pending, Escape reverts to the stored picks instead of closing.
    QTest::keyClick(&form, Qt::Key_Escape);
    EXPECT_TRUE(form.isVisible()) << "Escape does not close the window";
    EXPECT_TRUE(form.homeChoice(1)->isChecked());
    EXPECT_FALSE(form.awayChoice(2)->isChecked());
    EXPECT_FALSE(button(form, "btnCancel")->isEnabled());
}

TEST_F(PicksTest, LockedWeekDisablesRowsAndPickButtons)
{
    // Week 3 opens locked.
    open(3);
    PicksWindow form(env.ctx);
    form.show();
    auto *locked = child<QLabel>(&form, S("lblWeekLocked"));
    EXPECT_FALSE(locked->isHidden());
    EXPECT_EQ(locked->text(), S("Week is Locked"));
    EXPECT_FALSE(form.awayChoice(1)->isEnabled());
    EXPECT_FALSE(tieBreaker(form)->isEnabled());
    // Every button that changes picks is disabled; print, export (BitBtn1) and Ok stay usable, and
    // the player box stays enabled.
    for (const char *name : {"btnReset", "btnAway", "btnHome", "btnFavorites", "btnUnderDogs", "btnRandom"})
        EXPECT_FALSE(button(form, name)->isEnabled()) << name;
    for (const char *name : {"btnPrint", "BitBtn1", "btnOk"})
        EXPECT_TRUE(button(form, name)->isEnabled()) << name;
    EXPECT_TRUE(players(form)->isEnabled());

    // Week 1 is open again.
    QTest::keyClick(child<QComboBox>(&form, S("cbWeek")), Qt::Key_Home);
    EXPECT_TRUE(locked->isHidden());
    EXPECT_TRUE(form.awayChoice(1)->isEnabled());
    EXPECT_TRUE(button(form, "btnRandom")->isEnabled());
}

TEST_F(PicksTest, PoolWithoutPlayersIsLockedWithItsOwnLabel)
{
    // A pool with no members shows "No Players" on the lock label and disables both selectors, but
    // Ok still closes the window.
    const int empty = env.builder().pool(S("Empty Pool"), S("NFL"));
    env.openTables(empty, 1);
    PicksWindow form(env.ctx);
    form.show();
    EXPECT_EQ(child<QLabel>(&form, S("lblWeekLocked"))->text(), S("No Players"));
    EXPECT_FALSE(child<QLabel>(&form, S("lblWeekLocked"))->isHidden());
    EXPECT_FALSE(players(form)->isEnabled());
    EXPECT_FALSE(child<QComboBox>(&form, S("cbWeek"))->isEnabled());
    EXPECT_FALSE(form.awayChoice(1)->isEnabled());
    button(form, "btnOk")->click();
    EXPECT_FALSE(form.isVisible());
}

TEST_F(PicksTest, PrintShowsTheScreenWithDotsBesideThePicks)
{
    open(1);
    PicksWindow form(env.ctx);
    form.show();
    // Favourites plus tie-breaker 38 make a complete sheet, which Print stores before it builds
    // the preview.
    button(form, "btnFavorites")->click();
    tieBreaker(form)->selectAll();
    QTest::keyClicks(tieBreaker(form), S("38"));
    ReportPages pages;
    QString title;
    // The runner's callback receives the preview dialog when it opens, captures its pages and
    // accepts it so that the Print click returns.
    env.runner.expect([&](QDialog &d) {
        pages = previewPages(d);
        title = pages.title;
        d.accept();
    });
    button(form, "btnPrint")->click();
    ASSERT_EQ(pages.count(), 1);
    EXPECT_EQ(title, S("Gridvale - Player Picks Report"));
    const QStringList texts = pages.pageTexts(0);
    for (const QString &t : {S("Friday Picks (NFL)"), S("Week 1 Picks Report - Ace"), S("Date/Result"), S("Away"),
                             S("Home"), S("* Tie Breaker Points - 38"), S("= Picked Team")})
        EXPECT_TRUE(texts.contains(t)) << t.toStdString();
    // Game 1's favourite is home and game 2's is away, so the dots fall on those sides.
    EXPECT_EQ(dotSide(pages, 0, S("Sun, Sep 8 - 1:10 PM ")), S("home"));
    EXPECT_EQ(dotSide(pages, 0, S("Sun, Sep 8 - 1:20 PM ")), S("away"));
    // Fifteen dots: one for each picked game plus the one in the "= Picked Team" legend.
    EXPECT_EQ(pages.dump().count(S("  dot ")), 15) << "14 picks and the legend";
    EXPECT_EQ(pickTeam(ace, 1, 99), S("38")) << "print saves complete picks first";
}

TEST_F(PicksTest, TextAndHtmlExportsListTheVisibleRows)
{
    open(1);
    PicksWindow form(env.ctx);
    form.show();
    // btnHome picks every home team, yet the export below must not write any of them to the table.
    button(form, "btnHome")->click();
    const QString path = QDir::current().absoluteFilePath(S("picks.txt"));
    // The queued path answers the save dialog, and the chosen file type selects the export format.
    env.messages.expectPath(path, S("Text file (*.txt)"));
    button(form, "BitBtn1")->click();
    EXPECT_EQ(env.messages.lastStartPath, S("Week 1 Player Picks"));
    EXPECT_EQ(env.messages.lastCaption, S("Save pick sheet"));
    const QStringList lines = fileLines(path);
    // Five header lines (pool, week, blank, player name, blank), 14 game rows and the tie-breaker
    // footer: 20 lines.
    ASSERT_EQ(lines.size(), 5 + 14 + 1);
    EXPECT_EQ(lines.mid(0, 5), (QStringList{S("Friday Picks (NFL)"), S("Week 1"), QString(), S("Alice Archer"),
                                             QString()}));
    // Each row pads the date to 25 and each team label to 32 characters, with the 7-character "
    // at " between them; the CSV test slices rows by these widths.
    EXPECT_EQ(lines.at(5), padRight(S("Sun, Sep 8 - 1:10 PM "), 25) + padRight(S("Town01 Team01 "), 32) +
                               S("    at ") + padRight(S("Town02 Team02  by 3.5"), 32));
    EXPECT_TRUE(lines.at(18).startsWith(S("Sun, Sep 8 - 3:20 PM *")));
    EXPECT_EQ(lines.last(), S("*=Tie Breaker"));
    EXPECT_EQ(pickCount(ace, 1), 0) << "export saves nothing";

    const QString html = QDir::current().absoluteFilePath(S("picks.htm"));
    env.messages.expectPath(html, S("HTML file (*.htm)"));
    button(form, "BitBtn1")->click();
    const QStringList htmlLines = fileLines(html);
    EXPECT_EQ(htmlLines.first(), S("<html><head><title>Player Picks Report</title></head>"));
    // The HTML file holds the same lines after three opening lines and ends with the closing pre
    // tag.
    EXPECT_EQ(htmlLines.mid(3, lines.size()), lines);
    EXPECT_EQ(htmlLines.last(), S("</pre></body></html>"));
}

} // namespace

namespace {

TEST_F(PicksTest, PdfExportRendersThePicksReport)
{
    open(1);
    PicksWindow form(env.ctx);
    form.show();
    // btnAway makes the sheet complete before exporting, yet the export still stores nothing.
    button(form, "btnAway")->click();
    const QString path = QDir::current().absoluteFilePath(S("picks.pdf"));
    env.messages.expectPath(path, S("Adobe Acrobat (*.pdf)"));
    button(form, "BitBtn1")->click();
    QProcess info;
    // pdfinfo and pdftotext must be on the PATH; each run gets 30 seconds.
    info.start(S("pdfinfo"), {path});
    ASSERT_TRUE(info.waitForFinished(30000));
    // The PDF metadata title is "Gridvale - Picks Report", not the preview title "Gridvale -
    // Player Picks Report".
    EXPECT_TRUE(QString::fromUtf8(info.readAllStandardOutput()).contains(S("Gridvale - Picks Report")));
    QProcess text;
    text.start(S("pdftotext"), {S("-layout"), path, S("-")});
    ASSERT_TRUE(text.waitForFinished(30000));
    const QString content = QString::fromUtf8(text.readAllStandardOutput());
    EXPECT_TRUE(content.contains(S("Week 1 Picks Report - Ace"))) << content.toStdString();
    // Game 14's away team appears, so the rows reach the last game.
    EXPECT_TRUE(content.contains(S("Town27 Team27")));
    EXPECT_EQ(pickCount(ace, 1), 0) << "export saves nothing";
}

} // namespace

namespace {

// One CSV record of a line (quoted fields with commas and doubled quotes).
QStringList csvFields(const QString &line)
{
    // Starting with one empty field makes an empty line yield a single empty field and a trailing
    // comma yield an empty last field.
    QStringList fields{QString()};
    bool quoted = false;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar c = line[i];
        // Inside quotes a doubled quote adds one literal quote and skips the second, so "a""b"
        // gives a"b.
        if (quoted && c == QLatin1Char('"') && i + 1 < line.size() && line[i + 1] == QLatin1Char('"'))
            fields.last() += line[++i];
        else if (c == QLatin1Char('"'))
            quoted = !quoted;
        else if (c == QLatin1Char(',') && !quoted)
            fields << QString();
        else
            fields.last() += c;
    }
    return fields;
}

// The CSV export holds the text export's game rows, one field per column, and
// the team picked; results read "Correct", "Incorrect" or "Push" in words.
TEST_F(PicksTest, CsvExportHasTheTextRowsAndThePick)
{
    LeagueBuilder &b = env.builder();
    // These are the same stored results as in the stored-picks test, except that game 3 has no
    // pick at all here.
    b.pick(S("NFL"), ace, 1, 1, team(1));
    b.pick(S("NFL"), ace, 1, 2, team(4));
    b.pick(S("NFL"), ace, 1, 4, team(7));
    open(1);
    PicksWindow form(env.ctx);
    form.show();
    QTest::keyClick(players(form), Qt::Key_Up);
    ASSERT_EQ(players(form)->currentText(), S("Ace"));

    const QString text = QDir::current().absoluteFilePath(S("picks.txt"));
    const QString csv = QDir::current().absoluteFilePath(S("picks.csv"));
    env.messages.expectPath(text, S("Text file (*.txt)"));
    // The text file is exported first and the CSV second; allUsed confirms that both queued paths
    // were consumed.
    button(form, "BitBtn1")->click();
    env.messages.expectPath(csv, S("CSV file (*.csv)"));
    button(form, "BitBtn1")->click();
    EXPECT_TRUE(env.messages.allUsed());

    // The 14 game rows of the text file, after its 5 header lines.
    const QStringList lines = fileLines(text).mid(5, 14);
    QStringList records = fileLines(csv);
    ASSERT_EQ(records.size(), 1 + 14);
    EXPECT_EQ(records[0], S("Date/Result,Away,Home,Pick"));
    for (int r = 0; r < lines.size(); ++r) {
        SCOPED_TRACE(r);
        const QString &l = lines[r];
        const QStringList fields = csvFields(records[r + 1]);
        ASSERT_EQ(fields.size(), 4);
        EXPECT_EQ(fields[0], l.mid(0, 25).trimmed());
        EXPECT_EQ(fields[1], l.mid(25, 32).trimmed());
        // The home column starts at 25 + 32 + 7 = 64, past the date, the away team and the "    at
        // " separator.
        EXPECT_EQ(fields[2], l.mid(25 + 32 + 7, 32).trimmed());
    }
    EXPECT_EQ(csvFields(records[1]),
              (QStringList{S("Correct (24 - 17)"), S("Town01 Team01"), S("Town02 Team02  by 3.5"), team(1)}));
    EXPECT_EQ(csvFields(records[2]).value(0), S("Push (17 - 10)"));
    EXPECT_EQ(csvFields(records[2]).value(3), team(4));
    EXPECT_TRUE(records[3].startsWith(S("\"Sun, Sep 8"))) << "an unplayed game's date, quoted for its comma";
    EXPECT_EQ(csvFields(records[3]).value(3), QString()) << "no pick for game 3";
    EXPECT_EQ(csvFields(records[4]).value(0), S("Incorrect (3 - 20)"));
    EXPECT_EQ(csvFields(records[4]).value(3), team(7));
}

} // namespace
