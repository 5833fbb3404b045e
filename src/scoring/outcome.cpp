/*
 * Decides game outcomes and tie-breaker values from Schedule rows and pool settings, and turns a
 * pick's text into a result or points. readGame and readTieBreakerGame fetch single rows by key
 * through prepared statements, and PoolRules::current copies the pool's flags. straightUpOutcome
 * and pickOutcome turn a ScheduledGame into a team, "TIE" or "NP" text. GameWinner and PickWinner
 * combine these for one game; PickWinner also writes the tie-breaker value into the shared
 * ProgramState. ClassifyPick compares an outcome with a picked team, and the two tie-breaker
 * parsers accept the pick text only as a whole number.
 */
#include "scoring/outcome.h"

#include "data/data_module.h"
#include "data/program_state.h"
#include "engine/errors.h"

#include <cstdlib>
#include <optional>

namespace gv {

namespace {

// Wraps a Latin-1 C string as a QString; every SQL text and column name passed here is plain
// ASCII.
QString S(const char *s)
{
    return QString::fromLatin1(s);
}

// Returns the first Schedule row by rowid that matches schedule type, week and game, or nothing
// when none matches. week and game are copied from the arguments, not read back from the row.
std::optional<ScheduledGame> readGame(DataModule &dm, const QString &scheduleType, int week, int game)
{
    Statement st = dm.db.prepare(
        S("SELECT \"HomeTeam\", \"AwayTeam\", \"ScoreHomeTeam\", \"ScoreAwayTeam\", \"FavoredTeam\", \"Spread\" "
          "FROM \"Schedule\" WHERE \"ScheduleType\" = ? AND \"Week\" = ? AND \"Game\" = ? ORDER BY rowid LIMIT 1"));
    st.bind(1, scheduleType);
    st.bind(2, week);
    st.bind(3, game);
    // No matching row: the public callers turn this into the empty outcome.
    if (!st.step())
        return std::nullopt;
    ScheduledGame g;
    g.week = week;
    g.game = game;
    g.homeTeam = st.column(0).toString();
    g.awayTeam = st.column(1).toString();
    g.scoreHome = int(st.columnInt64(2));
    g.scoreAway = int(st.columnInt64(3));
    g.favoredTeam = st.column(4).toString();
    g.spread = st.column(5).toDouble();
    return g;
}

// The week's tie-breaker game number; 0 when none is set or the week is missing.
int readTieBreakerGame(DataModule &dm, const QString &scheduleType, int week)
{
    Statement st = dm.db.prepare(
        S("SELECT \"TieBreaker\" FROM \"Weeks\" WHERE \"ScheduleType\" = ? AND \"Week\" = ? ORDER BY rowid LIMIT 1"));
    st.bind(1, scheduleType);
    st.bind(2, week);
    return st.step() ? int(st.columnInt64(0)) : 0;
}

} // namespace

// Returns the defaults (no spreads, no tie-breaker, empty schedule type) when tblPool is closed or
// has no rows.
PoolRules PoolRules::current(DataModule &dm)
{
    PoolRules r;
    if (!dm.tblPool.isOpen() || dm.tblPool.isEmpty())
        return r;
    r.scheduleType = dm.tblPool.text(S("ScheduleType"));
    r.useSpreads = dm.tblPool.boolean(S("UseSpreads"));
    r.spreadTiesGoToCorrectPick = dm.tblPool.boolean(S("SpreadTiesGoToCorrectPick"));
    r.useTieBreaker = dm.tblPool.boolean(S("UseTieBreaker"));
    r.combinedScoreMargin = dm.tblPool.text(S("CombinedScore_Margin"));
    return r;
}

QString straightUpOutcome(const ScheduledGame &g)
{
    if (g.scoreHome > g.scoreAway)
        return g.homeTeam;
    if (g.scoreHome < g.scoreAway)
        return g.awayTeam;
    // Equal scores: a nonzero shared score is a drawn game (7-7 gives TIE), while 0-0 counts as
    // not played.
    return g.scoreHome != 0 ? QString(kOutcomeTie) : QString(kOutcomeNotPlayed);
}

QString pickOutcome(const ScheduledGame &g, const PoolRules &rules)
{
    // A 0-0 score is unplayed before spreads are looked at, so it can never become a push.
    if (g.scoreHome == 0 && g.scoreAway == 0)
        return kOutcomeNotPlayed;
    if (!rules.useSpreads)
        return straightUpOutcome(g);

    // The home team gives the points only when it is named the favourite; an
    // away favourite or no favourite at all both make the away team give them.
    const bool homeFavored = g.favoredTeam == g.homeTeam;
    const double favorite = homeFavored ? g.scoreHome : g.scoreAway;
    const double underdog = homeFavored ? g.scoreAway : g.scoreHome;
    // The favourite must beat the underdog's score plus the spread. Example: home favoured by 3.5,
    // final 24-20: line = 20 + 3.5 = 23.5 and 24 > 23.5, so the home team is the winning pick; at
    // 23-20 it is the away team.
    const double line = underdog + g.spread;
    if (favorite > line)
        return homeFavored ? g.homeTeam : g.awayTeam;
    if (favorite < line)
        return homeFavored ? g.awayTeam : g.homeTeam;

    // A push.
    if (!rules.spreadTiesGoToCorrectPick)
        return kOutcomeTie;
    // A push whose tie goes to the correct pick is won by the straight-up winner: favoured by 3
    // and winning 23-20 makes the favourite the winning pick; a drawn game still gives TIE.
    if (g.scoreHome > g.scoreAway)
        return g.homeTeam;
    if (g.scoreHome < g.scoreAway)
        return g.awayTeam;
    return kOutcomeTie;
}

int tieBreakerValue(const ScheduledGame &g, const PoolRules &rules)
{
    if (!rules.useTieBreaker)
        return 0;
    // Only the exact text "C" selects the combined score; any other text, the empty one included,
    // selects the margin. Example: 27-20 gives 47 under "C" and 7 otherwise.
    if (rules.combinedScoreMargin == QLatin1String("C"))
        return g.scoreHome + g.scoreAway;
    return std::abs(g.scoreHome - g.scoreAway);
}

QString GameWinner(DataModule &dm, int week, int game)
{
    const QString scheduleType = dm.currentScheduleType();
    const std::optional<ScheduledGame> g = readGame(dm, scheduleType, week, game);
    // Straight-up only: spreads never apply here, whatever the pool's settings.
    return g ? straightUpOutcome(*g) : QString();
}

QString PickWinner(DataModule &dm, ProgramState &globals, int week, int game)
{
    const PoolRules rules = PoolRules::current(dm);
    const int tieBreakerGame = readTieBreakerGame(dm, rules.scheduleType, week);
    const std::optional<ScheduledGame> g = readGame(dm, rules.scheduleType, week, game);
    if (!g)
        return QString();
    // A tie-breaker number of 0 means none is set, so game 0 is never taken as the tie-breaker
    // game.
    if (tieBreakerGame > 0 && game == tieBreakerGame)
        globals.TieBreakerTotal = tieBreakerValue(*g, rules);
    return pickOutcome(*g, rules);
}

PickResult ClassifyPick(const QString &outcome, const QString &pickTeam)
{
    // The special texts are tested before the team comparison, so an empty outcome never turns
    // into a win, even when pickTeam is empty too.
    if (outcome.isEmpty())
        return PickResult::NoSuchGame;
    if (outcome == kOutcomeNotPlayed)
        return PickResult::NotPlayed;
    if (outcome == kOutcomeTie)
        return PickResult::Tie;
    return outcome == pickTeam ? PickResult::Win : PickResult::Loss;
}

std::optional<int> ParseTieBreakerPoints(const QString &pickTeam)
{
    // Whole decimal numbers only: an optional sign and digits.
    bool ok = !pickTeam.isEmpty();
    // Example: "-12" passes (a sign at index 0 with more text after it); "-" alone, "1-2" and " 5"
    // fail.
    for (qsizetype i = 0; ok && i < pickTeam.size(); ++i) {
        const QChar c = pickTeam.at(i);
        ok = (c >= QLatin1Char('0') && c <= QLatin1Char('9')) ||
             (i == 0 && pickTeam.size() > 1 && (c == QLatin1Char('-') || c == QLatin1Char('+')));
    }
    int value = 0;
    if (ok)
        value = pickTeam.toInt(&ok, 10);
    if (!ok)
        return std::nullopt;
    return value;
}

int TieBreakerPoints(const QString &pickTeam)
{
    const std::optional<int> points = ParseTieBreakerPoints(pickTeam);
    // The message quotes the text as entered, e.g. "'abc' is not a valid integer value".
    if (!points)
        throw UserError(S("'%1' is not a valid integer value").arg(pickTeam));
    return *points;
}

} // namespace gv
