/*
 * Tests NeedsText, which writes what an entry needs as text in an "and" form and an "or" form
 * under each ranking rule, and ComputeNeeds, which returns one text per entry and fills in how far
 * each entry is behind. A parameterised table checks the formatter row by row in both forms.
 * Scenario tests then build entries with wins, a remaining pick and a margin, and compare the
 * texts ComputeNeeds returns in entry order.
 */
#include "scoring/needs.h"

#include "text_printer.h"

#include <gtest/gtest.h>

using namespace gv;

namespace {

// These three rule sets are named after the behaviour the cases expect from them.
const RankingRules kWithoutGoingOver{true, true, QStringLiteral("C")};
const RankingRules kEitherWay{true, false, QStringLiteral("M")};
const RankingRules kNoTieBreaker{false, false, QStringLiteral("C")};

// margin, lo and hi are passed to NeedsText as they stand; the two texts are the expected output
// of each form.
struct NeedsCase {
    const char *name;
    RankingRules rules;
    int margin, lo, hi;
    const char *andForm;
    const char *orForm;
};

// GoogleTest uses this operator to print a failing parameter, so a case shows its name instead of
// raw bytes.
std::ostream &operator<<(std::ostream &os, const NeedsCase &c)
{
    return os << c.name;
}

// Every row of the formatter table that a calculation can reach, with its own
// spacing in the "or" form.
const NeedsCase kNeedsCases[] = {
    {"NoTieBreaker", kNoTieBreaker, 12, 5, 30, "NE", "NE"},
    {"OverLowBelowOwn", kWithoutGoingOver, -3, 0, 100, "NE and (1 - -3)", "NE (1 - -3) or (1 - -3)"},
    {"OverExactNoText", kWithoutGoingOver, 0, 0, 100, "", ""},
    {"OverOpenAbove", kWithoutGoingOver, 30, 0, 100, "NE and (30 - Any#)", "NE (30 - Any#) or (30 - Any#)"},
    {"OverBoundedAbove", kWithoutGoingOver, 30, 0, 38, "NE and (0 - 37)", "NE (0 - 37) or (0 -37)"},
    {"OverBelowAndOpenAbove", kWithoutGoingOver, 30, 25, 100, "NE and (30 - Any#)", "NE (30 - Any#) or (30 - Any#)"},
    {"OverWorkedExample", kWithoutGoingOver, 30, 25, 38, "NE and (30 - 37)", "NE (30 - 37) or (30-37)"},
    {"EitherLowAboveOwnNoText", kEitherWay, -3, 0, 100, "", ""},
    {"EitherExactOpen", kEitherWay, 0, 0, 100, "NE and (0 - 100)", "NE (0 - 100) or (0 -100)"},
    {"EitherExactBounded", kEitherWay, 0, 0, 41, "NE and (0 - 20)", "NE (0 - 20) or (0 -20)"},
    {"EitherOpenAbove", kEitherWay, 30, 0, 100, "NE and (15 - Any#)", "NE (15 - Any#) or (15- Any#)"},
    {"EitherBoundedAbove", kEitherWay, 30, 0, 38, "NE and (15 - 34)", "NE (15 - 34) or (15 - 34)"},
    {"EitherBelowAndOpenAbove", kEitherWay, 30, 25, 100, "NE and (28 - Any#)", "NE (28 - Any#) or (28 - Any#)"},
    {"EitherBothSides", kEitherWay, 30, 25, 37, "NE and (28 - 33)", "NE (28 - 33) or (28 - 33)"},
};

class NeedsFormatter : public ::testing::TestWithParam<NeedsCase> {};

TEST_P(NeedsFormatter, WritesTheRowsText)
{
    const NeedsCase &c = GetParam();
    const QString ne = QStringLiteral("NE");
    // Every case is checked in both forms with the same margin and bounds.
    EXPECT_EQ(NeedsText(ne, c.margin, c.lo, c.hi, NeedsForm::And, c.rules), QString::fromUtf8(c.andForm));
    EXPECT_EQ(NeedsText(ne, c.margin, c.lo, c.hi, NeedsForm::Or, c.rules), QString::fromUtf8(c.orForm));
}

// Each instantiated test is named after its case.
INSTANTIATE_TEST_SUITE_P(Needs, NeedsFormatter, ::testing::ValuesIn(kNeedsCases),
                         [](const auto &p) { return std::string(p.param.name); });

RankingEntry entry(const char *alias, int wins, const char *pick, int margin)
{
    RankingEntry e;
    e.alias = QString::fromUtf8(alias);
    e.wins = wins;
    e.remainingPick = QString::fromUtf8(pick);
    e.margin = margin;
    return e;
}

// The entries are taken by value, so ComputeNeeds' changes stay local, and the leader's wins are
// the maximum found, never below 0.
QStringList needs(std::vector<RankingEntry> entries, const RankingRules &rules)
{
    int maxWins = 0;
    for (const RankingEntry &e : entries)
        maxWins = std::max(maxWins, e.wins);
    return ComputeNeeds(entries, maxWins, rules);
}

TEST(Needs, WorkedExample)
{
    // The leader picked the other side with 25; another one-behind player
    // picked NE with 38.
    const QStringList texts = needs({entry("Lead", 10, "BUF", 25), entry("Kid", 9, "NE", 30),
                                     entry("Mo", 9, "NE", 38), entry("Far", 7, "NE", 1)},
                                    kWithoutGoingOver);
    // One text per entry in the given order; Far, three behind, gets "...".
    EXPECT_EQ(texts, (QStringList{QStringLiteral("BUF (0 - 29) or (0 -29)"), QStringLiteral("NE and (30 - 37)"),
                                  QStringLiteral("NE and (38 - Any#)"), QStringLiteral("...")}));
}

TEST(Needs, SoleLeaderWhoseRivalsShareHisSideWonOutright)
{
    const QStringList texts = needs({entry("Lead", 10, "NE", 5), entry("Rival", 9, "NE", 3),
                                     entry("Other", 9, "NE", 40), entry("Behind", 8, "BUF", 0)},
                                    kWithoutGoingOver);
    EXPECT_EQ(texts, (QStringList{QStringLiteral("Won outright"), QStringLiteral("..."), QStringLiteral("..."),
                                  QStringLiteral("...")}))
        << "a leader on the same side puts the one-behind players out; two behind is out";
}

TEST(Needs, TwoLeadersOnOneSideSplitTheTieBreaker)
{
    const QStringList texts =
        needs({entry("High", 10, "NE", 6), entry("Low", 10, "NE", 4), entry("Chaser", 9, "NE", 2)}, kWithoutGoingOver);
    // The two leaders on one side split the range at High's margin: High needs 6 or more, Low 0 to
    // 5.
    EXPECT_EQ(texts, (QStringList{QStringLiteral("NE (6 - Any#) or (6 - Any#)"), QStringLiteral("NE (0 - 5) or (0 -5)"),
                                  QStringLiteral("...")}));
}

TEST(Needs, FillsWinsBehind)
{
    std::vector<RankingEntry> entries{entry("A", 10, "NE", 0), entry("B", 7, "NE", 0)};
    // The texts are not needed here, only the behind counts: 10 - 7 gives 3 for B.
    ComputeNeeds(entries, 10, kNoTieBreaker);
    EXPECT_EQ(entries[0].behind, 0);
    EXPECT_EQ(entries[1].behind, 3);
}

TEST(Needs, WithoutTieBreakerTheSideIsAllItTakes)
{
    const QStringList texts =
        needs({entry("Lead", 10, "BUF", 0), entry("Chaser", 9, "NE", 0), entry("Same", 9, "BUF", 0)}, kNoTieBreaker);
    // Without a tie breaker a chaser needs only the other side, and one on the leader's side gets
    // "...".
    EXPECT_EQ(texts, (QStringList{QStringLiteral("BUF"), QStringLiteral("NE"), QStringLiteral("...")}));
}

} // namespace
