#pragma once

#include "scoring/pool_rows.h"
#include "scoring/ranking.h"

#include <QHash>
#include <QPair>
#include <QStringList>
#include <functional>
#include <span>
#include <vector>

namespace gv {

class DataModule;
class ScoringSnapshot;
struct SnapshotPick;
struct ProgramState;

// The tie-breaker mark of the recap ("¹").
inline const QString kTieBreakerMark = QString(QChar(0x00B9));

// One game column of the recap.
struct RecapGame {
    int game = 0;       // Game of the schedule row
    QString pickWinner; // PickWinner of the game
    bool played = false;
};

// The weekly recap sheet: rows 0 to 5 are the header, player rows follow.
// With N games in the week every row has N + 11 cells:
//   0 alias, 1 week record, 2 week standing, 3 season points, 4 season
//   record, 5 season standing, 6 empty (header: "Score:", ...), 6 + k the
//   pick of game k, N + 7 the tie-breaker points, and three columns that
//   serve sorting only: N + 8 the week's tie-breaker difference, N + 9 the
//   week's wins, N + 10 the season's wins.
struct RecapSheet {
    static constexpr int kFirstPlayerRow = 6;

    int games = 0;
    bool hasTieBreaker = false;     // the week has its tie-breaker game
    std::vector<RecapGame> columns; // game k is columns[k - 1]
    std::vector<QStringList> rows;

    int columnCount() const { return games + 11; }
    int shownColumnCount() const { return games + 8; } // columns 0 .. N + 7
    int pointsColumn() const { return games + 7; }
    int weekDifferenceColumn() const { return games + 8; }
    int weekWinsColumn() const { return games + 9; }
    int seasonWinsColumn() const { return games + 10; }
    // The column of the game numbered `game`; -1 when the week has no such game.
    int columnOfGame(int game) const;
    // lblPlayerCount: the player rows, or 0 when the first one has no name.
    int playerCount() const;
    QString cell(int row, int column) const;
};

// How many players picked each side of each game of one week (any player of
// the schedule type, not only the pool's).
class WeekPickCounts {
public:
    static WeekPickCounts read(DataModule &dm, const QString &scheduleType, int week);
    void add(int game, const QString &team, int count = 1);
    int count(int game, const QString &team) const { return m_counts.value({game, team}); }
    // All pick rows of the game, whatever the side.
    int rowsOf(int game) const { return m_rows.value(game); }

private:
    QHash<QPair<int, QString>, int> m_counts;
    QHash<int, int> m_rows;
};

// PickShareText: one team's header cell. With no player, the team padded to
// four characters; else the team, its mark, a blank and the share of the
// `players` who picked it in whole percent ("NE* 67%").
QString PickShareText(const QString &team, const QString &mark, int count, int players);

// BuildRecapHeader: empties the sheet and fills header rows 0 to 5 from the
// week's games (`gameNumbers`, in schedule order): teams with their pick
// shares and marks ("*" the favourite, "¹" the tie-breaker game), the spread,
// and for played games the score, the straight-up winner and the winning pick.
// The share is counted against the players who picked game 1.
void BuildRecapHeader(RecapSheet &sheet, const ScoringSnapshot &snapshot, ProgramState &globals, int week,
                      const std::vector<int> &gameNumbers, const WeekPickCounts &counts);

// The rows a player row starts with: every cell empty.
QStringList EmptyRecapRow(const RecapSheet &sheet);

// A player's row from his picks of the week (in key order), the season record
// and figures read through PlayerSeasonRecord. Throws UserError when a
// tie-breaker pick is not a whole number.
QStringList RecapPlayerRow(const RecapSheet &sheet, const PoolMember &player, std::span<const SnapshotPick> picks,
                           const ScoringSnapshot &snapshot, ProgramState &globals, bool includePreseason);

enum class RecapSort { Alias, Week, Season };

struct RecapOptions {
    int week = 0;
    bool showAbsentPlayers = false; // players without picks get a row too
    bool includePreseason = false;  // season figures count preseason weeks
    RecapSort sort = RecapSort::Alias;
};

// CalculateRecapStandings: the whole sheet of the current pool for one week:
// the header, one row per active member with picks (and, when asked, those
// without), season and week standings, then the chosen order. A week without
// players keeps one empty player row. Shows the busy cursor and the progress
// window ("Gridvale - Calculating Standings") through dm.feedback().
RecapSheet CalculateRecapStandings(DataModule &dm, ProgramState &globals, const RecapOptions &options);

// The same sheet from a snapshot that holds the members' picks of weeks 0 to
// 99 and of the week, with the week's pick counts of every player of the
// schedule type. `visited` runs after each member.
RecapSheet RecapFromSnapshot(const ScoringSnapshot &snapshot, const QList<PoolMember> &members,
                             const WeekPickCounts &counts, const RankingRules &rankingRules, ProgramState &globals,
                             const RecapOptions &options, const std::function<void()> &visited = {});

} // namespace gv
