#pragma once

#include "service/config.h"

#include <QString>
#include <memory>

namespace httplib {
struct Request;
} // namespace httplib

namespace gv::service {

class TrustedProxies;

// The caller's address of a request (see clientAddress()).
QString requestAddress(const httplib::Request &req, const TrustedProxies &proxies);

// gridvale-server's HTTP(S) side: the SOAP endpoint /cfcs/gridvale.cfc (POST;
// GET with ?wsdl for the description), /healthz, one log line per request on
// stderr, request size limits and time-outs, and the settling of
// replacements left pending.
class PoolServer {
public:
    explicit PoolServer(const ServiceConfig &config);
    ~PoolServer();
    PoolServer(const PoolServer &) = delete;
    PoolServer &operator=(const PoolServer &) = delete;

    // Binds the configured address and port (port 0: any free one) and
    // returns the port; throws when it cannot.
    int bind();
    // Serves until stop(); returns false when the server failed.
    bool run();
    // Safe from any thread.
    void stop();

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace gv::service
