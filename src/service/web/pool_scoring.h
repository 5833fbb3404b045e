#pragma once

#include "scoring/pool_rows.h"
#include "scoring/ranking.h"
#include "scoring/recap_sheet.h"
#include "scoring/scoring_snapshot.h"
#include "service/store/pool_reader.h"
#include "service/store/published_store.h"

#include <QList>

namespace gv::service {

// The service's filler of the desktop's scoring data: the pool's rules as the
// program sent them, the published weeks and games, and the picks of the
// pool's members, so the pages compute with the desktop's own code.
// The pool's scoring data; with `counts`, also how many of the account's
// players picked each side of each game of `week`, read in the same pass.
ScoringData poolScoringData(const PoolRecord &pool, const League &league, PoolReader &reader,
                            const QList<MemberRecord> &members, WeekPickCounts *counts = nullptr, int week = 0);
RankingRules poolRankingRules(const PoolRecord &pool);
// The members as the rankings visit them, in the order given.
QList<PoolMember> scoringMembers(const QList<MemberRecord> &members);

} // namespace gv::service
