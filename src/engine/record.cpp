/*
 * Converts field values between the forms callers hand in, one normalized in-memory form per
 * column type, and the stored form. normalizeValue checks and reshapes each value, throwing
 * EngineError when it cannot; toStorage and fromStorage cross to and from storage, where Currency
 * travels as an integer of ten-thousandths. Record holds one value per field of a shared
 * FieldLayout, normalizes each value on set and offers typed getters that tolerate neighbouring
 * types. Every date-time is built through wallClock.
 */
#include "engine/record.h"

#include "engine/errors.h"

#include <cmath>
#include <limits>

namespace gv {

// byName is searched with the lower-cased name, so its keys must be lower-case; an unknown name
// throws, with an empty table name when the layout has none.
int FieldLayout::indexOf(const QString &name) const
{
    auto it = byName.constFind(name.toLower());
    if (it == byName.constEnd())
        throw EngineError(ErrorKind::Other,
                          QStringLiteral("Field '%1' not found in %2").arg(name, table ? table->name : QString()));
    return it.value();
}

// Every date-time here is built as UTC, so values read, set and converted share one time spec and
// compare without a local-zone shift.
QDateTime wallClock(const QDate &date, const QTime &time)
{
    return QDateTime(date, time, Qt::UTC);
}

// Only trailing whitespace goes; unlike QString::trimmed, leading spaces stay.
static QString rightTrimmed(const QString &s)
{
    int n = s.size();
    while (n > 0 && s.at(n - 1).isSpace())
        --n;
    return s.left(n);
}

static EngineError badValue(const ColumnDef &col, const QVariant &value, const char *what)
{
    return EngineError(ErrorKind::Other,
                       QStringLiteral("'%1' is not a valid %2 value for field %3")
                           .arg(value.toString(), QLatin1String(what), col.name));
}

QVariant normalizeValue(const ColumnDef &col, const QVariant &value)
{
    switch (col.type) {
    case ColType::Text: {
        // Null becomes an empty string; the cut comes before trimming, so width 5 turns "ab   cd"
        // into "ab".
        QString s = value.isNull() ? QString() : value.toString();
        if (col.width > 0 && s.size() > col.width)
            s.truncate(col.width);
        return rightTrimmed(s);
    }
    case ColType::Memo:
        return value.isNull() ? QString() : value.toString();
    case ColType::SmallInt:
    case ColType::Integer:
    case ColType::AutoInc: {
        // A blank string counts as no value; a double must be whole, so 3.0 gives 3 and 3.5
        // throws; types other than double and bool are read as trimmed text.
        if (value.isNull() || (value.typeId() == QMetaType::QString && value.toString().trimmed().isEmpty()))
            return QVariant();
        bool ok = false;
        qlonglong v = 0;
        if (value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float) {
            const double d = value.toDouble();
            ok = std::isfinite(d) && d == std::trunc(d);
            v = ok ? static_cast<qlonglong>(d) : 0;
        } else if (value.typeId() == QMetaType::Bool) {
            ok = true;
            v = value.toBool() ? 1 : 0;
        } else {
            v = value.toString().trimmed().toLongLong(&ok);
        }
        if (!ok)
            throw badValue(col, value, "integer");
        // SmallInt holds -32768 to 32767 and the other integer types the 32-bit range, so 40000 in
        // a SmallInt throws.
        const qlonglong lo = col.type == ColType::SmallInt ? -32768 : std::numeric_limits<qint32>::min();
        const qlonglong hi = col.type == ColType::SmallInt ? 32767 : std::numeric_limits<qint32>::max();
        if (v < lo || v > hi)
            throw badValue(col, value, "integer");
        return QVariant(static_cast<int>(v));
    }
    case ColType::Double:
    case ColType::Currency: {
        if (value.isNull() || (value.typeId() == QMetaType::QString && value.toString().trimmed().isEmpty()))
            return QVariant();
        bool ok = false;
        double d = value.typeId() == QMetaType::QString ? value.toString().trimmed().toDouble(&ok) : value.toDouble(&ok);
        if (!ok || !std::isfinite(d))
            throw badValue(col, value, "number");
        // Currency keeps four decimals, the ten-thousandths toStorage stores: 1.23456 becomes
        // 1.2346.
        if (col.type == ColType::Currency)
            d = std::round(d * 10000.0) / 10000.0;
        return QVariant(d);
    }
    case ColType::Boolean:
        if (value.isNull())
            return QVariant();
        if (value.typeId() == QMetaType::QString) {
            const QString s = value.toString().trimmed().toLower();
            // Only blank, "0" and "false" in any case give false, so "no" gives true.
            return QVariant(!(s.isEmpty() || s == QLatin1String("0") || s == QLatin1String("false")));
        }
        return QVariant(value.toBool());
    case ColType::Date: {
        if (value.isNull())
            return QVariant();
        if (value.typeId() == QMetaType::QDateTime)
            return QVariant(value.toDateTime().date());
        if (value.typeId() == QMetaType::QDate)
            return value.toDate().isValid() ? value : QVariant();
        const QString s = value.toString().trimmed();
        if (s.isEmpty())
            return QVariant();
        // An ISO date is read from the first ten characters, so a trailing time is ignored;
        // month/day/year is tried next.
        QDate d = QDate::fromString(s.left(10), Qt::ISODate);
        if (!d.isValid())
            d = QDate::fromString(s, QStringLiteral("MM/dd/yyyy"));
        if (!d.isValid())
            throw badValue(col, value, "date");
        return QVariant(d);
    }
    case ColType::DateTime: {
        if (value.isNull())
            return QVariant();
        if (value.typeId() == QMetaType::QDateTime) {
            const QDateTime dt = value.toDateTime();
            if (!dt.isValid())
                return QVariant();
            const QTime t = dt.time();
            // Milliseconds are dropped, matching the seconds-only text that fromStorage reads
            // back.
            return QVariant(wallClock(dt.date(), QTime(t.hour(), t.minute(), t.second())));
        }
        if (value.typeId() == QMetaType::QDate)
            return QVariant(wallClock(value.toDate(), QTime(0, 0)));
        const QString s = value.toString().trimmed();
        if (s.isEmpty())
            return QVariant();
        QDateTime dt = QDateTime::fromString(s, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        if (!dt.isValid())
            dt = QDateTime::fromString(s, Qt::ISODate);
        if (!dt.isValid())
            throw badValue(col, value, "date and time");
        return QVariant(wallClock(dt.date(), dt.time()));
    }
    }
    // Reached only for a type value outside the cases above; the value passes unchanged.
    return value;
}

QVariant toStorage(const ColumnDef &col, const QVariant &v)
{
    // llround rather than a cast, because 1.2346 * 10000 may come out a hair below 12346, which a
    // cast would cut to 12345.
    if (col.type == ColType::Currency && !v.isNull())
        return QVariant(qlonglong(std::llround(v.toDouble() * 10000.0)));
    return v;
}

QVariant fromStorage(const ColumnDef &c, const QVariant &raw)
{
    // A stored null reads back as an empty string for text fields, matching clear() and
    // normalizeValue.
    if (raw.isNull())
        return (c.type == ColType::Text || c.type == ColType::Memo) ? QVariant(QString()) : QVariant();
    switch (c.type) {
    case ColType::Boolean:
        return QVariant(raw.toLongLong() != 0);
    case ColType::SmallInt:
    case ColType::Integer:
    case ColType::AutoInc:
        return QVariant(int(raw.toLongLong()));
    case ColType::Double:
        return QVariant(raw.toDouble());
    case ColType::Currency:
        return QVariant(raw.toLongLong() / 10000.0);
    case ColType::Date: {
        // Text that does not parse in the stored layout reads as null instead of throwing.
        const QDate d = QDate::fromString(raw.toString(), QStringLiteral("yyyy-MM-dd"));
        return d.isValid() ? QVariant(d) : QVariant();
    }
    case ColType::DateTime: {
        const QDateTime dt = QDateTime::fromString(raw.toString(), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        return dt.isValid() ? QVariant(wallClock(dt.date(), dt.time())) : QVariant();
    }
    default:
        return raw.toString();
    }
}

Record::Record(std::shared_ptr<const FieldLayout> layout)
    : m_layout(std::move(layout))
{
    // Text and Memo fields start as empty strings and all others as null; without a layout the
    // record holds no values.
    clear();
}

void Record::clear()
{
    m_values.fill(QVariant(), m_layout ? m_layout->fields.size() : 0);
    if (!m_layout)
        return;
    for (int i = 0; i < m_layout->fields.size(); ++i) {
        const ColType t = m_layout->fields[i].type;
        if (t == ColType::Text || t == ColType::Memo)
            m_values[i] = QString();
    }
}

QVariant Record::value(const QString &field) const
{
    return m_values.value(m_layout->indexOf(field));
}

bool Record::isNull(const QString &field) const
{
    const QVariant v = value(field);
    // An empty string counts as null, because text fields hold empty strings rather than null for
    // no value.
    if (v.typeId() == QMetaType::QString)
        return v.toString().isEmpty();
    return v.isNull();
}

QString Record::text(const QString &field) const
{
    const int i = m_layout->indexOf(field);
    const QVariant &v = m_values[i];
    if (v.isNull())
        return QString();
    // Booleans read as "True"/"False", and dates in the same layouts fromStorage parses.
    switch (m_layout->fields[i].type) {
    case ColType::Boolean:
        return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case ColType::Date:
        return v.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    case ColType::DateTime:
        return v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    default:
        return v.toString();
    }
}

int Record::integer(const QString &field) const
{
    const QVariant v = value(field);
    // A Double field is truncated toward zero: 2.9 gives 2, -2.9 gives -2.
    if (v.typeId() == QMetaType::Double)
        return static_cast<int>(v.toDouble());
    return v.toInt();
}

double Record::number(const QString &field) const
{
    return value(field).toDouble();
}

bool Record::boolean(const QString &field) const
{
    return value(field).toBool();
}

QDate Record::date(const QString &field) const
{
    const QVariant v = value(field);
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime().date();
    return v.toDate();
}

QDateTime Record::dateTime(const QString &field) const
{
    const QVariant v = value(field);
    // A date alone becomes midnight UTC through wallClock.
    if (v.typeId() == QMetaType::QDate)
        return wallClock(v.toDate(), QTime(0, 0));
    return v.toDateTime();
}

// An unknown field name throws from indexOf before anything changes.
void Record::set(const QString &field, const QVariant &value)
{
    set(m_layout->indexOf(field), value);
}

void Record::set(int index, const QVariant &value)
{
    // The value passes normalizeValue first, so a value that throws leaves the field as it was.
    m_values[index] = normalizeValue(m_layout->fields[index], value);
}

} // namespace gv
