#pragma once

#include <kainjow/mustache.hpp>

#include <QString>
#include <string>
#include <string_view>

namespace httplib {
class Server;
struct Request;
struct Response;
} // namespace httplib

namespace gv::service {

// What every page of the service shares: its templates (compiled in as Qt
// resources, escaped by default), cookies, the answer's safety headers and
// the CSRF token of its forms.

using PageData = kainjow::mustache::data;
using PageList = kainjow::mustache::list;

// Renders template `name` inside the common page head with `title` (which
// are added to `values`).
std::string renderPage(const char *name, PageData &values, const std::string &title);
std::string renderPage(const char *name, PageData &&values, const std::string &title);
// Renders template `name` alone: a piece of a page, made once and kept.
std::string renderFragment(const char *name, const PageData &values);
// Sends `html` as the answer, with no caching, no framing and no script.
void sendPage(httplib::Response &res, std::string_view html);
void sendPage(httplib::Response &res, std::string &&html);
// 403 for a form without its token.
void sendExpiredForm(httplib::Response &res);
// A plain 404 that tells nothing of what exists.
void sendNotFound(httplib::Response &res);

// The value of cookie `name`, or an empty text.
std::string requestCookie(const httplib::Request &req, const char *name);
// A form field (or query parameter) as text.
QString formField(const httplib::Request &req, const char *name);

PageData pageFlag(bool on);
// Sets the page's error message and its notice, each only when there is one
// (a template shows its box only when the value is set).
void setPageMessages(PageData &values, const std::string &message, const std::string &notice = {});

// A page's values copy whole subtrees when set; these move them instead:
// `rows` as a list value, and `value` into `into` under `name`.
PageData pageList(PageList &&rows);
void pageSet(PageData &into, const std::string &name, PageData &&value);
// A text value under `name`, made once (a plain set makes it and then copies it).
void pageText(PageData &into, const std::string &name, const std::string &text);

// A wait for a person: "1 minute", "14 minutes", "40 seconds".
std::string waitText(int seconds);

// Double-submit CSRF tokens: every form carries the value of a cookie that
// only this site can set; a request without the matching pair is refused.
// Each area of the site (administrators, players) has its own cookie names
// and path.
class CookieScope {
public:
    CookieScope(const char *path, bool tls) : m_path(path), m_tls(tls) {}

    // A Set-Cookie value: HttpOnly, SameSite=Lax, Secure under TLS.
    std::string cookieText(const char *name, const std::string &value, int maxAge) const;
    // The form token: the browser's cookie `name` when it has one, else a new one set.
    std::string csrfToken(const httplib::Request &req, httplib::Response &res, const char *name) const;
    static bool csrfMatches(const httplib::Request &req, const char *name);

private:
    std::string m_path;
    bool m_tls;
};

} // namespace gv::service
