#pragma once

#include <QLatin1StringView>
#include <QList>
#include <QStringView>
#include <array>

namespace gv {

// Namespaces of the wire format.
inline constexpr QLatin1StringView kSoapEnvelopeNs{"http://schemas.xmlsoap.org/soap/envelope/"};
inline constexpr QLatin1StringView kSoapEncodingNs{"http://schemas.xmlsoap.org/soap/encoding/"};
inline constexpr QLatin1StringView kXsdNs{"http://www.w3.org/2001/XMLSchema"};
inline constexpr QLatin1StringView kXsiNs{"http://www.w3.org/2001/XMLSchema-instance"};
inline constexpr QLatin1StringView kWsdlNs{"http://schemas.xmlsoap.org/wsdl/"};
inline constexpr QLatin1StringView kWsdlSoapNs{"http://schemas.xmlsoap.org/wsdl/soap/"};
// The service's operations and its array types.
inline constexpr QLatin1StringView kServiceNs{"http://cfcs"};
// The service's record and fault types.
inline constexpr QLatin1StringView kBeanNs{"http://rpc.xml.coldfusion"};

// Names under which the binding's types travel; they must match the service's.
struct TypeRegistration {
    QLatin1StringView type;    // what it is on this side
    QLatin1StringView xmlName; // empty for the interface (its operations carry their own names)
    QLatin1StringView xmlNamespace;
};
const std::array<TypeRegistration, 5> &typeRegistrations();

inline constexpr QLatin1StringView kArrayOfStringType{"ArrayOf_xsd_string"};
inline constexpr QLatin1StringView kArrayOfRowsType{"ArrayOfArrayOf_xsd_anyType"};
inline constexpr QLatin1StringView kQueryBeanType{"QueryBean"};
inline constexpr QLatin1StringView kInvocationFaultType{"CFCInvocationException"};

// Parameters and results of the service's operations.
enum class SoapType { String, Double, QueryBean, Boolean, AnyType };

struct ParamDef {
    QLatin1StringView name; // the element name, spelled as the service expects
    SoapType type;
};

struct OperationDef {
    QLatin1StringView name;
    QList<ParamDef> params;
    SoapType result;
};

// The 24 operations of the interface Gridvale, in slot order.
const std::array<OperationDef, 24> &gridvaleOperations();
// The operation of that name, or nullptr.
const OperationDef *findGridvaleOperation(QStringView name);

} // namespace gv
