#include "service/web/login_pages.h"

#include "service/config.h"
#include "service/store/accounts.h"
#include "service/store/passwords.h"
#include "service/store/pool_store.h"
#include "service/store/session_store.h"
#include "service/web/pool_server.h"

#include <httplib.h>
#include <kainjow/mustache.hpp>

#include <QFile>
#include <QString>
#include <stdexcept>

// The templates are compiled into this library as Qt resources.
static void initTemplates()
{
    Q_INIT_RESOURCE(templates);
}

namespace gv::service {

namespace {

using kainjow::mustache::data;
using kainjow::mustache::list;
using kainjow::mustache::mustache;
using kainjow::mustache::partial;

const char *kSessionCookie = "gv_session";
const char *kCsrfCookie = "gv_csrf";

std::string resourceText(const char *name)
{
    QFile f(QStringLiteral(":/gridvale-service/") + QLatin1String(name));
    if (!f.open(QIODevice::ReadOnly))
        throw std::runtime_error("a page template is missing");
    return f.readAll().toStdString();
}

std::string render(const char *name, data values, const std::string &title)
{
    static const std::string head = resourceText("page_head.mustache");
    mustache page(resourceText(name));
    if (!page.is_valid())
        throw std::runtime_error(page.error_message());
    values.set("title", title);
    values.set("head", partial([] { return head; }));
    return page.render(values);
}

std::string cookie(const httplib::Request &req, const char *name)
{
    const std::string all = req.get_header_value("Cookie");
    const std::string key = std::string(name) + "=";
    size_t at = 0;
    while (at < all.size()) {
        size_t end = all.find(';', at);
        if (end == std::string::npos)
            end = all.size();
        size_t start = at;
        while (start < end && all[start] == ' ')
            ++start;
        if (all.compare(start, key.size(), key) == 0)
            return all.substr(start + key.size(), end - start - key.size());
        at = end + 1;
    }
    return {};
}

bool csrfMatches(const httplib::Request &req)
{
    const std::string expected = cookie(req, kCsrfCookie);
    return expected.size() == 64 && req.get_param_value("csrf") == expected;
}

void forbidden(httplib::Response &res)
{
    res.status = 403;
    res.set_content("The form has expired; reload the page and try again.\n", "text/plain; charset=utf-8");
}

void page(httplib::Response &res, const std::string &html)
{
    res.set_header("Cache-Control", "no-store");
    res.set_header("X-Frame-Options", "DENY");
    res.set_header("Content-Security-Policy", "default-src 'none'; style-src 'unsafe-inline'; form-action 'self'");
    res.set_content(html, "text/html; charset=utf-8");
}

QString field(const httplib::Request &req, const char *name)
{
    return QString::fromStdString(req.get_param_value(name));
}

} // namespace

LoginPages::LoginPages(const ServiceConfig &config, bool tls, AccountStore &accounts, PoolStore &pools,
                       SessionStore &sessions, const TrustedProxies &proxies)
    : m_config(config), m_tls(tls), m_accounts(accounts), m_pools(pools), m_sessions(sessions), m_proxies(proxies)
{
    initTemplates();
}

void LoginPages::addRoutes(httplib::Server &s)
{
    s.Get("/fplogin", [this](const httplib::Request &req, httplib::Response &res) {
        if (!currentAccount(req).empty())
            return res.set_redirect("/fplogin/pools", 303);
        loginPage(req, res, {}, {});
    });
    s.Post("/fplogin/login", [this](const httplib::Request &req, httplib::Response &res) {
        if (!csrfMatches(req))
            return forbidden(res);
        const QString id = field(req, "id").trimmed();
        switch (m_accounts.check(id, field(req, "password"), requestAddress(req, m_proxies))) {
        case LoginResult::Ok:
            return startSession(res, id.toStdString());
        case LoginResult::Limited:
            res.status = 429;
            return loginPage(req, res, "Too many failed log-ins for this pool administrator; try again later.",
                             id.toStdString());
        case LoginResult::Refused:
            break;
        }
        res.status = 401;
        loginPage(req, res, "Unknown pool administrator or wrong password.", id.toStdString());
    });
    s.Post("/fplogin/register", [this](const httplib::Request &req, httplib::Response &res) {
        if (!csrfMatches(req))
            return forbidden(res);
        if (!m_config.registrationOpen) {
            res.status = 403;
            return loginPage(req, res, "New accounts are created by the operator of this service.", {});
        }
        const QString id = field(req, "id").trimmed();
        const QString email = field(req, "email").trimmed();
        const QString password = field(req, "password");
        std::string problem;
        if (password.size() < 8)
            problem = "The password needs at least 8 characters.";
        else if (password != field(req, "password2"))
            problem = "The two passwords differ.";
        else if (!email.contains(QLatin1Char('@')) || email.size() > 254)
            problem = "The e-mail address is not valid.";
        if (problem.empty()) {
            try {
                m_accounts.add(id, email, password);
            } catch (const std::invalid_argument &e) {
                problem = e.what();
            }
        }
        if (!problem.empty()) {
            res.status = 400;
            return loginPage(req, res, problem, {});
        }
        startSession(res, id.toStdString());
    });
    s.Get("/fplogin/pools", [this](const httplib::Request &req, httplib::Response &res) {
        const std::string id = currentAccount(req);
        if (id.empty())
            return res.set_redirect("/fplogin", 303);
        poolsPage(req, res, id);
    });
    s.Post("/fplogin/logout", [this](const httplib::Request &req, httplib::Response &res) {
        if (!csrfMatches(req))
            return forbidden(res);
        m_sessions.close(QString::fromStdString(cookie(req, kSessionCookie)));
        res.set_header("Set-Cookie", cookieText(kSessionCookie, "", 0));
        res.set_redirect("/fplogin", 303);
    });
}

std::string LoginPages::cookieText(const char *name, const std::string &value, int maxAge) const
{
    return std::string(name) + "=" + value + "; Path=/fplogin; HttpOnly; SameSite=Lax; Max-Age=" + std::to_string(maxAge)
           + (m_tls ? "; Secure" : "");
}

// The form token: the browser's cookie when it has one, else a new one.
std::string LoginPages::csrfToken(const httplib::Request &req, httplib::Response &res) const
{
    std::string token = cookie(req, kCsrfCookie);
    if (token.size() != 64) {
        token = randomToken(32).toStdString();
        res.set_header("Set-Cookie", cookieText(kCsrfCookie, token, 86400));
    }
    return token;
}

std::string LoginPages::currentAccount(const httplib::Request &req) const
{
    return m_sessions.account(QString::fromStdString(cookie(req, kSessionCookie))).toStdString();
}

void LoginPages::startSession(httplib::Response &res, const std::string &id)
{
    const QString token = m_sessions.open(QString::fromStdString(id), m_config.sessionHours);
    res.set_header("Set-Cookie", cookieText(kSessionCookie, token.toStdString(), m_config.sessionHours * 3600));
    res.set_redirect("/fplogin/pools", 303);
}

void LoginPages::loginPage(const httplib::Request &req, httplib::Response &res, const std::string &message,
                           const std::string &id)
{
    data d;
    d.set("csrf", csrfToken(req, res));
    d.set("id", id);
    if (!message.empty())
        d.set("message", message);
    d.set("registration", m_config.registrationOpen ? data::type::bool_true : data::type::bool_false);
    page(res, render("login.mustache", d, "Log in"));
}

void LoginPages::poolsPage(const httplib::Request &req, httplib::Response &res, const std::string &id)
{
    data d;
    d.set("csrf", csrfToken(req, res));
    d.set("id", id);
    const QString account = QString::fromStdString(id);
    const QueryBean pools = m_pools.pools(account);
    const QueryBean members = m_pools.memberships(account);
    list rows;
    for (int r = 0; r < pools.rowCount(); ++r) {
        int players = 0;
        for (int m = 0; m < members.rowCount(); ++m)
            players += members.integer(m, 1) == pools.integer(r, 1) ? 1 : 0;
        data row;
        row.set("title", pools.text(r, 3).toStdString());
        row.set("scheduleType", pools.text(r, 2).toStdString());
        row.set("players", std::to_string(players));
        row.set("sentAt", pools.text(r, 5).toStdString());
        rows.push_back(row);
    }
    d.set("hasPools", rows.empty() ? data::type::bool_false : data::type::bool_true);
    d.set("pools", rows);
    page(res, render("pools.mustache", d, "Your pools"));
}

} // namespace gv::service
