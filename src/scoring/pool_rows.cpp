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

std::vector<PickRow> PlayerPicks(DataModule &dm, const QString &scheduleType, int playerId, int firstWeek,
                                 int lastWeek)
{
    Statement st = dm.db.prepare(QStringLiteral(
        "SELECT \"Week\", \"Game\", \"PickTeam\" FROM \"Picks\" WHERE \"ScheduleType\" = ? AND \"Player_ID\" = ? "
        "AND \"Week\" >= ? AND \"Week\" <= ? ORDER BY \"Week\", \"Game\", rowid"));
    st.bind(1, scheduleType);
    st.bind(2, playerId);
    st.bind(3, firstWeek);
    st.bind(4, lastWeek);
    std::vector<PickRow> picks;
    while (st.step())
        picks.push_back({int(st.columnInt64(0)), int(st.columnInt64(1)), st.column(2).toString()});
    return picks;
}

std::vector<int> WeekGameNumbers(DataModule &dm, const QString &scheduleType, int week)
{
    Statement st = dm.db.prepare(QStringLiteral(
        "SELECT \"Game\" FROM \"Schedule\" WHERE \"ScheduleType\" = ? AND \"Week\" = ? ORDER BY \"Game\", rowid"));
    st.bind(1, scheduleType);
    st.bind(2, week);
    std::vector<int> games;
    while (st.step()) {
        const int game = int(st.columnInt64(0));
        if (games.empty() || games.back() != game) // keys are unique; the first row counts
            games.push_back(game);
    }
    return games;
}

} // namespace gv
