/*
 * Both errors keep the QString message beside the std::string copy that what() returns.
 */
#include "engine/errors.h"

namespace gv {

EngineError::EngineError(ErrorKind kind, const QString &message)
    : std::runtime_error(message.toStdString()), m_kind(kind), m_message(message)
{
}

UserError::UserError(const QString &message)
    : std::runtime_error(message.toStdString()), m_message(message)
{
}

} // namespace gv
