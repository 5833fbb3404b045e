/*
 * Finds the pool service address and runs the calls of one service command. The address comes from
 * the settings store when its key exists, else from the context's build-time endpoint; the login
 * and home pages are built from its origin. A ServiceSession counts itself while alive, is asked
 * ready() before calls, lends Cancel to a progress window it receives or opens itself, and builds
 * one binding per call.
 */
#include "online/service_access.h"

#include "data/cancelable.h"
#include "data/data_module.h"
#include "data/feedback.h"
#include "data/settings_store.h"
#include "net/http_transport.h"
#include "net/pool_service.h"
#include "online/internet_options_form.h"
#include "ui/app_context.h"
#include "ui/messages.h"

namespace gv {

namespace {

// Number of live ServiceSession objects; running() is true while it is above zero.
int s_running = 0;

QString S(const char *s)
{
    return QString::fromLatin1(s);
}

QString origin(const QUrl &address)
{
    if (address.isEmpty() || address.host().isEmpty())
        return QString();
    return address.adjusted(QUrl::RemovePath | QUrl::RemoveQuery | QUrl::RemoveFragment | QUrl::RemoveUserInfo)
        .toString(QUrl::FullyEncoded);
}

} // namespace

QUrl poolServiceAddress(const AppContext &ctx)
{
    const QString key = S(kServiceAddressKey);
    // A key present with empty text yields an empty address, meaning no service; only an absent
    // key falls back to the build-time endpoint.
    if (!ctx.settings.contains(key))
        return ctx.serviceEndpoint;
    return QUrl(ctx.settings.text(key).trimmed());
}

QString poolLoginPage(const AppContext &ctx)
{
    const QString o = origin(poolServiceAddress(ctx));
    return o.isEmpty() ? o : o + S("/fplogin");
}

QString poolWebSite(const AppContext &ctx)
{
    const QString o = origin(poolServiceAddress(ctx));
    return o.isEmpty() ? o : o + S("/");
}

bool isPlainRemoteAddress(const QUrl &address)
{
    return address.scheme().compare(S("http"), Qt::CaseInsensitive) == 0 && !address.host().isEmpty()
           && !HttpTransport::isLocalHost(address.host());
}

bool confirmPlainHttp(AppContext &ctx, QWidget *parent, const QUrl &address)
{
    if (!isPlainRemoteAddress(address))
        return true;
    const QString accepted = ctx.settings.text(S(kPlainHttpAcceptedKey));
    // One accepted address is remembered and must match the whole URL, path included; accepting
    // another replaces it.
    if (!accepted.isEmpty() && QUrl(accepted) == address)
        return true;
    if (!ctx.messages.question(parent, S("The pool service address %1 is not encrypted (http). Pool administrator "
                                         "and player passwords would travel over the network unencrypted. Use "
                                         "this address anyway?")
                                           .arg(address.toDisplayString())))
        return false;
    ctx.settings.setText(S(kPlainHttpAcceptedKey), address.toString());
    return true;
}

void tellNoServiceSetUp(AppContext &ctx, QWidget *parent)
{
    ctx.messages.information(parent, S("No pool service is set up. Enter the address of your pool service as "
                                       "\"Pool service address\" in the settings that open now."));
    openInternetOptions(ctx, parent);
}

ServiceSession::ServiceSession(AppContext &ctx, QWidget *parent)
    : m_ctx(ctx), m_parent(parent)
{
    ++s_running;
}

namespace {

void offerCancel(ProgressSink *progress, bool offer)
{
    if (auto *c = dynamic_cast<Cancelable *>(progress))
        c->setCancelable(offer);
}

} // namespace

ServiceSession::~ServiceSession()
{
    // Cancel is withdrawn from the window in use and the session's own window is released before
    // the count drops.
    offerCancel(m_progress, false);
    m_own.reset();
    --s_running;
}

bool ServiceSession::running()
{
    return s_running > 0;
}

bool ServiceSession::ready()
{
    const QUrl address = poolServiceAddress(m_ctx);
    if (address.isEmpty()) {
        tellNoServiceSetUp(m_ctx, m_parent);
        return false;
    }
    m_plainAccepted = confirmPlainHttp(m_ctx, m_parent, address);
    return m_plainAccepted;
}

// Moving to another window withdraws Cancel from the previous one; a session-owned window closes
// when a different non-null window arrives. Passing null, as CallsUnderProgress does on leaving,
// clears m_progress but keeps an owned window until progress() replaces it.
void ServiceSession::useProgress(ProgressSink *progress)
{
    if (m_progress && m_progress != progress)
        offerCancel(m_progress, false);
    if (m_own && progress && m_own.get() != progress) {
        m_own.reset(); // the command's window takes over
        m_progress = nullptr;
    }
    m_progress = progress;
    offerCancel(m_progress, true);
}

ProgressSink *ServiceSession::progress()
{
    // Opened lazily, only when a call needs a window and none was given.
    if (!m_progress) {
        m_own = m_ctx.feedback.showProgress();
        m_own->setCaption(applicationTitle() + S(" - Contacting the pool service"));
        offerCancel(m_own.get(), true);
        m_progress = m_own.get();
    }
    return m_progress;
}

std::unique_ptr<Gridvale> ServiceSession::binding()
{
    return binding(HttpTransport::Options());
}

std::unique_ptr<Gridvale> ServiceSession::binding(const HttpTransport::Options &base)
{
    const QUrl address = poolServiceAddress(m_ctx);
    HttpTransport::Options options = base;
    // Called so that a window with Cancel exists before the call starts. The cancel callback reads
    // this session's m_progress whenever the transport asks, so the binding must not be used after
    // the session ends.
    progress();
    options.cancelled = [this] {
        const auto *c = dynamic_cast<const Cancelable *>(m_progress);
        return c && c->cancelRequested();
    };
    const Cursor &pool = m_ctx.dm.tblPool;
    if (pool.isOpen() && !pool.text(S("PoolAdmin_ID")).isEmpty()) {
        options.user = pool.text(S("PoolAdmin_ID"));
        options.password = pool.text(S("Password"));
        // m_plainAccepted is true only after ready() returned true in this session.
        options.plainHttpCredentialsAccepted = m_plainAccepted;
    }
    return GetPoolService(address, false, QUrl(), std::make_shared<HttpTransport>(options));
}

} // namespace gv
