#pragma once

#include <QString>

namespace gv {

struct AppContext;
class CliMessages;
struct CliOptions;

// Writes a report of the current pool and week exactly as its window's Export
// does: the window is built (off screen) on the current pool and week, the
// player is chosen in it, and its own Export command runs with the file and
// type of the command line. Returns why it failed; empty on success.
QString exportThroughWindow(AppContext &ctx, CliMessages &messages, const CliOptions &options);

// The entry of the export dialog's type list for a format (csv, txt, html,
// pdf); empty when this build's export offers no such type.
QString exportFilterFor(const QString &format);

} // namespace gv
