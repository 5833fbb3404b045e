#pragma once

class QWidget;

namespace gv {

// Places a top-level window before it is shown: centred on the window of its
// parent (on the screen when it has none), then moved and if need be shrunk so
// that its frame, title bar included, lies inside the screen's available area
// (not under a panel, never with its title bar above the screen).
void PlaceWindow(QWidget &window);

} // namespace gv
