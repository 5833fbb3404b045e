#pragma once

#include "net/query_bean.h"
#include "net/xml_document.h"

#include <QByteArray>
#include <QString>
#include <QVariant>

namespace gv {

// Reads the SOAP 1.1 RPC/encoded answer of one operation from a whole body:
// the envelope, a Fault (raised as ServiceError with its faultcode and
// faultstring), or the response element of the operation and its result.
// The reading itself is SoapStreamReader's (soap_stream.h), which also reads
// answers as they arrive and requests. Anything that does not fit is a
// ServiceError (kind Answer) naming what was wrong.
QueryBean readQueryBeanAnswer(const QByteArray &body, const QString &operation, const XmlLimits &limits = {});
// A result that must be a boolean (typed or as the texts true/false/1/0).
bool readBooleanAnswer(const QByteArray &body, const QString &operation, const XmlLimits &limits = {});
QVariant readAnyAnswer(const QByteArray &body, const QString &operation, const XmlLimits &limits = {});

// A call whose result is not inspected: the answer must be a well-formed SOAP
// envelope holding the operation's response and no Fault; whatever the result
// holds (1, "YES", empty, nil, a value that does not fit its type) it completed.
void readCompletedAnswer(const QByteArray &body, const QString &operation, const XmlLimits &limits = {});

// Raises the Fault a body holds; returns quietly when the body is no SOAP
// Fault (not XML, another envelope, or an answer).
void throwIfSoapFault(const QByteArray &body, const XmlLimits &limits = {});

} // namespace gv
