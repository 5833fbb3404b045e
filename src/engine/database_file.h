#pragma once

#include "engine/table_def.h"

#include <QHash>
#include <QString>
#include <QStringList>

struct sqlite3;

namespace gv {

// Checks of a database file as it lies on disk, made before it is put to use.

// What the file's length and its 100-byte header say: empty when it looks like a
// whole database, else a sentence naming `shownPath` that says why not (missing,
// empty, not a database of any kind, an invalid page size, incomplete). The
// length is not judged when a WAL or journal lies beside the file: after an
// interrupted checkpoint the missing pages are still there and SQLite puts them
// back.
QString databaseFileProblem(const QString &path, const QString &shownPath);

// Opens the file by itself, read-only: a journal, WAL or shm file lying beside it
// is neither read nor written. Null when the file cannot be opened.
sqlite3 *openFileAlone(const QString &path);

// The page cache, in KiB, a connection keeps for a file of this length; 0
// leaves SQLite's own (2 MB). A large file's calculations read its picks
// index whole (about a quarter of the file) and read it again for the next
// ranking or recap: a cache smaller than that index keeps none of it, so
// every page goes back to the system for a copy. Half the file holds it, up
// to 256 MiB; the cache grows only as pages are read. Files under 32 MiB (a
// pool of about a thousand players over a season) keep the default: there the
// copies cost next to nothing.
int pageCacheKiB(qint64 fileBytes);

// Rows of each table (lower-case name -> count); a table the file lacks counts -1.
QHash<QString, qint64> rowCounts(sqlite3 *db, const QStringList &tables);

// The lines of SQLite's integrity check (at most `maxLines`); empty when sound.
QStringList integrityProblems(sqlite3 *db, int maxLines = 10);

// The tables and columns of `schema` that the open database lacks, as
// "table X" / "column X.Y".
QStringList missingSchemaParts(sqlite3 *db, const QList<TableDef> &schema);

} // namespace gv
