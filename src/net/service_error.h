#pragma once

#include "engine/errors.h"

namespace gv {

// A call to the online pool service that did not complete: the network, an
// HTTP error, a fault the service raised, or an answer that cannot be read.
// No partial answer ever reaches the caller.
class ServiceError : public UserError {
public:
    enum class Kind {
        Transport, // no connection, time-out, TLS failure
        Http,      // an HTTP status other than 200 without a SOAP fault
        Fault,     // the service answered with a SOAP fault
        Answer,    // the answer is not a well-formed SOAP answer of this operation
        Busy       // another call is still waiting (re-entered through event processing)
    };

    ServiceError(Kind kind, const QString &message);
    static ServiceError fault(const QString &faultCode, const QString &faultString);

    Kind kind() const { return m_kind; }
    // Set for faults only.
    QString faultCode() const { return m_faultCode; }
    QString faultString() const { return m_faultString; }

private:
    Kind m_kind;
    QString m_faultCode;
    QString m_faultString;
};

} // namespace gv
