#pragma once

#include <QString>

namespace gv::service {

class ServiceDb;
struct ServiceConfig;

// A consistent copy of the SQLite store, taken while the service runs
// (VACUUM INTO), into `folder` as gridvale-server-<UTC time>.db, owner-only,
// and checked like a restore checks it before it gets its final name.
// PostgreSQL stores are backed up with pg_dump instead (a StoreError says so).
QString backupStore(ServiceDb &db, const QString &folder);

// Why `file` cannot be restored (not SQLite, damaged, not a service store, a
// schema newer than this build), or an empty text when it can.
QString checkBackup(const QString &file);

// Replaces the SQLite store with `file` after checking it; the store it
// replaces is kept beside it (<database>.before-restore-<time>). The service
// must be stopped. Throws StoreError with the reason when it refuses.
QString restoreStore(const ServiceConfig &config, const QString &file);

} // namespace gv::service
