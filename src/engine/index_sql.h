#pragma once

#include "engine/table_def.h"

struct sqlite3;

namespace gv {

// The name an index of `def` has in the file: the table's name, "_", the order's name.
QString sqlIndexName(const TableDef &def, const IndexDef &ix);

// The statement that creates the index; with `ifMissing` it leaves an existing one alone.
QString createIndexStatement(const TableDef &def, const IndexDef &ix, bool ifMissing = false);

// Whether the open database holds an index of this name.
bool hasIndex(sqlite3 *db, const QString &sqlName);

// Builds every index of `schema` that the open, writable database lacks (a
// file written before the index joined the schema). An index that cannot be
// built now (the file busy with another program, a full disk, rows that a
// unique index would refuse) is left out: every read works without it, only
// slower. Returns the names of the indexes left out.
QStringList addMissingIndexes(sqlite3 *db, const QList<TableDef> &schema);

} // namespace gv
