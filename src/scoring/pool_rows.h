#pragma once

#include <QList>
#include <QString>
#include <vector>

namespace gv {

class DataModule;

// A player of a pool as the rankings and the recap visit them.
struct PoolMember {
    int playerId = 0;
    QString alias;
    bool inactive = false;
};

// One stored pick.
struct PickRow {
    int week = 0;
    int game = 0;
    QString pickTeam;
};

// The players with a PoolPlayers row for `poolId`, in Alias order (inactive
// ones included). Reads the store; no cursor moves.
QList<PoolMember> PoolMembersByAlias(DataModule &dm, int poolId);

// A player's picks of schedule type `scheduleType` in weeks `firstWeek` to
// `lastWeek`, in key order (week, game). Reads the store; no cursor moves.
std::vector<PickRow> PlayerPicks(DataModule &dm, const QString &scheduleType, int playerId, int firstWeek,
                                 int lastWeek);

// The game numbers of one week in schedule order.
std::vector<int> WeekGameNumbers(DataModule &dm, const QString &scheduleType, int week);

} // namespace gv
