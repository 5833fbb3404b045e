#pragma once

#include "scoring/outcome.h"

#include <QHash>
#include <QString>
#include <vector>

namespace gv {

class DataModule;
struct TMyGlobals;

// What one calculation needs to decide many games quickly: the current pool's
// rules and, for its schedule type, every week (tie-breaker game, preseason
// flag) and every game with its outcomes worked out once.
//
// Build one at the start of a calculation (a ranking, a recap, the season
// records of a list of players) and drop it at the end; it does not follow
// later changes of the tables or of the current pool. The globals are not part
// of it: PickWinner through a snapshot still sets TieBreakerTotal at every call,
// so everything that depends on the order of the calls stays as it is.
class ScoringSnapshot {
public:
    explicit ScoringSnapshot(DataModule &dm);

    DataModule &dataModule() const { return m_dm; }
    const PoolRules &rules() const { return m_rules; }

    // Null when the game does not exist.
    const ScheduledGame *game(int week, int game) const;
    // The week's tie-breaker game number; 0 when none is set or the week is missing.
    int tieBreakerGame(int week) const;
    // True when the week exists and is a preseason week.
    bool isPreseasonWeek(int week) const;

private:
    friend QString GameWinner(const ScoringSnapshot &snapshot, int week, int game);
    friend QString PickWinner(const ScoringSnapshot &snapshot, TMyGlobals &globals, int week, int game);

    struct Decided {
        ScheduledGame game;
        QString straightUp;   // GameWinner
        QString pick;         // PickWinner
        bool isTieBreaker = false;
        int tieBreakerValue = 0;
    };
    struct WeekInfo {
        int tieBreaker = 0;
        bool preseason = false;
    };
    static quint32 key(int week, int game) { return (quint32(quint16(week)) << 16) | quint16(game); }
    const Decided *find(int week, int game) const;

    DataModule &m_dm;
    PoolRules m_rules;
    std::vector<Decided> m_games;
    QHash<quint32, int> m_gameIndex; // key(week, game) -> position in m_games
    QHash<int, WeekInfo> m_weeks;
};

// The same as GameWinner and PickWinner of outcome.h, decided from the snapshot.
QString GameWinner(const ScoringSnapshot &snapshot, int week, int game);
QString PickWinner(const ScoringSnapshot &snapshot, TMyGlobals &globals, int week, int game);

} // namespace gv
