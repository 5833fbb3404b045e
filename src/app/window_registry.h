#pragma once

namespace gv {

class MainWindow;
struct AppContext;

// Connects the main window's commands to the windows and work that exist, and
// sets the addresses it opens. A command left out stays disabled.
void registerCommands(MainWindow &main, AppContext &ctx);

// On a database that cannot be written: disables every command that changes the
// data (the reports, backup, e-mail settings and help stay).
void disableWritingCommands(MainWindow &main);

} // namespace gv
