/*
 * Stores a SOAP document's values as 16-byte cells in one vector, with texts appended to one
 * shared QString and list items to one shared vector; a cell's payload is its offset there and
 * count its length. Cells enter only through add; text, list and scalar build a cell and pass it
 * on. scalar checks an element's lexical form against its xsi:type and makes a typed cell, or an
 * error cell holding the message. Records keep their columnList and data entries in a separate
 * hash keyed by cell.
 */
#include "net/soap_cells.h"

#include "net/service_error.h"
#include "net/soap_value.h"

#include <QDateTime>

namespace gv {

quint32 SoapCells::add(const Cell &c)
{
    // Indexes must stay below kRefBit so an entry's top bit can mark a reference, which also keeps
    // kNone unreachable; a full store throws what m_fail builds.
    if (m_cells.size() >= kRefBit - 1)
        throw m_fail(QStringLiteral("it holds too many values."));
    m_cells.push_back(c);
    return quint32(m_cells.size() - 1);
}

quint32 SoapCells::text(QStringView text, quint8 flags, CellKind kind)
{
    Cell c;
    c.kind = kind;
    c.flags = flags;
    c.count = quint32(text.size());
    // The offset is taken before appending: with 10 characters stored, "abc" gets payload 10 and
    // count 3.
    c.payload = quint64(m_text.size());
    m_text.append(text);
    return add(c);
}

quint32 SoapCells::list(quint8 flags, const std::vector<quint32> &items)
{
    Cell c;
    c.kind = CellKind::List;
    c.flags = flags;
    c.count = quint32(items.size());
    c.payload = quint64(m_items.size());
    m_items.insert(m_items.end(), items.begin(), items.end());
    return add(c);
}

quint32 SoapCells::scalar(const ScalarText &s)
{
    const quint8 flags = s.typed ? Cell::Typed : 0;
    const QStringView lexical = collapsed(s.text);
    const auto invalid = [&] {
        return error(QStringLiteral("'%1' is not a valid %2 value.").arg(s.text.left(80), s.typeLocal));
    };
    // An array, or an element marked with arrayType, with no child elements is an empty list;
    // non-blank text in it sets HasText.
    if (s.type == TypeKind::Array || (s.type == TypeKind::None && s.arrayAttr))
        return list(quint8(flags | Cell::ArrayTyped | (isBlank(s.text) ? 0 : Cell::HasText)), {}); // an empty list
    switch (s.type) {
    case TypeKind::None:
    case TypeKind::String:
    case TypeKind::Other:
    case TypeKind::Array:
        return text(s.text, flags);
    case TypeKind::QueryBean: {
        // A typed record with no child elements has neither columnList nor data.
        const quint32 cell = list(quint8(Cell::Typed | Cell::BeanFields | (isBlank(s.text) ? 0 : Cell::HasText)), {});
        setBeanFields(cell, kNone, kNone);
        return cell;
    }
    case TypeKind::Integer: {
        // The second check confirms the number fits 64 bits: "9223372036854775808" has the right
        // form but becomes an error cell.
        bool ok = isIntegerText(lexical);
        if (ok)
            (void)lexical.toLongLong(&ok);
        return ok ? text(lexical, flags) : invalid();
    }
    case TypeKind::Double:
        // The special values match only in this exact case, so "inf" is an error cell.
        if (lexical == u"INF" || lexical == u"-INF" || lexical == u"NaN" || isDecimalText(lexical, true))
            return text(lexical, flags);
        return invalid();
    case TypeKind::Decimal:
        return isDecimalText(lexical, false) ? text(lexical, flags) : invalid();
    case TypeKind::Boolean: {
        Cell c;
        c.kind = CellKind::Bool;
        c.flags = flags;
        // The payload stays 0 for "false" and "0"; any other text is an error cell.
        if (lexical == u"true" || lexical == u"1")
            c.payload = 1;
        else if (!(lexical == u"false" || lexical == u"0"))
            return invalid();
        return add(c);
    }
    case TypeKind::DateTime: {
        bool ok = false;
        const QDateTime dt = easternWallClockFromText(lexical.toString(), &ok);
        if (!ok)
            return invalid();
        Cell c;
        c.kind = CellKind::DateTime;
        c.flags = flags;
        c.payload = quint64(dt.toMSecsSinceEpoch());
        return add(c);
    }
    case TypeKind::Base64: {
        QString decoded, why;
        if (!decodeBase64Text(lexical, &decoded, &why))
            return error(QStringLiteral("'%1' %2").arg(s.text.left(80), why));
        return text(decoded, flags);
    }
    }
    // A type the switch does not name keeps its raw text.
    return text(s.text, flags);
}

} // namespace gv
