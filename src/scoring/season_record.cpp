#include "scoring/season_record.h"

#include "data/data_module.h"
#include "data/globals.h"
#include "data/schema.h"
#include "scoring/outcome.h"
#include "scoring/scoring_snapshot.h"

namespace gv {

QString seasonRecordText(int wins, int losses, int ties)
{
    if (wins == 0 && losses == 0 && ties == 0)
        return QString();
    QString text = QString::number(wins) + QLatin1Char('-') + QString::number(losses);
    if (ties > 0)
        text += QLatin1Char('-') + QString::number(ties);
    return text;
}

QString PlayerSeasonRecord(DataModule &dm, TMyGlobals &globals, int playerId, bool includePreseason)
{
    const ScoringSnapshot snapshot(dm);
    return PlayerSeasonRecord(snapshot, globals, playerId, includePreseason);
}

QString PlayerSeasonRecord(const ScoringSnapshot &snapshot, TMyGlobals &globals, int playerId,
                           bool includePreseason)
{
    globals.PlayerTotalTBPoints = 0;
    globals.PlayerPossibleTBPoints = 0;
    int wins = 0, losses = 0, ties = 0;
    int tbPoints = 0, possibleTbPoints = 0;

    // The player's picks of weeks 0 to 99 in key order (week, game), read in one
    // pass without moving tblPicks.
    Statement picks = snapshot.dataModule().db.prepare(QStringLiteral(
        "SELECT \"Week\", \"Game\", \"PickTeam\" FROM \"Picks\" WHERE \"ScheduleType\" = ? AND \"Player_ID\" = ? "
        "AND \"Week\" >= 0 AND \"Week\" <= 99 ORDER BY \"Week\", \"Game\", rowid"));
    picks.bind(1, snapshot.rules().scheduleType);
    picks.bind(2, playerId);
    while (picks.step()) {
        const int week = int(picks.columnInt64(0));
        if (!includePreseason && snapshot.isPreseasonWeek(week))
            continue;
        const int game = int(picks.columnInt64(1));
        const QString pickTeam = picks.column(2).toString();
        if (game == kTieBreakerGame) {
            tbPoints += TieBreakerPoints(pickTeam);
            possibleTbPoints += globals.TieBreakerTotal;
            continue;
        }
        switch (ClassifyPick(PickWinner(snapshot, globals, week, game), pickTeam)) {
        case PickResult::NotPlayed:
            break;
        case PickResult::Tie:
            ++ties;
            break;
        case PickResult::Win:
            ++wins;
            break;
        case PickResult::Loss:
        case PickResult::NoSuchGame:
            ++losses;
            break;
        }
    }

    globals.PlayerTotalWins = wins;
    globals.PlayerTotalTBPoints = tbPoints;
    globals.PlayerPossibleTBPoints = possibleTbPoints;
    return seasonRecordText(wins, losses, ties);
}

} // namespace gv
