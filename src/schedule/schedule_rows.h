#pragma once

#include <QDateTime>
#include <QString>

namespace gv {

class Cursor;
class DataModule;
class Database;

// At most this many games in a week: the game editor refuses more and the
// schedule window's "New" button stays off from this count on.
constexpr int kMaxGamesPerWeek = 16;

// The schedule type the maintenance windows work on: the one their league
// selector made current (the current row of tblScheduleType).
QString CurrentLeague(const DataModule &dm);

// Every game stored for one week of a schedule type, whatever its number.
int WeekGameCount(Database &db, const QString &scheduleType, int week);

// The number and kick-off of the last (highest-numbered) game `schedule`
// presents, moving it there; 0 and no date when it presents none.
struct LastGame {
    int number = 0;
    QDateTime when;
};
LastGame GoToLastGame(Cursor &schedule);

// Puts tblWeeks into insert mode on a new week of the current league,
// numbered after the last week it presents (week 1 in a league without any)
// and named "Week <number>".
void InsertNextWeek(DataModule &dm);

// Moves every game of week `from` to week `to` within the schedule type. The
// picks made for them keep their week number.
void MoveWeekGames(Database &db, const QString &scheduleType, int from, int to);

// Deletes every game of one week; picks made for them remain.
void DeleteWeekGames(Database &db, const QString &scheduleType, int week);

} // namespace gv
