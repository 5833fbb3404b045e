/*
 * Tests the standings table: BuildStandings turns TeamStandingRow values into display rows, with
 * one heading row and then teams grouped by conference and division. Groups are split by rows that
 * are empty in every column, and teams inside a group are ordered by their shown winning
 * percentage, with larger points against first on equal text. TeamStandingRows, checked last,
 * reads those rows for one schedule type from the Teams table.
 */
#include "scoring/standings_list.h"
#include "support/test_env.h"

#include "text_printer.h"

#include <gtest/gtest.h>

using namespace gv;

namespace {

// Builds one input row; pointsFor is 100 + wins so the PF column can be checked (10 wins give
// 110), and every mascot is "FC", so shown names read "<name> FC".
TeamStandingRow team(const char *name, const char *conference, const char *division, int w, int l, int t, int pa = 0)
{
    TeamStandingRow r;
    r.city = QString::fromUtf8(name);
    r.mascott = QStringLiteral("FC");
    r.conferenceId = QString::fromUtf8(conference);
    r.divisionId = QString::fromUtf8(division);
    r.wins = w;
    r.losses = l;
    r.ties = t;
    r.pointsFor = 100 + w;
    r.pointsAgainst = pa;
    return r;
}

// The team column of every display row after the headings ("" for a separator).
QStringList teamColumn(const QList<QStringList> &rows)
{
    QStringList names;
    // Starts at 1 to skip the heading row; value(0) yields an empty string for any row with no
    // columns.
    for (qsizetype i = 1; i < rows.size(); ++i)
        names << rows[i].value(0);
    return names;
}

TEST(Standings, HeadingsAndTeamRow)
{
    const QList<QStringList> rows = BuildStandings({team("Metro", "AC", "E", 10, 6, 0, 280)});
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0], (QStringList{QStringLiteral("Team"), QStringLiteral("Wins"), QStringLiteral("Losses"),
                                    QStringLiteral("Ties"), QStringLiteral("Pct."), QStringLiteral("PF"),
                                    QStringLiteral("PA")}));
    // Pct is 10 of 16 games = 0.625, shown with three decimals; PF is 100 + 10.
    EXPECT_EQ(rows[1], (QStringList{QStringLiteral("Metro FC"), QStringLiteral("10"), QStringLiteral("6"),
                                    QStringLiteral("0"), QStringLiteral("0.625"), QStringLiteral("110"),
                                    QStringLiteral("280")}));
}

TEST(Standings, PercentageDecidesWithinADivision)
{
    const QList<QStringList> rows =
        BuildStandings({team("TieOne", "AC", "E", 10, 6, 1), team("Clean", "AC", "E", 10, 6, 0),
                        team("Idle", "AC", "E", 0, 0, 0), team("Poor", "AC", "E", 1, 15, 0)});
    // Percentages count ties as games played: Clean 10/16 = 0.625, TieOne 10/17 = 0.588, Poor 1/16
    // = 0.063, and Idle, with no games, shows 0.000 and sorts last.
    EXPECT_EQ(teamColumn(rows), (QStringList{QStringLiteral("Clean FC"), QStringLiteral("TieOne FC"),
                                             QStringLiteral("Poor FC"), QStringLiteral("Idle FC")}));
    EXPECT_EQ(rows[1][4], QStringLiteral("0.625"));
    EXPECT_EQ(rows[2][4], QStringLiteral("0.588"));
    EXPECT_EQ(rows[3][4], QStringLiteral("0.063"));
    EXPECT_EQ(rows[4][4], QStringLiteral("0.000"));
}

TEST(Standings, LargerPointsAgainstFirstAtEqualPercentage)
{
    const QList<QStringList> rows =
        BuildStandings({team("Stingy", "AC", "E", 8, 8, 0, 280), team("Leaky", "AC", "E", 8, 8, 0, 300)});
    // Both teams show 0.500, so the one with 300 against goes above the one with 280.
    EXPECT_EQ(teamColumn(rows), (QStringList{QStringLiteral("Leaky FC"), QStringLiteral("Stingy FC")}));
}

TEST(Standings, PercentagesCompareAsShown)
{
    // 2 of 3 and 667 of 1000 both show 0.667: the larger PA goes first.
    const QList<QStringList> rows =
        BuildStandings({team("Short", "AC", "E", 2, 1, 0, 10), team("Long", "AC", "E", 667, 333, 0, 20)});
    EXPECT_EQ(teamColumn(rows), (QStringList{QStringLiteral("Long FC"), QStringLiteral("Short FC")}));
}

TEST(Standings, DivisionsAreSeparatedByEmptyRows)
{
    const QList<QStringList> rows = BuildStandings(
        {team("N2", "NC", "W", 5, 5, 0), team("A1", "AC", "E", 9, 1, 0), team("A3", "AC", "W", 3, 7, 0),
         team("N1", "NC", "E", 6, 4, 0), team("A2", "AC", "E", 4, 6, 0), team("N3", "NC", "W", 7, 3, 0)});
    // Conference AC precedes NC and division E precedes W, whatever the input order; inside NC/W,
    // N3 (7-3) precedes N2 (5-5). An empty row separates every pair of adjacent divisions,
    // including the change of conference.
    EXPECT_EQ(teamColumn(rows), (QStringList{QStringLiteral("A1 FC"), QStringLiteral("A2 FC"), QString(),
                                             QStringLiteral("A3 FC"), QString(), QStringLiteral("N1 FC"), QString(),
                                             QStringLiteral("N3 FC"), QStringLiteral("N2 FC")}));
    // rows[3] is the separator that follows A1 and A2.
    EXPECT_EQ(rows[3], QStringList(7, QString())) << "a separator row is empty in every column";
}

TEST(Standings, SingleTeamFirstDivisionAndTeamsWithoutConferenceFirst)
{
    const QList<QStringList> rows =
        BuildStandings({team("Solo", "AC", "E", 1, 0, 0), team("Loose", "", "", 0, 1, 0), team("Pair", "AC", "W", 2, 0, 0)});
    // A team with empty conference and division forms the first group, followed by a separator. A
    // division holding only one team still gets its own group.
    EXPECT_EQ(teamColumn(rows), (QStringList{QStringLiteral("Loose FC"), QString(), QStringLiteral("Solo FC"),
                                             QString(), QStringLiteral("Pair FC")}));
    // Without a conference-less team, the first row after the headings is a team, not a separator.
    EXPECT_EQ(teamColumn(BuildStandings({team("Solo", "AC", "E", 1, 0, 0), team("Pair", "AC", "W", 2, 0, 0)})).first(),
              QStringLiteral("Solo FC"))
        << "no empty row above the first division";
}

TEST(Standings, EmptyLeagueHasTheHeadingsOnly)
{
    // With no teams, only the heading row remains.
    EXPECT_EQ(BuildStandings({}).size(), 1);
}

TEST(Standings, ReadsTheTeamsOfOneScheduleType)
{
    test::TestEnv env;
    auto &b = env.builder();
    b.scheduleType(QStringLiteral("NFL"), QStringLiteral("Pro"));
    b.scheduleType(QStringLiteral("NCAA"), QStringLiteral("College"));
    // The builder's fifth and sixth arguments become divisionId and conferenceId, as the checks
    // below read them back.
    b.team(QStringLiteral("NFL"), QStringLiteral("ZZ"), QStringLiteral("Metro"), QStringLiteral("Hawks"),
           QStringLiteral("E"), QStringLiteral("AC"));
    b.team(QStringLiteral("NFL"), QStringLiteral("AA"), QStringLiteral("Bay"), QStringLiteral("Owls"),
           QStringLiteral("E"), QStringLiteral("AC"));
    b.team(QStringLiteral("NCAA"), QStringLiteral("CC"), QStringLiteral("State"), QStringLiteral("Elks"));
    // Only ZZ's totals change, so the checks on teams[1] show that the totals are read from the
    // stored row.
    env.dm.db.exec(QStringLiteral("UPDATE \"Teams\" SET \"Wins\" = 3, \"Losses\" = 1, \"PF\" = 70, \"PA\" = 40 "
                                  "WHERE \"TeamID\" = ?"),
                   {QStringLiteral("ZZ")});
    // The NCAA team is left out, and Bay (AA) comes before Metro (ZZ) although it was added
    // second.
    const QList<TeamStandingRow> teams = TeamStandingRows(env.dm, QStringLiteral("NFL"));
    ASSERT_EQ(teams.size(), 2);
    EXPECT_EQ(teams[0].city, QStringLiteral("Bay"));
    EXPECT_EQ(teams[1].mascott, QStringLiteral("Hawks"));
    EXPECT_EQ(teams[1].wins, 3);
    EXPECT_EQ(teams[1].pointsAgainst, 40);
    EXPECT_EQ(teams[1].conferenceId, QStringLiteral("AC"));
    EXPECT_EQ(teams[1].divisionId, QStringLiteral("E"));
}

} // namespace
