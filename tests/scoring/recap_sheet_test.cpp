/*
 * Tests the weekly recap: CalculateRecapStandings turns the stored schedule, pool and picks into a
 * RecapSheet, and BuildRecapText lays that sheet out as fixed-width text. The sheet's first
 * kFirstPlayerRow rows are game headers and each later row holds one player. The fixture writes
 * one week through the test environment's builder, and calculate() opens the pool's tables for the
 * week before each calculation. Further tests cover pick-share labels, the error raised by a
 * non-numeric tie-breaker pick, and the sorting and ranking of hand-built sheets through
 * SortRecapRows, RankRecapRows and SortRecapByAlias.
 */
#include "data/program_state.h"
#include "engine/errors.h"
#include "scoring/recap_sheet.h"
#include "scoring/recap_sort.h"
#include "scoring/recap_text.h"
#include "support/test_env.h"

#include "text_printer.h"

#include <gtest/gtest.h>

using namespace gv;

namespace {

const QString kNfl = QStringLiteral("NFL");
// U+00B9, superscript one. The sheet appends it to the tie-breaker game's teams and to the points
// header, and the text export ends by explaining it.
const QString kTb = QString(QChar(0x00B9));

// Team aliases T1..T40, as SetUp registers them.
QString T(int n)
{
    return QStringLiteral("T%1").arg(n);
}

QString S(const char *s)
{
    return QString::fromUtf8(s);
}

// Week 1 of four games: T1 beats T2 20-10; T4, favoured by 3.5 away, wins the
// tie-breaker game 24-17 (combined 41) and covers; game 3 is unplayed; T7,
// favoured by 7 at home, wins 21-17 but T8 is the winning pick.
// Ace: T1 T4 T5 T8, 40 (3-0, -1). Bo: T1 T3 - T7, 45 (1-2, +4; skipped game 3).
// Cy: T2 T4 T6 T8, 42 (2-1, +1). Dee has no picks; Zed is inactive; Outsider
// plays in no pool but picked game 1.
class RecapSheetTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto &b = env.builder();
        b.scheduleType(kNfl, S("Pro"));
        for (int t = 1; t <= 40; ++t)
            b.team(kNfl, T(t), S("City"), S("Team"));
        // The last argument makes game 2 the tie-breaker game; its two team headers carry kTb.
        b.week(kNfl, 1, S("Week 1"), false, 2);
        // After the game number come away team, home team, kick-off, away score, home score, then
        // favoured team and spread. The Score row reads away - home, so 10 - 20 here.
        b.game(kNfl, 1, 1, T(2), T(1), QDateTime(), 10, 20);
        b.game(kNfl, 1, 2, T(4), T(3), QDateTime(), 24, 17, T(4), 3.5);
        b.game(kNfl, 1, 3, T(6), T(5));
        // 21-17 is a 4-point win, short of the 7-point spread, so T7 wins the game but T8 is the
        // winning pick.
        b.game(kNfl, 1, 4, T(8), T(7), QDateTime(), 17, 21, T(7), 7);
        // With a fee of 10 per player, the text export shows $30.00 for three players.
        pool = b.pool(S("Friday Picks"), kNfl, {{S("PoolFee"), 10.0}});
        ace = member("Ace");
        bo = member("Bo");
        cy = member("Cy");
        dee = member("Dee");
        // Zed is made inactive directly in Players. His picks still count in the header shares,
        // but he gets no player row.
        const int zed = member("Zed");
        env.dm.db.exec(S("UPDATE \"Players\" SET \"Inactive\" = 1 WHERE \"Player_ID\" = ?"), {zed});
        // Outsider's single pick of game 1 counts toward that game's shares although he is in no
        // pool.
        const int outsider = b.player(S("Outsider"));
        picks(ace, 1, {1, 4, 5, 8}, 40);
        picks(bo, 1, {1, 3, 0, 7}, 45);
        picks(cy, 1, {2, 4, 6, 8}, 42);
        picks(zed, 1, {1, 3, 5, 7}, 41);
        picks(outsider, 1, {2});
    }

    int member(const char *alias)
    {
        const int id = env.builder().player(S(alias));
        env.builder().member(pool, id);
        return id;
    }

    // teams holds one team number per game, starting at game 1. A 0 leaves that game unpicked, and
    // a negative tieBreaker stores no tie-breaker pick.
    void picks(int player, int week, std::initializer_list<int> teams, int tieBreaker = -1)
    {
        int game = 1;
        for (int t : teams) {
            if (t > 0)
                env.builder().pick(kNfl, player, week, game, T(t));
            ++game;
        }
        if (tieBreaker >= 0)
            env.builder().tieBreakerPick(kNfl, player, week, tieBreaker);
    }

    RecapSheet calculate(int week, RecapSort sort = RecapSort::Alias, bool absent = false)
    {
        // Reopening the tables on each call lets one test calculate several times, with games and
        // picks added after SetUp.
        env.openTables(pool, week);
        RecapOptions o;
        o.week = week;
        o.sort = sort;
        o.showAbsentPlayers = absent;
        return CalculateRecapStandings(env.dm, env.globals, o);
    }

    QStringList column(const RecapSheet &sheet, int c)
    {
        QStringList out;
        // Skips the header rows; value() yields an empty string where a row is shorter than c.
        for (size_t r = RecapSheet::kFirstPlayerRow; r < sheet.rows.size(); ++r)
            out << sheet.rows[r].value(c);
        return out;
    }

    test::TestEnv env;
    int pool = 0;
    int ace = 0, bo = 0, cy = 0, dee = 0;
};

TEST_F(RecapSheetTest, HeaderRowsOfEachGame)
{
    const RecapSheet sheet = calculate(1);
    ASSERT_EQ(sheet.games, 4);
    // 15 columns: seven leading ones, one per game, and four after the games.
    ASSERT_EQ(sheet.columnCount(), 15);
    EXPECT_TRUE(sheet.hasTieBreaker);
    // Five players of the schedule type picked game 1 (Zed and Outsider too).
    const QList<QStringList> expected{
        {S(""), S(""), S(""), S(""), S(""), S(""), S(""), S("T2 40%"), S("T4") + kTb + S("* 40%"), S("T6 20%"), S("T8 40%"), S(""), S(""), S(""), S("")},
        {S(""), S(""), S(""), S(""), S(""), S(""), S(""), S("T1 60%"), S("T3") + kTb + S(" 40%"), S("T5 40%"), S("T7* 40%"), S(""), S(""), S(""), S("")},
        {S(""), S(""), S(""), S(""), S(""), S(""), S(""), S(""), S("3.5"), S(""), S("7.0"), S(""), S(""), S(""), S("")},
        {S(""), S(""), S(""), S(""), S(""), S(""), S("Score:"), S("10 - 20"), S("24 - 17"), S(""), S("17 - 21"), S(""), S(""), S(""), S("")},
        {S(""), S("Current"), S("Current"), S("Season"), S("Season"), S("Season"), S("Winning Team:"), S("T1"), S("T4"), S(""), S("T7"), S("Current"), S(""), S(""), S("")},
        {S("Player"), S("Record"), S("Standing"), S("Points"), S("Record"), S("Standing"), S("Winning Pick:"), S("T1"), S("T4"), S(""), S("T8"), S("Points") + kTb, S(""), S(""), S("")},
    };
    // Each share divides by those five. Game 1's T1 has Ace, Bo and Zed, 3/5 = 60%, and game 3's
    // T6 only Cy, 1/5 = 20%. * marks the favoured team, and spreads show one decimal.
    for (int r = 0; r < 6; ++r)
        EXPECT_EQ(sheet.rows[size_t(r)], expected[r]) << "header row " << r;
    // columns is indexed by game from 0, so columns[1] is game 2, whose pick winner T4 covered 3.5
    // by winning by 7.
    EXPECT_EQ(sheet.columns[1].pickWinner, T(4));
    EXPECT_FALSE(sheet.columns[2].played);
}

TEST_F(RecapSheetTest, PlayerRowsInAliasOrder)
{
    const RecapSheet sheet = calculate(1);
    // Six header rows plus Ace, Bo and Cy; Dee has no picks and Zed is inactive.
    ASSERT_EQ(sheet.rows.size(), 9u);
    EXPECT_EQ(sheet.playerCount(), 3);
    // The week record pads each count to two places. After the picks come the tie-breaker pick,
    // its difference from the combined 41, week wins and season wins.
    EXPECT_EQ(sheet.rows[6], (QStringList{S("Ace"), S(" 3- 0"), S("1"), S("-1"), S("3-0"), S("1"), S(""), T(1), T(4),
                                          T(5), T(8), S("40"), S("-1"), S("3"), S("3")}));
    EXPECT_EQ(sheet.rows[7], (QStringList{S("Bo"), S(" 1- 2"), S("3"), S("4"), S("1-2"), S("3"), S(""), T(1), T(3),
                                          S(""), T(7), S("45"), S("4"), S("1"), S("1")}))
        << "game 3 left unpicked stays empty; game 4 stays under game 4";
    EXPECT_EQ(sheet.rows[8].mid(0, 6), (QStringList{S("Cy"), S(" 2- 1"), S("2"), S("1"), S("2-1"), S("2")}));
}

TEST_F(RecapSheetTest, AbsentPlayersOnlyWhenAsked)
{
    // Dee's only pick is game 1 of week 2, which T1 wins 9-3, so his season reads 1-0 while his
    // week-1 cells stay empty.
    picks(dee, 2, {1}); // a pick of another week: his season record
    env.builder().week(kNfl, 2, S("Week 2"));
    env.builder().game(kNfl, 2, 1, T(2), T(1), QDateTime(), 3, 9);
    EXPECT_EQ(calculate(1).playerCount(), 3);
    // Only with showAbsentPlayers does Dee get a row, after the three others in alias order.
    const RecapSheet sheet = calculate(1, RecapSort::Alias, true);
    ASSERT_EQ(sheet.playerCount(), 4);
    EXPECT_EQ(sheet.rows[9], (QStringList{S("Dee"), S(""), S(""), S("0"), S("1-0"), S("3"), S(""), S(""), S(""), S(""),
                                          S(""), S("0"), S("0"), S("0"), S("1")}));
}

TEST_F(RecapSheetTest, SortTypes)
{
    // Bo wins three games in week 2: he leads the season.
    env.builder().week(kNfl, 2, S("Week 2"));
    // Three week-2 games in which each home team (T21, T23, T25) wins 7-0.
    for (int g = 1; g <= 3; ++g)
        env.builder().game(kNfl, 2, g, T(20 + 2 * g), T(19 + 2 * g), QDateTime(), 0, 7);
    picks(bo, 2, {21, 23, 25});
    EXPECT_EQ(column(calculate(1, RecapSort::Alias), 0), (QStringList{S("Ace"), S("Bo"), S("Cy")}));
    const RecapSheet week = calculate(1, RecapSort::Week);
    // Week sort follows the week standing: Ace 3-0, Cy 2-1, Bo 1-2.
    EXPECT_EQ(column(week, 0), (QStringList{S("Ace"), S("Cy"), S("Bo")}));
    EXPECT_EQ(column(week, 2), (QStringList{S("1"), S("2"), S("3")}));
    const RecapSheet season = calculate(1, RecapSort::Season);
    // Season sort puts Bo's 4-2 ahead of Ace's 3-0 on wins.
    EXPECT_EQ(column(season, 0), (QStringList{S("Bo"), S("Ace"), S("Cy")}));
    EXPECT_EQ(column(season, 5), (QStringList{S("1"), S("2"), S("3")}));
    EXPECT_EQ(column(season, 4), (QStringList{S("4-2"), S("3-0"), S("2-1")}));
}

TEST_F(RecapSheetTest, WeekWithoutPlayersKeepsOneEmptyRow)
{
    env.builder().week(kNfl, 2, S("Week 2"));
    env.builder().game(kNfl, 2, 1, T(2), T(1));
    const RecapSheet sheet = calculate(2);
    // Six header rows plus one empty placeholder row of 12 columns, which is 7 + one game + 4.
    ASSERT_EQ(sheet.rows.size(), 7u);
    EXPECT_EQ(sheet.rows[6], QStringList(12, QString()));
    EXPECT_EQ(sheet.playerCount(), 0);
    EXPECT_EQ(sheet.rows[0][7], S("T2  ")) << "nobody picked game 1: the bare team padded to four";
    EXPECT_EQ(sheet.rows[1][7], S("T1  "));
}

TEST_F(RecapSheetTest, SeventeenGameWeek)
{
    env.builder().week(kNfl, 2, S("Week 2"));
    // Game g is T(2g) at T(2g-1), so the teams reach T34; no game has a score.
    for (int g = 1; g <= 17; ++g)
        env.builder().game(kNfl, 2, g, T(2 * g), T(2 * g - 1));
    picks(ace, 2, {1, 3, 5, 7, 9, 11, 13, 15, 17, 19, 21, 23, 25, 27, 29, 31, 33});
    const RecapSheet sheet = calculate(2);
    EXPECT_EQ(sheet.games, 17);
    // Game g sits in column 6 + g.
    EXPECT_EQ(sheet.rows[6].value(6 + 17), T(33));
    const QStringList text = BuildRecapText(sheet, {S("Friday Picks"), kNfl, S("Week 2"), S("1"), 100000});
    // text[5+7] is the first player line; five title lines, six header lines and the dash line
    // come before it.
    EXPECT_TRUE(text[5 + 7].contains(T(33))) << "the text shows game 17";
    // Alias 25 wide, five stat columns of 10, the 15-wide label, 17 games of 10 and one points
    // column of 10 give 270 characters.
    EXPECT_EQ(text[5 + 7].size(), 25 + 5 * 10 + 15 + 17 * 10 + 10);
}

TEST_F(RecapSheetTest, TieBreakerPickThatIsNoNumberStops)
{
    // Bo's tie-breaker pick is his Picks row for game 99. Overwriting it with 'x' before the
    // tables are opened makes the calculation throw UserError.
    env.dm.db.exec(S("UPDATE \"Picks\" SET \"PickTeam\" = 'x' WHERE \"Game\" = 99 AND \"Player_ID\" = ?"), {bo});
    env.openTables(pool, 1);
    RecapOptions o;
    o.week = 1;
    EXPECT_THROW(CalculateRecapStandings(env.dm, env.globals, o), UserError);
}

TEST(PickShare, Texts)
{
    struct Case {
        QString team, mark;
        int count, players;
        QString text;
    };
    // Shares round to whole percents: 12/18 gives 67 and 1/8 gives 13. With no players the text is
    // the bare team, padded to four characters and without its mark, and a longer team stays
    // whole.
    const Case cases[] = {
        {S("NE"), S("*"), 12, 18, S("NE* 67%")},
        {S("NE"), QString(), 1, 8, S("NE 13%")},
        {S("NE "), S(" ") + kTb + S("*"), 0, 5, S("NE") + kTb + S("* 0%")},
        {S("NYJ"), kTb, 5, 5, S("NYJ") + kTb + S(" 100%")},
        {S("NE"), S("*"), 3, 0, S("NE  ")},
        {S("GIANTS"), QString(), 0, 0, S("GIANTS")},
    };
    for (const Case &c : cases)
        EXPECT_EQ(PickShareText(c.team, c.mark, c.count, c.players), c.text) << c.text.toStdString();
}

// A sheet of no games (11 columns) whose player rows hold only alias, the
// week's wins (column 9) and difference (column 8).
RecapSheet plainSheet(std::initializer_list<std::tuple<const char *, int, int>> players)
{
    RecapSheet sheet;
    // Header rows are plain empty rows; EmptyRecapRow sizes each row to the sheet's column count,
    // 11 with no games.
    sheet.rows.assign(RecapSheet::kFirstPlayerRow, EmptyRecapRow(sheet));
    for (const auto &[alias, wins, difference] : players) {
        QStringList row = EmptyRecapRow(sheet);
        row[0] = S(alias);
        row[sheet.weekWinsColumn()] = QString::number(wins);
        row[sheet.weekDifferenceColumn()] = QString::number(difference);
        sheet.rows.push_back(row);
    }
    return sheet;
}

QStringList standings(RecapSheet sheet, const RankingRules &rules)
{
    // Sorting takes the rules. Ranking then writes standings into column 2 from the wins and
    // difference columns it is given.
    SortRecapRows(sheet, sheet.weekWinsColumn(), sheet.weekDifferenceColumn(), rules);
    RankRecapRows(sheet, sheet.weekWinsColumn(), sheet.weekDifferenceColumn(), 2);
    QStringList out;
    for (size_t r = RecapSheet::kFirstPlayerRow; r < sheet.rows.size(); ++r)
        out << sheet.rows[r][0] + QLatin1Char(':') + sheet.rows[r][2];
    return out;
}

TEST(RecapStandings, ThreeTiedThenFour)
{
    const RankingRules eitherWay{true, false, S("C")};
    // Tied rows read (t) before the shared standing, and the next distinct row takes its position,
    // 4. Rows with zero wins get no standing.
    EXPECT_EQ(standings(plainSheet({{"A", 5, 2}, {"B", 5, -2}, {"C", 5, 2}, {"D", 4, 0}, {"E", 0, 0}, {"F", 0, 0}}),
                        eitherWay),
              (QStringList{S("A:(t)1"), S("B:(t)1"), S("C:(t)1"), S("D:4"), S("F:"), S("E:")}))
        << "equal rows without wins change places as the exchange procedure goes";
    EXPECT_EQ(standings(plainSheet({{"A", 6, 0}, {"B", 5, 1}, {"C", 5, 1}, {"D", 2, 3}}), eitherWay),
              (QStringList{S("A:1"), S("B:(t)2"), S("C:(t)2"), S("D:4")}));
}

TEST(RecapStandings, PlusMinusThreeSortApartButShareTheStanding)
{
    const RankingRules withoutGoingOver{true, true, S("C")};
    // Minus sorts first under without going over, yet ranking, which is given no rules, lets both
    // share (t)1.
    EXPECT_EQ(standings(plainSheet({{"Plus", 5, 3}, {"Minus", 5, -3}}), withoutGoingOver),
              (QStringList{S("Minus:(t)1"), S("Plus:(t)1")}));
}

TEST(RecapStandings, AliasSortIsOrdinal)
{
    RecapSheet sheet = plainSheet({{"bo", 1, 0}, {"Zed", 1, 0}, {"Ace", 1, 0}, {"ace", 1, 0}});
    // Ordinal order compares code units, so every capitalised alias comes before any lower-case
    // one.
    SortRecapByAlias(sheet);
    QStringList aliases;
    for (size_t r = RecapSheet::kFirstPlayerRow; r < sheet.rows.size(); ++r)
        aliases << sheet.rows[r][0];
    EXPECT_EQ(aliases, (QStringList{S("Ace"), S("Zed"), S("ace"), S("bo")}));
}

TEST_F(RecapSheetTest, TextExport)
{
    const RecapSheet sheet = calculate(1);
    const QStringList text = BuildRecapText(sheet, {S("Friday Picks"), kNfl, S("Week 1"), S("3"), 100000});
    // Five title lines, six header lines, the dash line, three players, then a blank line and the
    // footnote.
    ASSERT_EQ(text.size(), 5 + 6 + 1 + 3 + 2);
    // Total Players counts the three player rows and multiplies them by the fee of 10.
    EXPECT_EQ(text.mid(0, 5), (QStringList{S("Friday Picks (NFL)"), S("Week 1"), S(""),
                                           S("Total Players:   3 - $30.00"), S("")}));
    // The alias column takes 24 dashes and a space and each other column 9 and a space; the label
    // column stays blank.
    EXPECT_EQ(text[5 + 6], S("------------------------ ") + S("--------- ").repeated(5) + QString(15, QLatin1Char(' ')) +
                               S("--------- ").repeated(5));
    EXPECT_EQ(text[5 + 5], S("Player                   Record    Standing  Points    Record    Standing  "
                             "Winning Pick:  T1        T4        ") + QString(10, QLatin1Char(' ')) +
                               S("T8        Points") + kTb + S("   "));
    EXPECT_EQ(text.mid(text.size() - 2), (QStringList{S(""), kTb + S("=Tie Breaker")}));
}

} // namespace
