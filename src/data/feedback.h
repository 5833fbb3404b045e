#pragma once

#include <QString>
#include <memory>

namespace gv {

// A progress window as the lower libraries see it.
class ProgressSink {
public:
    virtual ~ProgressSink() = default;
    virtual void setCaption(const QString &caption) = 0;
    virtual void setMaximum(int maximum) = 0;
    virtual void setPosition(int position) = 0;
    virtual void step() = 0; // one step of 1, and lets pending window events run
};

// Held while busy work runs (the busy cursor).
class BusyToken {
public:
    virtual ~BusyToken() = default;
};

// How the lower libraries show progress and the busy cursor without linking widgets.
class Feedback {
public:
    virtual ~Feedback() = default;
    virtual std::unique_ptr<ProgressSink> showProgress() = 0;
    virtual std::unique_ptr<BusyToken> busy() = 0;
};

// Shows nothing; used where no window is involved (tools, benchmarks).
class SilentFeedback : public Feedback {
public:
    std::unique_ptr<ProgressSink> showProgress() override;
    std::unique_ptr<BusyToken> busy() override;
};

} // namespace gv
