#pragma once

namespace gv {

class TfrmMain;
struct AppContext;

// Connects the main window's commands to the windows and work that exist, and
// sets the addresses it opens. A command left out stays disabled.
void registerCommands(TfrmMain &main, AppContext &ctx);

} // namespace gv
