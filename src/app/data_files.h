#pragma once

class QWidget;

namespace gv {

struct AppContext;

// The three commands on the database file as a whole. Each closes the cursors,
// works on the file, reopens the cursors and repositions on the pool and week
// of the last shutdown.

// "&Backup...": a checked copy of the database (and control.adt, when present)
// into a folder of the user's choice; the backup already there is kept under
// its dated name.
// True when the copy was made.
bool BackupData(AppContext &ctx, QWidget *parent);
// "Res&tore...": one of the backups in a chosen folder, checked first, replaces
// the data file whole; works also when the data could not be opened at start.
void RestoreData(AppContext &ctx, QWidget *parent);
// "Repair Database...": integrity check, then the file rebuilt and its indexes too.
void RepairData(AppContext &ctx, QWidget *parent);

} // namespace gv
