/*
 * Gives SilentFeedback a progress sink whose calls all do nothing and a plain BusyToken, so code
 * without windows can still ask for both.
 */
#include "data/feedback.h"

namespace gv {

namespace {
class SilentProgress : public ProgressSink {
public:
    void setCaption(const QString &) override {}
    void setMaximum(int) override {}
    void setPosition(int) override {}
    void step() override {}
};
} // namespace

std::unique_ptr<ProgressSink> SilentFeedback::showProgress()
{
    return std::make_unique<SilentProgress>();
}

std::unique_ptr<BusyToken> SilentFeedback::busy()
{
    return std::make_unique<BusyToken>();
}

} // namespace gv
