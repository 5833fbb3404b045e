#pragma once

#include "engine/table_def.h"

#include <QHash>
#include <QString>
#include <QVariant>
#include <functional>
#include <memory>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace gv {

class Cursor;
class Database;

// A prepared statement borrowed from the database's cache; it goes back on destruction.
class Statement {
public:
    Statement(Database *db, sqlite3_stmt *stmt, bool cached);
    Statement(Statement &&other) noexcept;
    Statement &operator=(Statement &&) = delete;
    Statement(const Statement &) = delete;
    ~Statement();

    void bind(int pos, const QVariant &value); // 1-based, value already normalised
    void bindAll(const QVariantList &values);
    bool step();          // true while a row is there
    void exec();          // steps to the end
    int columnCount() const;
    QVariant column(int i) const;
    qint64 columnInt64(int i) const;
    bool columnIsNull(int i) const;
    sqlite3_stmt *handle() const { return m_stmt; }

private:
    Database *m_db;
    sqlite3_stmt *m_stmt;
    bool m_cached;
};

// Shared per-table state that every cursor of the table looks at.
struct TableState {
    const TableDef *def = nullptr;
    quint64 stamp = 1;      // bumped at every change of the table's rows
    int openCursors = 0;
    bool exclusive = false; // opened exclusively by one cursor
    bool keyGivenByCaller = false; // the autoincrement key accepts given values
};

// One SQLite file holding all tables; owns the statement cache.
class Database {
public:
    using UpgradeStep = std::function<void(Database &)>;

    Database();
    ~Database();
    Database(const Database &) = delete;
    Database &operator=(const Database &) = delete;

    // Opens (or creates) the file. `applicationId` and `schemaVersion` identify a
    // database of ours; `upgrades[i]` brings version i+1 to i+2. A file without
    // any write permission is opened read-only and left as it is; a file that
    // lacks a table or column of `schema` (after the upgrades) is refused.
    void open(const QString &filePath, bool create, const QList<TableDef> &schema, int applicationId,
              int schemaVersion, const std::vector<UpgradeStep> &upgrades = {});
    void close();
    bool isOpen() const { return m_db != nullptr; }
    bool isReadOnly() const { return m_readOnly; }
    QString filePath() const { return m_path; }
    sqlite3 *handle() const { return m_db; }
    // The name messages give the file (when it is a working copy of another file).
    void setShownPath(const QString &path) { m_shownPath = path; }
    // True when the file at `path` carries no write permission at all, or cannot be written by us.
    static bool isWriteProtected(const QString &path);

    const TableDef &tableDef(const QString &table) const;
    TableState &tableState(const QString &table);
    void touch(const QString &table);

    Statement prepare(const QString &sql);
    void exec(const QString &sql, const QVariantList &params = {});
    qint64 lastInsertRowId() const;

    // Nested transactions (savepoints). A Transaction object rolls back unless committed.
    void begin();
    void commit();
    void rollback();
    bool inTransaction() const { return m_txDepth > 0; }

    // The two statements that switch the player key between given and automatic values.
    void executeAlter(const QString &statement);

    // Rebuilds the file without deleted space and rebuilds every index. No cursor may be open.
    void pack();
    // Runs SQLite's integrity check; returns the problems found (empty when sound).
    QStringList integrityCheck();

    // Writes a copy of the whole database into the new file `path` (SQLite's
    // online backup; no journal left beside it), readable by its owner only, and
    // checks it before returning: opened by itself, a clean integrity check and
    // the row count of every table equal to this database's. Throws EngineError
    // on failure, with `path` removed.
    void backupTo(const QString &path);
    // Rows of every table of the schema (lower-case name -> count).
    QHash<QString, qint64> rowCounts();

    void registerCursor(Cursor *c);
    void unregisterCursor(Cursor *c);
    const std::vector<Cursor *> &cursors() const { return m_cursors; }

    [[noreturn]] void raise(int rc, const QString &context = QString()) const;
    void check(int rc, const QString &context = QString()) const;

    void releaseStatement(sqlite3_stmt *stmt, bool cached);

private:
    void finalizeAll();

    sqlite3 *m_db = nullptr;
    QString shown() const { return m_shownPath.isEmpty() ? m_path : m_shownPath; }

    QString m_path;
    QString m_shownPath;
    bool m_readOnly = false;
    QList<TableDef> m_schema;
    QHash<QString, TableState> m_tables; // lower-case table name
    QHash<QString, std::vector<sqlite3_stmt *>> m_free; // idle cached statements by SQL
    QHash<sqlite3_stmt *, QString> m_sqlOf;
    std::vector<Cursor *> m_cursors;
    int m_txDepth = 0;
};

class Transaction {
public:
    explicit Transaction(Database &db) : m_db(db) { m_db.begin(); }
    ~Transaction();
    void commit();
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;

private:
    Database &m_db;
    bool m_done = false;
};

} // namespace gv
