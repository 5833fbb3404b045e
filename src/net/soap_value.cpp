#include "net/soap_value.h"

#include "engine/record.h"
#include "net/service_error.h"

#include <QLocale>
#include <cmath>

namespace gv {

namespace {

ServiceError notConvertible(const QVariant &value, const char *what)
{
    return ServiceError(ServiceError::Kind::Answer,
                        QStringLiteral("The service answered '%1' where %2 was expected.")
                            .arg(value.typeId() == QMetaType::QVariantList ? QStringLiteral("(a list)")
                                                                            : value.toString().left(80),
                                 QLatin1String(what)));
}

} // namespace

QString shortestNumberText(double value)
{
    if (std::isnan(value))
        return QStringLiteral("NaN");
    if (std::isinf(value))
        return value > 0 ? QStringLiteral("INF") : QStringLiteral("-INF");
    // Whole numbers within the exact range of a double print as integers.
    if (value == std::trunc(value) && std::fabs(value) < 9007199254740992.0)
        return QString::number(static_cast<qlonglong>(value));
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
        if (!std::isfinite(d) || d != std::trunc(d) || std::fabs(d) > 9.2e18)
            throw notConvertible(value, "a whole number");
        return static_cast<qlonglong>(d);
    }
    case QMetaType::QString: {
        const QString s = value.toString().trimmed();
        if (s.isEmpty())
            return 0;
        bool ok = false;
        const qlonglong n = s.toLongLong(&ok);
        if (ok)
            return n;
        const double d = s.toDouble(&ok);
        if (ok && std::isfinite(d) && d == std::trunc(d) && std::fabs(d) <= 9.2e18)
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
    QDateTime dt = QDateTime::fromString(s, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (!dt.isValid())
        dt = QDateTime::fromString(s, Qt::ISODate);
    if (!dt.isValid())
        dt = QLocale::c().toDateTime(s, QStringLiteral("M/d/yyyy h:mm:ss AP"));
    if (!dt.isValid())
        throw notConvertible(value, "a date and time");
    return wallClock(dt.date(), dt.time());
}

} // namespace gv
