#pragma once

#include <functional>

class QDialog;

namespace gv {

// Opens modal windows. The desktop form calls exec(); the test form hands the
// shown window to a callback that drives and closes it. Either way run() first
// places the window (centred on its parent, inside the screen), so every window
// opened through the runner opens in the same place.
class ModalRunner {
public:
    virtual ~ModalRunner() = default;
    int run(QDialog &dialog);

protected:
    virtual int execute(QDialog &dialog) = 0;
};

class ExecRunner : public ModalRunner {
protected:
    int execute(QDialog &dialog) override;
};

} // namespace gv
