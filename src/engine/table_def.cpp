/*
 * Looks up a TableDef's columns and indexes by name, ignoring case, and turns the definition into
 * SQLite statements: one CREATE TABLE and one CREATE INDEX per index. Index names in the file join
 * the table and index names, and the same name serves both creation and the existence check.
 * addMissingIndexes walks a whole schema and creates only the indexes the file lacks, returning
 * the names SQLite refused.
 */
#include "engine/table_def.h"

#include "engine/index_sql.h"

#include <sqlite3.h>

namespace gv {

// Returns the position of the first column whose name matches ignoring case, or -1 when none does.
int TableDef::columnIndex(const QString &column) const
{
    for (int i = 0; i < columns.size(); ++i)
        if (columns[i].name.compare(column, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

const IndexDef *TableDef::findIndexByName(const QString &indexName) const
{
    for (const IndexDef &ix : indexes)
        if (ix.name.compare(indexName, Qt::CaseInsensitive) == 0)
            return &ix;
    return nullptr;
}

// Matches only an index with exactly these columns in this order, each trimmed and compared
// ignoring case; ("B", "A") does not match an index on (A, B).
const IndexDef *TableDef::findIndexByColumns(const QStringList &cols) const
{
    for (const IndexDef &ix : indexes) {
        if (ix.columns.size() != cols.size())
            continue;
        bool same = true;
        for (int i = 0; i < cols.size() && same; ++i)
            same = ix.columns[i].compare(cols[i].trimmed(), Qt::CaseInsensitive) == 0;
        if (same)
            return &ix;
    }
    return nullptr;
}

QString TableDef::autoIncColumn() const
{
    for (const ColumnDef &c : columns)
        if (c.type == ColType::AutoInc)
            return c.name;
    return {};
}

// Text, Memo, Date and DateTime map to TEXT, Double to REAL, and every other type, Currency and
// Boolean included, to INTEGER.
static QString sqlType(const ColumnDef &c)
{
    switch (c.type) {
    case ColType::Text:
    case ColType::Memo:
    case ColType::Date:
    case ColType::DateTime:
        return QStringLiteral("TEXT");
    case ColType::Double:
        return QStringLiteral("REAL");
    default:
        return QStringLiteral("INTEGER");
    }
}

QStringList createStatements(const TableDef &def)
{
    QStringList cols;
    for (const ColumnDef &c : def.columns) {
        QString line = QLatin1Char('"') + c.name + QLatin1String("\" ");
        if (c.type == ColType::AutoInc) {
            line += QLatin1String("INTEGER PRIMARY KEY AUTOINCREMENT");
        } else {
            line += sqlType(c);
            // Text and Memo columns are always NOT NULL with an empty default, listed in required
            // or not, and no width reaches SQL: a Text column Title gives "Title" TEXT NOT NULL
            // DEFAULT ''. The required check compares names case-sensitively.
            const bool text = c.type == ColType::Text || c.type == ColType::Memo;
            if (text)
                line += QLatin1String(" NOT NULL DEFAULT ''");
            else if (def.required.contains(c.name))
                line += QLatin1String(" NOT NULL");
        }
        cols << line;
    }
    QStringList out;
    out << QStringLiteral("CREATE TABLE \"%1\" (%2)").arg(def.name, cols.join(QLatin1String(", ")));
    for (const IndexDef &ix : def.indexes)
        out << createIndexStatement(def, ix);
    return out;
}

QString sqlIndexName(const TableDef &def, const IndexDef &ix)
{
    // Table Weeks with index PK gives Weeks_PK; SQLite index names share one namespace per
    // database, so the prefix keeps equally named indexes of two tables apart.
    return def.name + QLatin1Char('_') + ix.name;
}

QString createIndexStatement(const TableDef &def, const IndexDef &ix, bool ifMissing)
{
    QStringList quoted;
    for (const QString &c : ix.columns)
        quoted << QLatin1Char('"') + c + QLatin1Char('"');
    return QStringLiteral("CREATE %1INDEX %2\"%3\" ON \"%4\" (%5)")
        .arg(ix.unique ? QStringLiteral("UNIQUE ") : QString(),
             ifMissing ? QStringLiteral("IF NOT EXISTS ") : QString(), sqlIndexName(def, ix), def.name,
             quoted.join(QLatin1String(", ")));
}

bool hasIndex(sqlite3 *db, const QString &sqlName)
{
    sqlite3_stmt *st = nullptr;
    bool found = false;
    // When prepare fails the index counts as absent; finalize does nothing on a null statement, so
    // both paths call it.
    if (sqlite3_prepare_v2(db, "SELECT 1 FROM sqlite_master WHERE type = 'index' AND name = ?1", -1, &st,
                           nullptr) == SQLITE_OK) {
        const QByteArray name = sqlName.toUtf8();
        sqlite3_bind_text(st, 1, name.constData(), int(name.size()), SQLITE_TRANSIENT);
        found = sqlite3_step(st) == SQLITE_ROW;
    }
    sqlite3_finalize(st);
    return found;
}

QStringList addMissingIndexes(sqlite3 *db, const QList<TableDef> &schema)
{
    QStringList leftOut;
    for (const TableDef &def : schema) {
        for (const IndexDef &ix : def.indexes) {
            const QString name = sqlIndexName(def, ix);
            if (hasIndex(db, name))
                continue; // no write, so a file in use elsewhere is not waited for
            const QByteArray sql = createIndexStatement(def, ix, true).toUtf8();
            // A refused CREATE does not stop the walk: its name is collected and the remaining
            // indexes are still tried.
            if (sqlite3_exec(db, sql.constData(), nullptr, nullptr, nullptr) != SQLITE_OK)
                leftOut << name;
        }
    }
    return leftOut;
}

} // namespace gv
