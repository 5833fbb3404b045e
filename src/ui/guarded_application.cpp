/*
 * Catches exceptions escaping event delivery and shows them in an error box instead of letting
 * them end the program; errorText picks the message.
 */
#include "ui/guarded_application.h"

#include "engine/errors.h"
#include "ui/messages.h"

namespace gv {

GuardedApplication::GuardedApplication(int &argc, char **argv)
    : QApplication(argc, argv)
{
}

// Engine and user errors give their own message; any other exception gives its what() text read as
// UTF-8.
QString errorText(const std::exception &e)
{
    if (const auto *ee = dynamic_cast<const EngineError *>(&e))
        return ee->message();
    if (const auto *ue = dynamic_cast<const UserError *>(&e))
        return ue->message();
    return QString::fromUtf8(e.what());
}

bool GuardedApplication::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception &e) {
        if (m_messages)
            m_messages->error(activeWindow(), errorText(e));
        else
            qWarning("%s", e.what());
    } catch (...) {
        if (m_messages)
            m_messages->error(activeWindow(), QStringLiteral("An unknown error occurred."));
    }
    // An event whose handler threw counts as not handled.
    return false;
}

} // namespace gv
