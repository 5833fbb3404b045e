// The published league reads back whole on either database: every
// conference, division, team, week and game, in order.

#include "player_site.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace gv::test {
namespace {

class PublishedLeague : public OnEachStore {};

TEST_P(PublishedLeague, ReadsBackEveryRowAsPublished)
{
    if (IsSkipped() || HasFatalFailure())
        return;
    PlayerSite site({}, GetParam());
    service::League sent = site.published;
    // Teams read in id order.
    std::sort(sent.teams.begin(), sent.teams.end(), [](const auto &a, const auto &b) { return a.id < b.id; });
    const service::League read = service::PublishedStore(*site.store.db).league(S("NFL"));
    EXPECT_EQ(read.description, sent.description);
    ASSERT_EQ(read.conferences.size(), sent.conferences.size());
    ASSERT_EQ(read.divisions.size(), sent.divisions.size());
    ASSERT_EQ(read.teams.size(), sent.teams.size());
    for (qsizetype i = 0; i < sent.teams.size(); ++i) {
        EXPECT_EQ(read.teams[i].id, sent.teams[i].id);
        EXPECT_EQ(read.teams[i].mascott, sent.teams[i].mascott) << "text kept exactly";
    }
    ASSERT_EQ(read.weeks.size(), sent.weeks.size());
    for (qsizetype i = 0; i < sent.weeks.size(); ++i)
        EXPECT_EQ(read.weeks[i].tieBreaker, sent.weeks[i].tieBreaker) << "week " << sent.weeks[i].week;
    ASSERT_EQ(read.games.size(), sent.games.size());
    for (qsizetype i = 0; i < sent.games.size(); ++i) {
        EXPECT_EQ(read.games[i].game, sent.games[i].game);
        EXPECT_EQ(read.games[i].homeTeam, sent.games[i].homeTeam);
        EXPECT_EQ(read.games[i].kickoff, sent.games[i].kickoff);
        EXPECT_EQ(read.games[i].spread, sent.games[i].spread);
    }
}

GV_ON_EACH_STORE(PublishedLeague);

} // namespace
} // namespace gv::test
