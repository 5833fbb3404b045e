#pragma once

namespace gv::service {

class ServiceDb;

// The schema version this build writes.
int latestSchemaVersion();
// The version the database holds; 0 for a database without our tables.
int schemaVersion(ServiceDb &db);
// Brings the database up to the latest version, one step per transaction;
// returns how many steps ran. A database newer than this build is refused.
int migrate(ServiceDb &db);
// Brings the database up to `version` at most (an older schema, as a store
// made by an earlier build has it); returns the steps run.
int migrateTo(ServiceDb &db, int version);
// Migrates a database without our tables; leaves one that has them as it is
// (an older schema is brought up by an explicit migrate). Returns the steps run.
int createIfEmpty(ServiceDb &db);

} // namespace gv::service
