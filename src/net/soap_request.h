#pragma once

#include "net/query_bean.h"
#include "net/soap_types.h"

#include <QByteArray>
#include <QString>
#include <variant>
#include <vector>

namespace gv {

// One argument of an operation: text, a floating-point number or a record.
using SoapArgument = std::variant<QString, double, QueryBean>;

// The SOAP 1.1 RPC/encoded request envelope of one operation, in UTF-8: the
// operation element in the service namespace, one element per parameter named
// as the operation defines it, each typed with xsi:type. The arguments must
// match the operation's parameters in number and kind (std::invalid_argument).
QByteArray buildSoapRequest(const OperationDef &operation, const std::vector<SoapArgument> &arguments);

} // namespace gv
