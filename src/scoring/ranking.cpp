#include "scoring/ranking.h"

#include "data/data_module.h"

#include <cstdlib>
#include <utility>

namespace gv {

RankingRules RankingRules::current(DataModule &dm)
{
    RankingRules r;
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

void RankPlayers(std::vector<RankingEntry> &entries, const RankingRules &rules)
{
    const size_t n = entries.size();
    for (size_t i = 0; i < n; ++i) {
        for (size_t j = n - 1; j > i; --j) {
            if (precedes(entries[i].wins, entries[i].margin, entries[j].wins, entries[j].margin, rules))
                std::swap(entries[i], entries[j]);
        }
    }

    const bool eitherWay = rules.useTieBreaker && !rules.closestWithoutGoingOver;
    const bool withoutGoingOver = rules.useTieBreaker && rules.closestWithoutGoingOver;
    int r = 1;
    for (size_t k = 0; k + 1 < n; ++k) {
        RankingEntry &a = entries[k];
        RankingEntry &b = entries[k + 1];
        const bool tie = a.wins == b.wins &&
                         ((eitherWay && std::abs(a.margin) == std::abs(b.margin)) ||
                          (withoutGoingOver && a.margin == b.margin));
        if (tie) {
            a.rank = b.rank = QString::number(r) + QStringLiteral(" Tie");
        } else {
            b.rank = QString::number(k + 2);
            r = int(k + 2);
        }
    }
}

} // namespace gv
