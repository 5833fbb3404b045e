#pragma once

#include "engine/database.h"

#include <QStringList>
#include <QVariantList>
#include <QVector>
#include <optional>

namespace gv {

// Appends many rows to one table through one prepared INSERT, inside the
// transaction the caller is running (a recovery, an import): each row goes
// through the rules a cursor's post applies to a new row (values converted to
// their column's type, text trimmed and cut to its width, money kept as whole
// ten-thousandths, required fields refused when empty, the automatic key left
// to the file unless keys are given by the caller), but no cursor reads the row
// back or tells its windows. Cursors open on the table see the rows at their
// next read. A refused row is not written; the rows before it stay until the
// transaction ends.
class BulkAppend {
public:
    // `columns` name the values each row gives, in that order; the others
    // start as in a new row (empty text, no value). Throws EngineError when a
    // column is unknown, the table is held exclusively by a cursor, or no
    // transaction is running.
    //
    // With `indexesAtFinish` the table's indexes that refuse nothing (not its
    // key, not a unique one) are set aside and built again by finish(), each
    // by one sort: many rows into an emptied table cost less that way than
    // keeping every index up to date row by row. A transaction that rolls back
    // brings them back as well.
    BulkAppend(Database &db, const QString &table, const QStringList &columns, bool indexesAtFinish = false);
    ~BulkAppend();
    BulkAppend(const BulkAppend &) = delete;
    BulkAppend &operator=(const BulkAppend &) = delete;

    // One row: `values` in the order of the columns. Throws EngineError for a
    // value its column refuses, an empty required field or a key violation.
    void append(const QVariantList &values);
    qint64 appended() const { return m_appended; }
    // Builds the indexes set aside; no more rows afterwards.
    void finish();

private:
    Database &m_db;
    const TableDef &m_def;
    TableState &m_state;
    QVector<int> m_columns;        // the table's column of each given value, -1: left to the file
    QVector<bool> m_required;      // whether each given value may not be empty
    QStringList m_requiredMissing; // required columns no value is given for
    std::optional<Statement> m_insert;
    qint64 m_appended = 0;
    QList<const IndexDef *> m_setAside;
    bool m_finished = false;
};

} // namespace gv
