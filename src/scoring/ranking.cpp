/*
 * Orders ranking entries and writes their rank texts. precedes states the pairwise rule of an
 * exchange sort; RankingOrder encodes the same rule as a sortable (wins, closeness) key and has
 * ExchangeOrderOfKeys return the permutation that sort would produce. RankPlayers applies that
 * permutation and then walks neighbouring pairs to write ranks. RankingRules::current supplies the
 * pool flags both steps use.
 */
#include "scoring/ranking.h"

#include "data/data_module.h"
#include "scoring/exchange_order.h"

#include <cstdlib>
#include <functional>
#include <utility>

namespace gv {

RankingRules RankingRules::current(DataModule &dm)
{
    RankingRules r;
    // Defaults, with no tie-breaker, when tblPool is closed or empty.
    if (!dm.tblPool.isOpen() || dm.tblPool.isEmpty())
        return r;
    r.useTieBreaker = dm.tblPool.boolean(QStringLiteral("UseTieBreaker"));
    r.closestWithoutGoingOver = dm.tblPool.boolean(QStringLiteral("ClosestWithoutGoingOver"));
    r.combinedScoreMargin = dm.tblPool.text(QStringLiteral("CombinedScore_Margin"));
    return r;
}

bool precedes(int winsI, int marginI, int winsJ, int marginJ, const RankingRules &rules)
{
    if (winsJ > winsI)
        return true;
    if (winsJ < winsI)
        return false;
    // marginJ is tested before marginI, so J goes first even when both margins are 0.
    if (marginJ == 0)
        return true;
    if (marginI == 0)
        return false;
    if (rules.closestWithoutGoingOver && rules.useTieBreaker) {
        if (marginI > 0 && marginJ > 0)
            return marginI > marginJ;
        if (marginI < 0 && marginJ < 0)
            return std::abs(marginI) > std::abs(marginJ);
        return marginI > 0 && marginJ < 0;
    }
    return std::abs(marginI) > std::abs(marginJ);
}

std::vector<int> RankingOrder(const std::vector<std::pair<int, int>> &winsAndMargins, const RankingRules &rules)
{
    // precedes() as a key: more wins first; among equal wins an exact margin
    // (0) first, then the nonzero margins by closeness. Two entries that both
    // have an exact margin and equal wins still "precede" each other, so that
    // class exchanges among itself; every other class keeps equal entries put.
    const bool withoutGoingOver = rules.closestWithoutGoingOver && rules.useTieBreaker;
    using Key = std::pair<qint64, qint64>;
    std::vector<Key> keys;
    keys.reserve(winsAndMargins.size());
    for (const auto &[wins, margin] : winsAndMargins) {
        const qint64 m = margin;
        qint64 closeness = 0;
        if (m != 0) {
            if (withoutGoingOver)
                closeness = m < 0 ? -m : (qint64(1) << 33) + m; // under beats over
            else
                closeness = m < 0 ? -m : m;
        }
        keys.emplace_back(-qint64(wins), closeness);
    }
    // The predicate marks the exact-margin class, whose members exchange among themselves.
    return ExchangeOrderOfKeys(keys, std::less<Key>(), [](const Key &k) { return k.second == 0; });
}

void RankPlayers(std::vector<RankingEntry> &entries, const RankingRules &rules)
{
    const size_t n = entries.size();
    std::vector<std::pair<int, int>> winsAndMargins;
    winsAndMargins.reserve(n);
    for (const RankingEntry &e : entries)
        winsAndMargins.emplace_back(e.wins, e.margin);
    ApplyOrder(entries, RankingOrder(winsAndMargins, rules));

    const bool eitherWay = rules.useTieBreaker && !rules.closestWithoutGoingOver;
    const bool withoutGoingOver = rules.useTieBreaker && rules.closestWithoutGoingOver;
    int r = 1;
    // Ranks are written pairwise, so entry 0 keeps its default "1", and with 0 or 1 entries the
    // loop does not run.
    for (size_t k = 0; k + 1 < n; ++k) {
        RankingEntry &a = entries[k];
        RankingEntry &b = entries[k + 1];
        // Without a tie-breaker both flags are false, so no pair ties.
        const bool tie = a.wins == b.wins &&
                         ((eitherWay && std::abs(a.margin) == std::abs(b.margin)) ||
                          (withoutGoingOver && a.margin == b.margin));
        if (tie) {
            // Example: after a non-tie at position 2 (r = 2), positions 2 and 3 tying both read "2
            // Tie", and a third tying entry reuses the same r.
            a.rank = b.rank = QString::number(r) + QStringLiteral(" Tie");
        } else {
            // A non-tie gives the lower entry its own 1-based position, k + 2.
            b.rank = QString::number(k + 2);
            r = int(k + 2);
        }
    }
}

} // namespace gv
