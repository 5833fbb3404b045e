#pragma once

#include "service/web/web_page.h"

#include <string>

namespace gv::service {

class AccountStore;
class Mailer;
class PoolStore;
class SessionStore;
class TokenStore;
class TrustedProxies;
struct ServiceConfig;

// The log-in page the program names (/fplogin): an administrator logs in and
// sees their pools, or registers an account when the configuration lets them.
// When the service sends mail, a new account confirms its e-mail address
// through a one-time link before it can be used, and a forgotten password is
// reset through a one-time link sent to that address.
// Forms carry a CSRF token (matched against a cookie of the same value);
// sessions are cookies (HttpOnly, SameSite=Lax, Secure under TLS); every page
// escapes what it shows.
class LoginPages {
public:
    LoginPages(const ServiceConfig &config, bool tls, AccountStore &accounts, PoolStore &pools, SessionStore &sessions,
               const Mailer &mailer, TokenStore &tokens, const TrustedProxies &proxies);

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
    void resetPage(const httplib::Request &req, httplib::Response &res, const std::string &message,
                   const std::string &id, const std::string &token);
    void registerAccount(const httplib::Request &req, httplib::Response &res);
    void confirmAccount(const httplib::Request &req, httplib::Response &res);
    void forgotPassword(const httplib::Request &req, httplib::Response &res);
    void resetPassword(const httplib::Request &req, httplib::Response &res);
    // Sends a new confirmation link for the account (earlier ones stop working).
    bool sendConfirmation(const QString &id, const QString &email);

    const ServiceConfig &m_config;
    bool m_tls;
    CookieScope m_cookies;
    AccountStore &m_accounts;
    PoolStore &m_pools;
    SessionStore &m_sessions;
    const Mailer &m_mailer;
    TokenStore &m_tokens;
    const TrustedProxies &m_proxies;
};

} // namespace gv::service
