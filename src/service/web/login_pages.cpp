/*
 * Serves the administrator area under /fplogin: log-in, registration, e-mail confirmation,
 * password reset, the list of an account's pools, and log-out. addRoutes binds each path to a
 * lambda that calls a private handler. Each handler ends by rendering a mustache page through
 * loginPage, resetPage or poolsPage, or by sending a 303 redirect. State is held in the stores
 * passed by reference (accounts, sessions, one-time tokens, pools) and in a CookieScope for
 * /fplogin. Every POST handler compares the CSRF cookie with the form before it reads any field,
 * and the paths that need mail first test m_mailer.configured().
 */
#include "service/web/login_pages.h"

#include "service/config.h"
#include "service/mail/mailer.h"
#include "net/mail_message.h"
#include "service/store/accounts.h"
#include "service/store/passwords.h"
#include "service/store/pool_store.h"
#include "service/store/session_store.h"
#include "service/store/token_store.h"
#include "service/web/web_page.h"
#include "service/web/pool_server.h"

#include <httplib.h>
#include <QString>
#include <cstdio>
#include <stdexcept>
#include <thread>

namespace gv::service {

namespace {

using kainjow::mustache::data;
using kainjow::mustache::list;

// Session cookie name: startSession writes it, currentAccount reads it, and log-out clears it.
const char *kSessionCookie = "gv_session";
// One CSRF cookie name is used by csrfToken and csrfMatches, so a form rendered by any page here
// validates against any POST here.
const char *kCsrfCookie = "gv_csrf";

// Confirmation tokens are issued, redeemed and revoked under this purpose, and reset tokens under
// the next one, so the two flows pass different purposes to TokenStore.
const QString kConfirmPurpose = QStringLiteral("account-confirm");
const QString kResetPurpose = QStringLiteral("account-reset");
// 48 * 60 = 2880 minutes; the confirmation mail shows it as 2880 / 60 = 48 hours.
constexpr int kConfirmMinutes = 48 * 60;
// Reset link lifetime in minutes, shown in the forgot form, the mail body and the page after the
// request.
constexpr int kResetMinutes = 60;

const char *kNoMail = "This service sends no mail; ask its operator to set a new password for your account.";
const char *kResetLinkDead = "This link has expired or was used already; ask for a new one with \"Forgot your password?\".";
// Shown only when an unconfirmed log-in managed to mail a fresh link.
const char *kUnconfirmed = "This account's e-mail address is not confirmed yet. A new confirmation link has been sent "
                           "to it: open it, then log in.";

// These helpers bind this file's cookie names and forward to the shared page helpers in web_page.
bool csrfMatches(const httplib::Request &req)
{
    return CookieScope::csrfMatches(req, kCsrfCookie);
}

// A failed CSRF check gets the shared expired-form answer.
void forbidden(httplib::Response &res)
{
    sendExpiredForm(res);
}

void page(httplib::Response &res, const std::string &html)
{
    sendPage(res, html);
}

std::string render(const char *name, data values, const std::string &title)
{
    return renderPage(name, std::move(values), title);
}

std::string cookie(const httplib::Request &req, const char *name)
{
    return requestCookie(req, name);
}

QString field(const httplib::Request &req, const char *name)
{
    return formField(req, name);
}

} // namespace

// Only references are kept, so the config, stores, mailer and proxies must outlive this object;
// the CookieScope is built for the /fplogin path and the TLS flag.
LoginPages::LoginPages(const ServiceConfig &config, bool tls, AccountStore &accounts, PoolStore &pools,
                       SessionStore &sessions, const Mailer &mailer, TokenStore &tokens,
                       const TrustedProxies &proxies)
    : m_config(config)
    , m_tls(tls)
    , m_cookies("/fplogin", tls)
    , m_accounts(accounts)
    , m_pools(pools)
    , m_sessions(sessions)
    , m_mailer(mailer)
    , m_tokens(tokens)
    , m_proxies(proxies)
{
}

void LoginPages::addRoutes(httplib::Server &s)
{
    // A visitor with a live session skips the form.
    s.Get("/fplogin", [this](const httplib::Request &req, httplib::Response &res) {
        if (!currentAccount(req).empty())
            return res.set_redirect("/fplogin/pools", 303);
        loginPage(req, res, {}, {});
    });
    s.Post("/fplogin/login", [this](const httplib::Request &req, httplib::Response &res) {
        // Nothing from the form is read before the CSRF check passes.
        if (!csrfMatches(req))
            return forbidden(res);
        // The trimmed id is the one checked, echoed back into the form, and used to open the
        // session.
        const QString id = field(req, "id").trimmed();
        // check gets the id, the password and the address requestAddress derives with m_proxies.
        // Refused breaks out of the switch to the 401 below, and the other results each return
        // here.
        switch (m_accounts.check(id, field(req, "password"), requestAddress(req, m_proxies))) {
        case LoginResult::Ok:
            return startSession(res, id.toStdString());
        case LoginResult::Limited: {
            // The same id and address give the wait, which goes both into Retry-After (in seconds)
            // and into the page text through waitText.
            const int wait = m_accounts.waitSeconds(id, requestAddress(req, m_proxies));
            res.status = 429;
            res.set_header("Retry-After", std::to_string(wait));
            return loginPage(req, res,
                             "Too many failed log-ins for this pool administrator; try again in "
                                 + waitText(wait) + ".",
                             id.toStdString());
        }
        case LoginResult::Unconfirmed: {
            Account a;
            // The && stops at a failed find, so a missing account sends nothing and shows the
            // "could not be sent" text. Each call issues a new token.
            const bool sent = m_accounts.find(id, &a) && sendConfirmation(id, a.email);
            res.status = 403;
            return loginPage(req, res,
                             sent ? kUnconfirmed
                                  : "This account's e-mail address is not confirmed yet, and no new confirmation link "
                                    "could be sent now; try again later.",
                             id.toStdString());
        }
        case LoginResult::Refused:
            break;
        }
        // Unknown id and wrong password get the same message and status, and the id stays in the
        // form.
        res.status = 401;
        loginPage(req, res, "Unknown pool administrator or wrong password.", id.toStdString());
    });
    s.Post("/fplogin/register", [this](const httplib::Request &req, httplib::Response &res) {
        registerAccount(req, res);
    });
    // Confirmation comes as a mailed link, so it is a GET with no CSRF check, and the token alone
    // decides.
    s.Get("/fplogin/confirm", [this](const httplib::Request &req, httplib::Response &res) { confirmAccount(req, res); });
    s.Get("/fplogin/forgot", [this](const httplib::Request &req, httplib::Response &res) {
        // Without mail the forgot form is not offered: the log-in page is shown with 404.
        if (!m_mailer.configured()) {
            res.status = 404;
            return loginPage(req, res, kNoMail, {});
        }
        data d;
        d.set("csrf", csrfToken(req, res));
        d.set("minutes", std::to_string(kResetMinutes));
        page(res, render("forgot.mustache", d, "Forgot your password"));
    });
    s.Post("/fplogin/forgot", [this](const httplib::Request &req, httplib::Response &res) { forgotPassword(req, res); });
    s.Get("/fplogin/reset", [this](const httplib::Request &req, httplib::Response &res) {
        // peek leaves the token unspent, so the form can post it back. An empty id covers unknown,
        // expired and used tokens alike.
        const std::string token = req.get_param_value("token");
        const QString id = m_tokens.peek(kResetPurpose, QString::fromStdString(token));
        if (id.isEmpty()) {
            res.status = 400;
            return loginPage(req, res, kResetLinkDead, {});
        }
        resetPage(req, res, {}, id.toStdString(), token);
    });
    s.Post("/fplogin/reset", [this](const httplib::Request &req, httplib::Response &res) { resetPassword(req, res); });
    // Without a session the visitor is sent back to the log-in form.
    s.Get("/fplogin/pools", [this](const httplib::Request &req, httplib::Response &res) {
        const std::string id = currentAccount(req);
        if (id.empty())
            return res.set_redirect("/fplogin", 303);
        poolsPage(req, res, id);
    });
    s.Post("/fplogin/logout", [this](const httplib::Request &req, httplib::Response &res) {
        if (!csrfMatches(req))
            return forbidden(res);
        // The server-side session is closed first. Then the cookie is overwritten with an empty
        // value and max-age 0.
        m_sessions.close(QString::fromStdString(cookie(req, kSessionCookie)));
        res.set_header("Set-Cookie", cookieText(kSessionCookie, "", 0));
        res.set_redirect("/fplogin", 303);
    });
}

std::string LoginPages::cookieText(const char *name, const std::string &value, int maxAge) const
{
    return m_cookies.cookieText(name, value, maxAge);
}

std::string LoginPages::csrfToken(const httplib::Request &req, httplib::Response &res) const
{
    return m_cookies.csrfToken(req, res, kCsrfCookie);
}

std::string LoginPages::currentAccount(const httplib::Request &req) const
{
    // An empty result means no live session; callers test it with empty().
    return m_sessions.account(QString::fromStdString(cookie(req, kSessionCookie))).toStdString();
}

// config.sessionHours sets both the store's lifetime and the cookie Max-Age in seconds, for
// example 12 hours gives 43200. The 303 makes the browser GET the pools page instead of repeating
// the POST.
void LoginPages::startSession(httplib::Response &res, const std::string &id)
{
    const QString token = m_sessions.open(QString::fromStdString(id), m_config.sessionHours);
    res.set_header("Set-Cookie", cookieText(kSessionCookie, token.toStdString(), m_config.sessionHours * 3600));
    res.set_redirect("/fplogin/pools", 303);
}

// Every log-in outcome renders through here. A status set by the caller stays, id refills the
// field, and the registration and mail flags go to the template.
void LoginPages::loginPage(const httplib::Request &req, httplib::Response &res, const std::string &message,
                           const std::string &id)
{
    data d;
    d.set("csrf", csrfToken(req, res));
    d.set("id", id);
    setPageMessages(d, message);
    d.set("registration", m_config.registrationOpen ? data::type::bool_true : data::type::bool_false);
    d.set("mail", m_mailer.configured() ? data::type::bool_true : data::type::bool_false);
    page(res, render("login.mustache", d, "Log in"));
}

// Players are counted by scanning every membership row for each pool and comparing column 1 of
// both results. Pools 4 and 7 with membership pool ids 4, 4, 7 give 2 and 1 players. Pool columns:
// 1 id, 2 schedule type, 3 title, 5 sent time.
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
        row.set("poolId", std::to_string(pools.integer(r, 1)));
        row.set("scheduleType", pools.text(r, 2).toStdString());
        row.set("players", std::to_string(players));
        row.set("sentAt", pools.text(r, 5).toStdString());
        rows.push_back(row);
    }
    // hasPools lets the template tell an empty list apart.
    d.set("hasPools", rows.empty() ? data::type::bool_false : data::type::bool_true);
    d.set("pools", rows);
    page(res, render("pools.mustache", d, "Your pools"));
}

// Checks run in this order: CSRF, open registration, password length, password match, e-mail shape
// and length. Only the first failure is reported.
void LoginPages::registerAccount(const httplib::Request &req, httplib::Response &res)
{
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
    // QString::size counts UTF-16 code units, not characters.
    if (password.size() < 8)
        problem = "The password needs at least 8 characters.";
    else if (password != field(req, "password2"))
        problem = "The two passwords differ.";
    else if (!isMailAddress(email) || email.size() > 254)
        problem = "The e-mail address is not valid.";
    // With mail, the account waits for its address to be confirmed.
    const bool confirmByMail = m_mailer.configured();
    // add gets "confirmed" set to !confirmByMail. Any std::invalid_argument it throws has its
    // message shown as the problem.
    if (problem.empty()) {
        try {
            m_accounts.add(id, email, password, !confirmByMail);
        } catch (const std::invalid_argument &e) {
            problem = e.what();
        }
    }
    if (!problem.empty()) {
        res.status = 400;
        // The id is not echoed back after a failed registration.
        return loginPage(req, res, problem, {});
    }
    // Without mail the new account is usable at once and logged in.
    if (!confirmByMail)
        return startSession(res, id.toStdString());
    if (!sendConfirmation(id, email)) {
        // An account nobody can confirm would only hold its id.
        m_accounts.remove(id);
        // The account was removed above, so the same id can register again.
        res.status = 503;
        return loginPage(req, res, "The confirmation mail could not be sent; try again later.", {});
    }
    // With mail no session starts; the id is prefilled for the log-in that follows confirmation.
    loginPage(req, res,
              "Almost done: open the link in the mail sent to " + email.toStdString()
                  + " to confirm the address, then log in.",
              id.toStdString());
}

void LoginPages::confirmAccount(const httplib::Request &req, httplib::Response &res)
{
    // redeem spends the token even when confirm then fails. Both failures give the same 400 page.
    const QString id = m_tokens.redeem(kConfirmPurpose, QString::fromStdString(req.get_param_value("token")));
    if (id.isEmpty() || !m_accounts.confirm(id)) {
        res.status = 400;
        return loginPage(req, res,
                         "This confirmation link has expired or was used already. Log in to have a new one sent.", {});
    }
    loginPage(req, res, "Your e-mail address is confirmed; log in to start.", id.toStdString());
}

void LoginPages::forgotPassword(const httplib::Request &req, httplib::Response &res)
{
    if (!csrfMatches(req))
        return forbidden(res);
    if (!m_mailer.configured()) {
        res.status = 404;
        return loginPage(req, res, kNoMail, {});
    }
    const QString id = field(req, "id").trimmed();
    Account account;
    // Nothing is sent for an empty id, an unknown account or an account whose stored address is
    // not a mail address. The page that follows is the same in every case.
    if (!id.isEmpty() && m_accounts.find(id, &account) && isMailAddress(account.email)) {
        const QString token = m_tokens.reissue(kResetPurpose, id, kResetMinutes);
        const QString body
            = QStringLiteral("Hello,\n\nsomeone (we hope you) asked to set a new password for the pool administrator "
                             "account \"%1\" on this Gridvale pool service. To choose one, open this link within %2 "
                             "minutes; it works once:\n\n%3\n\nIf you did not ask, ignore this mail: your password "
                             "stays as it is.\n")
                  .arg(id)
                  .arg(kResetMinutes)
                  .arg(m_mailer.link(QStringLiteral("/fplogin/reset?token=") + token));
        // Sent beside the answer, so the page takes as long whether or not the account exists.
        std::thread([mailer = m_mailer, to = account.email, id, body] {
            // The init-captures copy the mailer, address, id and body, because the detached thread
            // outlives the request. A failed send is only logged to stderr and never reaches the
            // page.
            QString why;
            if (!mailer.send(to, QStringLiteral("A new password for your Gridvale pool account"), body, &why))
                std::fprintf(stderr, "gridvale-server: the password reset mail for %s could not be sent: %s\n",
                             qPrintable(id), qPrintable(why));
        }).detach();
    }
    // The text is identical whether or not a mail went out.
    loginPage(req, res,
              "If this pool administrator account exists, a link to set a new password has been sent to its e-mail "
              "address. It works once, within "
                  + std::to_string(kResetMinutes) + " minutes.",
              {});
}

void LoginPages::resetPassword(const httplib::Request &req, httplib::Response &res)
{
    if (!csrfMatches(req))
        return forbidden(res);
    const std::string token = req.get_param_value("token");
    // peek, not redeem: a password that fails the checks shows the form again with the token still
    // usable.
    const QString pending = m_tokens.peek(kResetPurpose, QString::fromStdString(token));
    if (pending.isEmpty()) {
        res.status = 400;
        return loginPage(req, res, kResetLinkDead, {});
    }
    const QString password = field(req, "password");
    // The checks are the same as at registration: length first, then match.
    const char *problem = password.size() < 8                  ? "The password needs at least 8 characters."
                          : password != field(req, "password2") ? "The two passwords differ."
                                                                : nullptr;
    if (problem) {
        res.status = 400;
        return resetPage(req, res, problem, pending.toStdString(), token);
    }
    // The token is spent only once the password is acceptable.
    const QString id = m_tokens.redeem(kResetPurpose, QString::fromStdString(token));
    if (id.isEmpty()) { // used by another request in the meantime
        res.status = 400;
        return loginPage(req, res, kResetLinkDead, {});
    }
    try {
        m_accounts.setPassword(id, password);
    } catch (const std::invalid_argument &) { // the account was removed meanwhile
        res.status = 400;
        return loginPage(req, res, kResetLinkDead, {});
    }
    // The link reached the account's address, which confirms it; whoever
    // knew the old password is logged out.
    m_accounts.confirm(id);
    m_tokens.revoke(kResetPurpose, id);
    m_sessions.closeAll(id);
    loginPage(req, res, "Your password is changed; log in with it.", id.toStdString());
}

bool LoginPages::sendConfirmation(const QString &id, const QString &email)
{
    // Reissued for 2880 minutes. The mail is sent synchronously because callers act on the result:
    // registration removes the account, and log-in chooses its message.
    const QString token = m_tokens.reissue(kConfirmPurpose, id, kConfirmMinutes);
    const QString body
        = QStringLiteral("Hello,\n\nthe pool administrator account \"%1\" was registered on this Gridvale pool "
                         "service with this e-mail address. To confirm the address and start using the account, "
                         "open this link within %2 hours:\n\n%3\n\nIf you did not register, ignore this mail: the "
                         "account cannot be used without it.\n")
              .arg(id)
              .arg(kConfirmMinutes / 60)
              .arg(m_mailer.link(QStringLiteral("/fplogin/confirm?token=") + token));
    QString why;
    if (m_mailer.send(email, QStringLiteral("Confirm your Gridvale pool account"), body, &why))
        return true;
    std::fprintf(stderr, "gridvale-server: the confirmation mail for %s could not be sent: %s\n", qPrintable(id),
                 qPrintable(why));
    // A token whose mail never left is revoked so no live link remains.
    m_tokens.revoke(kConfirmPurpose, id);
    return false;
}

// The token goes into the form so the POST to /fplogin/reset reads it back with get_param_value.
void LoginPages::resetPage(const httplib::Request &req, httplib::Response &res, const std::string &message,
                           const std::string &id, const std::string &token)
{
    data d;
    d.set("csrf", csrfToken(req, res));
    d.set("id", id);
    d.set("token", token);
    setPageMessages(d, message);
    page(res, render("reset.mustache", d, "A new password"));
}

} // namespace gv::service
