#include "scoring/recap_sort.h"

#include "scoring/shown_numbers.h"

#include <cstdlib>
#include <utility>

namespace gv {

namespace {

// The two integers a row is sorted on, read once per sort and moved with the row.
struct SortKey {
    int wins = 0;
    int difference = 0;
};

} // namespace

void SortRecapRows(RecapSheet &sheet, int winsColumn, int differenceColumn, const RankingRules &rules)
{
    std::vector<QStringList> &rows = sheet.rows;
    const size_t first = RecapSheet::kFirstPlayerRow;
    const size_t n = rows.size();
    if (n <= first)
        return;
    std::vector<SortKey> keys(n);
    for (size_t r = first; r < n; ++r)
        keys[r] = {cellInteger(rows[r].value(winsColumn)), cellInteger(rows[r].value(differenceColumn))};

    for (size_t i = first; i < n; ++i) {
        for (size_t j = n - 1; j > i; --j) {
            if (precedes(keys[i].wins, keys[i].difference, keys[j].wins, keys[j].difference, rules)) {
                std::swap(rows[i], rows[j]);
                std::swap(keys[i], keys[j]);
            }
        }
    }
}

void RankRecapRows(RecapSheet &sheet, int winsColumn, int differenceColumn, int standingColumn)
{
    std::vector<QStringList> &rows = sheet.rows;
    const size_t first = RecapSheet::kFirstPlayerRow;
    if (rows.size() <= first)
        return;
    auto wins = [&](size_t r) { return cellInteger(rows[r].value(winsColumn)); };
    auto difference = [&](size_t r) { return std::abs(cellInteger(rows[r].value(differenceColumn))); };

    int rank = 1;
    int tied = 0;
    if (wins(first) > 0)
        rows[first][standingColumn] = QStringLiteral("1");
    for (size_t r = first + 1; r < rows.size(); ++r) {
        const int w = wins(r);
        if (w == wins(r - 1) && difference(r) == difference(r - 1)) {
            if (w > 0) {
                const QString shared = QStringLiteral("(t)") + QString::number(rank);
                rows[r][standingColumn] = shared;
                rows[r - 1][standingColumn] = shared;
                ++tied;
            }
        } else {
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
    for (size_t i = first; i < n; ++i) {
        for (size_t j = n - 1; j > i; --j) {
            if (QString::compare(rows[i].value(0), rows[j].value(0), Qt::CaseSensitive) > 0)
                std::swap(rows[i], rows[j]);
        }
    }
}

} // namespace gv
