#pragma once

#include <functional>

class QDialog;

namespace gv {

// Opens modal windows. The desktop form calls exec(); the test form hands the
// shown window to a callback that drives and closes it.
class ModalRunner {
public:
    virtual ~ModalRunner() = default;
    virtual int run(QDialog &dialog) = 0;
};

class ExecRunner : public ModalRunner {
public:
    int run(QDialog &dialog) override;
};

} // namespace gv
