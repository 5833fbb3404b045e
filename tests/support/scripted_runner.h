#pragma once

#include "ui/modal_runner.h"

#include <QDialog>
#include <deque>
#include <functional>

namespace gv::test {

// Opens modal windows for tests: each window is shown and handed to the next
// queued callback, which drives it and closes it (accept/reject/done). A window
// that no callback was queued for fails the test.
class ScriptedRunner : public ModalRunner {
public:
    using Driver = std::function<void(QDialog &)>;
    ~ScriptedRunner() override;

    void expect(Driver driver) { m_drivers.push_back(std::move(driver)); }
    int opened() const { return m_opened; }
    bool allUsed() const { return m_drivers.empty(); }

protected:
    int execute(QDialog &dialog) override;

private:
    std::deque<Driver> m_drivers;
    int m_opened = 0;
};

} // namespace gv::test
