// The fast orders against the exchange procedures they replace, run literally
// here as the reference, on random tables full of ties.
#include "scoring/exchange_order.h"
#include "scoring/ranking.h"
#include "scoring/recap_sheet.h"
#include "scoring/recap_sort.h"
#include "scoring/shown_numbers.h"
#include "scoring/standings_list.h"

#include <QStringList>
#include <gtest/gtest.h>
#include <numeric>
#include <random>

using namespace gv;

namespace {

// ---------------------------------------------------------------- the procedures, step by step

// for i from the first, for j from the last down to i + 1: exchange when j goes before i.
template <class T, class GoesBefore>
void exchangeSort(std::vector<T> &items, size_t first, GoesBefore jBeforeI)
{
    // On an empty vector n - 1 would wrap, but the outer loop never runs then, so the inner one is
    // never reached.
    const size_t n = items.size();
    for (size_t i = first; i < n; ++i) {
        // Each pass compares the current item i, which may already have changed by a swap in this
        // pass, against every later item from the end; equal items are exchanged only if the
        // predicate says so.
        for (size_t j = n - 1; j > i; --j) {
            if (jBeforeI(items[j], items[i]))
                std::swap(items[i], items[j]);
        }
    }
}

// The same on bare integers, kept tight: it also runs on 20,000 entries in the
// unoptimised, instrumented test build.
std::vector<int> literalOrder(const std::vector<int> &classOf, const std::vector<char> &exchangesEqual)
{
    // Classes are copied and swapped alongside the indices, so the result is a permutation of the
    // original positions.
    const int n = int(classOf.size());
    std::vector<int> order(classOf.size());
    std::vector<int> classAt(classOf);
    std::iota(order.begin(), order.end(), 0);
    int *cls = classAt.data();
    int *ord = order.data();
    const char *exchanges = exchangesEqual.data();
    for (int i = 0; i < n; ++i) {
        for (int j = n - 1; j > i; --j) {
            const int cj = cls[j], ci = cls[i];
            // A lower class moves forward, and equal classes exchange only when their flag is set:
            // with classes {0, 0} and flag 0 set, i = 0 and j = 1 swap, giving {1, 0}; with the
            // flag clear the order stays {0, 1}.
            if (cj < ci || (cj == ci && exchanges[cj])) {
                std::swap(cls[i], cls[j]);
                std::swap(ord[i], ord[j]);
            }
        }
    }
    return order;
}

void literalRankOrder(std::vector<RankingEntry> &entries, const RankingRules &rules)
{
    // The predicate gets the j entry first and passes the i entry's wins and margin to precedes
    // first, as the procedure compares them.
    exchangeSort(entries, 0, [&](const RankingEntry &j, const RankingEntry &i) {
        return precedes(i.wins, i.margin, j.wins, j.margin, rules);
    });
}

void literalSortRecapRows(RecapSheet &sheet, int winsColumn, int differenceColumn, const RankingRules &rules)
{
    // Rows before kFirstPlayerRow are never touched, and the cells are turned into integers again
    // at every comparison.
    exchangeSort(sheet.rows, RecapSheet::kFirstPlayerRow, [&](const QStringList &j, const QStringList &i) {
        return precedes(cellInteger(i.value(winsColumn)), cellInteger(i.value(differenceColumn)),
                        cellInteger(j.value(winsColumn)), cellInteger(j.value(differenceColumn)), rules);
    });
}

void literalSortRecapByAlias(RecapSheet &sheet)
{
    exchangeSort(sheet.rows, RecapSheet::kFirstPlayerRow, [](const QStringList &j, const QStringList &i) {
        // Exchanging when i's alias is greater moves lower aliases up, case-sensitively, so "Al"
        // comes before "al"; equal aliases, the empty one included, are left as they are.
        return QString::compare(i.value(0), j.value(0), Qt::CaseSensitive) > 0;
    });
}

// The standings list's rule: conference, division, percentage as shown (higher
// first), then the larger points against first.
QStringList literalStandingsOrder(const QList<TeamStandingRow> &teams)
{
    // Each team is paired once with its percentage as shown, and the pair moves through the swaps
    // together.
    std::vector<std::pair<TeamStandingRow, double>> work;
    for (const TeamStandingRow &t : teams)
        work.emplace_back(t, WinningPercentage(t.wins, t.losses, t.ties).toDouble());
    exchangeSort(work, 0, [&](const auto &jShown, const auto &iShown) {
        const TeamStandingRow &i = iShown.first;
        const TeamStandingRow &j = jShown.first;
        const double shownI = iShown.second, shownJ = jShown.second;
        const int conference = QString::compare(i.conferenceId, j.conferenceId, Qt::CaseSensitive);
        if (conference != 0)
            return conference > 0;
        const int division = QString::compare(i.divisionId, j.divisionId, Qt::CaseSensitive);
        if (division != 0)
            return division > 0;
        // A higher shown percentage goes first; on an equal percentage, the team with more points
        // against goes first.
        if (shownI != shownJ)
            return shownI < shownJ;
        return i.pointsAgainst < j.pointsAgainst;
    });
    QStringList names;
    for (const auto &[t, shown] : work)
        names << t.city + QLatin1Char(' ') + t.mascott;
    return names;
}

// ---------------------------------------------------------------- random tables full of ties

// A handful of sizes, the large ones few; 20,000 entries on the bare integers.
struct Size {
    int entries;
    int tables;
};
// Sizes from 1 to 2,000 entries, each with its number of tables; the 20,000-entry run is a
// separate test.
const Size kSizes[] = {{1, 3}, {2, 20}, {3, 40}, {5, 40}, {9, 40}, {40, 20}, {300, 6}, {2000, 1}};

// The tests cycle through these rules by table index, t % 3, so every size meets all three.
const RankingRules kRules[] = {{true, true, QStringLiteral("C")},
                               {true, false, QStringLiteral("M")},
                               {false, false, QStringLiteral("C")}};

// Small value ranges, so that wins, margins and aliases repeat a lot; a share
// of exact (0) margins.
struct TieHeavy {
    std::mt19937 random;
    int wins;
    int margins;
    // The members are initialised in declaration order, so random is seeded before wins and
    // margins draw from it; wins takes 1 to 6 values and margins 0 to 4.
    explicit TieHeavy(unsigned seed, int n) : random(seed), wins(1 + int(random() % 6)), margins(int(random() % 5))
    {
        // Half of the large tables widen the wins range to 3 + n / 200, e.g. 13 values for 2,000
        // entries.
        if (n > 100 && random() % 2)
            wins = 3 + n / 200;
    }
    int pick(int below) { return int(random() % unsigned(below)); }
    int win() { return pick(wins); }
    // With margins 0 every margin is 0; otherwise one draw in three is 0 and the rest fall in
    // -margins..margins, e.g. -2..2 for margins 2.
    int margin() { return margins == 0 || pick(3) == 0 ? 0 : pick(2 * margins + 1) - margins; }
    QString alias()
    {
        // Case variants, an empty alias and one with a trailing space give case-sensitive ties and
        // near-ties.
        static const char *const names[] = {"ann", "Ann", "bob", "al", "Al", "zed", "", "bob "};
        return QString::fromLatin1(names[pick(8)]);
    }
};

TEST(ExchangeOrderTest, SameOrderAsTheProcedureForAnyClasses)
{
    unsigned seed = 1;
    for (const Size &size : kSizes) {
        for (int t = 0; t < size.tables; ++t) {
            TieHeavy r(seed++, size.entries);
            // Small tables get up to 4 classes and larger ones up to 40, so many entries share a
            // class.
            const int classes = 1 + r.pick(size.entries < 10 ? 4 : 40);
            std::vector<char> exchangesEqual(size_t(classes), 0);
            for (char &e : exchangesEqual)
                e = r.pick(2) != 0;
            std::vector<int> classOf(size_t(size.entries));
            for (int &c : classOf)
                c = r.pick(classes);
            // ASSERT stops at the first differing table and reports its size and index.
            ASSERT_EQ(ExchangeOrder(classOf, exchangesEqual), literalOrder(classOf, exchangesEqual))
                << size.entries << " entries, table " << t;
        }
    }
}

TEST(ExchangeOrderTest, SameOrderOnTwentyThousandEntries)
{
    // Both kinds of class at once: some exchange among themselves, most keep
    // equal entries put.
    const int classes = 3000;
    TieHeavy r(7, 20000);
    std::vector<char> exchangesEqual(size_t(classes), 0);
    // About one class in three exchanges its equal entries.
    for (char &e : exchangesEqual)
        e = r.pick(3) == 0;
    std::vector<int> classOf(20000);
    for (int &c : classOf)
        c = r.pick(classes);
    EXPECT_EQ(ExchangeOrder(classOf, exchangesEqual), literalOrder(classOf, exchangesEqual));
}

TEST(ExchangeOrderTest, RankPlayersKeepsTheProcedureOrder)
{
    unsigned seed = 100;
    for (const Size &size : kSizes) {
        for (int t = 0; t < size.tables; ++t) {
            const RankingRules &rules = kRules[t % 3];
            TieHeavy r(seed++, size.entries);
            std::vector<RankingEntry> entries(size_t(size.entries));
            for (size_t k = 0; k < entries.size(); ++k) {
                // The alias is the entry's starting index, so comparing aliases checks the whole
                // order, including among equal wins and margins.
                entries[k].alias = QString::number(k);
                entries[k].wins = r.win();
                // Without the tie breaker every margin is 0, so only wins decide.
                entries[k].margin = rules.useTieBreaker ? r.margin() : 0;
            }
            std::vector<RankingEntry> expected = entries;
            literalRankOrder(expected, rules);
            RankPlayers(entries, rules);
            ASSERT_EQ(entries.size(), expected.size());
            for (size_t k = 0; k < entries.size(); ++k)
                ASSERT_EQ(entries[k].alias, expected[k].alias) << size.entries << " entries, place " << k;
        }
    }
}

// A recap sheet with `players` rows: alias, and the sort columns of a week of
// one game (week wins 10, week difference 9, season wins 11, season points 3).
RecapSheet recapSheet(TieHeavy &r, int players)
{
    RecapSheet sheet;
    sheet.games = 1;
    // The rows before kFirstPlayerRow are empty and are skipped by every sort.
    sheet.rows.assign(RecapSheet::kFirstPlayerRow, EmptyRecapRow(sheet));
    for (int p = 0; p < players; ++p) {
        QStringList row = EmptyRecapRow(sheet);
        row[0] = r.alias();
        row[1] = QString::number(p); // tells equal rows apart
        // Column 3 holds the season points, drawn as a multiple of 7.
        row[3] = QString::number(r.margin() * 7);
        row[sheet.weekDifferenceColumn()] = QString::number(r.margin());
        row[sheet.weekWinsColumn()] = QString::number(r.win());
        // Season wins are three times a draw plus 0 or 1, so they tie less often than week wins.
        row[sheet.seasonWinsColumn()] = QString::number(r.win() * 3 + r.pick(2));
        sheet.rows.push_back(row);
    }
    return sheet;
}

TEST(ExchangeOrderTest, RecapSortsKeepTheProcedureOrder)
{
    unsigned seed = 500;
    for (const Size &size : kSizes) {
        if (size.entries > 300)
            continue; // rows of texts, compared as integers at every step: the ranking covers the large ones
        for (int t = 0; t < size.tables; ++t) {
            const RankingRules &rules = kRules[t % 3];
            TieHeavy r(seed++, size.entries);
            RecapSheet sheet = recapSheet(r, size.entries);
            RecapSheet expected = sheet;

            // As the recap runs them: season, week, then the chosen order.
            SortRecapRows(sheet, sheet.seasonWinsColumn(), 3, rules);
            literalSortRecapRows(expected, expected.seasonWinsColumn(), 3, rules);
            // Each step is compared on its own, so a mismatch names the sort that first differs.
            ASSERT_EQ(sheet.rows, expected.rows) << "season, " << size.entries << " rows";
            SortRecapRows(sheet, sheet.weekWinsColumn(), sheet.weekDifferenceColumn(), rules);
            literalSortRecapRows(expected, expected.weekWinsColumn(), expected.weekDifferenceColumn(), rules);
            ASSERT_EQ(sheet.rows, expected.rows) << "week, " << size.entries << " rows";
            SortRecapByAlias(sheet);
            literalSortRecapByAlias(expected);
            ASSERT_EQ(sheet.rows, expected.rows) << "alias, " << size.entries << " rows";
        }
    }
}

TEST(ExchangeOrderTest, StandingsListKeepsTheProcedureOrder)
{
    unsigned seed = 900;
    for (const Size &size : kSizes) {
        for (int t = 0; t < size.tables; ++t) {
            TieHeavy r(seed++, size.entries);
            QList<TeamStandingRow> teams;
            for (int k = 0; k < size.entries; ++k) {
                TeamStandingRow team;
                team.city = QString::number(k);
                team.mascott = QStringLiteral("FC");
                // Three teams in four get a conference of "A", "AF" or "AFC"; the rest get an
                // empty one.
                team.conferenceId = r.pick(4) ? QStringLiteral("AFC").left(r.pick(3) + 1) : QString();
                team.divisionId = QString(QChar(u'E' + r.pick(2)));
                team.wins = r.pick(3);
                team.losses = r.pick(3);
                // Ties are nonzero only when both draws are 1, one time in four.
                team.ties = r.pick(2) * r.pick(2);
                team.pointsAgainst = 300 + 10 * r.pick(3);
                teams << team;
            }
            QStringList shown;
            // BuildStandings' first row is dropped, and rows with an empty first cell are skipped,
            // leaving the rows that are compared with team names.
            for (const QStringList &row : BuildStandings(teams).mid(1)) {
                if (!row.first().isEmpty())
                    shown << row.first();
            }
            ASSERT_EQ(shown, literalStandingsOrder(teams)) << size.entries << " teams";
        }
    }
}

} // namespace
