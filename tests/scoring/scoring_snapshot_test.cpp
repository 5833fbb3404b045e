// The scoring snapshot filled by hand, as anything without the data module
// fills it, and read from the store.
#include "data/program_state.h"
#include "engine/errors.h"
#include "scoring/player_statistics.h"
#include "scoring/scoring_snapshot.h"
#include "scoring/season_record.h"
#include "scoring/snapshot_reader.h"
#include "support/test_env.h"

#include <gtest/gtest.h>
#include <map>

using namespace gv;

namespace {

ScheduledGame game(int week, int number, const char *away, const char *home, int scoreAway, int scoreHome,
                   const char *favored = "", double spread = 0)
{
    ScheduledGame g;
    g.week = week;
    g.game = number;
    g.awayTeam = QString::fromUtf8(away);
    g.homeTeam = QString::fromUtf8(home);
    g.scoreAway = scoreAway;
    g.scoreHome = scoreHome;
    g.favoredTeam = QString::fromUtf8(favored);
    g.spread = spread;
    return g;
}

// One week of awkward games: a push, a draw, an unplayed game, teams named
// like outcomes, a winner without a name, and the tie-breaker game (5).
ScoringData awkwardWeek()
{
    ScoringData data;
    data.rules.scheduleType = QStringLiteral("NFL");
    data.rules.useSpreads = true;
    data.rules.useTieBreaker = true;
    data.rules.combinedScoreMargin = QStringLiteral("C");
    data.weeks = {{1, 5, false}, {1, 2, true}}; // the first row of a week counts
    data.games = {game(1, 1, "NE", "NYJ", 20, 24, "NYJ", 4),  // push: "TIE"
                  game(1, 2, "TIE", "NP", 10, 17),            // a team called NP wins: counts as unplayed
                  game(1, 3, "MIA", "", 7, 14),               // the nameless home team wins: no outcome
                  game(1, 4, "BUF", "KC", 0, 0),              // not played
                  game(1, 5, "DAL", "PHI", 31, 17, "PHI", 3), // Dallas covers; tie-breaker 48
                  game(1, 5, "XXX", "YYY", 1, 0),             // a second row of game 5: not seen
                  game(1, 6, "SEA", "LAR", 13, 13)};          // a draw
    return data;
}

TEST(ScoringSnapshotTest, ScoringAPickIsClassifyingItsPickWinner)
{
    const QStringList teams = {"NE", "NYJ", "TIE", "NP", "", "MIA", "BUF", "KC", "DAL", "PHI", "SEA", "LAR", "41"};
    ScoringData data = awkwardWeek();
    for (int g = 1; g <= 7; ++g) { // game 7 does not exist
        for (const QString &t : teams)
            data.addPick(1, 1, g, t);
    }
    const ScoringSnapshot snapshot(std::move(data));
    for (const SnapshotPick &pick : snapshot.picksOf(1)) {
        ProgramState viaText, viaCode;
        viaText.TieBreakerTotal = viaCode.TieBreakerTotal = -1;
        const PickResult expected =
            ClassifyPick(PickWinner(snapshot, viaText, pick.week, pick.game), snapshot.pickTeam(pick));
        EXPECT_EQ(snapshot.scorePick(viaCode, pick), expected) << pick.game << " " << snapshot.pickTeam(pick).toStdString();
        EXPECT_EQ(viaCode.TieBreakerTotal, viaText.TieBreakerTotal) << pick.game;
    }
    ProgramState globals;
    EXPECT_EQ(PickWinner(snapshot, globals, 1, 1), QStringLiteral("TIE"));
    EXPECT_EQ(PickWinner(snapshot, globals, 1, 5), QStringLiteral("DAL"));
    EXPECT_EQ(globals.TieBreakerTotal, 48) << "the first row of game 5 and of week 1 count";
    EXPECT_EQ(GameWinner(snapshot, 1, 3), QString());
    EXPECT_EQ(snapshot.weekGames(1), (std::vector<int>{1, 2, 3, 4, 5, 6}));
    EXPECT_FALSE(snapshot.isPreseasonWeek(1));
}

TEST(ScoringSnapshotTest, WeeksNearAndFarAnswerFromTheirFirstRow)
{
    // Weeks inside and outside the range found by index, each given twice
    // (the first row counts), and weeks that have no row at all.
    ScoringData data;
    const int weeks[] = {-3, 0, 1, 127, 128, 4000};
    for (int w : weeks)
        data.weeks.push_back({w, w == 1 ? 7 : 3, w % 2 != 0});
    for (int w : weeks)
        data.weeks.push_back({w, 9, w % 2 == 0});
    const ScoringSnapshot snapshot(std::move(data));
    for (int w : weeks) {
        EXPECT_EQ(snapshot.tieBreakerGame(w), w == 1 ? 7 : 3) << w;
        EXPECT_EQ(snapshot.isPreseasonWeek(w), w % 2 != 0) << w;
    }
    for (int w : {-1, 2, 126, 129, 5000}) {
        EXPECT_EQ(snapshot.tieBreakerGame(w), 0) << w;
        EXPECT_FALSE(snapshot.isPreseasonWeek(w)) << w;
    }
}

TEST(ScoringSnapshotTest, PicksInAnyOrderAreGroupedByPlayerInKeyOrder)
{
    // Player keys close together, and one far away from the others.
    for (const int far : {5, 2000000000}) {
        ScoringData data = awkwardWeek();
        data.addPick(7, 2, 1, QStringLiteral("NE"));
        data.addPick(3, 1, 99, QStringLiteral("40"));
        data.addPick(far, 1, 1, QStringLiteral("NYJ"));
        data.addPick(7, 1, 5, QStringLiteral("DAL"));
        data.addPick(3, 1, 5, QStringLiteral("PHI"));
        data.addPick(7, 1, 1, QStringLiteral("NE"));
        const ScoringSnapshot snapshot(std::move(data));

        auto keys = [&](std::span<const SnapshotPick> picks) {
            QStringList out;
            for (const SnapshotPick &p : picks)
                out << QStringLiteral("%1/%2 %3").arg(p.week).arg(p.game).arg(snapshot.pickTeam(p));
            return out;
        };
        EXPECT_EQ(keys(snapshot.picksOf(7)), QStringList({"1/1 NE", "1/5 DAL", "2/1 NE"})) << far;
        EXPECT_EQ(keys(snapshot.picksOf(3)), QStringList({"1/5 PHI", "1/99 40"})) << far;
        EXPECT_EQ(keys(snapshot.picksOf(far)), QStringList({"1/1 NYJ"})) << far;
        EXPECT_EQ(keys(snapshot.picksOf(7, 2)), QStringList({"2/1 NE"})) << far;
        EXPECT_TRUE(snapshot.picksOf(7, 3).empty());
        EXPECT_TRUE(snapshot.picksOf(4).empty());

        // Player 3: a loss against the spread and his tie-breaker points 40 against 48.
        ProgramState globals;
        EXPECT_EQ(PlayerSeasonRecord(snapshot, globals, 3, true), QStringLiteral("0-1"));
        EXPECT_EQ(globals.PlayerTotalTBPoints, 40);
        EXPECT_EQ(globals.PlayerPossibleTBPoints, 48);
    }
}

// Every way picks can arrive: each player's picks as one run in key order
// (taken as they are), a run out of key order, a player met again after
// another's, and equal keys (kept in the order they came). Each player's
// picks must read as his picks in arrival order, stably put in key order.
TEST(ScoringSnapshotTest, EachWayPicksArriveGivesEachPlayerHisPicksStablyInKeyOrder)
{
    struct In {
        int player, week, game;
        const char *team;
    };
    const std::vector<std::vector<In>> arrivals = {
        {{4, 1, 1, "a"}, {4, 1, 2, "b"}, {4, 2, 1, "c"}, {9, 1, 1, "d"}, {9, 1, 1, "e"}, {2, 3, 7, "f"}},
        {{4, 2, 1, "c"}, {4, 1, 2, "b"}, {4, 1, 1, "a"}, {9, 1, 1, "d"}, {9, 1, 1, "e"}},
        {{4, 1, 1, "a"}, {9, 1, 1, "d"}, {4, 1, 2, "b"}, {9, 1, 1, "e"}, {4, 2, 1, "c"}},
        {{9, 1, 1, "d"}, {4, 2, 1, "c"}, {9, 0, 5, "x"}, {4, 1, 1, "a"}, {9, 1, 1, "e"}, {4, 1, 1, "z"}},
        {{-3, 5, 1, "m"}, {-3, 5, 1, "n"}, {-3, -1, 0, "o"}, {2000000000, 1, 1, "p"}, {-3, 99, 99, "q"}},
        {},
    };
    for (size_t c = 0; c < arrivals.size(); ++c) {
        ScoringData data = awkwardWeek();
        std::map<int, std::vector<In>> expected;
        for (const In &in : arrivals[c]) {
            data.addPick(in.player, in.week, in.game, QString::fromUtf8(in.team));
            expected[in.player].push_back(in);
        }
        const ScoringSnapshot snapshot(std::move(data));
        for (auto &[player, picks] : expected) {
            std::stable_sort(picks.begin(), picks.end(), [](const In &a, const In &b) {
                return a.week != b.week ? a.week < b.week : a.game < b.game;
            });
            QStringList want, got;
            for (const In &in : picks)
                want << QStringLiteral("%1/%2 %3").arg(in.week).arg(in.game).arg(QString::fromUtf8(in.team));
            for (const SnapshotPick &p : snapshot.picksOf(player))
                got << QStringLiteral("%1/%2 %3").arg(p.week).arg(p.game).arg(snapshot.pickTeam(p));
            EXPECT_EQ(got, want) << "case " << c << ", player " << player;
        }
        EXPECT_TRUE(snapshot.picksOf(5).empty()) << c;
    }
}

// The counted stretch of a player's picks is exactly the picks a filter on
// the bounds keeps, at the bounds, beyond them on both sides, and when none
// or all are kept.
TEST(ScoringSnapshotTest, TheCountedStretchIsWhatAFilterOnTheBoundsKeeps)
{
    const std::vector<std::pair<int, int>> keys = {{-5, 3}, {-1, 99}, {0, -1}, {0, 0},   {0, 99}, {0, 100},
                                                   {7, 1},  {99, 2},  {99, 99}, {100, 0}, {400, 1}};
    ScoringData data;
    for (const auto &[week, game] : keys)
        data.addPick(1, week, game, QStringLiteral("NE"));
    const ScoringSnapshot snapshot(std::move(data));
    const auto listed = [](std::span<const SnapshotPick> picks) {
        QStringList out;
        for (const SnapshotPick &p : picks)
            out << QStringLiteral("%1/%2").arg(p.week).arg(p.game);
        return out;
    };
    const std::vector<std::pair<int, int>> bounds = {{0, 99}, {-5, 400}, {1, 6}, {100, 99}, {500, 600}};
    for (const auto &[first, last] : bounds) {
        QStringList weeks, games;
        for (const auto &[week, game] : keys) {
            if (week >= first && week <= last)
                weeks << QStringLiteral("%1/%2").arg(week).arg(game);
            if (week == 0 && game >= first && game <= last)
                games << QStringLiteral("%1/%2").arg(week).arg(game);
        }
        EXPECT_EQ(listed(PicksOfWeeks(snapshot.picksOf(1), first, last)), weeks) << first << ".." << last;
        EXPECT_EQ(listed(PicksOfGames(snapshot.picksOf(1, 0), first, last)), games) << first << ".." << last;
    }
}

TEST(ScoringSnapshotTest, TextsAreCodedOnceWhateverTheyComeFrom)
{
    PickTexts texts;
    const int ne = texts.code(QStringLiteral("NE"));
    EXPECT_EQ(texts.codeOfUtf8("NE", 2), ne);
    EXPECT_EQ(texts.code(QStringLiteral("NE")), ne);
    EXPECT_NE(texts.codeOfUtf8("NE ", 3), ne);
    EXPECT_EQ(texts.codeOfUtf8("", 0), texts.code(QString()));
    // Two malformed byte sequences that read as the same text share its code.
    EXPECT_EQ(texts.codeOfUtf8("\xff", 1), texts.codeOfUtf8("\xfe", 1));
    const QString longText = QStringLiteral("Ünterhaching");
    const QByteArray utf8 = longText.toUtf8();
    EXPECT_EQ(texts.codeOfUtf8(utf8.constData(), int(utf8.size())), texts.code(longText));
    EXPECT_EQ(texts.text(ne), QStringLiteral("NE"));
}

TEST(ScoringSnapshotTest, ManyShortTextsKeepTheirOwnCodes)
{
    // More short texts than the lookup has slots, so that texts share slots
    // and push each other out: each must still come back with its own code,
    // read in any order and any number of times.
    PickTexts texts;
    std::vector<QByteArray> utf8;
    for (int k = 0; k < 6000; ++k)
        utf8.push_back(QByteArray::number(k * 7919 % 100000));
    utf8.push_back(QByteArray("NE\0", 3)); // a zero byte inside is a text of its own
    utf8.push_back(QByteArray("NE"));
    utf8.push_back(QByteArray("1234567")); // the longest packed whole
    utf8.push_back(QByteArray("12345678"));
    std::vector<int> first;
    for (const QByteArray &t : utf8)
        first.push_back(texts.codeOfUtf8(t.constData(), int(t.size())));
    for (int round = 0; round < 2; ++round) {
        for (size_t k = utf8.size(); k-- > 0;) {
            const QByteArray &t = utf8[k];
            ASSERT_EQ(texts.codeOfUtf8(t.constData(), int(t.size())), first[k]) << t.toStdString();
            ASSERT_EQ(texts.code(QString::fromUtf8(t)), first[k]) << t.toStdString();
            ASSERT_EQ(texts.text(first[k]), QString::fromUtf8(t));
        }
    }
    EXPECT_EQ(texts.count(), int(utf8.size()));
}

TEST(ScoringSnapshotTest, TieBreakerPointsThatAreNoNumberStopTheCalculation)
{
    ScoringData data = awkwardWeek();
    data.addPick(1, 1, 99, QStringLiteral("+7"));
    data.addPick(2, 1, 99, QStringLiteral("4x"));
    const ScoringSnapshot snapshot(std::move(data));
    EXPECT_EQ(snapshot.tieBreakerPoints(snapshot.picksOf(1).front()), 7);
    ProgramState globals;
    try {
        PlayerSeasonRecord(snapshot, globals, 2, true);
        FAIL() << "no error";
    } catch (const UserError &e) {
        EXPECT_EQ(e.message(), QStringLiteral("'4x' is not a valid integer value"));
    }
}

TEST(ScoringSnapshotTest, TheStoreGivesTheScopeAskedFor)
{
    test::TestEnv env;
    auto &b = env.builder();
    const QString nfl = QStringLiteral("NFL");
    b.scheduleType(nfl, QStringLiteral("Pro"));
    b.week(nfl, 1, QStringLiteral("Week 1"), false, 1);
    b.week(nfl, 100, QStringLiteral("Week 100"));
    b.game(nfl, 1, 1, QStringLiteral("NE"), QStringLiteral("NYJ"), QDateTime(), 10, 20);
    const int member = b.player(QStringLiteral("Ace"));
    const int outsider = b.player(QStringLiteral("Blitz"));
    const int pool = b.pool(QStringLiteral("Pool"), nfl);
    b.member(pool, member);
    for (int player : {member, outsider}) {
        b.pick(nfl, player, 1, 1, QStringLiteral("NYJ"));
        b.tieBreakerPick(nfl, player, 1, 33);
        b.pick(nfl, player, 100, 1, QStringLiteral("NE"));
    }
    env.openTables(pool, 1);

    auto count = [&](const PickScope &scope, int player) {
        return int(ReadScoringSnapshot(env.dm, scope).picksOf(player).size());
    };
    // A team stored as bytes reads as its text; a row number far beyond the
    // number of rows is no measure of how many picks there are.
    env.dm.db.exec(QStringLiteral("INSERT INTO \"Picks\" (rowid, \"ScheduleType\", \"Player_ID\", \"Week\", "
                                  "\"Game\", \"PickTeam\") VALUES (1099511627776, 'NFL', ?, 2, 1, X'4E59')"),
                   {member});
    PickScope season;
    EXPECT_EQ(count(season, member), 3);
    EXPECT_EQ(count(season, outsider), 2);
    PickScope members;
    members.poolId = pool;
    EXPECT_EQ(count(members, member), 3);
    EXPECT_EQ(count(members, outsider), 0);
    PickScope one;
    one.playerId = outsider;
    one.lastWeek = 100;
    EXPECT_EQ(count(one, outsider), 3);
    EXPECT_EQ(count(one, member), 0);
    EXPECT_EQ(count(PickScope::none(), member), 0);

    const ScoringSnapshot snapshot = ReadScoringSnapshot(env.dm, members);
    const std::span<const SnapshotPick> picks = snapshot.picksOf(member);
    EXPECT_EQ(snapshot.pickTeam(picks[0]), QStringLiteral("NYJ"));
    EXPECT_EQ(snapshot.tieBreakerPoints(picks[1]), 33);
    EXPECT_EQ(snapshot.pickTeam(picks[2]), QStringLiteral("NY"));
    ProgramState globals;
    EXPECT_EQ(snapshot.scorePick(globals, picks[0]), PickResult::Win);
    EXPECT_EQ(snapshot.rules().scheduleType, nfl);
}

} // namespace
