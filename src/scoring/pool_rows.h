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

// The players with a PoolPlayers row for `poolId`, in Alias order (inactive
// ones included). Reads the store; no cursor moves.
QList<PoolMember> PoolMembersByAlias(DataModule &dm, int poolId);

} // namespace gv
