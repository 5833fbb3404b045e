#pragma once

#include <QLatin1String>
#include <QString>
#include <optional>

namespace gv {

class DataModule;
struct ProgramState;

// Game outcomes and the scoring of one pick.
//
// An outcome is one of four texts: a team identifier (that team won, straight
// up or against the spread), "TIE" (a drawn game, or a push that counts as a
// tie), "NP" (not played: both scores are 0) or the empty text (no such game).
//
// Every lookup here reads the stored rows by key and leaves every shared cursor
// where it was: deciding a game never moves the current pool, week or game a
// window shows. Rows a window is still editing (not posted) are not seen.

inline constexpr QLatin1String kOutcomeTie("TIE");
inline constexpr QLatin1String kOutcomeNotPlayed("NP");

// The current pool's settings that decide outcomes.
struct PoolRules {
    QString scheduleType;
    bool useSpreads = false;
    bool spreadTiesGoToCorrectPick = false;
    bool useTieBreaker = false;
    QString combinedScoreMargin; // "C": the tie-breaker value is the combined score; else the margin

    // Read from the current row of tblPool (a pending edit included).
    static PoolRules current(DataModule &dm);
};

// One row of Schedule as scoring sees it.
struct ScheduledGame {
    int week = 0;
    int game = 0;
    QString homeTeam;
    QString awayTeam;
    int scoreHome = 0;
    int scoreAway = 0;
    QString favoredTeam;
    double spread = 0;
};

// The straight-up result of a game that exists: the winner, "TIE" or "NP".
QString straightUpOutcome(const ScheduledGame &game);
// The side that counts as the winning pick under `rules` (against the spread when
// the pool uses spreads): the team, "TIE" or "NP".
QString pickOutcome(const ScheduledGame &game, const PoolRules &rules);
// The actual value of a week's tie-breaker game: 0 when the pool uses no
// tie-breaker, the combined score under "C", otherwise the margin of victory.
// An unplayed game gives 0.
int tieBreakerValue(const ScheduledGame &game, const PoolRules &rules);

// GameWinner: the straight-up outcome of game (current pool's schedule type,
// week, game); empty when the game does not exist.
QString GameWinner(DataModule &dm, int week, int game);

// PickWinner: the outcome that decides the picks of the game under the current
// pool's rules; empty when the game does not exist.
// Side effect: when the game is its week's tie-breaker game, sets
// globals.TieBreakerTotal to tieBreakerValue() before anything else is decided,
// so an unplayed tie-breaker game sets it to 0. A game that does not exist, or
// is not the tie-breaker game, leaves TieBreakerTotal as it was.
// Callers that decide many games in one calculation pass a ScoringSnapshot
// instead (scoring_snapshot.h); the results are the same.
QString PickWinner(DataModule &dm, ProgramState &globals, int week, int game);

// How one pick fares against the outcome W of its game (the pick's PickWinner).
enum class PickResult {
    NotPlayed,  // W is "NP": the pick is not counted
    Tie,        // W is "TIE"
    Win,        // W is the picked team
    Loss,       // W is another team
    NoSuchGame  // W is empty: the rankings and the recap skip the pick; the season record counts a loss
};
PickResult ClassifyPick(const QString &outcome, const QString &pickTeam);

// The wins, losses and ties of a player's scored picks. A game not played yet
// counts nothing; a pick of a game that no longer exists counts nothing, or a
// loss where `missingGameLoses` (the season record).
struct PickTally {
    int wins = 0, losses = 0, ties = 0;

    void count(PickResult result, bool missingGameLoses = false)
    {
        switch (result) {
        case PickResult::Win:
            ++wins;
            break;
        case PickResult::Loss:
            ++losses;
            break;
        case PickResult::Tie:
            ++ties;
            break;
        case PickResult::NoSuchGame:
            losses += missingGameLoses ? 1 : 0;
            break;
        case PickResult::NotPlayed:
            break;
        }
    }
};

// The points of a tie-breaker pick (the text of its PickTeam). Throws
// gv::UserError with the message shown to the user when the text is not a whole
// number.
int TieBreakerPoints(const QString &pickTeam);
// The same without the error: nothing when the text is not a whole number.
std::optional<int> ParseTieBreakerPoints(const QString &pickTeam);

} // namespace gv
