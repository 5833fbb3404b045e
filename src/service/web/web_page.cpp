#include "service/web/web_page.h"

#include "service/store/passwords.h"

#include <httplib.h>

#include <QFile>
#include <memory>
#include <stdexcept>
#include <unordered_map>

// The templates are compiled into this library as Qt resources.
static void initTemplates()
{
    Q_INIT_RESOURCE(templates);
}

namespace gv::service {

namespace {

std::string resourceText(const char *name)
{
    static const bool ready = (initTemplates(), true);
    (void)ready;
    QFile f(QStringLiteral(":/gridvale-service/") + QLatin1String(name));
    if (!f.open(QIODevice::ReadOnly))
        throw std::runtime_error("a page template is missing");
    return f.readAll().toStdString();
}

} // namespace

namespace {

// The page head and the player's navigation written into a template where it
// names them, so they are parsed with it once rather than at every rendering
// (a partial's text is parsed each time it is rendered). Both start their
// line, where a partial adds nothing of its own, so the text is the same.
std::string withPartials(std::string text)
{
    static const std::pair<std::string, std::string> partials[] = {
        {"{{> head}}", resourceText("page_head.mustache")},
        {"{{> nav}}", resourceText("player_nav.mustache")},
    };
    for (const auto &[tag, partial] : partials)
        for (size_t at = text.find(tag); at != std::string::npos; at = text.find(tag, at + partial.size()))
            text.replace(at, tag.size(), partial);
    return text;
}

// A template parsed once per thread and rendered again and again (parsing
// costs more than most renderings). A template whose rendering failed keeps
// the failure, so it is parsed again the next time.
std::string render(const char *name, const PageData &values)
{
    thread_local std::unordered_map<std::string, std::unique_ptr<kainjow::mustache::mustache>> parsed;
    std::unique_ptr<kainjow::mustache::mustache> &page = parsed[name];
    if (!page) {
        auto made = std::make_unique<kainjow::mustache::mustache>(withPartials(resourceText(name)));
        if (!made->is_valid())
            throw std::runtime_error(made->error_message());
        page = std::move(made);
    }
    // Written straight into one text (the library's own way goes through a
    // string stream and copies the whole page once more at the end).
    std::string html;
    html.reserve(8192);
    page->render(values, [&html](const std::string &piece) { html += piece; });
    if (!page->is_valid()) {
        const std::string why = page->error_message();
        page.reset();
        throw std::runtime_error(why);
    }
    return html;
}

} // namespace

std::string renderPage(const char *name, PageData &&values, const std::string &title)
{
    return renderPage(name, values, title);
}

std::string renderPage(const char *name, PageData &values, const std::string &title)
{
    values.set("title", title);
    return render(name, values);
}

std::string renderFragment(const char *name, const PageData &values)
{
    return render(name, values);
}

void sendPage(httplib::Response &res, std::string &&html)
{
    sendPage(res, std::string_view());
    // The page moves into the answer rather than being copied (a standings
    // page of a large pool is a few hundred KiB).
    res.body = std::move(html);
}

void sendPage(httplib::Response &res, std::string_view html)
{
    res.set_header("Cache-Control", "no-store");
    res.set_header("X-Frame-Options", "DENY");
    // Links with a one-time token must not travel on to other sites.
    res.set_header("Referrer-Policy", "no-referrer");
    res.set_header("Content-Security-Policy", "default-src 'none'; style-src 'unsafe-inline'; img-src 'self'; "
                                              "form-action 'self'");
    res.set_content(html.data(), html.size(), "text/html; charset=utf-8");
}

void sendExpiredForm(httplib::Response &res)
{
    res.status = 403;
    res.set_content("The form has expired; reload the page and try again.\n", "text/plain; charset=utf-8");
}

void sendNotFound(httplib::Response &res)
{
    res.status = 404;
    res.set_header("Cache-Control", "no-store");
    res.set_content("Not found.\n", "text/plain; charset=utf-8");
}

std::string requestCookie(const httplib::Request &req, const char *name)
{
    const std::string key = std::string(name) + "=";
    // Every Cookie header counts; the first cookie of the name wins.
    const size_t headers = req.get_header_value_count("Cookie");
    for (size_t h = 0; h < headers; ++h) {
        const std::string all = req.get_header_value("Cookie", h);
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
    }
    return {};
}

QString formField(const httplib::Request &req, const char *name)
{
    return QString::fromStdString(req.get_param_value(name));
}

PageData pageFlag(bool on)
{
    return on ? PageData::type::bool_true : PageData::type::bool_false;
}

void setPageMessages(PageData &values, const std::string &message, const std::string &notice)
{
    if (!message.empty())
        values.set("message", message);
    if (!notice.empty())
        values.set("notice", notice);
}

PageData pageList(PageList &&rows)
{
    PageData list(PageData::type::list);
    // The list is this value's own, not a constant one: only the accessor is const.
    const_cast<PageList &>(list.list_value()) = std::move(rows);
    return list;
}

void pageSet(PageData &into, const std::string &name, PageData &&value)
{
    into.set(name, pageFlag(false));
    if (const PageData *slot = into.get(name))
        *const_cast<PageData *>(slot) = std::move(value);
}

void pageText(PageData &into, const std::string &name, const std::string &text)
{
    pageSet(into, name, PageData(text));
}

std::string waitText(int seconds)
{
    if (seconds < 60)
        return std::to_string(seconds) + (seconds == 1 ? " second" : " seconds");
    const int minutes = (seconds + 59) / 60;
    return std::to_string(minutes) + (minutes == 1 ? " minute" : " minutes");
}

std::string CookieScope::cookieText(const char *name, const std::string &value, int maxAge) const
{
    return std::string(name) + "=" + value + "; Path=" + m_path + "; HttpOnly; SameSite=Lax; Max-Age="
           + std::to_string(maxAge) + (m_tls ? "; Secure" : "");
}

std::string CookieScope::csrfToken(const httplib::Request &req, httplib::Response &res, const char *name) const
{
    std::string token = requestCookie(req, name);
    if (token.size() != 64) {
        token = randomToken(32).toStdString();
        res.set_header("Set-Cookie", cookieText(name, token, 86400));
    }
    return token;
}

bool CookieScope::csrfMatches(const httplib::Request &req, const char *name)
{
    const std::string expected = requestCookie(req, name);
    return expected.size() == 64 && req.get_param_value("csrf") == expected;
}

} // namespace gv::service
