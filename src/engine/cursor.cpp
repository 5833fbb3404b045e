/*
 * Browses one SQLite table in the order of one of its indexes without holding a result set: every
 * move runs a fresh SELECT that seeks strictly past the current row by comparing the row value
 * (order columns…, rowid) with the current row's. Because rowid breaks ties, every row has exactly
 * one place. A range limits the leading order columns in SQL, a filter callback drops rows after
 * they are read, and onCalcFields fills calculated fields on each read. Writes go through Database
 * and bump the table's stamp with touch; a cursor whose seen stamp differs reloads its row before
 * answering, or moves to a neighbour when the row has left its view. edit and insert fill the
 * buffer, post writes it and cancel restores it, and every change is reported to the attached
 * DataSources.
 */
#include "engine/cursor.h"

#include "engine/data_source.h"
#include "engine/errors.h"

#include <algorithm>

namespace gv {

static QString quoted(const QString &name)
{
    return QLatin1Char('"') + name + QLatin1Char('"');
}

static QString rowValue(const QStringList &cols, int count, bool withRowid)
{
    // For columns Week, Game with count 2 and withRowid this gives ("Week","Game",rowid). A count
    // below the list's size covers a partial key or range.
    QStringList parts;
    for (int i = 0; i < count; ++i)
        parts << quoted(cols[i]);
    if (withRowid)
        parts << QStringLiteral("rowid");
    return QLatin1Char('(') + parts.join(QLatin1Char(',')) + QLatin1Char(')');
}

static QString placeholders(int count)
{
    // For a count of 3 this gives (?,?,?), to stand beside a row value of the same length.
    QStringList q;
    for (int i = 0; i < count; ++i)
        q << QStringLiteral("?");
    return QLatin1Char('(') + q.join(QLatin1Char(',')) + QLatin1Char(')');
}

Cursor::Cursor(Database &db, const QString &table, const QString &name)
    : m_db(db), m_table(table), m_name(name.isEmpty() ? table : name)
{
    // The cursor is registered when it is built, while still closed, and unregistered only in the
    // destructor.
    m_db.registerCursor(this);
}

Cursor::~Cursor()
{
    try {
        close();
    } catch (...) {
    }
    // Runs over a copy, so a source that detaches itself during the call does not disturb the
    // loop.
    for (DataSource *s : std::vector<DataSource *>(m_sources))
        s->setCursor(nullptr);
    m_db.unregisterCursor(this);
}

void Cursor::addCalcField(const ColumnDef &field)
{
    // Calculated fields join the layout only when buildLayout runs at open, so they must be added
    // before the cursor opens.
    m_calcFields << field;
}

void Cursor::requireOpen() const
{
    if (m_state == CursorState::Inactive)
        throw EngineError(ErrorKind::Other, QStringLiteral("Cannot perform this operation on a closed table (%1).").arg(m_name));
}

void Cursor::buildLayout()
{
    // Stored columns come first and calculated fields after them; storedCount marks the boundary.
    // The name map keys are lowercased.
    auto layout = std::make_shared<FieldLayout>();
    layout->table = &m_db.tableDef(m_table);
    layout->fields = layout->table->columns;
    layout->storedCount = int(layout->fields.size());
    layout->fields << m_calcFields;
    for (int i = 0; i < layout->fields.size(); ++i)
        layout->byName.insert(layout->fields[i].name.toLower(), i);
    m_layout = layout;
    m_buf = Record(m_layout);

    // rowid comes first in the select list, so result column i+1 holds field i, as readRow and
    // fetch expect.
    QStringList cols{QStringLiteral("rowid")};
    for (int i = 0; i < layout->storedCount; ++i)
        cols << quoted(layout->fields[i].name);
    m_selectList = cols.join(QLatin1Char(','));
}

void Cursor::rebuildSql()
{
    const TableDef &def = *m_layout->table;
    // m_orderIdx holds the table column index of each order column, for normalizeKey and
    // positionParams.
    m_orderIdx.clear();
    for (const QString &c : m_orderCols)
        m_orderIdx << def.columnIndex(c);
    QStringList asc, desc;
    for (const QString &c : m_orderCols) {
        asc << quoted(c);
        desc << quoted(c) + QLatin1String(" DESC");
    }
    // rowid is the last sort key, so rows with equal order values still keep a fixed order, the
    // same one m_posGreater and m_posLess compare by.
    asc << QStringLiteral("rowid");
    desc << QStringLiteral("rowid DESC");
    m_orderAsc = asc.join(QLatin1Char(','));
    m_orderDesc = desc.join(QLatin1Char(','));
    const int n = int(m_orderCols.size());
    // With order Week, Game this reads ("Week","Game",rowid) > (?,?,?). Row values compare column
    // by column, so this selects exactly the rows after the current one.
    m_posGreater = rowValue(m_orderCols, n, true) + QLatin1String(" > ") + placeholders(n + 1);
    m_posLess = rowValue(m_orderCols, n, true) + QLatin1String(" < ") + placeholders(n + 1);
}

QVariantList Cursor::normalizeKey(const QVariantList &values) const
{
    // Fewer values than order columns are allowed; they match the leading columns.
    if (values.size() > m_orderCols.size())
        throw EngineError(ErrorKind::Other,
                          QStringLiteral("Too many key values for the order of %1.").arg(m_name));
    QVariantList out;
    for (int i = 0; i < values.size(); ++i)
        out << toStorage(m_layout->fields[m_orderIdx[i]], normalizeValue(m_layout->fields[m_orderIdx[i]], values[i]));
    return out;
}

QString Cursor::rangeClause() const
{
    // The low and high bounds may differ in length, and each compares only as many leading columns
    // as it has values. Low ["REG"] and high ["REG"] on the Schedule key give ("ScheduleType") >=
    // (?) AND ("ScheduleType") <= (?).
    if (!m_hasRange)
        return QString();
    QString s;
    if (!m_rangeLo.isEmpty())
        s += QLatin1String(" AND ") + rowValue(m_orderCols, int(m_rangeLo.size()), false) + QLatin1String(" >= ") +
             placeholders(int(m_rangeLo.size()));
    if (!m_rangeHi.isEmpty())
        s += QLatin1String(" AND ") + rowValue(m_orderCols, int(m_rangeHi.size()), false) + QLatin1String(" <= ") +
             placeholders(int(m_rangeHi.size()));
    return s;
}

QVariantList Cursor::rangeParams() const
{
    if (!m_hasRange)
        return {};
    // Low values come before high ones, the same order as in rangeClause.
    return m_rangeLo + m_rangeHi;
}

QVariantList Cursor::positionParams(const Record &rec, qint64 rowid) const
{
    QVariantList p;
    for (int idx : m_orderIdx)
        p << toStorage(m_layout->fields[idx], rec.value(idx));
    p << rowid;
    return p;
}

bool Cursor::accepted(const Record &rec) const
{
    // The filter applies only while filtering is on and a filter function is set; otherwise every
    // row passes.
    return !m_filtered || !m_filter || m_filter(rec);
}

bool Cursor::readRow(Statement &st, Record &out) const
{
    // Each row starts from a fresh Record, so no value of an earlier row carries over.
    out = Record(m_layout);
    for (int i = 0; i < m_layout->storedCount; ++i)
        out.setRaw(i, fromStorage(m_layout->fields[i], st.column(i + 1)));
    // Calculated fields are filled before the filter runs, so the filter can read them.
    if (onCalcFields)
        onCalcFields(out);
    return accepted(out);
}

bool Cursor::fetch(const QString &sql, const QVariantList &params, Record &out, qint64 &rowid) const
{
    Statement st = m_db.prepare(sql);
    st.bindAll(params);
    // Rows the filter rejects are stepped past; the first accepted row wins, and its rowid comes
    // from result column 0.
    while (st.step()) {
        if (readRow(st, out)) {
            rowid = st.columnInt64(0);
            return true;
        }
    }
    return false;
}

bool Cursor::loadInView(qint64 rowid, Record &out) const
{
    // A row is in view only if it still exists, lies in the range and passes the filter.
    const QString sql = selectFrom() +
                        QLatin1String(" WHERE rowid = ?") + rangeClause();
    qint64 found = 0;
    return fetch(sql, QVariantList{rowid} + rangeParams(), out, found);
}

bool Cursor::seekFrom(const Record &rec, qint64 rowid, Dir dir, Record &out, qint64 &outRowid) const
{
    const bool fwd = dir == Dir::Forward;
    const QString sql = selectFrom() +
                        QLatin1String(" WHERE ") + (fwd ? m_posGreater : m_posLess) + rangeClause() +
                        QLatin1String(" ORDER BY ") + (fwd ? m_orderAsc : m_orderDesc);
    // The order values come from rec rather than the file, so a row already deleted can still
    // serve as the starting point.
    return fetch(sql, positionParams(rec, rowid) + rangeParams(), out, outRowid);
}

QString Cursor::selectFrom() const
{
    return QLatin1String("SELECT ") + m_selectList + QLatin1String(" FROM ") + quoted(m_table);
}

void Cursor::placeAtEnd(Dir dir) const
{
    const bool fwd = dir == Dir::Forward;
    // "WHERE 1" gives a WHERE clause that the range clause's leading " AND" can attach to.
    const QString sql = selectFrom() + QLatin1String(" WHERE 1") + rangeClause() + QLatin1String(" ORDER BY ") +
                        (fwd ? m_orderAsc : m_orderDesc);
    Record rec;
    qint64 rowid = 0;
    if (fetch(sql, rangeParams(), rec, rowid)) {
        setCurrent(rec, rowid);
        // After placing at the first row only bof is set; after placing at the last row only eof
        // is set.
        m_bof = fwd;
        m_eof = !fwd;
    } else {
        setEmpty();
    }
}

void Cursor::setCurrent(const Record &rec, qint64 rowid) const
{
    m_buf = rec;
    m_rowid = rowid;
    // Records the table stamp the row was read at, which refreshIfStale compares against.
    m_seenStamp = m_ts->stamp;
}

void Cursor::setEmpty() const
{
    m_buf = Record(m_layout);
    m_rowid = 0;
    m_eof = m_bof = true;
    // m_ts is null while the cursor is closed, so the stamp falls back to 0 then.
    m_seenStamp = m_ts ? m_ts->stamp : 0;
}

void Cursor::repositionAfterLoss(const Record &lost, qint64 lostRowid) const
{
    Record rec;
    qint64 rowid = 0;
    // After the current row is lost, the next row forward becomes current; if there is none, the
    // previous one; otherwise the cursor is empty.
    if (seekFrom(lost, lostRowid, Dir::Forward, rec, rowid) || seekFrom(lost, lostRowid, Dir::Backward, rec, rowid)) {
        setCurrent(rec, rowid);
        m_eof = m_bof = false;
    } else {
        setEmpty();
    }
}

void Cursor::refreshIfStale() const
{
    // A cursor that is editing is never refreshed, so an unsaved buffer is not overwritten; one
    // with no row, or one that has seen the latest stamp, has nothing to refresh.
    if (m_state != CursorState::Browse || m_rowid == 0 || m_seenStamp == m_ts->stamp)
        return;
    Record rec;
    if (loadInView(m_rowid, rec)) {
        setCurrent(rec, m_rowid);
        return;
    }
    // The row was deleted or changed so that it left this view elsewhere.
    const Record lost = m_buf;
    repositionAfterLoss(lost, m_rowid);
}

void Cursor::notify(DataEvent event, const QString &field)
{
    // Runs over a copy for the same reason as in the destructor.
    for (DataSource *s : std::vector<DataSource *>(m_sources))
        s->cursorChanged(event, field);
}

void Cursor::attachSource(DataSource *source)
{
    if (std::find(m_sources.begin(), m_sources.end(), source) == m_sources.end())
        m_sources.push_back(source);
}

void Cursor::detachSource(DataSource *source)
{
    m_sources.erase(std::remove(m_sources.begin(), m_sources.end(), source), m_sources.end());
}

// ---------------------------------------------------------------- open / close

void Cursor::open()
{
    // Opening an open cursor does nothing.
    if (isOpen())
        return;
    TableState &ts = m_db.tableState(m_table);
    if (ts.exclusive)
        throw EngineError(ErrorKind::TableInUse, QStringLiteral("The table %1 is opened exclusively.").arg(m_table));
    m_ts = &ts;
    buildLayout();
    const TableDef &def = *m_layout->table;
    const IndexDef *ix = nullptr;
    // The order is chosen in this sequence: explicit order columns, then an index name, then the
    // table's first listed index.
    if (!m_orderCols.isEmpty())
        ix = def.findIndexByColumns(m_orderCols);
    else if (!m_indexName.isEmpty())
        ix = def.findIndexByName(m_indexName);
    else
        ix = &def.indexes.first();
    if (!ix)
        throw EngineError(ErrorKind::Other, QStringLiteral("The table %1 has no order on %2.")
                                                .arg(m_table, m_orderCols.isEmpty() ? m_indexName
                                                                                    : m_orderCols.join(QLatin1Char(';'))));
    // The matched index's own columns and name replace those asked for, so the order and the index
    // name stay in step.
    m_orderCols = ix->columns;
    m_indexName = ix->name;
    rebuildSql();
    // Counting open cursors is what lets openExclusive refuse while any other cursor has the table
    // open.
    ++ts.openCursors;
    m_state = CursorState::Browse;
    placeAtEnd(Dir::Forward);
    notify(DataEvent::StateChange);
    notify(DataEvent::Refresh);
}

void Cursor::openExclusive()
{
    if (isOpen())
        throw EngineError(ErrorKind::TableInUse, QStringLiteral("The table %1 is already open.").arg(m_table));
    TableState &ts = m_db.tableState(m_table);
    if (ts.openCursors > 0 || ts.exclusive)
        throw EngineError(ErrorKind::TableInUse, QStringLiteral("The table %1 is in use.").arg(m_table));
    // open runs before the exclusive flag is set, because open itself refuses a table marked
    // exclusive.
    open();
    ts.exclusive = true;
    m_exclusive = true;
}

void Cursor::close()
{
    if (!isOpen())
        return;
    if (isEditing()) {
        // A pending edit is posted on close; if the post fails, the edit is dropped, so a failed
        // post never makes close throw.
        try {
            post();
        } catch (...) {
            cancel();
        }
    }
    --m_ts->openCursors;
    if (m_exclusive)
        m_ts->exclusive = false;
    m_exclusive = false;
    m_state = CursorState::Inactive;
    m_rowid = 0;
    m_eof = m_bof = true;
    m_ts = nullptr;
    notify(DataEvent::StateChange);
}

void Cursor::emptyTable()
{
    requireOpen();
    if (!m_exclusive)
        throw EngineError(ErrorKind::TableInUse,
                          QStringLiteral("The table %1 must be opened exclusively to be emptied.").arg(m_table));
    // Refused unless this cursor holds the table exclusively. The delete is then followed by
    // touch, and the cursor is left on an empty view.
    m_db.exec(QLatin1String("DELETE FROM ") + quoted(m_table));
    m_db.touch(m_table);
    // Any edit or insert in progress is abandoned without being posted.
    m_state = CursorState::Browse;
    setEmpty();
    notify(DataEvent::Refresh);
}

// ---------------------------------------------------------------- order, range, filter

void Cursor::setOrder(const QStringList &columns)
{
    if (!isOpen()) {
        // Resolved against the table's indexes when the cursor opens.
        m_orderCols = columns;
        m_indexName.clear();
        forgetRange();
        return;
    }
    const IndexDef *ix = m_db.tableDef(m_table).findIndexByColumns(columns);
    if (!ix)
        throw EngineError(ErrorKind::Other,
                          QStringLiteral("The table %1 has no order on %2.").arg(m_table, columns.join(QLatin1Char(';'))));
    // A pending edit is posted and the row refreshed first, so the cursor keeps its current row
    // under the new order.
    checkBrowseMode();
    refreshIfStale();
    m_orderCols = ix->columns;
    m_indexName = ix->name;
    forgetRange(); // a range limits the leading columns of the order it was set on
    rebuildSql();
}

void Cursor::setIndexName(const QString &indexName)
{
    if (!isOpen()) {
        m_indexName = indexName;
        m_orderCols.clear();
        forgetRange();
        return;
    }
    const IndexDef *ix = m_db.tableDef(m_table).findIndexByName(indexName);
    if (!ix)
        throw EngineError(ErrorKind::Other, QStringLiteral("Index %1 not found on %2.").arg(indexName, m_table));
    // Resolved to the index's columns and handled as a column order.
    setOrder(ix->columns);
}

void Cursor::setRange(const QVariantList &low, const QVariantList &high)
{
    requireOpen();
    const QVariantList lo = normalizeKey(low);
    const QVariantList hi = normalizeKey(high);
    // Setting the same range again does nothing: no repositioning and no Refresh event.
    if (m_hasRange && lo == m_rangeLo && hi == m_rangeHi)
        return;
    checkBrowseMode();
    m_hasRange = true;
    m_rangeLo = lo;
    m_rangeHi = hi;
    // A new range always moves the cursor to the first row inside it.
    placeAtEnd(Dir::Forward);
    notify(DataEvent::Refresh);
}

void Cursor::cancelRange()
{
    if (!m_hasRange)
        return;
    requireOpen();
    checkBrowseMode();
    refreshIfStale();
    forgetRange();
    // The current row is kept when there is one; an empty range view moves to the first row of the
    // whole table.
    if (m_rowid == 0)
        first();
    notify(DataEvent::Refresh);
}

void Cursor::forgetRange()
{
    m_hasRange = false;
    m_rangeLo.clear();
    m_rangeHi.clear();
}

void Cursor::setFiltered(bool on)
{
    if (m_filtered == on)
        return;
    if (!isOpen()) {
        m_filtered = on;
        return;
    }
    checkBrowseMode();
    m_filtered = on;
    Record rec;
    // The current row stays current if it passes under the new filter setting; otherwise the
    // cursor goes to the first row.
    if (m_rowid != 0 && loadInView(m_rowid, rec))
        setCurrent(rec, m_rowid);
    else
        first();
    notify(DataEvent::Refresh);
}

// ---------------------------------------------------------------- navigation

bool Cursor::first()
{
    requireOpen();
    checkBrowseMode();
    placeAtEnd(Dir::Forward);
    notify(DataEvent::Scroll);
    // True when the view has a row.
    return m_rowid != 0;
}

bool Cursor::last()
{
    requireOpen();
    checkBrowseMode();
    placeAtEnd(Dir::Backward);
    notify(DataEvent::Scroll);
    return m_rowid != 0;
}

bool Cursor::next()
{
    return step(Dir::Forward);
}

bool Cursor::prior()
{
    return step(Dir::Backward);
}

bool Cursor::step(Dir dir)
{
    requireOpen();
    checkBrowseMode();
    refreshIfStale();
    // atEnd refers to the end flag of the direction of travel.
    bool &atEnd = dir == Dir::Forward ? m_eof : m_bof;
    // With no current row there is nothing to step from, so only the end flag is set.
    if (m_rowid == 0) {
        atEnd = true;
        return false;
    }
    Record rec;
    qint64 rowid = 0;
    if (seekFrom(m_buf, m_rowid, dir, rec, rowid)) {
        setCurrent(rec, rowid);
        m_bof = false;
        m_eof = false;
        notify(DataEvent::Scroll);
        return true;
    }
    // At the end the current row stays current with the end flag set, and no Scroll event is sent.
    atEnd = true;
    return false;
}

bool Cursor::eof() const
{
    if (!isOpen())
        return true;
    refreshIfStale();
    // A cursor with no row reports both eof and bof.
    return m_eof || m_rowid == 0;
}

bool Cursor::bof() const
{
    if (!isOpen())
        return true;
    refreshIfStale();
    return m_bof || m_rowid == 0;
}

bool Cursor::isEmpty() const
{
    if (!isOpen())
        return true;
    refreshIfStale();
    // Only in browse mode: a cursor inserting into an empty table is not empty.
    return m_rowid == 0 && m_state == CursorState::Browse;
}

qint64 Cursor::bookmark() const
{
    if (!isOpen())
        return 0;
    refreshIfStale();
    // A bookmark is the row's rowid; 0 means there is no row.
    return m_rowid;
}

bool Cursor::gotoBookmark(qint64 bookmark)
{
    requireOpen();
    checkBrowseMode();
    // An invalid, deleted or out-of-view bookmark returns false and leaves the position unchanged.
    if (bookmark <= 0)
        return false;
    Record rec;
    if (!loadInView(bookmark, rec))
        return false;
    setCurrent(rec, bookmark);
    m_eof = m_bof = false;
    notify(DataEvent::Scroll);
    return true;
}

bool Cursor::findKey(const QVariantList &values)
{
    requireOpen();
    const QVariantList key = normalizeKey(values);
    checkBrowseMode();
    // Matches the leading order columns and takes the first match in full order; key ["REG", 3] on
    // Schedule finds the lowest-numbered game of week 3. Rows the filter rejects are skipped.
    const QString sql = selectFrom() +
                        QLatin1String(" WHERE ") + rowValue(m_orderCols, int(key.size()), false) +
                        QLatin1String(" = ") + placeholders(int(key.size())) + rangeClause() +
                        QLatin1String(" ORDER BY ") + m_orderAsc;
    Record rec;
    qint64 rowid = 0;
    if (!fetch(sql, key + rangeParams(), rec, rowid))
        return false;
    setCurrent(rec, rowid);
    m_eof = m_bof = false;
    notify(DataEvent::Scroll);
    return true;
}

int Cursor::recordCount() const
{
    requireOpen();
    // Without an active filter the count is done in SQL. With one, every row in the range is read
    // and tested.
    if (!m_filtered || !m_filter) {
        Statement st = m_db.prepare(QLatin1String("SELECT count(*) FROM ") + quoted(m_table) +
                                    QLatin1String(" WHERE 1") + rangeClause());
        st.bindAll(rangeParams());
        st.step();
        return int(st.columnInt64(0));
    }
    Statement st = m_db.prepare(selectFrom() + QLatin1String(" WHERE 1") + rangeClause());
    st.bindAll(rangeParams());
    int n = 0;
    Record rec;
    while (st.step())
        if (readRow(st, rec))
            ++n;
    return n;
}

void Cursor::scan(const std::function<bool(const Record &, qint64)> &visit) const
{
    requireOpen();
    // Reads in order without moving the cursor or sending events; the visit stops the scan by
    // returning false.
    Statement st = m_db.prepare(selectFrom() + QLatin1String(" WHERE 1") + rangeClause() +
                                QLatin1String(" ORDER BY ") + m_orderAsc);
    st.bindAll(rangeParams());
    Record rec;
    while (st.step())
        if (readRow(st, rec) && !visit(rec, st.columnInt64(0)))
            return;
}

// ---------------------------------------------------------------- editing

const Record &Cursor::record() const
{
    // m_layout is set at the first open and kept after close, so a closed cursor returns its last
    // buffer.
    if (!m_layout)
        throw EngineError(ErrorKind::Other, QStringLiteral("The table %1 has never been opened.").arg(m_name));
    if (isOpen())
        refreshIfStale();
    return m_buf;
}

void Cursor::checkBrowseMode()
{
    // Operations that need browse mode post a pending edit first, and an error from the post
    // propagates to their caller.
    if (isEditing())
        post();
}

void Cursor::edit()
{
    requireOpen();
    if (isEditing())
        return;
    refreshIfStale();
    // Editing with no current row, as in an empty view, turns into an insert.
    if (m_rowid == 0) {
        insert();
        return;
    }
    // post uses the values held before the edit to reposition when the edited row leaves the view.
    m_beforeEdit = m_buf;
    m_state = CursorState::Edit;
    notify(DataEvent::StateChange);
}

void Cursor::insert()
{
    requireOpen();
    checkBrowseMode();
    // Remembered so that cancel returns to this row.
    m_rowidBeforeInsert = m_rowid;
    m_state = CursorState::Insert;
    m_buf = Record(m_layout);
    // The afterInsert hook may fill default values; calculated fields are then filled from them.
    if (afterInsert)
        afterInsert(*this);
    if (onCalcFields)
        onCalcFields(m_buf);
    notify(DataEvent::StateChange);
}

void Cursor::setField(const QString &field, const QVariant &value)
{
    if (!isEditing())
        throw EngineError(ErrorKind::Other,
                          QStringLiteral("%1: the table is not in edit or insert mode.").arg(m_name));
    const int idx = m_layout->indexOf(field);
    if (idx >= m_layout->storedCount) {
        // Setting a calculated field runs neither the calc hook nor a notification.
        m_buf.set(idx, value); // calculated fields may be set by the calc hook only
        return;
    }
    m_buf.set(idx, value);
    if (onCalcFields)
        onCalcFields(m_buf);
    notify(DataEvent::FieldChange, m_layout->fields[idx].name);
}

void Cursor::validateRequired() const
{
    const TableDef &def = *m_layout->table;
    for (const QString &col : def.required) {
        const int i = def.columnIndex(col);
        const ColumnDef &c = def.columns[i];
        // An AutoInc field is checked only on an insert while keys are given by the caller;
        // otherwise the file supplies it.
        if (c.type == ColType::AutoInc && !(m_ts->keyGivenByCaller && m_state == CursorState::Insert))
            continue;
        const QVariant v = m_buf.value(i);
        const bool empty = v.isNull() || (v.typeId() == QMetaType::QString && v.toString().isEmpty());
        if (empty)
            throw EngineError(ErrorKind::RequiredField,
                              QStringLiteral("The field %1 of table %2 must have a value.").arg(col, m_table));
    }
}

void Cursor::post()
{
    requireOpen();
    if (!isEditing())
        return;
    validateRequired();
    const TableDef &def = *m_layout->table;
    QStringList cols;
    QVariantList vals;
    for (int i = 0; i < m_layout->storedCount; ++i) {
        const ColumnDef &c = def.columns[i];
        // The same rule decides which columns are written, so an edit never rewrites the automatic
        // key.
        if (c.type == ColType::AutoInc && !(m_ts->keyGivenByCaller && m_state == CursorState::Insert))
            continue;
        cols << quoted(c.name);
        vals << toStorage(c, m_buf.value(i));
    }
    qint64 rowid = m_rowid;
    const bool wasEdit = m_state == CursorState::Edit;
    if (m_state == CursorState::Insert) {
        m_db.exec(QLatin1String("INSERT INTO ") + quoted(m_table) + QLatin1String(" (") +
                      cols.join(QLatin1Char(',')) + QLatin1String(") VALUES ") + placeholders(int(cols.size())),
                  vals);
        rowid = m_db.lastInsertRowId();
    } else {
        QStringList sets;
        for (const QString &c : cols)
            sets << c + QLatin1String(" = ?");
        m_db.exec(QLatin1String("UPDATE ") + quoted(m_table) + QLatin1String(" SET ") +
                      sets.join(QLatin1Char(',')) + QLatin1String(" WHERE rowid = ?"),
                  vals + QVariantList{rowid});
    }
    // touch bumps the table stamp; setCurrent below records the new stamp for this cursor.
    m_db.touch(m_table);
    m_state = CursorState::Browse;

    Record rec;
    if (loadInView(rowid, rec)) {
        setCurrent(rec, rowid);
        m_eof = m_bof = false;
    } else {
        // The posted row no longer fits the range or filter: move on as after a
        // delete, from where the row stood (an edited row from its old place).
        Record posted = m_buf;
        // An edited row moves on from its old values and an inserted row from its own. Either way
        // the next row forward is preferred, then the previous one.
        if (wasEdit)
            posted = m_beforeEdit;
        repositionAfterLoss(posted, rowid);
    }
    // The events go StateChange, then Scroll, and then the afterPost hook runs.
    notify(DataEvent::StateChange);
    notify(DataEvent::Scroll);
    if (afterPost)
        afterPost(*this);
}

void Cursor::cancel()
{
    requireOpen();
    if (!isEditing())
        return;
    const bool wasInsert = m_state == CursorState::Insert;
    m_state = CursorState::Browse;
    // Cancelling an insert returns to the row that was current before it. Cancelling an edit
    // reloads the row from the file, which discards the buffer. If that row is gone, the cursor
    // goes to the first row.
    const qint64 target = wasInsert ? m_rowidBeforeInsert : m_rowid;
    Record rec;
    if (target != 0 && loadInView(target, rec)) {
        setCurrent(rec, target);
    } else {
        placeAtEnd(Dir::Forward);
    }
    notify(DataEvent::StateChange);
    notify(DataEvent::Scroll);
}

void Cursor::remove()
{
    requireOpen();
    // Deleting during an insert only discards the new row.
    if (m_state == CursorState::Insert) {
        cancel();
        return;
    }
    // An edit in progress is dropped, not posted, before the delete.
    m_state = CursorState::Browse;
    refreshIfStale();
    if (m_rowid == 0)
        throw EngineError(ErrorKind::Other, QStringLiteral("%1: there is no row to delete.").arg(m_name));
    m_db.exec(QLatin1String("DELETE FROM ") + quoted(m_table) + QLatin1String(" WHERE rowid = ?"),
              QVariantList{m_rowid});
    m_db.touch(m_table);
    const Record lost = m_buf;
    // The cursor moves to the next row in order, otherwise the previous one.
    repositionAfterLoss(lost, m_rowid);
    notify(DataEvent::Scroll);
}

void Cursor::insertRecord(const QVariantList &leadingValues)
{
    insert();
    try {
        // Values fill the stored columns in table order. Null values are skipped, so defaults set
        // by afterInsert stay, and values beyond the stored columns are ignored.
        for (int i = 0; i < leadingValues.size() && i < m_layout->storedCount; ++i)
            if (!leadingValues[i].isNull())
                setField(m_layout->fields[i].name, leadingValues[i]);
        post();
    } catch (...) {
        // On any failure the insert is cancelled and the error is rethrown.
        cancel();
        throw;
    }
}

} // namespace gv
