#pragma once

#include <QDateTime>
#include <QString>

namespace gv {

class DataModule;

// "Gridvale - [Friday Picks (NFL), Week 1]": the current pool and week.
QString PoolWeekCaption(const DataModule &dm);

// A game's kick-off (stored in Eastern time) shown in the current pool's time
// zone: "Sun, Sep 9 - 12:00 PM " (short names in the user's language). A time
// earlier than the zone's offset moves back to the previous day.
QString GameTimeText(const DataModule &dm, const QDateTime &easternTime);

// One team of the current game of tblSchedule: its full name, optionally its
// record "( 9-7 )" and, for the favoured team, " by 3.5" or " - Even".
// `side` 'H' is the home team, anything else the visiting team. Moves tblTeams.
QString GameTeamText(DataModule &dm, QChar side, bool showRecord, bool showSpread);

} // namespace gv
