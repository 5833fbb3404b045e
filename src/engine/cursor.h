#pragma once

#include "engine/database.h"
#include "engine/record.h"

#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

namespace gv {

class DataSource;

enum class CursorState { Inactive, Browse, Edit, Insert };

// What a cursor tells its data sources.
enum class DataEvent {
    Scroll,      // another row is current (or the view became empty)
    Refresh,     // the view changed (opened, range, filter, emptied)
    FieldChange, // a field was set while editing
    StateChange  // browse / edit / insert / inactive
};

// A position, order, optional range and optional filter over one table.
// Navigation reads one row at a time through the order's index.
class Cursor {
public:
    Cursor(Database &db, const QString &table, const QString &name = QString());
    ~Cursor();
    Cursor(const Cursor &) = delete;
    Cursor &operator=(const Cursor &) = delete;

    QString name() const { return m_name; }
    QString tableName() const { return m_table; }
    Database &database() { return m_db; }

    // Hooks; set before opening.
    std::function<void(Record &)> onCalcFields;
    std::function<void(Cursor &)> afterInsert;
    std::function<void(Cursor &)> afterPost;
    void addCalcField(const ColumnDef &field);

    void setFilter(std::function<bool(const Record &)> predicate) { m_filter = std::move(predicate); }
    void setFiltered(bool on);
    bool isFiltered() const { return m_filtered; }

    void open();
    void openExclusive();
    void close();
    bool isOpen() const { return m_state != CursorState::Inactive; }
    bool isExclusive() const { return m_exclusive; }
    void emptyTable(); // needs the table open exclusively

    // Order by the columns of one of the table's indexes; keeps the row, drops the range.
    void setOrder(const QStringList &columns);
    void setOrder(const QString &columns) { setOrder(columns.split(QLatin1Char(';'))); }
    void setIndexName(const QString &indexName);
    QStringList order() const { return m_orderCols; }
    QString indexName() const { return m_indexName; }

    bool first();
    bool last();
    bool next();
    bool prior();
    bool eof() const;
    bool bof() const;
    bool isEmpty() const;

    qint64 bookmark() const;
    bool gotoBookmark(qint64 bookmark);

    // Exact match on the leading columns of the order, within range and filter.
    // On failure the cursor stays where it was and nothing is reported.
    bool findKey(const QVariantList &values);

    void setRange(const QVariantList &low, const QVariantList &high);
    void cancelRange();
    bool hasRange() const { return m_hasRange; }

    int recordCount() const;

    // Visits every row of the view (order, range, filter) without moving the
    // cursor or telling anyone; stops when `visit` returns false.
    void scan(const std::function<bool(const Record &, qint64 bookmark)> &visit) const;
    // Grows whenever any row of the table changes.
    quint64 tableStamp() const { return m_ts ? m_ts->stamp : 0; }

    CursorState state() const { return m_state; }
    bool isEditing() const { return m_state == CursorState::Edit || m_state == CursorState::Insert; }
    void edit();
    void insert();
    void post();
    void cancel();
    void remove();
    void insertRecord(const QVariantList &leadingValues);
    void checkBrowseMode(); // posts a pending row

    void setField(const QString &field, const QVariant &value);

    const Record &record() const;
    QVariant value(const QString &field) const { return record().value(field); }
    QString text(const QString &field) const { return record().text(field); }
    int integer(const QString &field) const { return record().integer(field); }
    double number(const QString &field) const { return record().number(field); }
    bool boolean(const QString &field) const { return record().boolean(field); }
    QDate date(const QString &field) const { return record().date(field); }
    QDateTime dateTime(const QString &field) const { return record().dateTime(field); }
    bool isNull(const QString &field) const { return record().isNull(field); }

    void attachSource(DataSource *source);
    void detachSource(DataSource *source);

private:
    enum class Dir { Forward, Backward };

    void requireOpen() const;
    void buildLayout();
    void rebuildSql();
    QVariantList normalizeKey(const QVariantList &values) const;
    QString rangeClause() const;
    QVariantList rangeParams() const;
    QVariantList positionParams(const Record &rec, qint64 rowid) const;
    bool fetch(const QString &sql, const QVariantList &params, Record &out, qint64 &rowid) const;
    bool readRow(Statement &st, Record &out) const;
    bool accepted(const Record &rec) const;
    bool loadInView(qint64 rowid, Record &out) const;
    bool seekFrom(const Record &rec, qint64 rowid, Dir dir, Record &out, qint64 &outRowid) const;
    QString selectFrom() const;
    // Moves to the first (Forward) or last row of the view, or to nothing.
    void placeAtEnd(Dir dir) const;
    // Moves one row along the view; at its end sets the end flag of that side.
    bool step(Dir dir);
    void forgetRange();
    void setCurrent(const Record &rec, qint64 rowid) const;
    void setEmpty() const;
    void repositionAfterLoss(const Record &lost, qint64 lostRowid) const;
    void refreshIfStale() const;
    void notify(DataEvent event, const QString &field = QString());
    void validateRequired() const;

    Database &m_db;
    QString m_table;
    QString m_name;
    TableState *m_ts = nullptr;
    QList<ColumnDef> m_calcFields;
    std::shared_ptr<FieldLayout> m_layout;

    QStringList m_orderCols;
    QString m_indexName;
    QVector<int> m_orderIdx;

    bool m_hasRange = false;
    QVariantList m_rangeLo, m_rangeHi;

    std::function<bool(const Record &)> m_filter;
    bool m_filtered = false;

    CursorState m_state = CursorState::Inactive;
    bool m_exclusive = false;

    // The current row; mutable because reading a stale row refreshes it.
    mutable Record m_buf;
    mutable qint64 m_rowid = 0;
    mutable bool m_eof = true;
    mutable bool m_bof = true;
    mutable quint64 m_seenStamp = 0;
    qint64 m_rowidBeforeInsert = 0;
    Record m_beforeEdit; // the row as it was when editing began

    // SQL pieces for the current order and range.
    QString m_selectList;
    QString m_orderAsc, m_orderDesc, m_posGreater, m_posLess, m_keyEquals;

    std::vector<DataSource *> m_sources;
};

} // namespace gv
