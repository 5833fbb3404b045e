/*
 * Builds and runs the web service over HTTP or HTTPS. Impl constructs the database and every store
 * from the config, picks a TLS or plain server, and creates the log-in pages and PlayerWeb over
 * those stores. routes() then sets the server's limits, request logging, the SOAP endpoint, every
 * page's routes, the error handler and /healthz. The PoolServer constructor refuses a database
 * that is not at the latest schema; bind() must then come before run(), which blocks until stop().
 * While run() is listening, a sweeper thread settles due replacements every 30 seconds.
 */
#include "service/web/pool_server.h"

#include "service/mail/mailer.h"
#include "service/soap/operations.h"
#include "service/soap/wsdl.h"
#include "service/store/accounts.h"
#include "service/store/migrations.h"
#include "service/store/passwords.h"
#include "service/store/pool_store.h"
#include "service/store/published_store.h"
#include "service/store/service_db.h"
#include "service/store/player_logins.h"
#include "service/store/pool_reader.h"
#include "service/store/session_store.h"
#include "service/store/token_store.h"
#include "service/web/player_web.h"
#include "service/web/client_address.h"
#include "service/web/login_pages.h"

#include <httplib.h>

#include <QByteArray>
#include <QDateTime>
#include <QRegularExpression>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <stdexcept>
#include <thread>
#include <sys/socket.h>

namespace gv::service {

namespace {

const char *kEndpointPath = "/cfcs/gridvale.cfc";

} // namespace

QString requestAddress(const httplib::Request &req, const TrustedProxies &proxies)
{
    // The client address as clientAddress derives it from the socket peer and X-Forwarded-For,
    // given the trusted proxies. Log-in limits and log lines both use it.
    return clientAddress(QString::fromStdString(req.remote_addr),
                         QString::fromStdString(req.get_header_value("X-Forwarded-For")), proxies);
}

namespace {

// What the handler knew of a request, for its log line.
struct RequestNote {
    // Set at pre-routing, filled with the operation and account by the SOAP handler, then printed
    // and reset by the logger. This relies on one request's pre-routing handler, handler and
    // logger running on the same worker thread.
    std::chrono::steady_clock::time_point start;
    QString operation;
    QString account;
};
thread_local RequestNote t_note;

Caller callerOf(const httplib::Request &req, const TrustedProxies &proxies)
{
    Caller c;
    c.address = requestAddress(req, proxies);
    const std::string auth = req.get_header_value("Authorization");
    // Only the Basic scheme is read, with its name matched case-insensitively. The rest is
    // base64-decoded and split at the first colon, so a password may contain colons. An empty user
    // (colon at index 0) or a missing colon leaves hasBasic false.
    if (auth.size() > 6 && QByteArray::fromStdString(auth.substr(0, 6)).toLower() == "basic ") {
        const QByteArray decoded = QByteArray::fromBase64(QByteArray::fromStdString(auth.substr(6)).trimmed());
        const qsizetype colon = decoded.indexOf(':');
        if (colon > 0) {
            c.hasBasic = true;
            c.user = QString::fromUtf8(decoded.left(colon));
            c.password = QString::fromUtf8(decoded.mid(colon + 1));
        }
    }
    return c;
}

// The address the description names: the Host the caller used when it is a
// plain host[:port], else the configured one.
QString endpointFor(const httplib::Request &req, const ServiceConfig &config, bool tls, int port)
{
    // Host is accepted only as a bracketed IPv6 literal or a name of letters, digits, dots and
    // hyphens, with an optional port of up to five digits. Anything else, including an empty Host,
    // is replaced by the configured address and the bound port.
    static const QRegularExpression plainHost(QStringLiteral(R"(^(\[[0-9A-Fa-f:.]+\]|[A-Za-z0-9.-]+)(:\d{1,5})?$)"));
    QString host = QString::fromStdString(req.get_header_value("Host"));
    if (!plainHost.match(host).hasMatch())
        host = QStringLiteral("%1:%2").arg(config.address).arg(port);
    return QStringLiteral("%1://%2%3").arg(tls ? QStringLiteral("https") : QStringLiteral("http"), host,
                                           QString::fromLatin1(kEndpointPath));
}

} // namespace

struct PoolServer::Impl {
    // Members are built in declaration order. operations receives the member copy config and
    // stores declared above it, so those are already built when it is constructed.
    explicit Impl(const ServiceConfig &c)
        : config(c)
        , db(c)
        , accounts(db, PasswordCost{c.argon2Ops, c.argon2MemoryKib}, c.loginAttempts, c.loginAttemptsPerAddress, c.loginWindowSeconds,
                   c.credentialCacheSeconds)
        , pools(db, PasswordCost{c.argon2Ops, c.argon2MemoryKib})
        , published(db)
        , operations(config, accounts, pools, published)
        , sessions(db)
        , mailer(c)
        , tokens(db)
        , reader(db)
        , proxies(c.trustedProxies)
        , playerLogins(db, PasswordCost{c.argon2Ops, c.argon2MemoryKib}, c.loginAttempts, c.loginAttemptsPerAddress,
                       c.loginWindowSeconds)
    {
        // TLS is on exactly when a certificate path is configured. A server that reports itself
        // invalid stops construction with an exception.
        tls = !c.certificate.isEmpty();
        if (tls)
            server = std::make_unique<httplib::SSLServer>(c.certificate.toLocal8Bit().constData(),
                                                          c.privateKey.toLocal8Bit().constData());
        else
            server = std::make_unique<httplib::Server>();
        if (!server->is_valid())
            throw std::runtime_error("The HTTPS certificate or key cannot be read.");
        // loginPages and playerWeb keep references to members of this Impl, so they are created
        // last. Being declared after the stores, they are destroyed before them.
        loginPages = std::make_unique<LoginPages>(config, tls, accounts, pools, sessions, mailer, tokens, proxies);
        playerWeb = std::make_unique<PlayerWeb>(config, tls, sessions, accounts, pools, reader, published, playerLogins,
                                                proxies, mailer, tokens);
    }

    void routes()
    {
        const int threads = config.threads;
        // Each task queue is a pool of config.threads workers. The same timeout serves both reads
        // and writes.
        server->new_task_queue = [threads] { return new httplib::ThreadPool(size_t(threads)); };
        server->set_payload_max_length(size_t(config.maxRequestBytes));
        server->set_read_timeout(config.readTimeoutSeconds, 0);
        server->set_write_timeout(config.readTimeoutSeconds, 0);
        server->set_keep_alive_max_count(1000);
        // An answer goes out in more than one write (head, then body): without
        // this, the body of every answer after the first on a kept-alive
        // connection waits for the client's delayed acknowledgement (40 ms).
        server->set_tcp_nodelay(true);
        // The listening socket, to widen its queue once it listens.
        server->set_socket_options([this](socket_t sock) {
            // The library's default options are still applied first. The descriptor is kept so
            // bind() can call listen on it again.
            httplib::default_socket_options(sock);
            listenSocket = int(sock);
        });

        // Returning Unhandled lets routing go on; this handler only stamps the start time.
        server->set_pre_routing_handler([](const httplib::Request &, httplib::Response &) {
            t_note = RequestNote{std::chrono::steady_clock::now(), {}, {}};
            return httplib::Server::HandlerResponse::Unhandled;
        });
        server->set_logger([this](const httplib::Request &req, const httplib::Response &res) {
            const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now()
                                                                                  - t_note.start)
                                .count();
            // Never the query (beyond ?wsdl), never a header: no secret reaches the log.
            const std::string target = req.path + (req.has_param("wsdl") ? "?wsdl" : "");
            // Each line holds the UTC time, client address, method, path, status, body size and
            // milliseconds, then " op=" and " account=" only when set.
            std::fprintf(stderr, "%s %s %s %s %d %zu %lldms%s%s%s%s\n",
                         qPrintable(QDateTime::currentDateTimeUtc().toString(Qt::ISODate)),
                         qPrintable(requestAddress(req, proxies)),
                         req.method.c_str(), target.c_str(), res.status, res.body.size(), static_cast<long long>(ms),
                         t_note.operation.isEmpty() ? "" : " op=", qPrintable(t_note.operation),
                         t_note.account.isEmpty() ? "" : " account=", qPrintable(t_note.account));
            t_note = RequestNote{};
        });

        server->Post(kEndpointPath, [this](const httplib::Request &req, httplib::Response &res) {
            // The raw body and the caller (address and Basic credentials) go to operations.handle.
            // An outcome without a stream is sent whole as XML.
            const SoapOutcome out = operations.handle(QByteArray::fromStdString(req.body), callerOf(req, proxies));
            t_note.operation = out.operation;
            t_note.account = out.account;
            res.status = out.status;
            if (!out.stream) {
                res.set_content(out.body.toStdString(), "text/xml; charset=utf-8");
                return;
            }
            // Sent in chunks as it is written; a failure half-way breaks the
            // answer off (no last chunk), so the caller never takes it as whole.
            res.set_chunked_content_provider(
                "text/xml; charset=utf-8", [stream = out.stream](size_t, httplib::DataSink &sink) {
                    try {
                        stream([&sink](const QByteArray &piece) {
                            // An empty piece counts as written. Otherwise the result of sink.write
                            // goes back to the stream. sink.done runs only when the stream returns
                            // without throwing; returning false ends the answer without its last
                            // chunk.
                            return piece.isEmpty() || sink.write(piece.constData(), size_t(piece.size()));
                        });
                    } catch (const std::exception &e) {
                        std::fprintf(stderr, "gridvale-server: an answer was broken off: %s\n", e.what());
                        return false;
                    }
                    sink.done();
                    return true;
                });
        });
        server->Get(kEndpointPath, [this](const httplib::Request &req, httplib::Response &res) {
            // A GET without ?wsdl answers 405 with a short hint instead of the description.
            if (!req.has_param("wsdl")) {
                res.status = 405;
                res.set_content("POST SOAP requests here; GET ?wsdl for the service description.\n", "text/plain");
                return;
            }
            // The description names the endpoint the caller reached, as endpointFor works it out,
            // so its address matches the Host used.
            res.set_content(serviceDescription(endpointFor(req, config, tls, port)).toStdString(),
                            "text/xml; charset=utf-8");
        });
        loginPages->addRoutes(*server);
        addAdminPlayerRoutes(*server, *playerWeb);
        addPlayerLoginRoutes(*server, *playerWeb);
        addPickRoutes(*server, *playerWeb);
        addStandingsRoutes(*server, *playerWeb);
        addMyPicksRoutes(*server, *playerWeb);
        // Any exception escaping a handler is logged with its what() text, or "unknown error" for
        // a non-standard exception. The client gets a plain 500 without details.
        server->set_exception_handler([](const httplib::Request &, httplib::Response &res, std::exception_ptr ep) {
            std::string what = "unknown error";
            try {
                std::rethrow_exception(ep);
            } catch (const std::exception &e) {
                what = e.what();
            } catch (...) {
            }
            std::fprintf(stderr, "gridvale-server: a request failed: %s\n", what.c_str());
            res.status = 500;
            res.set_content("The service could not answer this request.\n", "text/plain; charset=utf-8");
        });
        server->Get("/healthz", [this](const httplib::Request &, httplib::Response &res) {
            try {
                // Answers 200 only when the stored schema version equals the latest. An older
                // version gives 503 with the version number, and a store that throws gives 503
                // with "store unavailable".
                const int version = schemaVersion(db);
                const bool current = version == latestSchemaVersion();
                res.status = current ? 200 : 503;
                res.set_content(QStringLiteral("{\"status\":\"%1\",\"store\":\"%2\",\"schema\":%3}\n")
                                    .arg(current ? QStringLiteral("ok") : QStringLiteral("schema out of date"),
                                         config.driver)
                                    .arg(version)
                                    .toStdString(),
                                "application/json");
            } catch (const std::exception &) {
                res.status = 503;
                res.set_content("{\"status\":\"store unavailable\"}\n", "application/json");
            }
        });
    }

    // Replacements that nobody settles by a call of their account.
    void sweep()
    {
        // Each round waits up to 30 seconds under sweepLock. run() sets stopping under the same
        // lock and notifies, so the loop wakes at once and exits instead of waiting out the
        // period. A failing settleDue is logged and the loop carries on.
        std::unique_lock lock(sweepLock);
        while (!stopping) {
            sweepWake.wait_for(lock, std::chrono::seconds(30));
            if (stopping)
                break;
            try {
                pools.settleDue(config.replacementSettleMinutes);
            } catch (const std::exception &e) {
                std::fprintf(stderr, "gridvale-server: settling replacements failed: %s\n", e.what());
            }
        }
    }

    ServiceConfig config;
    ServiceDb db;
    AccountStore accounts;
    PoolStore pools;
    PublishedStore published;
    Operations operations;
    SessionStore sessions;
    Mailer mailer;
    TokenStore tokens;
    PoolReader reader;
    TrustedProxies proxies;
    PlayerLogins playerLogins;
    std::unique_ptr<LoginPages> loginPages;
    std::unique_ptr<PlayerWeb> playerWeb;
    std::unique_ptr<httplib::Server> server;
    bool tls = false;
    // The bound port: 0 before bind, -1 when binding a configured port failed.
    int port = 0;
    // The listening descriptor recorded by the socket-options callback; -1 until the server
    // creates it.
    int listenSocket = -1;
    std::mutex sweepLock;
    std::condition_variable sweepWake;
    bool stopping = false;
};

PoolServer::PoolServer(const ServiceConfig &config)
    : d(std::make_unique<Impl>(config))
{
    // The hash concurrency is set before the schema check, and routes are added only once the
    // schema matches.
    setPasswordHashConcurrency(config.argon2Concurrency);
    if (schemaVersion(d->db) != latestSchemaVersion())
        throw StoreError("The service's database is not at the current schema version; run gridvale-server migrate.");
    d->routes();
}

PoolServer::~PoolServer()
{
    stop();
}

int PoolServer::bind()
{
    const std::string host = d->config.address.toStdString();
    // Port 0 asks for any free port, and the one chosen is returned.
    if (d->config.port == 0)
        d->port = d->server->bind_to_any_port(host);
    else
        d->port = d->server->bind_to_port(host, d->config.port) ? d->config.port : -1;
    if (d->port <= 0)
        throw std::runtime_error(QStringLiteral("Cannot listen on %1:%2.").arg(d->config.address).arg(d->config.port).toStdString());
    // The HTTP library listens with a queue of 5 connections: in a burst of
    // new connections (players opening their pages at once) the rest were
    // dropped, and each waited for its client to try again, a second or
    // more later. Listening again only widens the queue.
    if (d->listenSocket >= 0)
        ::listen(d->listenSocket, SOMAXCONN);
    return d->port;
}

bool PoolServer::run()
{
    // The sweeper starts before listening. listen_after_bind blocks until the server stops; then
    // stopping is set under the lock, the sweeper is woken and joined, so run returns only after
    // the sweeper has ended.
    std::thread sweeper([this] { d->sweep(); });
    const bool ok = d->server->listen_after_bind();
    {
        std::lock_guard lock(d->sweepLock);
        d->stopping = true;
    }
    d->sweepWake.notify_all();
    sweeper.join();
    return ok;
}

void PoolServer::stop()
{
    // stop only asks the server to stop; a run() on another thread then returns once its listen
    // loop ends.
    if (d && d->server)
        d->server->stop();
}

} // namespace gv::service
