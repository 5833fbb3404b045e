/*
 * Orders and ranks the recap's player rows, leaving header rows 0 to 5 where they are. Each sort
 * reads one key per player row, gets a permutation of those rows from an order function
 * (RankingOrder or ExchangeOrderOfKeys) and moves whole rows into it through applyToPlayerRows.
 * RankRecapRows writes standings over rows already sorted on the same wins and difference columns,
 * because it compares each row only with the one above it.
 */
#include "scoring/recap_sort.h"

#include "scoring/exchange_order.h"
#include "scoring/shown_numbers.h"

#include <algorithm>
#include <cstdlib>
#include <utility>
#include <vector>

namespace gv {

namespace {

// Puts the player rows in `order` (indices counted from the first player row).
void applyToPlayerRows(std::vector<QStringList> &rows, const std::vector<int> &order)
{
    // Rows are first moved out into a separate list and then moved back, because moving them in
    // place would overwrite rows not yet read; `order` must name each player row exactly once.
    const size_t first = RecapSheet::kFirstPlayerRow;
    std::vector<QStringList> players;
    players.reserve(order.size());
    for (int from : order)
        players.push_back(std::move(rows[first + size_t(from)]));
    std::move(players.begin(), players.end(), rows.begin() + std::ptrdiff_t(first));
}

} // namespace

void SortRecapRows(RecapSheet &sheet, int winsColumn, int differenceColumn, const RankingRules &rules)
{
    std::vector<QStringList> &rows = sheet.rows;
    const size_t first = RecapSheet::kFirstPlayerRow;
    const size_t n = rows.size();
    // Six rows or fewer means there is no player row to sort.
    if (n <= first)
        return;
    std::vector<std::pair<int, int>> keys;
    keys.reserve(n - first);
    for (size_t r = first; r < n; ++r)
        keys.emplace_back(cellInteger(rows[r].value(winsColumn)), cellInteger(rows[r].value(differenceColumn)));
    applyToPlayerRows(rows, RankingOrder(keys, rules));
}

void RankRecapRows(RecapSheet &sheet, int winsColumn, int differenceColumn, int standingColumn)
{
    std::vector<QStringList> &rows = sheet.rows;
    const size_t first = RecapSheet::kFirstPlayerRow;
    if (rows.size() <= first)
        return;
    // Each row's figures read once; every row is compared with the one above.
    std::vector<int> winsOf(rows.size(), 0), differenceOf(rows.size(), 0);
    for (size_t r = first; r < rows.size(); ++r) {
        winsOf[r] = cellInteger(rows[r].value(winsColumn));
        // Differences are compared by size only, so -3 and 3 count as equal.
        differenceOf[r] = std::abs(cellInteger(rows[r].value(differenceColumn)));
    }
    auto wins = [&](size_t r) { return winsOf[r]; };
    auto difference = [&](size_t r) { return differenceOf[r]; };

    int rank = 1;
    int tied = 0;
    // A tie with the second row can still overwrite this "1" with "(t)1".
    if (wins(first) > 0)
        rows[first][standingColumn] = QStringLiteral("1");
    for (size_t r = first + 1; r < rows.size(); ++r) {
        const int w = wins(r);
        // Example: wins 5, 5, 5, 4 with equal differences give "(t)1" to the first three rows
        // while tied reaches 2, so the fourth row gets rank 1 + 2 + 1 = 4.
        if (w == wins(r - 1) && difference(r) == difference(r - 1)) {
            if (w > 0) {
                const QString shared = QStringLiteral("(t)") + QString::number(rank);
                rows[r][standingColumn] = shared;
                rows[r - 1][standingColumn] = shared;
                ++tied;
            }
        } else {
            // The rank skips the places used by the shared rows.
            rank += tied + 1;
            tied = 0;
            if (w > 0)
                rows[r][standingColumn] = QString::number(rank);
        }
    }
}

void SortRecapByAlias(RecapSheet &sheet)
{
    std::vector<QStringList> &rows = sheet.rows;
    const size_t first = RecapSheet::kFirstPlayerRow;
    const size_t n = rows.size();
    if (n <= first)
        return;
    std::vector<QString> aliases;
    aliases.reserve(n - first);
    for (size_t r = first; r < n; ++r)
        aliases.push_back(rows[r].value(0));
    // Rows with equal aliases never exchange.
    const auto less = [](const QString &a, const QString &b) { return QString::compare(a, b, Qt::CaseSensitive) < 0; };
    applyToPlayerRows(rows, ExchangeOrderOfKeys(aliases, less, [](const QString &) { return false; }));
}

} // namespace gv
