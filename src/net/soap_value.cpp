/*
 * Converts values read from the service into the text, integer, number, boolean and date-time
 * forms callers store, and formats numbers for the wire. Every conversion maps null to an empty,
 * zero or invalid result. A type or text a conversion cannot take throws a ServiceError of kind
 * Answer built by notConvertible. Date-time text goes first through easternWallClockFromText, and
 * the service's month/day/year form is tried only after that fails.
 */
#include "net/soap_value.h"

#include "engine/record.h"
#include "net/service_error.h"

#include <QLocale>
#include <QRegularExpression>
#include <QTimeZone>
#include <cmath>

namespace gv {

namespace {

// The message quotes at most the first 80 characters of the value, or "(a list)" for an array.
ServiceError notConvertible(const QVariant &value, const char *what)
{
    return ServiceError(ServiceError::Kind::Answer,
                        QStringLiteral("The service answered '%1' where %2 was expected.")
                            .arg(value.typeId() == QMetaType::QVariantList ? QStringLiteral("(a list)")
                                                                            : value.toString().left(80),
                                 QLatin1String(what)));
}

// A double that stands for a whole number a 64-bit integer holds.
bool isWholeNumber(double d)
{
    // The bound keeps the later cast to qlonglong within the 64-bit range: 9.2e18 lies just below
    // the largest value, so 1e19 is refused rather than cast.
    return std::isfinite(d) && d == std::trunc(d) && std::fabs(d) <= 9.2e18;
}

} // namespace

QDateTime easternWallClockFromText(const QString &text, bool *ok)
{
    // Accepts a year of four or more digits (optionally negative), a 'T' or a blank before the
    // time, a fraction of any length, and an optional 'Z' or offset with or without a colon.
    static const QRegularExpression re(QStringLiteral(
        R"(^(-?\d{4,})-(\d{2})-(\d{2})[T ](\d{2}):(\d{2}):(\d{2})(?:\.(\d+))?\s*(Z|[+-]\d{2}:?\d{2})?$)"));
    *ok = false;
    const QRegularExpressionMatch m = re.match(text.trimmed());
    if (!m.hasMatch())
        return {};
    const QDate date(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    int msec = 0;
    // Only the first nine fraction digits count, and the result is capped at 999 so the time stays
    // valid: '.1234' gives 123 ms, while '.9996' rounds to 1000 and is held at 999.
    if (m.hasCaptured(7))
        msec = int(std::lround(QStringLiteral("0.%1").arg(m.captured(7).left(9)).toDouble() * 1000));
    const QTime time(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).toInt(), std::min(msec, 999));
    if (!date.isValid() || !time.isValid())
        return {};
    // This result stands when no zone was given; a zone replaces it below.
    QDateTime dt = wallClock(date, time);
    const QString zone = m.captured(8).remove(QLatin1Char(':'));
    if (!zone.isEmpty()) {
        int offset = 0;
        if (zone != QLatin1String("Z")) {
            // '-04:00' arrives here as '-0400' because the colon was removed: (4*60+0)*60 gives
            // 14400 seconds, negated to -14400. 'Z' keeps an offset of 0.
            offset = (zone.mid(1, 2).toInt() * 60 + zone.mid(3, 2).toInt()) * 60;
            if (zone.startsWith(QLatin1Char('-')))
                offset = -offset;
        }
        static const QTimeZone eastern(QByteArrayLiteral("America/New_York"));
        const QDateTime at = QDateTime(date, time, Qt::OffsetFromUTC, offset);
        // If the time-zone database lacks the Eastern zone, the machine's local time is used
        // instead.
        const QDateTime inEastern = eastern.isValid() ? at.toTimeZone(eastern) : at.toLocalTime();
        dt = wallClock(inEastern.date(), inEastern.time());
    }
    *ok = dt.isValid();
    return dt;
}

QString shortestNumberText(double value)
{
    if (std::isnan(value))
        return QStringLiteral("NaN");
    if (std::isinf(value))
        return value > 0 ? QStringLiteral("INF") : QStringLiteral("-INF");
    // Whole numbers within the exact range of a double print as integers.
    if (value == std::trunc(value) && std::fabs(value) < 9007199254740992.0)
        return QString::number(static_cast<qlonglong>(value));
    // Other values take the shortest text that reads back to the same double, always with '.',
    // since QString::number ignores the locale: 12.5 gives '12.5'.
    return QString::number(value, 'g', QLocale::FloatingPointShortest);
}

QString xsdDoubleText(double value)
{
    return shortestNumberText(value);
}

QString soapValueText(const QVariant &value)
{
    if (value.isNull())
        return QString();
    switch (value.typeId()) {
    case QMetaType::QString:
        return value.toString();
    case QMetaType::Bool:
        // Booleans are capitalised here, unlike the lowercase 'true'/'false' that SoapXmlWriter
        // writes on the wire.
        return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case QMetaType::Double:
    case QMetaType::Float:
        return shortestNumberText(value.toDouble());
    case QMetaType::QDateTime:
        return value.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    case QMetaType::QVariantList:
        throw notConvertible(value, "a single value");
    default:
        return value.toString();
    }
}

qlonglong soapValueInteger(const QVariant &value)
{
    if (value.isNull())
        return 0;
    switch (value.typeId()) {
    case QMetaType::LongLong:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        return value.toLongLong();
    case QMetaType::Bool:
        return value.toBool() ? 1 : 0;
    case QMetaType::Double:
    case QMetaType::Float: {
        const double d = value.toDouble();
        if (!isWholeNumber(d))
            throw notConvertible(value, "a whole number");
        return static_cast<qlonglong>(d);
    }
    case QMetaType::QString: {
        const QString s = value.toString().trimmed();
        if (s.isEmpty())
            return 0;
        // Integer parsing comes first so that large whole numbers keep every digit. Only then is
        // the text read as a double, so '7.0' gives 7 and '1e3' gives 1000, while '7.5' is
        // refused.
        bool ok = false;
        const qlonglong n = s.toLongLong(&ok);
        if (ok)
            return n;
        const double d = s.toDouble(&ok);
        if (ok && isWholeNumber(d))
            return static_cast<qlonglong>(d);
        throw notConvertible(value, "a whole number");
    }
    default:
        throw notConvertible(value, "a whole number");
    }
}

double soapValueNumber(const QVariant &value)
{
    if (value.isNull())
        return 0;
    switch (value.typeId()) {
    case QMetaType::LongLong:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
        return value.toDouble();
    case QMetaType::Bool:
        return value.toBool() ? 1 : 0;
    case QMetaType::QString: {
        const QString s = value.toString().trimmed();
        if (s.isEmpty())
            return 0;
        bool ok = false;
        const double d = s.toDouble(&ok);
        if (ok)
            return d;
        throw notConvertible(value, "a number");
    }
    default:
        throw notConvertible(value, "a number");
    }
}

bool soapValueBoolean(const QVariant &value)
{
    if (value.isNull())
        return false;
    switch (value.typeId()) {
    case QMetaType::Bool:
        return value.toBool();
    case QMetaType::LongLong:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        return value.toLongLong() != 0;
    case QMetaType::Double:
    case QMetaType::Float:
        return value.toDouble() != 0;
    case QMetaType::QString: {
        // Matching uses the trimmed, lowercased text, so ' YES ' is true. Numeric text falls
        // through to a comparison with zero, so '0.0' is false and '2' is true.
        const QString s = value.toString().trimmed().toLower();
        if (s == QLatin1String("true") || s == QLatin1String("yes"))
            return true;
        if (s == QLatin1String("false") || s == QLatin1String("no") || s.isEmpty())
            return false;
        bool ok = false;
        const double d = s.toDouble(&ok);
        if (ok)
            return d != 0;
        throw notConvertible(value, "a boolean");
    }
    default:
        throw notConvertible(value, "a boolean");
    }
}

QDateTime soapValueDateTime(const QVariant &value)
{
    if (value.isNull())
        return QDateTime();
    if (value.typeId() == QMetaType::QDateTime)
        return value.toDateTime();
    if (value.typeId() != QMetaType::QString)
        throw notConvertible(value, "a date and time");
    const QString s = value.toString().trimmed();
    if (s.isEmpty())
        return QDateTime();
    // ISO text, with or without a zone, is tried first; the service's month/day/year form with
    // AM/PM is read only when that fails.
    bool iso = false;
    const QDateTime eastern = easternWallClockFromText(s, &iso);
    if (iso)
        return eastern;
    // QLocale::c() keeps the AM/PM markers English whatever this machine's locale; an hour of 1
    // with PM reads as 13.
    QDateTime dt = QLocale::c().toDateTime(s, QStringLiteral("M/d/yyyy h:mm:ss AP"));
    if (!dt.isValid())
        throw notConvertible(value, "a date and time");
    return wallClock(dt.date(), dt.time());
}

} // namespace gv
