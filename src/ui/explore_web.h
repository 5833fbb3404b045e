#pragma once

#include <QString>

class QWidget;

namespace gv {

class Messages;

// Opens an address or document with the desktop's default program (xdg-open,
// run with an argument list). Waits at most `waitMs` for its answer; an
// xdg-open still running then counts as opened. A failure shows the box
// "Error ExploreWeb". Returns true when the address counts as opened.
bool ExploreWeb(QWidget *window, Messages &messages, const QString &address, int waitMs = 3000);

} // namespace gv
