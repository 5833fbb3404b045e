/*
 * Wraps one SQLite connection. open checks the file's header, application id and data version,
 * builds a fresh schema or runs upgrade steps one version at a time, and keeps a state per table
 * whose stamp grows whenever cursors must reread that table. prepare lends pooled prepared
 * statements keyed by their SQL text, and a Statement hands its statement back through
 * releaseStatement when destroyed. begin, commit and rollback nest through numbered savepoints
 * counted by m_txDepth, and a Transaction left uncommitted rolls back in its destructor. raise
 * turns SQLite result codes into EngineError kinds.
 */
#include "engine/database.h"

#include "engine/cursor.h"
#include "engine/database_file.h"
#include "engine/errors.h"
#include "engine/index_sql.h"

#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cmath>
#include <sqlite3.h>

namespace gv {

// ---------------------------------------------------------------- Statement

Statement::Statement(Database *db, sqlite3_stmt *stmt, bool cached)
    : m_db(db), m_stmt(stmt), m_cached(cached)
{
}

Statement::Statement(Statement &&other) noexcept
    : m_db(other.m_db), m_stmt(other.m_stmt), m_cached(other.m_cached)
{
    // The moved-from object keeps no statement, so only the new owner releases it, once.
    other.m_stmt = nullptr;
}

Statement::~Statement()
{
    if (m_stmt)
        m_db->releaseStatement(m_stmt, m_cached);
}

void Statement::bind(int pos, const QVariant &value)
{
    int rc = SQLITE_OK;
    // A null QString skips this branch and falls to the text case below, so it is not bound as SQL
    // NULL; other null variants are.
    if (value.isNull() && value.typeId() != QMetaType::QString) {
        rc = sqlite3_bind_null(m_stmt, pos);
    } else {
        switch (value.typeId()) {
        case QMetaType::Bool:
            rc = sqlite3_bind_int(m_stmt, pos, value.toBool() ? 1 : 0);
            break;
        case QMetaType::Int:
        case QMetaType::LongLong:
        case QMetaType::UInt:
        case QMetaType::Short:
            // All these integer widths bind as 64-bit integers.
            rc = sqlite3_bind_int64(m_stmt, pos, value.toLongLong());
            break;
        case QMetaType::Double:
        case QMetaType::Float:
            rc = sqlite3_bind_double(m_stmt, pos, value.toDouble());
            break;
        case QMetaType::QDate: {
            // Dates bind as fixed-width year-month-day text, so comparing the text orders them the
            // same way as the dates.
            const QByteArray s = value.toDate().toString(QStringLiteral("yyyy-MM-dd")).toUtf8();
            // SQLITE_TRANSIENT makes SQLite copy the bytes now, which is needed because s is
            // destroyed at the end of this case.
            rc = sqlite3_bind_text(m_stmt, pos, s.constData(), int(s.size()), SQLITE_TRANSIENT);
            break;
        }
        case QMetaType::QDateTime: {
            const QByteArray s = value.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toUtf8();
            rc = sqlite3_bind_text(m_stmt, pos, s.constData(), int(s.size()), SQLITE_TRANSIENT);
            break;
        }
        default: {
            const QByteArray s = value.toString().toUtf8();
            rc = sqlite3_bind_text(m_stmt, pos, s.constData(), int(s.size()), SQLITE_TRANSIENT);
            break;
        }
        }
    }
    // Any failed bind throws through raise.
    m_db->check(rc, QStringLiteral("bind"));
}

void Statement::bindAll(const QVariantList &values)
{
    // SQLite parameters count from 1, so values[0] binds to ?1.
    for (int i = 0; i < values.size(); ++i)
        bind(i + 1, values[i]);
}

// True means a row is ready to read, false means the statement has finished; every other code
// throws.
bool Statement::step()
{
    const int rc = sqlite3_step(m_stmt);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    // The failed run is reset before raise, which throws on every path, so no return is needed
    // after it.
    sqlite3_reset(m_stmt);
    m_db->raise(rc);
}

void Statement::exec()
{
    while (step()) {
    }
}

int Statement::columnCount() const
{
    return sqlite3_column_count(m_stmt);
}

QVariant Statement::column(int i) const
{
    // NULL becomes an invalid QVariant; text and blob columns both come back as UTF-8 text.
    switch (sqlite3_column_type(m_stmt, i)) {
    case SQLITE_INTEGER:
        return QVariant(static_cast<qlonglong>(sqlite3_column_int64(m_stmt, i)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(m_stmt, i));
    case SQLITE_NULL:
        return QVariant();
    default: {
        const auto *p = reinterpret_cast<const char *>(sqlite3_column_text(m_stmt, i));
        return QVariant(QString::fromUtf8(p, sqlite3_column_bytes(m_stmt, i)));
    }
    }
}

qint64 Statement::columnInt64(int i) const
{
    return sqlite3_column_int64(m_stmt, i);
}

bool Statement::columnIsNull(int i) const
{
    return sqlite3_column_type(m_stmt, i) == SQLITE_NULL;
}

// ---------------------------------------------------------------- Database

Database::Database() = default;

Database::~Database()
{
    close();
}

static bool fileLooksLikeSqlite(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    // Compares the 16-byte header string that SQLite writes at the start of every database file.
    return f.read(16) == QByteArray("SQLite format 3\0", 16);
}

bool Database::isWriteProtected(const QString &path)
{
    const QFileInfo info(path);
    const QFileDevice::Permissions writeBits =
        QFileDevice::WriteOwner | QFileDevice::WriteGroup | QFileDevice::WriteOther;
    // Either the process cannot write the file or no write bit is set at all; both count as
    // protected.
    return !info.isWritable() || (info.permissions() & writeBits) == 0;
}

void Database::open(const QString &filePath, bool create, const QList<TableDef> &schema, int applicationId,
                    int schemaVersion, const std::vector<UpgradeStep> &upgrades)
{
    // Opening always closes the current connection first, which also closes its cursors.
    close();
    // When m_shownPath is set, messages name it instead of the real path.
    const QString shownPath = m_shownPath.isEmpty() ? filePath : m_shownPath;
    const bool exists = QFile::exists(filePath);
    // An existing but empty file is treated like a new one: no header or damage check, and it can
    // be filled with the schema.
    const bool hasContent = exists && QFileInfo(filePath).size() > 0;
    if (!exists && !create)
        throw EngineError(ErrorKind::FileMissing, QStringLiteral("The database %1 does not exist.").arg(shownPath));
    if (hasContent && !fileLooksLikeSqlite(filePath))
        throw EngineError(ErrorKind::FileMissing,
                          QStringLiteral("The file %1 is not a Gridvale database or cannot be read.").arg(shownPath));
    if (hasContent) {
        const QString problem = databaseFileProblem(filePath, shownPath);
        if (!problem.isEmpty())
            throw EngineError(ErrorKind::Damaged, problem);
    }
    // A write-protected file stays as the user left it: read, never written.
    const bool readOnly = hasContent && isWriteProtected(filePath);

    sqlite3 *db = nullptr;
    // A read-only open never creates. NOMUTEX turns off SQLite's per-connection locking, so the
    // connection must not be used from several threads at once.
    const int flags = (readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE | (create ? SQLITE_OPEN_CREATE : 0)) |
                      SQLITE_OPEN_NOMUTEX;
    int rc = sqlite3_open_v2(QFile::encodeName(filePath).constData(), &db, flags, nullptr);
    if (rc != SQLITE_OK) {
        // A null handle here means SQLite could not even allocate one; otherwise the handle must
        // still be closed.
        const QString msg = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QStringLiteral("out of memory");
        sqlite3_close(db);
        throw EngineError(ErrorKind::FileMissing, QStringLiteral("Unable to open %1: %2").arg(shownPath, msg));
    }
    m_db = db;
    m_path = filePath;
    m_readOnly = readOnly;
    m_schema = schema;
    // Extended codes let raise tell UNIQUE, PRIMARY KEY and NOT NULL failures apart.
    sqlite3_extended_result_codes(m_db, 1);
    // Waits up to 2000 ms for another connection's lock before a statement fails as busy.
    sqlite3_busy_timeout(m_db, 2000);

    try {
        // Reading the header proves the file is a database and not locked by someone else.
        auto pragmaInt = [this](const char *sql) {
            Statement st = prepare(QString::fromLatin1(sql));
            st.step();
            return st.columnInt64(0);
        };
        const int foundId = int(pragmaInt("PRAGMA application_id"));
        const int foundVersion = int(pragmaInt("PRAGMA user_version"));
        const qint64 objects = pragmaInt("SELECT count(*) FROM sqlite_master");

        // No objects and version 0 mean a fresh file: WAL is set before the transaction, since the
        // journal mode cannot change inside one, then the schema, application id and version are
        // written together.
        if (objects == 0 && foundVersion == 0) {
            if (!create || readOnly)
                throw EngineError(ErrorKind::FileMissing,
                                  QStringLiteral("The database %1 holds no tables.").arg(shownPath));
            exec(QStringLiteral("PRAGMA journal_mode=WAL"));
            Transaction tx(*this);
            for (const TableDef &def : schema)
                for (const QString &sql : createStatements(def))
                    exec(sql);
            exec(QStringLiteral("PRAGMA application_id=%1").arg(applicationId));
            exec(QStringLiteral("PRAGMA user_version=%1").arg(schemaVersion));
            tx.commit();
        } else {
            if (foundId != applicationId)
                throw EngineError(ErrorKind::FileMissing,
                                  QStringLiteral("The file %1 is not a Gridvale database.").arg(shownPath));
            if (foundVersion > schemaVersion)
                throw EngineError(ErrorKind::FileMissing,
                                  QStringLiteral("The database %1 was written by a newer version of Gridvale "
                                                 "(data version %2; this version reads up to %3).")
                                      .arg(shownPath)
                                      .arg(foundVersion)
                                      .arg(schemaVersion));
            // A version of 0 counts as 1. Example: a protected file at version 2 with
            // schemaVersion 3 needs an upgrade it cannot write, so it fails here.
            if (readOnly && std::max(foundVersion, 1) < schemaVersion)
                throw EngineError(ErrorKind::Other,
                                  QStringLiteral("The database %1 must be brought up to this version of Gridvale, "
                                                 "but it is not writable.")
                                      .arg(shownPath));
            // upgrades[v-1] takes data version v to v+1 in its own transaction. Example: found 2,
            // schemaVersion 4 runs upgrades[1] and stores 3, then upgrades[2] and stores 4; a
            // failing step rolls back only itself.
            for (int v = std::max(foundVersion, 1); v < schemaVersion; ++v) {
                const size_t step = size_t(v - 1);
                if (step >= upgrades.size())
                    throw EngineError(ErrorKind::Other,
                                      QStringLiteral("No upgrade from data version %1 is known.").arg(v));
                Transaction tx(*this);
                upgrades[step](*this);
                exec(QStringLiteral("PRAGMA user_version=%1").arg(v + 1));
                tx.commit();
            }
            if (!readOnly)
                exec(QStringLiteral("PRAGMA journal_mode=WAL"));
        }
        // Runs after creating or upgrading, so every table and part the schema lists must now be
        // in the file.
        const QStringList missing = missingSchemaParts(m_db, schema);
        if (!missing.isEmpty())
            throw EngineError(ErrorKind::Damaged,
                              QStringLiteral("The database %1 is not a complete Gridvale database; it lacks: %2.")
                                  .arg(shownPath, missing.join(QStringLiteral(", "))));
        // Indexes added to the schema since the file was written. A read-only
        // file, or one where they cannot be built now, works without them.
        if (!readOnly)
            addMissingIndexes(m_db, schema);
        exec(QStringLiteral("PRAGMA synchronous=NORMAL"));
        exec(QStringLiteral("PRAGMA foreign_keys=OFF"));
        // Chosen by the file's length at opening; a file that grows later keeps it.
        if (const int cacheKiB = pageCacheKiB(QFileInfo(filePath).size()))
            exec(QStringLiteral("PRAGMA cache_size=-%1").arg(cacheKiB));
    } catch (...) {
        // Any failure after the connection opened closes it again, so no half-opened connection is
        // left behind.
        close();
        throw;
    }

    // Keep the states of a previous connection (stamps only grow, so no cursor
    // mistakes a reopened table for the one it read).
    for (int i = 0; i < m_schema.size(); ++i) {
        // operator[] adds a state on a table's first open; on reopen the old state is kept and its
        // stamp grows, so no cursor mistakes the new table for what it read before.
        TableState &st = m_tables[m_schema[i].name.toLower()];
        st.def = &m_schema[i];
        ++st.stamp;
        st.openCursors = 0;
        st.exclusive = false;
        st.keyGivenByCaller = false;
    }
}

void Database::finalizeAll()
{
    // Only pooled statements are finalised here; statements still lent out are not in m_free.
    for (auto it = m_free.begin(); it != m_free.end(); ++it)
        for (sqlite3_stmt *s : it.value())
            sqlite3_finalize(s);
    m_free.clear();
    // With m_sqlOf emptied, a statement lent out before this call is not found when it comes back,
    // so releaseStatement finalises it instead of pooling it.
    m_sqlOf.clear();
}

void Database::close()
{
    if (!m_db)
        return;
    // A copy is iterated so the loop does not depend on m_cursors staying unchanged while cursors
    // close.
    for (Cursor *c : std::vector<Cursor *>(m_cursors))
        c->close();
    finalizeAll();
    // Statements still borrowed are finalised when they come back (see releaseStatement).
    sqlite3_close_v2(m_db);
    m_db = nullptr;
    m_readOnly = false;
    // Savepoints open on the old connection end with it, so the depth restarts at zero.
    m_txDepth = 0;
}

const TableDef &Database::tableDef(const QString &table) const
{
    // Table states are keyed by the lower-cased name, so lookups ignore case.
    auto it = m_tables.constFind(table.toLower());
    if (it == m_tables.constEnd())
        throw EngineError(ErrorKind::FileMissing, QStringLiteral("Table %1 not found").arg(table));
    return *it->def;
}

TableState &Database::tableState(const QString &table)
{
    auto it = m_tables.find(table.toLower());
    if (it == m_tables.end())
        throw EngineError(ErrorKind::FileMissing, QStringLiteral("Table %1 not found").arg(table));
    return it.value();
}

// Names not in the schema are ignored.
void Database::touch(const QString &table)
{
    auto it = m_tables.find(table.toLower());
    if (it != m_tables.end())
        ++it->stamp;
}

Statement Database::prepare(const QString &sql)
{
    if (!m_db)
        throw EngineError(ErrorKind::FileMissing, QStringLiteral("The database is not open."));
    // The pool is keyed by the exact SQL text; a pooled statement is taken off its list, so two
    // borrowers never share one.
    auto it = m_free.find(sql);
    if (it != m_free.end() && !it->empty()) {
        sqlite3_stmt *s = it->back();
        it->pop_back();
        return Statement(this, s, true);
    }
    sqlite3_stmt *stmt = nullptr;
    const QByteArray utf8 = sql.toUtf8();
    const int rc = sqlite3_prepare_v3(m_db, utf8.constData(), int(utf8.size()), SQLITE_PREPARE_PERSISTENT, &stmt,
                                      nullptr);
    if (rc != SQLITE_OK) {
        sqlite3_finalize(stmt);
        raise(rc, sql);
    }
    // Records the text so releaseStatement can file the statement under the right pool entry.
    m_sqlOf.insert(stmt, sql);
    return Statement(this, stmt, true);
}

void Database::releaseStatement(sqlite3_stmt *stmt, bool cached)
{
    // Resetting and clearing bindings first means the next borrower starts with no pending row and
    // every parameter NULL.
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    auto it = m_sqlOf.constFind(stmt);
    // Statements are finalised rather than pooled once the connection is closed, when not cached,
    // or when finalizeAll has forgotten them.
    if (!m_db || !cached || it == m_sqlOf.constEnd()) {
        m_sqlOf.remove(stmt);
        sqlite3_finalize(stmt);
        return;
    }
    m_free[it.value()].push_back(stmt);
}

void Database::exec(const QString &sql, const QVariantList &params)
{
    Statement st = prepare(sql);
    st.bindAll(params);
    st.exec();
}

qint64 Database::lastInsertRowId() const
{
    return sqlite3_last_insert_rowid(m_db);
}

void Database::begin()
{
    // The name carries the depth: the outermost begin opens gv_0, a nested one gv_1, and commit or
    // rollback end the newest.
    exec(QStringLiteral("SAVEPOINT gv_%1").arg(m_txDepth));
    ++m_txDepth;
}

void Database::commit()
{
    // A commit at depth zero does nothing.
    if (m_txDepth == 0)
        return;
    --m_txDepth;
    exec(QStringLiteral("RELEASE SAVEPOINT gv_%1").arg(m_txDepth));
}

void Database::rollback()
{
    if (m_txDepth == 0)
        return;
    --m_txDepth;
    // ROLLBACK TO undoes the changes but keeps the savepoint open, so RELEASE is still needed to
    // end it.
    exec(QStringLiteral("ROLLBACK TO SAVEPOINT gv_%1").arg(m_txDepth));
    exec(QStringLiteral("RELEASE SAVEPOINT gv_%1").arg(m_txDepth));
    // Rows changed inside the transaction are back to what they were.
    for (auto it = m_tables.begin(); it != m_tables.end(); ++it)
        ++it->stamp;
}

void Database::executeAlter(const QString &statement)
{
    const QString s = statement.simplified();
    bool given;
    // Only these two exact statements are accepted, compared case-insensitively after simplified()
    // collapses whitespace. The first marks Player_ID as given by the caller, the second clears
    // that mark.
    if (s.compare(QLatin1String("ALTER TABLE Players ALTER COLUMN Player_ID Player_ID integer"), Qt::CaseInsensitive) == 0)
        given = true;
    else if (s.compare(QLatin1String("ALTER TABLE Players ALTER COLUMN Player_ID Player_ID autoinc"), Qt::CaseInsensitive) == 0)
        given = false;
    else
        throw EngineError(ErrorKind::Other, QStringLiteral("Statement not supported: %1").arg(statement));
    TableState &st = tableState(QStringLiteral("Players"));
    // The setting cannot change while any cursor has Players open.
    if (st.openCursors > 0)
        throw EngineError(ErrorKind::TableInUse, QStringLiteral("The table Players is in use."));
    st.keyGivenByCaller = given;
}

void Database::pack()
{
    // Packing refuses while any registered cursor is open.
    for (Cursor *c : m_cursors)
        if (c->isOpen())
            throw EngineError(ErrorKind::TableInUse, QStringLiteral("Close every table before packing."));
    if (m_readOnly)
        throw EngineError(ErrorKind::Other, QStringLiteral("The database %1 is not writable.").arg(shown()));
    finalizeAll();
    exec(QStringLiteral("VACUUM"));
    exec(QStringLiteral("REINDEX"));
    // VACUUM may renumber rows of tables without an INTEGER PRIMARY KEY, so every stamp grows and
    // cursors reread.
    for (auto it = m_tables.begin(); it != m_tables.end(); ++it)
        ++it->stamp;
}

QStringList Database::integrityCheck()
{
    QStringList problems;
    // A sound database yields one row "ok"; any other row is a problem line and is collected.
    Statement st = prepare(QStringLiteral("PRAGMA integrity_check"));
    while (st.step()) {
        const QString line = st.column(0).toString();
        if (line != QLatin1String("ok"))
            problems << line;
    }
    return problems;
}

static void copyDatabase(sqlite3 *from, sqlite3 *to)
{
    sqlite3_backup *b = sqlite3_backup_init(to, "main", from, "main");
    if (!b)
        throw EngineError(ErrorKind::Other, QString::fromUtf8(sqlite3_errmsg(to)));
    int rc = SQLITE_OK;
    do {
        // Copies up to 256 pages per step; while the source is busy or locked it sleeps 20 ms and
        // retries, and it stops on DONE or any error.
        rc = sqlite3_backup_step(b, 256);
        if (rc == SQLITE_BUSY || rc == SQLITE_LOCKED)
            sqlite3_sleep(20);
    } while (rc == SQLITE_OK || rc == SQLITE_BUSY || rc == SQLITE_LOCKED);
    // The backup handle is finished on every outcome, before the result code is judged.
    sqlite3_backup_finish(b);
    if (rc != SQLITE_DONE)
        throw EngineError(ErrorKind::Other, QString::fromUtf8(sqlite3_errstr(rc)));
}

QHash<QString, qint64> Database::rowCounts()
{
    QStringList tables;
    for (const TableDef &def : std::as_const(m_schema))
        tables << def.name;
    return gv::rowCounts(m_db, tables);
}

void Database::backupTo(const QString &path)
{
    if (!m_db)
        throw EngineError(ErrorKind::FileMissing, QStringLiteral("The database is not open."));
    // The lambda deletes the partial copy and its journal, then returns the error for the caller
    // to throw.
    auto failed = [&path](const QString &why) {
        QFile::remove(path);
        QFile::remove(path + QStringLiteral("-journal"));
        return EngineError(ErrorKind::Other, QStringLiteral("Unable to write %1: %2").arg(path, why));
    };
    // Any older file at the path is removed first, so the copy starts empty.
    QFile::remove(path);
    QFile::remove(path + QStringLiteral("-journal"));
    sqlite3 *dest = nullptr;
    int rc = sqlite3_open_v2(QFile::encodeName(path).constData(), &dest, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                             nullptr);
    if (rc != SQLITE_OK) {
        sqlite3_close(dest);
        throw failed(QString::fromUtf8(sqlite3_errstr(rc)));
    }
    // The copy is readable and writable by its owner only.
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    try {
        copyDatabase(m_db, dest);
        // One self-contained file: no journal beside it.
        rc = sqlite3_exec(dest, "PRAGMA journal_mode=DELETE", nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK)
            throw EngineError(ErrorKind::Other, QString::fromUtf8(sqlite3_errmsg(dest)));
    } catch (const EngineError &e) {
        sqlite3_close(dest);
        throw failed(e.message());
    }
    // A copy that cannot be closed counts as a failed backup.
    if (sqlite3_close(dest) != SQLITE_OK)
        throw failed(QStringLiteral("the file could not be closed"));

    // Read back what was written, by itself, before anyone is told it is there.
    const QHash<QString, qint64> expected = rowCounts();
    // The copy is reopened by itself and must pass its integrity check and hold as many rows per
    // table as the live database.
    sqlite3 *copy = openFileAlone(path);
    if (!copy)
        throw failed(QStringLiteral("the copy cannot be read back"));
    const QStringList problems = integrityProblems(copy, 5);
    QStringList tables;
    for (const TableDef &def : std::as_const(m_schema))
        tables << def.name;
    const QHash<QString, qint64> found = gv::rowCounts(copy, tables);
    sqlite3_close(copy);
    if (!problems.isEmpty())
        throw failed(QStringLiteral("the copy is damaged (%1)").arg(problems.join(QStringLiteral("; "))));
    for (const QString &table : std::as_const(tables)) {
        const QString key = table.toLower();
        // Example: 120 rows of Players live but 119 in the copy throws "holds 119 rows of Players
        // instead of 120", and the copy is deleted.
        if (found.value(key) != expected.value(key))
            throw failed(QStringLiteral("the copy holds %1 rows of %2 instead of %3")
                             .arg(found.value(key))
                             .arg(table)
                             .arg(expected.value(key)));
    }
}

void Database::registerCursor(Cursor *c)
{
    m_cursors.push_back(c);
}

void Database::unregisterCursor(Cursor *c)
{
    // Erase-remove drops every entry equal to c.
    m_cursors.erase(std::remove(m_cursors.begin(), m_cursors.end(), c), m_cursors.end());
}

void Database::raise(int rc, const QString &context) const
{
    const QString msg = m_db ? QString::fromUtf8(sqlite3_errmsg(m_db)) : QString::fromUtf8(sqlite3_errstr(rc));
    ErrorKind kind = ErrorKind::Other;
    switch (rc) {
    // Exact extended codes are tested first; any other code falls to its primary code in the low
    // byte, e.g. a busy variant still becomes TableInUse.
    case SQLITE_CONSTRAINT_UNIQUE:
    case SQLITE_CONSTRAINT_PRIMARYKEY:
        kind = ErrorKind::KeyViolation;
        break;
    case SQLITE_CONSTRAINT_NOTNULL:
        kind = ErrorKind::RequiredField;
        break;
    default:
        switch (rc & 0xff) {
        case SQLITE_CANTOPEN:
            kind = ErrorKind::FileMissing;
            break;
        case SQLITE_NOTADB:
        case SQLITE_CORRUPT:
            // Damage throws at once with its own message naming the database.
            throw EngineError(ErrorKind::Damaged, QStringLiteral("The database %1 is damaged (%2).").arg(shown(), msg));
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
            kind = ErrorKind::TableInUse;
            break;
        default:
            break;
        }
    }
    Q_UNUSED(context);
    throw EngineError(kind, msg);
}

void Database::check(int rc, const QString &context) const
{
    if (rc != SQLITE_OK)
        raise(rc, context);
}

// ---------------------------------------------------------------- Transaction

Transaction::~Transaction()
{
    // Rollback errors are swallowed because a destructor must not throw.
    if (!m_done) {
        try {
            m_db.rollback();
        } catch (...) {
        }
    }
}

void Transaction::commit()
{
    m_db.commit();
    // m_done is set only after commit returns, so a commit that throws still gets rolled back by
    // the destructor.
    m_done = true;
}

} // namespace gv
