#pragma once

#include "net/query_bean.h"
#include "net/xml_document.h"

#include <QByteArray>
#include <QString>
#include <QVariant>

namespace gv {

// Reads the SOAP 1.1 RPC/encoded answer of one operation: the envelope, a
// Fault (raised as ServiceError with its faultcode and faultstring), or the
// response element of the operation and its result. References (href="#id")
// are followed to the element of that id anywhere in the answer, in any order,
// guarded against cycles; arrays are read by position whatever their item
// names; values are typed from xsi:type in the xsd or soapenc namespace (raw
// text for other types), xsi:nil is null. Anything else that does not fit is a
// ServiceError (kind Answer) naming what was wrong.
QueryBean readQueryBeanAnswer(const QByteArray &body, const QString &operation, const XmlLimits &limits = {});
bool readBooleanAnswer(const QByteArray &body, const QString &operation, const XmlLimits &limits = {});
QVariant readAnyAnswer(const QByteArray &body, const QString &operation, const XmlLimits &limits = {});

// Raises the Fault a body holds; returns quietly when the body is no SOAP
// Fault (not XML, another envelope, or an answer).
void throwIfSoapFault(const QByteArray &body, const XmlLimits &limits = {});

} // namespace gv
