#pragma once

#include <string>

namespace httplib {
class Server;
struct Request;
struct Response;
} // namespace httplib

namespace gv::service {

class AccountStore;
class PoolStore;
class SessionStore;
class TrustedProxies;
struct ServiceConfig;

// The log-in page the program names (/fplogin): an administrator logs in and
// sees their pools, or registers an account when the configuration lets them.
// Forms carry a CSRF token (matched against a cookie of the same value);
// sessions are cookies (HttpOnly, SameSite=Lax, Secure under TLS); every page
// escapes what it shows.
class LoginPages {
public:
    LoginPages(const ServiceConfig &config, bool tls, AccountStore &accounts, PoolStore &pools, SessionStore &sessions,
               const TrustedProxies &proxies);

    // Adds the routes; this object must live as long as the server.
    void addRoutes(httplib::Server &server);

private:
    std::string cookieText(const char *name, const std::string &value, int maxAge) const;
    std::string csrfToken(const httplib::Request &req, httplib::Response &res) const;
    std::string currentAccount(const httplib::Request &req) const;
    void startSession(httplib::Response &res, const std::string &id);
    void loginPage(const httplib::Request &req, httplib::Response &res, const std::string &message,
                   const std::string &id);
    void poolsPage(const httplib::Request &req, httplib::Response &res, const std::string &id);

    const ServiceConfig &m_config;
    bool m_tls;
    AccountStore &m_accounts;
    PoolStore &m_pools;
    SessionStore &m_sessions;
    const TrustedProxies &m_proxies;
};

} // namespace gv::service
