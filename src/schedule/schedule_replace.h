#pragma once

#include <QStringList>

namespace gv {

class Database;
class DataModule;
class ProgressSink;
struct ScheduleDownload;

// The schedule types the service sent, in its order.
QStringList SentScheduleTypes(const ScheduleDownload &download);
// Those of them that are here already: their schedules would be replaced.
QStringList LocalLeaguesReplaced(Database &db, const ScheduleDownload &download);

// Replaces the schedule types the service sent, with their weeks, teams and
// games, by `download` in one transaction: the rows of those schedule types
// are deleted from each table and the table refilled row by row, with the
// progress captions of each stage and one step per row. Leagues the service
// did not send (made or imported here) keep all their rows. Any error rolls
// everything back, so the four tables are either all replaced or all as they
// were; it then reaches the caller. Either way the four cursors are open
// again afterwards, each on its first row, without a range, and the change
// reactions of the schedule type have run once.
void ReplaceSchedules(DataModule &dm, const ScheduleDownload &download, ProgressSink &progress);

} // namespace gv
