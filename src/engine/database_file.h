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

// Rows of each table (lower-case name -> count); a table the file lacks counts -1.
QHash<QString, qint64> rowCounts(sqlite3 *db, const QStringList &tables);

// The lines of SQLite's integrity check (at most `maxLines`); empty when sound.
QStringList integrityProblems(sqlite3 *db, int maxLines = 10);

// The tables and columns of `schema` that the open database lacks, as
// "table X" / "column X.Y".
QStringList missingSchemaParts(sqlite3 *db, const QList<TableDef> &schema);

} // namespace gv
