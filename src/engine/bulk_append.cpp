/*
 * Holds one prepared INSERT for a table and binds each row's values to it after converting them
 * with normalizeValue and toStorage, the same conversions a cursor's post uses. The constructor
 * refuses to start when the table is held exclusively or no transaction is running. It then maps
 * the given column names to table columns, notes which required columns get no value, and can drop
 * non-unique secondary indexes before preparing the statement. append binds, runs and resets the
 * statement for each row and bumps the table's stamp, so open cursors reread their row. finish, or
 * the destructor when it is not running during an exception, creates the dropped indexes again.
 */
#include "engine/bulk_append.h"

#include "engine/errors.h"
#include "engine/index_sql.h"
#include "engine/record.h"

#include <exception>
#include <sqlite3.h>

namespace gv {

namespace {

QString quoted(const QString &name)
{
    // Wraps a name in double quotes so SQLite reads it as an identifier rather than a keyword or a
    // string.
    return QLatin1Char('"') + name + QLatin1Char('"');
}

bool isEmptyValue(const QVariant &v)
{
    // Only null and empty text count as empty; 0 and false are values, so a required numeric field
    // may hold 0.
    return v.isNull() || (v.typeId() == QMetaType::QString && v.toString().isEmpty());
}

} // namespace

BulkAppend::BulkAppend(Database &db, const QString &table, const QStringList &columns, bool indexesAtFinish)
    : m_db(db), m_def(db.tableDef(table)), m_state(db.tableState(table))
{
    if (m_state.exclusive)
        throw EngineError(ErrorKind::TableInUse, QStringLiteral("The table %1 is opened exclusively.").arg(m_def.name));
    if (!m_db.inTransaction())
        throw EngineError(ErrorKind::Other,
                          QStringLiteral("Rows are appended to %1 in bulk only inside a transaction.").arg(m_def.name));
    // The automatic key is written only while keys are given by the caller, as a cursor's post does.
    const auto written = [this](int column) {
        // An AutoInc column is written only while the table's keys are given by the caller;
        // otherwise the file assigns the key.
        return m_def.columns[column].type != ColType::AutoInc || m_state.keyGivenByCaller;
    };
    QStringList names;
    for (const QString &name : columns) {
        const int column = m_def.columnIndex(name);
        if (column < 0)
            throw EngineError(ErrorKind::Other,
                              QStringLiteral("Field '%1' not found in %2").arg(name, m_def.name));
        // A -1 entry keeps m_columns aligned with the caller's values, so append can skip that
        // value. Only written columns go into names, so the number of "?" marks matches what
        // append binds.
        m_columns << (written(column) ? column : -1);
        m_required << m_def.required.contains(m_def.columns[column].name, Qt::CaseInsensitive);
        if (written(column))
            names << quoted(m_def.columns[column].name);
    }
    // Required columns that no value is given for are only recorded here; the constructor
    // succeeds, and every append then throws. For example, Picks opened with only {"Week","Game"}
    // fails each row on ScheduleType.
    for (const QString &name : m_def.required) {
        const int column = m_def.columnIndex(name);
        if (written(column) && !m_columns.contains(column))
            m_requiredMissing << m_def.columns[column].name;
    }
    if (indexesAtFinish) {
        // The loop starts at 1, so the first listed index is never dropped. Unique indexes stay
        // because they must refuse duplicates as rows arrive. An index already absent from the
        // file is skipped, so finish does not create it.
        for (qsizetype i = 1; i < m_def.indexes.size(); ++i) {
            const IndexDef &ix = m_def.indexes[i];
            const QString name = sqlIndexName(m_def, ix);
            if (ix.unique || !hasIndex(m_db.handle(), name))
                continue;
            m_db.exec(QStringLiteral("DROP INDEX %1").arg(quoted(name)));
            // Points into m_def, which refers to the database's table definition, so the pointer
            // stays valid as long as the database does.
            m_setAside << &ix;
        }
    }
    QString sql = QStringLiteral("INSERT INTO %1 ").arg(quoted(m_def.name));
    if (names.isEmpty()) {
        // Used when no column is written at all, for example when only the automatic key is named
        // while the file assigns keys.
        sql += QLatin1String("DEFAULT VALUES");
    } else {
        QStringList marks;
        marks.fill(QStringLiteral("?"), names.size());
        sql += QStringLiteral("(%1) VALUES (%2)").arg(names.join(QLatin1Char(',')), marks.join(QLatin1Char(',')));
    }
    m_insert.emplace(m_db.prepare(sql));
}

BulkAppend::~BulkAppend()
{
    // Left unfinished on an error: the transaction that rolls back brings the
    // indexes back. Otherwise they are built now, as well as can be (a file
    // opened later builds any that are still missing).
    if (m_setAside.isEmpty() || m_finished || std::uncaught_exceptions() > 0)
        return;
    try {
        finish();
    } catch (...) {
    }
}

void BulkAppend::finish()
{
    if (m_finished)
        return;
    m_finished = true;
    // The prepared INSERT is released before the indexes are created again.
    m_insert.reset();
    for (const IndexDef *ix : std::as_const(m_setAside))
        m_db.exec(createIndexStatement(m_def, *ix, true));
    m_setAside.clear();
}

void BulkAppend::append(const QVariantList &values)
{
    if (m_finished)
        throw EngineError(ErrorKind::Other, QStringLiteral("The bulk append to %1 is finished.").arg(m_def.name));
    // The count includes the -1 entries, so a value must be passed for every named column, even
    // those the file fills itself.
    if (values.size() != m_columns.size())
        throw EngineError(ErrorKind::Other, QStringLiteral("%1 values given for %2 columns of %3.")
                                                .arg(values.size())
                                                .arg(m_columns.size())
                                                .arg(m_def.name));
    // Checked at every row, so no row is ever written while a required column has no value.
    if (!m_requiredMissing.isEmpty())
        throw EngineError(ErrorKind::RequiredField, QStringLiteral("The field %1 of table %2 must have a value.")
                                                        .arg(m_requiredMissing.first(), m_def.name));
    Statement &insert = *m_insert;
    int position = 0;
    for (int i = 0; i < values.size(); ++i) {
        const int column = m_columns[i];
        if (column < 0)
            continue;
        const ColumnDef &c = m_def.columns[column];
        const QVariant value = normalizeValue(c, values[i]);
        if (m_required[i] && isEmptyValue(value))
            throw EngineError(ErrorKind::RequiredField,
                              QStringLiteral("The field %1 of table %2 must have a value.").arg(c.name, m_def.name));
        // position counts only bound parameters and starts at 1, as SQLite expects. Skipping -1
        // columns keeps it in step with the INSERT's column list.
        insert.bind(++position, toStorage(c, value));
    }
    insert.exec(); // a refused row resets the statement itself
    // Reset after a successful row too, so the same statement can be stepped again for the next
    // row.
    sqlite3_reset(insert.handle());
    ++m_appended;
    // Bumping the stamp makes each cursor open on this table see that its row may be stale and
    // read it again before its next answer.
    ++m_state.stamp;
}

} // namespace gv
