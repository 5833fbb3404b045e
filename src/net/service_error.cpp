/*
 * Builds service errors. fault writes a readable message from the fault string and code, putting a
 * placeholder in for either one that is empty, and keeps both raw values for callers.
 */
#include "net/service_error.h"

namespace gv {

ServiceError::ServiceError(Kind kind, const QString &message)
    : UserError(message), m_kind(kind)
{
}

ServiceError ServiceError::fault(const QString &faultCode, const QString &faultString)
{
    ServiceError e(Kind::Fault, QStringLiteral("The online pool service reported an error: %1 (%2)")
                                    .arg(faultString.isEmpty() ? QStringLiteral("no description") : faultString,
                                         faultCode.isEmpty() ? QStringLiteral("no code") : faultCode));
    e.m_faultCode = faultCode;
    e.m_faultString = faultString;
    return e;
}

} // namespace gv
