#pragma once

#include "net/soap_ids.h"
#include "net/soap_lexical.h"

#include <QHash>
#include <QString>
#include <QStringView>
#include <functional>
#include <utility>
#include <vector>

namespace gv {

class ServiceError;

enum class CellKind : quint8 { Null, Text, Bool, DateTime, List, Error };

// One value, 16 bytes: texts live in one arena, list items in another.
struct Cell {
    enum Flag : quint8 {
        Typed = 1,      // the element had an xsi:type
        ArrayTyped = 2, // typed (or marked) as an array
        BeanFields = 4, // a record: its fields are kept beside it (beanFields)
        HasText = 8,    // holds text besides its child elements
        Streamed = 16   // the record's rows, handed over while reading
    };
    CellKind kind = CellKind::Null;
    quint8 flags = 0;
    quint32 count = 0;   // text length or number of items
    quint64 payload = 0; // text or item offset, bool, msecs since the epoch
};

// What an element without child elements held, as the reader saw it.
struct ScalarText {
    TypeKind type = TypeKind::None;
    bool typed = false;
    bool arrayAttr = false; // soapenc:arrayType given
    QStringView text;
    QStringView typeLocal; // names the type in messages
};

// The values of one SOAP document, kept compactly as they are read. A value
// that is not what its type says becomes an error cell, reported only if the
// value is used; the store itself fails (through `fail`) only when it is full.
class SoapCells {
public:
    using Fail = std::function<ServiceError(const QString &why)>;
    explicit SoapCells(Fail fail) : m_fail(std::move(fail)) {}

    const Cell &operator[](quint32 cell) const { return m_cells[cell]; }
    // The i-th item of a list cell.
    quint32 item(const Cell &list, quint32 i) const { return m_items[list.payload + i]; }
    QString textOf(const Cell &c) const { return QString(m_text.constData() + c.payload, qsizetype(c.count)); }

    quint32 add(const Cell &c);
    quint32 text(QStringView text, quint8 flags, CellKind kind = CellKind::Text);
    quint32 error(const QString &why) { return text(why, 0, CellKind::Error); }
    // The value of an element without child elements, typed by its xsi:type.
    quint32 scalar(const ScalarText &s);
    // A list of the given entries (cells or references).
    quint32 list(quint8 flags, const std::vector<quint32> &items);

    // A record's fields: its columnList and data entries (kNone when absent).
    void setBeanFields(quint32 cell, quint32 columns, quint32 data) { m_beanFields.insert(cell, {columns, data}); }
    std::pair<quint32, quint32> beanFields(quint32 cell) const { return m_beanFields.value(cell, {kNone, kNone}); }

private:
    Fail m_fail;
    std::vector<Cell> m_cells;
    QString m_text;
    std::vector<quint32> m_items;
    QHash<quint32, std::pair<quint32, quint32>> m_beanFields; // record cell -> (columnList, data)
};

} // namespace gv
