#pragma once

#include <functional>

class QDialog;
class QPushButton;

namespace gv {

class DataSource;

// The keys of an editor window on the current row of `source`: Enter is
// `closeButton` (which stores the row and closes, as its click does); Escape
// first drops a pending edit (a field set since the row was read or stored)
// through `cancelEdit` and keeps the window open, and with nothing pending
// closes the window.
void UseEditorKeys(QDialog &editor, QPushButton *closeButton, DataSource &source,
                   std::function<void()> cancelEdit);

} // namespace gv
