/*
 * Checks how the squares board deals players onto its 10×10 grid and shuffles the digit headers,
 * then drives the squares window against a seeded league: assigning, resetting, switching weeks,
 * the messages for too many or no players, and the printed report. Row 0 and column 0 of the board
 * hold the digits, and cells 1 to 10 hold aliases. SquaresWindowTest::seed fills a TestEnv with
 * three teams, two weeks and a pool of active and inactive players before any window is built.
 */
#include "games/squares_board.h"
#include "games/squares_form.h"
#include "games/squares_report.h"
#include "support/test_env.h"

#include <QComboBox>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <gtest/gtest.h>

using namespace gv;
using gv::test::TestEnv;

namespace {

QString S(const char *s)
{
    return QString::fromLatin1(s);
}

// Only the 100 playing cells are counted, skipping the digit row and column; empty cells count
// under the empty string.
QMap<QString, int> squaresPerPlayer(const SquaresBoard &b)
{
    QMap<QString, int> count;
    for (int r = 1; r <= 10; ++r)
        for (int c = 1; c <= 10; ++c)
            ++count[b.cell(c, r)];
    return count;
}

// The digits 0 to 9 must each appear once in column 0 and once in row 0, in any order.
void expectDigitsOnce(const SquaresBoard &b)
{
    QStringList rows, cols;
    for (int i = 1; i <= 10; ++i) {
        rows << b.cell(0, i);
        cols << b.cell(i, 0);
    }
    rows.sort();
    cols.sort();
    const QStringList digits = {S("0"), S("1"), S("2"), S("3"), S("4"), S("5"), S("6"), S("7"), S("8"), S("9")};
    EXPECT_EQ(rows, digits);
    EXPECT_EQ(cols, digits);
}

TEST(SquaresBoard, DealsFairlyAndPermutesTheDigits)
{
    // A fixed seed makes every deal repeatable.
    std::mt19937 random(7);
    for (int players : {1, 7, 13, 100}) {
        SCOPED_TRACE(players);
        QStringList aliases;
        for (int i = 0; i < players; ++i)
            aliases << S("P%1").arg(i, 3, 10, QLatin1Char('0'));
        SquaresBoard b;
        b.assign(aliases, random);
        const auto count = squaresPerPlayer(b);
        EXPECT_EQ(count.size(), players);
        int more = 0;
        for (int n : count) {
            // The split is even: for 7 players, 100/7 is 14 and 100%7 is 2, so exactly two players
            // get 15 squares.
            EXPECT_TRUE(n == 100 / players || n == 100 / players + 1) << n;
            more += n == 100 / players + 1;
        }
        EXPECT_EQ(more, 100 % players);
        expectDigitsOnce(b);
        // Nobody gets a second square of a round before everyone has one.
        QSet<QString> round;
        // Square k is read row by row as column k%10+1, row k/10+1, and each run of as many
        // squares as there are players must hold distinct players.
        for (int k = 0; k < 100; ++k) {
            const QString who = b.cell(k % 10 + 1, k / 10 + 1);
            if (round.size() == players)
                round.clear();
            EXPECT_FALSE(round.contains(who)) << "square " << k;
            round.insert(who);
        }
    }
    SquaresBoard empty;
    empty.setCell(3, 3, S("kept"));
    // An empty alias list leaves existing cells as they were.
    empty.assign({}, random);
    EXPECT_EQ(empty.cell(3, 3), S("kept"));
}

class SquaresWindowTest : public ::testing::Test {
protected:
    // Players with index below active are active and the rest inactive. The LNG city is longer
    // than 20 characters so that cutting of team names can be tested, and the tables open on week
    // 1.
    void seed(int active, int inactive)
    {
        LeagueBuilder &b = env.builder();
        b.scheduleType(S("NFL"), S("Pro")).week(S("NFL"), 1, S("Week 1")).week(S("NFL"), 2, S("Week 2"));
        b.team(S("NFL"), S("LNG"), S("A Very Long City Name"), S("Longnames"));
        b.team(S("NFL"), S("MET"), S("Metro"), S("Hawks"));
        b.team(S("NFL"), S("HAR"), S("Harbor"), S("Gulls"));
        b.game(S("NFL"), 1, 1, S("LNG"), S("MET")).game(S("NFL"), 1, 2, S("HAR"), S("MET"));
        b.game(S("NFL"), 2, 1, S("MET"), S("HAR"));
        const int pool = b.pool(S("Friday"), S("NFL"));
        for (int i = 0; i < active + inactive; ++i) {
            const int id = b.player(S("P%1").arg(i, 3, 10, QLatin1Char('0')), QString(), QString(),
                                    {{S("Inactive"), i >= active}});
            b.member(pool, id);
        }
        env.openTables(pool, 1);
    }
    TestEnv env;
};

TEST_F(SquaresWindowTest, AssignsActivePlayersOnlyAndResetClearsEverything)
{
    seed(7, 3);
    SquaresWindow w(env.ctx);
    w.show();
    EXPECT_EQ(w.windowTitle(), S("Gridvale - [Friday (NFL), Week 1] - Squares Game"));
    // Week 1 has two games, each shown as away @ home.
    EXPECT_EQ(w.cbMatchUp->count(), 2);
    EXPECT_EQ(w.cbMatchUp->itemText(1), S("Harbor Gulls  @ Metro Hawks "));
    // The away text cuts the city to 20 characters before adding the mascot.
    EXPECT_EQ(w.awayText(), S("A Very Long City Nam Longnames "));
    QTest::mouseClick(w.btnAssign, Qt::LeftButton);
    const auto count = squaresPerPlayer(w.board());
    EXPECT_EQ(count.size(), 7);
    for (auto it = count.begin(); it != count.end(); ++it)
        EXPECT_LT(it.key(), S("P007")) << "inactive players are never placed";
    // With 7 active players, two of them get 15 squares.
    EXPECT_EQ(std::count(count.begin(), count.end(), 15), 2);
    expectDigitsOnce(w.board());
    // The table's row r and column c show board cell (c, r), so item (0, 1) is the digit at cell
    // (1, 0).
    EXPECT_EQ(w.sgBoard->item(0, 1)->text(), w.board().cell(1, 0));

    QTest::mouseClick(w.btnReset, Qt::LeftButton);
    // Reset clears all 121 cells, digits included.
    for (int r = 0; r < 11; ++r)
        for (int c = 0; c < 11; ++c)
            EXPECT_TRUE(w.board().cell(c, r).isEmpty());

    // Another week refills the match-ups without clearing the board.
    QTest::mouseClick(w.btnAssign, Qt::LeftButton);
    // Index 1 selects week 2, which has one game; the board filled just before survives the
    // switch.
    w.cbWeekChange(1);
    EXPECT_EQ(env.dm.currentWeek(), 2);
    EXPECT_EQ(w.cbMatchUp->count(), 1);
    EXPECT_FALSE(w.board().cell(1, 1).isEmpty());
    EXPECT_EQ(w.windowTitle(), S("Gridvale - [Friday (NFL), Week 2] - Squares Game"));
}

TEST_F(SquaresWindowTest, MoreThanAHundredPlayersLeaveTheBoardAsItWas)
{
    seed(101, 0);
    SquaresWindow w(env.ctx);
    w.show();
    // The expected message is registered before the click because the box opens during it.
    env.messages.expect(BoxKind::Information, S("Cannot accomodate more than 100 players for automatic population"));
    QTest::mouseClick(w.btnAssign, Qt::LeftButton);
    EXPECT_TRUE(w.board().cell(1, 1).isEmpty());
}

TEST_F(SquaresWindowTest, NoPlayersAndOnlyInactivePlayers)
{
    seed(0, 2);
    SquaresWindow w(env.ctx);
    w.show();
    // With only inactive players nothing is placed and no message is expected.
    QTest::mouseClick(w.btnAssign, Qt::LeftButton); // presented, all inactive: nothing happens
    EXPECT_TRUE(w.board().cell(0, 1).isEmpty());
    env.dm.tblPlayers.setFiltered(true);
    env.dm.tblPool.insertRecord({QVariant(), S("Empty")});
    // After the players table is filtered and the extra pool record added, assigning reports that
    // there are no players.
    env.messages.expect(BoxKind::Information, S("No players, please add players and retry"));
    QTest::mouseClick(w.btnAssign, Qt::LeftButton);
}

TEST_F(SquaresWindowTest, ReportShowsTheBoardWithTheAwayTeamCutAt24Characters)
{
    seed(7, 0);
    SquaresWindow w(env.ctx);
    w.show();
    QTest::mouseClick(w.btnAssign, Qt::LeftButton);
    SquaresReport report(w.board(), S("Friday (NFL)"), S("Week 1 Squares Game"), w.awayText(), w.homeText());
    EXPECT_EQ(report.title(), S("Gridvale - Squares Game"));
    EXPECT_EQ(report.orientation(), QPageLayout::Landscape);
    const ReportPages pages = report.generate();
    ASSERT_EQ(pages.count(), 1);
    const QStringList texts = pages.pageTexts(0);
    EXPECT_TRUE(texts.contains(S("Friday (NFL)")));
    EXPECT_TRUE(texts.contains(S("Week 1 Squares Game")));
    EXPECT_TRUE(texts.contains(S("Metro Hawks ")));
    // sideLines gives one character per line and stops at 24 characters.
    const QStringList side = SquaresReport::sideLines(w.awayText());
    EXPECT_EQ(side.size(), 24);
    EXPECT_EQ(side.join(QString()), S("A Very Long City Nam Lon"));
    const int first = int(texts.indexOf(S("A")));
    ASSERT_GE(first, 0);
    // The texts starting at "A" spell the cut away name one character per text item, as the side
    // label prints it.
    EXPECT_EQ(texts.mid(first, 24).join(QString()), S("A Very Long City Nam Lon"));
    EXPECT_TRUE(texts.contains(w.board().cell(4, 7)));

    // The preview dialog that printing opens is accepted, so the click returns.
    env.runner.expect([](QDialog &preview) { preview.accept(); });
    QTest::mouseClick(w.btnPrint, Qt::LeftButton);
}

} // namespace
