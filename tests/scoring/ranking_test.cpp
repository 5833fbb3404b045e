/*
 * Checks RankPlayers, which sorts a vector of RankingEntry in place and writes each entry's rank
 * text, and its comparator precedes. A parameterized table feeds each case's entries and rules
 * through ranked() and compares the resulting "alias:rank" list with the expected one. precedes is
 * probed directly with two records and a rule set. A 1500-entry run checks ordering and tie
 * marking as properties instead of listing every result.
 */
#include "scoring/ranking.h"

#include <QStringList>
#include "text_printer.h"

#include <gtest/gtest.h>

using namespace gv;

namespace {

// The three rule sets differ only in their two flags. The cases below show that with the first
// flag off margins are ignored, and with the second on an exact margin beats those under, which
// beat those over.
const RankingRules kWithoutGoingOver{true, true, QStringLiteral("C")};
const RankingRules kEitherWay{true, false, QStringLiteral("C")};
const RankingRules kNoTieBreaker{false, false, QStringLiteral("C")};

// Only alias, wins and margin are set; rank stays default-constructed until RankPlayers writes it.
RankingEntry entry(const char *alias, int wins, int margin)
{
    RankingEntry e;
    e.alias = QString::fromUtf8(alias);
    e.wins = wins;
    e.margin = margin;
    return e;
}

// "alias:rank" of every entry after ranking, in table order.
QStringList ranked(std::vector<RankingEntry> entries, const RankingRules &rules)
{
    // entries is taken by value, so ranking reorders this copy and the case table stays intact for
    // the other tests.
    RankPlayers(entries, rules);
    QStringList out;
    for (const RankingEntry &e : entries)
        out << e.alias + QLatin1Char(':') + e.rank;
    return out;
}

// name becomes the generated test name, so each must be unique and use only letters, digits and
// underscores, as gtest requires.
struct RankCase {
    const char *name;
    RankingRules rules;
    std::vector<RankingEntry> entries; // in alias order, as the calculation makes them
    QStringList expected;
};

// Lets gtest print a failing parameter by its case name instead of its raw bytes.
std::ostream &operator<<(std::ostream &os, const RankCase &c)
{
    return os << c.name;
}

QStringList L(std::initializer_list<const char *> items)
{
    QStringList l;
    for (const char *i : items)
        l << QString::fromUtf8(i);
    return l;
}

// Two players at 10-6-0 with tie-breaker points 40 and 45 against an actual 44
// have margins -4 and +1.
const RankCase kRankCases[] = {
    {"UnderBeatsCloserOverWithoutGoingOver", kWithoutGoingOver, {entry("Over", 10, 1), entry("Under", 10, -4)},
     L({"Under:1", "Over:2"})},
    {"CloserWinsEitherWay", kEitherWay, {entry("Over", 10, 1), entry("Under", 10, -4)}, L({"Over:1", "Under:2"})},
    {"ExactTieBreakerFirstWithoutGoingOver", kWithoutGoingOver, {entry("Close", 10, -1), entry("Exact", 10, 0)},
     L({"Exact:1", "Close:2"})},
    {"ExactTieBreakerFirstEitherWay", kEitherWay, {entry("Close", 10, 1), entry("Exact", 10, 0)},
     L({"Exact:1", "Close:2"})},
    {"PlusMinusThreeTieEitherWay", kEitherWay, {entry("Minus", 10, -3), entry("Plus", 10, 3)},
     L({"Minus:1 Tie", "Plus:1 Tie"})},
    {"PlusMinusThreeUnderFirstWithoutGoingOver", kWithoutGoingOver, {entry("Plus", 10, 3), entry("Minus", 10, -3)},
     L({"Minus:1", "Plus:2"})},
    {"SmallerExcessWinsAmongThoseOver", kWithoutGoingOver, {entry("Five", 9, 5), entry("Two", 9, 2)},
     L({"Two:1", "Five:2"})},
    {"CloserWinsAmongThoseUnder", kWithoutGoingOver, {entry("Far", 9, -7), entry("Near", 9, -2)},
     L({"Near:1", "Far:2"})},
    {"EqualMarginsTieWithoutGoingOver", kWithoutGoingOver, {entry("A", 9, -2), entry("B", 9, -2), entry("C", 8, 0)},
     L({"A:1 Tie", "B:1 Tie", "C:3"})},
    {"MoreWinsFirstWhateverTheMargin", kWithoutGoingOver, {entry("Few", 8, 0), entry("Many", 11, 30)},
     L({"Many:1", "Few:2"})},
    {"SecondPlaceTieReadsTwoTie", kEitherWay, {entry("A", 12, 0), entry("B", 10, 4), entry("C", 10, -4), entry("D", 9, 0)},
     L({"A:1", "B:2 Tie", "C:2 Tie", "D:4"})},
    {"ThreeWayTieThenFourth", kEitherWay, {entry("A", 10, 2), entry("B", 10, -2), entry("C", 10, 2), entry("D", 9, 1)},
     L({"A:1 Tie", "B:1 Tie", "C:1 Tie", "D:4"})},
    // Without a tie-breaker equal records never tie; the exchange procedure
    // decides their order: A, B, C becomes B, A, C.
    {"NoTieBreakerConsecutiveRanksInExchangeOrder", kNoTieBreaker,
     {entry("A", 10, 0), entry("B", 10, 0), entry("C", 10, 0)}, L({"B:1", "A:2", "C:3"})},
    {"NoTieBreakerIgnoresStrayMargins", kNoTieBreaker, {entry("A", 10, 3), entry("B", 10, 3)}, L({"A:1", "B:2"})},
    // No tie-breaker pick (margin 0) ranks like an exact one.
    {"MissingTieBreakerPickRanksLikeExact", kWithoutGoingOver, {entry("Guess", 7, -1), entry("None", 7, 0)},
     L({"None:1", "Guess:2"})},
};

class RankTable : public ::testing::TestWithParam<RankCase> {};

TEST_P(RankTable, OrdersAndRanks)
{
    const RankCase &c = GetParam();
    EXPECT_EQ(ranked(c.entries, c.rules), c.expected);
}

// Names each instance after its case, e.g. Ranking/RankTable.OrdersAndRanks/CloserWinsEitherWay.
INSTANTIATE_TEST_SUITE_P(Ranking, RankTable, ::testing::ValuesIn(kRankCases),
                         [](const auto &p) { return std::string(p.param.name); });

TEST(Ranking, PrecedesAsTheComparatorReads)
{
    // (wins i, margin i, wins j, margin j) -> does j go before i?
    EXPECT_TRUE(precedes(9, 0, 10, 5, kWithoutGoingOver));
    EXPECT_FALSE(precedes(10, 5, 9, 0, kWithoutGoingOver));
    EXPECT_TRUE(precedes(10, 0, 10, 0, kWithoutGoingOver)) << "both exact: j still goes first";
    EXPECT_FALSE(precedes(10, 0, 10, -1, kWithoutGoingOver));
    // Without going over, margin -3 (under) goes ahead of +3. Either way they are equally close,
    // so the check after next is false, while -3 beats +5 as the closer one.
    EXPECT_TRUE(precedes(10, 3, 10, -3, kWithoutGoingOver));
    EXPECT_FALSE(precedes(10, -3, 10, 3, kWithoutGoingOver));
    EXPECT_FALSE(precedes(10, 3, 10, -3, kEitherWay));
    EXPECT_TRUE(precedes(10, 5, 10, -3, kEitherWay));
    // Equal nonzero margins do not precede, unlike the equal exact pair above.
    EXPECT_FALSE(precedes(10, 2, 10, 2, kWithoutGoingOver));
}

// Closest without going over orders equal wins: exact first, then those under
// (closest first), then those over (smallest excess first).
std::pair<int, int> withoutGoingOverKey(int margin)
{
    // Margins 0, -2, -7, 2, 5 map to (0,0), (1,2), (1,7), (2,2), (2,5), so plain pair comparison
    // yields exactly that order.
    return margin == 0 ? std::pair(0, 0) : margin < 0 ? std::pair(1, -margin) : std::pair(2, margin);
}

TEST(Ranking, TableHasNoFixedSize)
{
    std::vector<RankingEntry> entries;
    // Wins run 0..16 and margins -3..3. Since 17 and 7 are coprime, each of the 119 pairs recurs
    // 12 or 13 times, so groups of equal records are large.
    for (int i = 0; i < 1500; ++i)
        entries.push_back(entry("p", i % 17, (i % 7) - 3));
    RankPlayers(entries, kWithoutGoingOver);
    ASSERT_EQ(entries.size(), 1500u);
    // Some entry has 16 wins and margin 0 (i = 101), so it must lead.
    EXPECT_EQ(entries.front().wins, 16);
    EXPECT_EQ(entries.front().margin, 0);
    for (size_t i = 1; i < entries.size(); ++i) {
        const RankingEntry &a = entries[i - 1];
        const RankingEntry &b = entries[i];
        ASSERT_GE(a.wins, b.wins) << i;
        if (a.wins == b.wins) {
            // Within equal wins, margins must follow the key order of withoutGoingOverKey.
            ASSERT_LE(withoutGoingOverKey(a.margin), withoutGoingOverKey(b.margin)) << i;
        }
    }
    auto same = [&](size_t i, size_t j) { return entries[i].wins == entries[j].wins && entries[i].margin == entries[j].margin; };
    for (size_t i = 0; i < entries.size(); ++i) {
        // An entry counts as tied when its record matches either neighbour, which after sorting
        // covers every member of an equal group. Tied ranks must end in " Tie"; any other rank
        // must equal the 1-based position.
        const bool tied = (i > 0 && same(i - 1, i)) || (i + 1 < entries.size() && same(i, i + 1));
        if (tied)
            ASSERT_TRUE(entries[i].rank.endsWith(QStringLiteral(" Tie"))) << i;
        else
            ASSERT_EQ(entries[i].rank, QString::number(i + 1)) << i;
    }
}

} // namespace
