#pragma once

#include <QColor>
#include <QList>
#include <QString>

namespace gv {

class DataModule;
class Record;

// One team's season week by week, as the team schedule shows and prints it.
struct TeamScheduleRow {
    QString date;     // kick-off (or the week's first game date), " (Pre Season)" after it
    QString opponent; // "at " + the home team for an away game; "Bye" without a game
    QString result;   // straight up: "Won 24 - 17", "Lost ...", "Tied ...", empty when unplayed
    QString spread;   // against the spread, the same words and the same scores
};

// The result of a game seen from the home side (`homeSide`) or the away side:
// "Won ", "Lost " or "Tied " and that side's score first. Empty when both
// scores are 0 (not played).
QString GameResultText(const Record &game, bool homeSide);
// The same against the spread: the favoured home team must beat the away
// score plus the spread; otherwise (away team favoured, or none) the home
// score plus the spread is compared with the away score.
QString SpreadResultText(const Record &game, bool homeSide);

// "Metro Hawks ( 9-7 )", "Metro Hawks (10-5 -1 )": the part from " (" on is
// at most 20 characters.
QString TeamEntryText(const Record &team);

// The rows of `teamId` for every week of `scheduleType` that tblWeeks presents,
// in week order, with the games 0 to 99 of each week (game times in the
// current pool's time zone). Reads tblWeeks, tblSchedule and tblTeams without
// moving them.
QList<TeamScheduleRow> BuildTeamSchedule(DataModule &dm, const QString &scheduleType, const QString &teamId);

// The colour of a cell below the heading: "Bye" grey, "at ..." green,
// "Lost ..." red, "Won ..." blue; invalid (the normal colour) otherwise.
QColor TeamScheduleCellColor(const QString &text);

} // namespace gv
