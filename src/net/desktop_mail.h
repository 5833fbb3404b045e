#pragma once

#include "net/mail_message.h"

#include <QString>
#include <functional>

namespace gv {

// Hands a message to the desktop's mail program through xdg-email, which opens
// its compose window filled in: subject, body, the attachment by absolute
// path, the blind copies and the primary recipients. Waits until xdg-email has
// finished (some mail programs keep it until their compose window closes),
// calling `onIdle` meanwhile. True when the hand-over was carried out: the
// program was found and ended without an error. Addresses must pass
// isPlainAddress(); others are not passed on (the caller checks them first).
// When it was not carried out, `failure` (if given) says why, in the user's words.
bool sendWithDesktopMail(const MailMessage &message, const std::function<void()> &onIdle = {},
                         QString *failure = nullptr);

// The argument list given to xdg-email for `message`.
QStringList desktopMailArguments(const MailMessage &message);

} // namespace gv
