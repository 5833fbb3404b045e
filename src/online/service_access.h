#pragma once

#include "net/http_transport.h"

#include <QString>
#include <QUrl>
#include <memory>

class QWidget;

namespace gv {

struct AppContext;
class Gridvale;
class ProgressSink;

// Settings of the pool service: its address ("" when there is none), and the
// http address to another machine the user accepted to reach unencrypted.
inline constexpr const char *kServiceAddressKey = "PoolServiceAddress";
inline constexpr const char *kPlainHttpAcceptedKey = "PoolServicePlainHttpAccepted";

// The pool service's address: the setting, or the build-time address while
// the setting was never made. Empty: no pool service is set up.
QUrl poolServiceAddress(const AppContext &ctx);
// The pages of the service's own web site that players are shown: its log-in
// page ("/fplogin") and its home page; empty without a service.
QString poolLoginPage(const AppContext &ctx);
QString poolWebSite(const AppContext &ctx);

// An http address to a host other than this machine: passwords would travel unencrypted.
bool isPlainRemoteAddress(const QUrl &address);
// The one-time warning for such an address: true when the address is no such
// address, was accepted before, or is accepted now (and remembered).
bool confirmPlainHttp(AppContext &ctx, QWidget *parent, const QUrl &address);

// The way of one service command to the pool service. While any command holds
// one, the rest of the program takes no input and the main window refuses to
// close. Each call waits under a progress window with Cancel (the command's
// own, or one of the session's), and carries the current pool's PoolAdmin_ID
// and Password as HTTP Basic credentials while the pool has an administrator id.
class ServiceSession {
public:
    ServiceSession(AppContext &ctx, QWidget *parent);
    ~ServiceSession();
    ServiceSession(const ServiceSession &) = delete;
    ServiceSession &operator=(const ServiceSession &) = delete;

    // Whether calls can be made. With no service set up it says so and opens
    // the settings; an http address to another machine gets the one-time
    // warning. False: the command stops without calling anything.
    bool ready();

    // The command's own progress window carries Cancel for its calls.
    void useProgress(ProgressSink *progress);

    // A fresh binding for one call; `base` gives its time-outs.
    std::unique_ptr<Gridvale> binding();
    std::unique_ptr<Gridvale> binding(const HttpTransport::Options &base);

    // Whether a service command is running.
    static bool running();

private:
    ProgressSink *progress();

    AppContext &m_ctx;
    QWidget *m_parent;
    ProgressSink *m_progress = nullptr;
    std::unique_ptr<ProgressSink> m_own;
    bool m_plainAccepted = false;
};

// While it lives, the session's calls wait under a command's own progress window.
class CallsUnderProgress {
public:
    CallsUnderProgress(ServiceSession &session, ProgressSink &progress) : m_session(session)
    {
        m_session.useProgress(&progress);
    }
    ~CallsUnderProgress() { m_session.useProgress(nullptr); }
    CallsUnderProgress(const CallsUnderProgress &) = delete;
    CallsUnderProgress &operator=(const CallsUnderProgress &) = delete;

private:
    ServiceSession &m_session;
};

// "No pool service is set up. ..." and the settings window.
void tellNoServiceSetUp(AppContext &ctx, QWidget *parent);

} // namespace gv
