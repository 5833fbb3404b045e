/*
 * Reads whole SOAP answer bodies by feeding each to a SoapStreamReader set up for what the
 * operation should answer, and calling finish before taking the result. readBooleanAnswer builds
 * on readAnyAnswer and accepts a typed boolean or one of four texts; throwIfSoapFault builds on
 * readCompletedAnswer and lets only Fault errors escape.
 */
#include "net/soap_answer.h"

#include "net/service_error.h"
#include "net/soap_stream.h"

namespace gv {

QueryBean readQueryBeanAnswer(const QByteArray &body, const QString &operation, const XmlLimits &limits)
{
    SoapStreamReader r(SoapStreamReader::Expect::QueryBean, operation, limits);
    r.feed(body);
    r.finish();
    return r.bean();
}

bool readBooleanAnswer(const QByteArray &body, const QString &operation, const XmlLimits &limits)
{
    const QVariant v = readAnyAnswer(body, operation, limits);
    if (v.typeId() == QMetaType::Bool)
        return v.toBool();
    if (v.typeId() == QMetaType::QString) {
        // Trimming and lowering first, so " TRUE " reads as true and "0" as false; any other text,
        // or a value of another type, is thrown as unreadable.
        const QString s = v.toString().trimmed().toLower();
        if (s == QLatin1String("true") || s == QLatin1String("1"))
            return true;
        if (s == QLatin1String("false") || s == QLatin1String("0"))
            return false;
    }
    throw ServiceError(ServiceError::Kind::Answer,
                       QStringLiteral("The answer of the online pool service to %1 cannot be read: %2")
                           .arg(operation, v.isNull() ? QStringLiteral("the result is empty where a boolean was expected.")
                                                      : QStringLiteral("the result is not a boolean.")));
}

QVariant readAnyAnswer(const QByteArray &body, const QString &operation, const XmlLimits &limits)
{
    SoapStreamReader r(SoapStreamReader::Expect::Value, operation, limits);
    r.feed(body);
    r.finish();
    return r.value();
}

void readCompletedAnswer(const QByteArray &body, const QString &operation, const XmlLimits &limits)
{
    SoapStreamReader r(SoapStreamReader::Expect::Completed, operation, limits);
    r.feed(body);
    r.finish();
}

// The operation name is empty, and any ServiceError of a kind other than Fault is dropped, so only
// a Fault reaches the caller.
void throwIfSoapFault(const QByteArray &body, const XmlLimits &limits)
{
    try {
        readCompletedAnswer(body, QString(), limits);
    } catch (const ServiceError &e) {
        if (e.kind() == ServiceError::Kind::Fault)
            throw;
    }
}

} // namespace gv
