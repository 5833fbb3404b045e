/*
 * Lists a pool's players by testing Players against PoolPlayers with EXISTS, so a player with
 * several PoolPlayers rows appears once; equal aliases fall back to rowid order, and inactive
 * players are kept for callers to skip.
 */
#include "scoring/pool_rows.h"

#include "data/data_module.h"

namespace gv {

QList<PoolMember> PoolMembersByAlias(DataModule &dm, int poolId)
{
    Statement st = dm.db.prepare(QStringLiteral(
        "SELECT p.\"Player_ID\", p.\"Alias\", p.\"Inactive\" FROM \"Players\" p WHERE EXISTS "
        "(SELECT 1 FROM \"PoolPlayers\" pp WHERE pp.\"Pool_ID\" = ? AND pp.\"Player_ID\" = p.\"Player_ID\") "
        "ORDER BY p.\"Alias\", p.rowid"));
    st.bind(1, poolId);
    QList<PoolMember> members;
    while (st.step())
        members.append({int(st.columnInt64(0)), st.column(1).toString(), st.columnInt64(2) != 0});
    return members;
}

} // namespace gv
