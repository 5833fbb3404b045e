#pragma once

#include "engine/table_def.h"

#include <QDate>
#include <QDateTime>
#include <QVariant>
#include <QVector>
#include <memory>

namespace gv {

// The fields a cursor presents: the table's columns followed by its calculated ones.
struct FieldLayout {
    const TableDef *table = nullptr;
    QList<ColumnDef> fields;
    QHash<QString, int> byName; // lower-case name -> position
    int storedCount = 0;

    int indexOf(const QString &name) const; // throws on an unknown field
};

// Converts a value to what a column of this type holds (text trimmed and cut to
// its width, numbers checked). Throws EngineError for a value the type refuses.
QVariant normalizeValue(const ColumnDef &col, const QVariant &value);

// What goes into a column of this type in the file, and what comes out of it.
// Money is kept as a whole number of ten-thousandths.
QVariant toStorage(const ColumnDef &col, const QVariant &normalized);
QVariant fromStorage(const ColumnDef &col, const QVariant &stored);

// One row's values, read from the table or being edited.
class Record {
public:
    Record() = default;
    explicit Record(std::shared_ptr<const FieldLayout> layout);

    const FieldLayout &layout() const { return *m_layout; }
    bool isValid() const { return m_layout != nullptr; }

    QVariant value(const QString &field) const;
    QVariant value(int index) const { return m_values.value(index); }
    bool isNull(const QString &field) const;

    // Reads as the program expects: an empty or null field is "", 0 or false.
    QString text(const QString &field) const;
    int integer(const QString &field) const;
    double number(const QString &field) const;
    bool boolean(const QString &field) const;
    QDate date(const QString &field) const;
    QDateTime dateTime(const QString &field) const;

    void set(const QString &field, const QVariant &value);
    void set(int index, const QVariant &value);
    void setRaw(int index, const QVariant &value) { m_values[index] = value; }
    void clear();

private:
    std::shared_ptr<const FieldLayout> m_layout;
    QVector<QVariant> m_values;
};

// Wall-clock date-times carry no zone; they are kept as UTC so no daylight-saving
// rule of this machine ever moves them.
QDateTime wallClock(const QDate &date, const QTime &time);

} // namespace gv
