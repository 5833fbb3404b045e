#pragma once

namespace gv {

class DataModule;
class ProgressSink;
struct ScheduleDownload;

// Replaces the schedule types, weeks, teams and games with `download` in one
// transaction: each table is emptied (its cursor opened exclusively) and
// refilled row by row, with the progress captions of each stage and one step
// per row. Any error rolls everything back, so the four tables are either all
// replaced or all as they were; it then reaches the caller. Either way the four
// cursors are open again afterwards, each on its first row, without a range,
// and the change reactions of the schedule type have run once.
void ReplaceSchedules(DataModule &dm, const ScheduleDownload &download, ProgressSink &progress);

} // namespace gv
