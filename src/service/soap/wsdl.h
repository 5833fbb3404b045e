#pragma once

#include <QByteArray>
#include <QString>

namespace gv::service {

// The service description: service "Gridvale", port "gridvale.cfc" at
// `endpoint`, the 24 operations in RPC/encoded style with their types.
QByteArray serviceDescription(const QString &endpoint);

} // namespace gv::service
