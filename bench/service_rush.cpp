// The Sunday deadline rush, against gridvale-server processes already running:
// a pool (or several) of N players made through the desktop's own
// synchronisation, every player logged in, then C concurrent clients that
// each load a player's week page and save that week's picks and tie-breaker
// (with the page's form token), as fast as the servers answer, and at last
// every player's standings page. Then wrk on /healthz of the same servers,
// the peak memory of the server processes, and the picks the service holds
// counted back through GetPicks.
//   bench_service_rush --url URL [--url URL ...] --players N --clients C
//                      [--admin ID --password PW] [--pool-size S]
//                      [--server-pid PID ...] [--wrk-seconds S]
// The clients are spread over the URLs in turn (several processes on one
// database); the administrator account must exist and the pools' league
// (NFL) be published, with a week still open. Each client keeps one
// connection alive, like a browser. Prints one line per phase:
//   save: 10000 requests, 812.5/s, p50 41 ms, p95 120 ms, p99 180 ms, 0 errors
// and, last, "lost picks: N": saved picks the service does not hold with the
// team the save confirmed.
#include "data/data_module.h"
#include "data/feedback.h"
#include "engine/database.h"
#include "league_builder.h"
#include "net/pool_service.h"
#include "net/service_texts.h"
#include "online/web_synch.h"
#include "sample_season.h"
#include "support/bench_support.h"

#include <curl/curl.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QUrl>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <vector>
#include <unistd.h>

namespace {

QString S(const char *s)
{
    return QString::fromLatin1(s);
}

struct Options {
    QStringList urls;
    int players = 0;
    int clients = 0;
    QString admin = S("rush");
    QString password = S("rush-password");
    int poolSize = 0; // 0: one pool of every player
    QList<qint64> serverPids;
    int wrkSeconds = 10;
};

struct Player {
    int id = 0;
    int pool = 0;
    QString alias;
    std::string session;
    std::string action;                // where the week form posts
    std::string form;                  // the save's body
    std::vector<std::pair<int, QString>> picks; // game -> team the save sends (99: tie-breaker points)
    bool saved = false;
};

std::string encoded(const QString &text)
{
    return QUrl::toPercentEncoding(text).toStdString();
}

// The text between `from` (after it) and `to` in `page`, searching from `at`.
std::string between(const std::string &page, const std::string &from, const std::string &to, size_t at = 0)
{
    const size_t start = page.find(from, at);
    if (start == std::string::npos)
        return {};
    const size_t end = page.find(to, start + from.size());
    return end == std::string::npos ? std::string() : page.substr(start + from.size(), end - start - from.size());
}

std::string unescaped(std::string text)
{
    for (const auto &[entity, ch] : {std::pair{"&amp;", "&"}, std::pair{"&#x2F;", "/"}, std::pair{"&#47;", "/"}}) {
        for (size_t at = text.find(entity); at != std::string::npos; at = text.find(entity, at + 1))
            text.replace(at, std::string(entity).size(), ch);
    }
    return text;
}

// One client: a connection kept alive, one request at a time.
struct Client {
    CURL *easy = nullptr;
    std::string base;
    std::string body;
    std::string headers;
    curl_slist *sent = nullptr;
    std::string post;
    int player = -1;
    std::chrono::steady_clock::time_point started;
};

size_t collect(char *data, size_t size, size_t count, void *into)
{
    static_cast<std::string *>(into)->append(data, size * count);
    return size * count;
}

struct Request {
    std::string url;
    std::string post; // empty: GET
    std::string cookies;
};

// CPU time (user and system) the server processes have used so far, in
// milliseconds: on a machine shared with other work, the CPU a request costs
// says more than the wall clock.
std::vector<qint64> g_serverPids;

double serverCpuMs()
{
    double ms = 0;
    for (qint64 pid : g_serverPids) {
        QFile stat(S("/proc/%1/stat").arg(pid));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        // Fields 14 and 15 (utime, stime) in clock ticks, after the command in parentheses.
        const QByteArray line = stat.readAll();
        const QList<QByteArray> f = line.mid(line.lastIndexOf(')') + 2).split(' ');
        if (f.size() > 13)
            ms += double(f.at(11).toLongLong() + f.at(12).toLongLong()) * 1000.0 / double(sysconf(_SC_CLK_TCK));
    }
    return ms;
}

struct PhaseResult {
    int requests = 0;
    int errors = 0;
    double seconds = 0;
    double serverCpuMs = 0;
    std::vector<double> ms;
};

class Rush {
public:
    Rush(const Options &o, std::vector<Player> &players)
        : m_players(players)
    {
        m_multi = curl_multi_init();
        for (int i = 0; i < o.clients; ++i) {
            Client c;
            c.easy = curl_easy_init();
            c.base = o.urls.at(i % o.urls.size()).toStdString();
            m_clients.push_back(c);
        }
        // Enough cached connections for every client's own.
        curl_multi_setopt(m_multi, CURLMOPT_MAXCONNECTS, long(o.clients) + 8);
    }
    ~Rush()
    {
        for (Client &c : m_clients) {
            curl_slist_free_all(c.sent);
            curl_easy_cleanup(c.easy);
        }
        curl_multi_cleanup(m_multi);
    }

    using Make = std::function<Request(const Client &, Player &)>;
    // Whether the answer is the one the phase expects (it may fill in the player).
    using Check = std::function<bool(Player &, long status, const std::string &headers, const std::string &body)>;

    // Every player once, by whichever client is free; the clients'
    // requests all in flight together.
    PhaseResult run(const Make &make, const Check &check)
    {
        PhaseResult r;
        r.ms.reserve(m_players.size());
        size_t next = 0;
        int active = 0;
        const auto phaseStart = std::chrono::steady_clock::now();
        const double cpuBefore = serverCpuMs();
        const auto start = [&](Client &c) {
            if (next >= m_players.size())
                return false;
            c.player = int(next++);
            const Request q = make(c, m_players[size_t(c.player)]);
            c.body.clear();
            c.headers.clear();
            curl_slist_free_all(c.sent);
            c.sent = nullptr;
            if (!q.cookies.empty())
                c.sent = curl_slist_append(c.sent, ("Cookie: " + q.cookies).c_str());
            curl_easy_setopt(c.easy, CURLOPT_URL, q.url.c_str());
            curl_easy_setopt(c.easy, CURLOPT_HTTPHEADER, c.sent);
            curl_easy_setopt(c.easy, CURLOPT_WRITEFUNCTION, collect);
            curl_easy_setopt(c.easy, CURLOPT_WRITEDATA, &c.body);
            curl_easy_setopt(c.easy, CURLOPT_HEADERFUNCTION, collect);
            curl_easy_setopt(c.easy, CURLOPT_HEADERDATA, &c.headers);
            curl_easy_setopt(c.easy, CURLOPT_NOSIGNAL, 1L);
            curl_easy_setopt(c.easy, CURLOPT_TIMEOUT, 120L);
            curl_easy_setopt(c.easy, CURLOPT_PRIVATE, &c);
            if (q.post.empty()) {
                curl_easy_setopt(c.easy, CURLOPT_HTTPGET, 1L);
            } else {
                c.post = q.post;
                curl_easy_setopt(c.easy, CURLOPT_POSTFIELDS, c.post.c_str());
                curl_easy_setopt(c.easy, CURLOPT_POSTFIELDSIZE, long(c.post.size()));
            }
            c.started = std::chrono::steady_clock::now();
            curl_multi_add_handle(m_multi, c.easy);
            ++active;
            return true;
        };
        for (Client &c : m_clients)
            start(c);
        while (active > 0) {
            int running = 0;
            curl_multi_perform(m_multi, &running);
            int queued = 0;
            while (CURLMsg *msg = curl_multi_info_read(m_multi, &queued)) {
                if (msg->msg != CURLMSG_DONE)
                    continue;
                Client *c = nullptr;
                curl_easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, &c);
                const auto now = std::chrono::steady_clock::now();
                r.ms.push_back(std::chrono::duration<double, std::milli>(now - c->started).count());
                long status = 0;
                curl_easy_getinfo(c->easy, CURLINFO_RESPONSE_CODE, &status);
                const bool transferred = msg->data.result == CURLE_OK;
                curl_multi_remove_handle(m_multi, c->easy);
                --active;
                ++r.requests;
                if (!transferred || !check(m_players[size_t(c->player)], status, c->headers, c->body)) {
                    if (++r.errors <= 3)
                        std::fprintf(stderr, "  failed: player %d, HTTP %ld%s%s\n", m_players[size_t(c->player)].id,
                                     status, transferred ? "" : ", ", transferred ? "" : curl_easy_strerror(msg->data.result));
                }
                start(*c);
            }
            if (active > 0)
                curl_multi_poll(m_multi, nullptr, 0, 100, nullptr);
        }
        r.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - phaseStart).count();
        r.serverCpuMs = serverCpuMs() - cpuBefore;
        return r;
    }

private:
    CURLM *m_multi = nullptr;
    std::vector<Client> m_clients;
    std::vector<Player> &m_players;
};

double percentile(const std::vector<double> &sorted, double p)
{
    if (sorted.empty())
        return 0;
    const size_t rank = size_t(std::max(1.0, std::ceil(p / 100.0 * double(sorted.size()))));
    return sorted[std::min(rank, sorted.size()) - 1];
}

// A line of /proc/<pid>/status ("VmHWM", "VmRSS"): its value, empty when unread.
QString statusValue(qint64 pid, const char *key)
{
    QFile status(S("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return {};
    const QByteArray prefix = QByteArray(key) + ':';
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith(prefix))
            return QString::fromLatin1(line.mid(prefix.size()).trimmed());
    return {};
}

double report(const char *phase, PhaseResult r)
{
    std::sort(r.ms.begin(), r.ms.end());
    const double rate = r.seconds > 0 ? r.requests / r.seconds : 0;
    std::printf("%s: %d requests, %.1f/s, p50 %.0f ms, p95 %.0f ms, p99 %.0f ms, %d errors\n", phase, r.requests, rate,
                percentile(r.ms, 50), percentile(r.ms, 95), percentile(r.ms, 99), r.errors);
    std::printf("  (%s took %.1f s, slowest %.0f ms", phase, r.seconds, r.ms.empty() ? 0.0 : r.ms.back());
    if (!g_serverPids.empty() && r.requests > 0)
        std::printf(", server CPU %.2f ms per request", r.serverCpuMs / r.requests);
    // Where in the run each server's memory peaks.
    for (qint64 pid : g_serverPids)
        std::printf(", server %lld RSS %s (peak %s)", static_cast<long long>(pid), qPrintable(statusValue(pid, "VmRSS")),
                    qPrintable(statusValue(pid, "VmHWM")));
    std::printf(")\n");
    std::fflush(stdout);
    return rate;
}

// The pools on the service: the sample season's pool and its players, the
// players spread over pools of `poolSize`, sent through the desktop's own
// synchronisation (which sends every player and membership) and the further
// pools through AddUpdatePool.
bool makePools(const Options &o, const QString &folder, std::vector<Player> &players)
{
    gv::DataModule dm(QDir(folder).filePath(S("desktop")));
    dm.connect();
    gv::SeasonOptions season;
    season.players = o.players;
    season.inactivePlayers = 0;
    season.pickedWeeks = 0;
    season.scoredWeeks = 0;
    season.withNcaa = false;
    const gv::SeasonSummary made = gv::buildSampleSeason(dm.db, season);
    // Every player's web password travels with the synchronisation.
    dm.db.exec(S("UPDATE \"Players\" SET \"Password\" = 'pw-' || \"Player_ID\""));
    QList<int> pools{made.poolId};
    const int size = o.poolSize > 0 ? o.poolSize : o.players;
    gv::LeagueBuilder builder(dm.db);
    for (int first = size; first < o.players; first += size) {
        const int pool = builder.pool(S("Rush pool %1").arg(pools.size() + 1), S("NFL"));
        dm.db.exec(S("UPDATE \"PoolPlayers\" SET \"Pool_ID\" = ? WHERE \"Player_ID\" >= ? AND \"Player_ID\" < ?"),
                   {pool, made.firstPlayerId + first, made.firstPlayerId + first + size});
        pools << pool;
    }
    dm.db.exec(S("UPDATE \"Pool\" SET \"PoolAdmin_ID\" = ?, \"Password\" = ?"), {o.admin, o.password});
    gv::Statement who = dm.db.prepare(S("SELECT p.\"Player_ID\", p.\"Alias\", m.\"Pool_ID\" FROM \"Players\" p JOIN "
                                        "\"PoolPlayers\" m ON m.\"Player_ID\" = p.\"Player_ID\" ORDER BY p.\"Player_ID\""));
    while (who.step()) {
        Player p;
        p.id = int(who.columnInt64(0));
        p.alias = who.column(1).toString();
        p.pool = int(who.columnInt64(2));
        players.push_back(p);
    }

    gv::SilentFeedback silent;
    dm.setFeedback(&silent);
    dm.openTables();
    dm.restorePosition(made.poolId, 1);
    QUrl endpoint(o.urls.first() + S("/cfcs/gridvale.cfc"));
    endpoint.setUserName(o.admin);
    endpoint.setPassword(o.password);
    gv::bench::RecordingMessages messages;
    const gv::WebSynchContext ctx{dm, messages, nullptr, [endpoint] { return gv::GetPoolService(endpoint); },
                                  S("login"), S("1.0.0.1"), {}};
    if (!gv::SynchronizePool(ctx)) {
        for (const QString &m : messages.texts)
            std::fprintf(stderr, "synchronisation: %s\n", qPrintable(m));
        return false;
    }
    try {
        for (int pool : pools.mid(1)) {
            dm.restorePosition(pool, 1);
            gv::GetPoolService(endpoint)->AddUpdatePool(gv::poolText(dm.tblPool.record(), QDateTime::currentDateTime()));
        }
    } catch (const std::exception &e) {
        std::fprintf(stderr, "AddUpdatePool: %s\n", e.what());
        return false;
    }
    std::printf("setup: %d players in %lld pools of up to %d, through the desktop's synchronisation\n", o.players,
                static_cast<long long>(pools.size()), size);
    return true;
}

// The picks the service holds for `week`, against what the saves confirmed.
struct Count {
    qsizetype rows = 0;
    int duplicates = 0;
    int lost = 0;
    int expected = 0;
};

Count countPicks(const Options &o, const std::vector<Player> &players, int week)
{
    QUrl endpoint(o.urls.first() + S("/cfcs/gridvale.cfc"));
    endpoint.setUserName(o.admin);
    endpoint.setPassword(o.password);
    QHash<qint64, QString> stored; // player * 1000 + game
    Count c;
    try {
        gv::GetPoolService(endpoint)->GetPicks(o.admin, [&](QVariantList &&row) {
            // PoolAdmin_ID, ScheduleType, Player_ID, Week, Game, PickTeam, Confidence
            if (row.value(3).toInt() != week)
                return;
            ++c.rows;
            const qint64 key = row.value(2).toLongLong() * 1000 + row.value(4).toInt();
            if (stored.contains(key))
                ++c.duplicates;
            stored.insert(key, row.value(5).toString());
        });
    } catch (const std::exception &e) {
        std::fprintf(stderr, "GetPicks: %s\n", e.what());
        c.lost = -1;
        return c;
    }
    for (const Player &p : players) {
        if (!p.saved)
            continue;
        for (const auto &[game, team] : p.picks) {
            ++c.expected;
            if (stored.value(qint64(p.id) * 1000 + game) != team)
                ++c.lost;
        }
    }
    return c;
}

double wrkRate(const Options &o, int connections)
{
    QList<QProcess *> runs;
    const int each = std::max(2, connections / int(o.urls.size()));
    for (const QString &url : o.urls) {
        auto *p = new QProcess;
        p->start(S("wrk"), {S("-t2"), S("-c%1").arg(each), S("-d%1s").arg(o.wrkSeconds), url + S("/healthz")});
        runs << p;
    }
    double rate = 0;
    static const QRegularExpression perSecond(S(R"(Requests/sec:\s+([0-9.]+))"));
    for (QProcess *p : runs) {
        p->waitForFinished((o.wrkSeconds + 30) * 1000);
        const QString out = QString::fromLocal8Bit(p->readAllStandardOutput());
        const auto m = perSecond.match(out);
        if (!m.hasMatch())
            std::fprintf(stderr, "wrk: %s%s\n", qPrintable(out), p->readAllStandardError().constData());
        rate += m.captured(1).toDouble();
        delete p;
    }
    std::printf("wrk /healthz: %.1f/s (%d connections per process, %d s)\n", rate, each, o.wrkSeconds);
    return rate;
}

void peakMemory(const Options &o)
{
    for (qint64 pid : o.serverPids) {
        const QString peak = statusValue(pid, "VmHWM");
        std::printf("server %lld peak RSS: %s\n", static_cast<long long>(pid),
                    peak.isEmpty() ? "unknown (process not readable)" : qPrintable(peak));
    }
}

bool parse(const QStringList &args, Options &o)
{
    for (int i = 0; i + 1 < args.size(); i += 2) {
        const QString &key = args.at(i);
        const QString &value = args.at(i + 1);
        if (key == S("--url"))
            o.urls << (value.endsWith(QLatin1Char('/')) ? value.chopped(1) : value);
        else if (key == S("--players"))
            o.players = value.toInt();
        else if (key == S("--clients"))
            o.clients = value.toInt();
        else if (key == S("--admin"))
            o.admin = value;
        else if (key == S("--password"))
            o.password = value;
        else if (key == S("--pool-size"))
            o.poolSize = value.toInt();
        else if (key == S("--server-pid"))
            o.serverPids << value.toLongLong();
        else if (key == S("--wrk-seconds"))
            o.wrkSeconds = value.toInt();
        else
            return false;
    }
    return args.size() % 2 == 0 && !o.urls.isEmpty() && o.players > 0 && o.clients > 0 && o.wrkSeconds > 0;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    Options o;
    if (!parse(QCoreApplication::arguments().mid(1), o)) {
        std::fprintf(stderr, "usage: bench_service_rush --url URL [--url URL ...] --players N --clients C [--admin ID "
                             "--password PW] [--pool-size S] [--server-pid PID ...] [--wrk-seconds S]\n");
        return 2;
    }
    g_serverPids.assign(o.serverPids.begin(), o.serverPids.end());
    curl_global_init(CURL_GLOBAL_DEFAULT);
    QTemporaryDir dir;
    std::vector<Player> players;
    QElapsedTimer setupTime;
    setupTime.start();
    if (!makePools(o, dir.path(), players))
        return 1;
    std::printf("  (setup took %.1f s", setupTime.elapsed() / 1000.0);
    for (qint64 pid : o.serverPids)
        std::printf(", server %lld peak RSS %s", static_cast<long long>(pid), qPrintable(statusValue(pid, "VmHWM")));
    std::printf(")\n");
    std::fflush(stdout);

    Rush rush(o, players);
    // The form token is a cookie of the players' area that the log-in page
    // gives; each form sends it back.
    std::string csrf;
    {
        CURL *easy = curl_easy_init();
        std::string headers, body;
        const std::string url = o.urls.first().toStdString() + "/login";
        curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
        curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, collect);
        curl_easy_setopt(easy, CURLOPT_WRITEDATA, &body);
        curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, collect);
        curl_easy_setopt(easy, CURLOPT_HEADERDATA, &headers);
        curl_easy_setopt(easy, CURLOPT_TIMEOUT, 30L);
        if (curl_easy_perform(easy) == CURLE_OK)
            csrf = between(headers, "gv_pcsrf=", ";");
        curl_easy_cleanup(easy);
    }
    if (csrf.size() != 64) {
        std::fprintf(stderr, "the log-in page gave no form token\n");
        return 1;
    }
    const std::string admin = encoded(o.admin);
    const std::string tokenCookie = "gv_pcsrf=" + csrf;
    const auto sessionCookies = [&](const Player &p) { return "gv_player=" + p.session + "; " + tokenCookie; };

    const PhaseResult login = rush.run(
        [&](const Client &c, Player &p) {
            const std::string form = "csrf=" + csrf + "&admin=" + admin + "&pool=" + std::to_string(p.pool)
                                     + "&alias=" + encoded(p.alias) + "&password=pw-" + std::to_string(p.id);
            return Request{c.base + "/login", form, tokenCookie};
        },
        [](Player &p, long status, const std::string &headers, const std::string &) {
            p.session = between(headers, "gv_player=", ";");
            return status == 303 && p.session.size() == 64;
        });
    report("login", login);

    int week = 0;
    const PhaseResult weekPages = rush.run(
        [&](const Client &c, Player &p) {
            return Request{c.base + "/p/" + admin + "/" + std::to_string(p.pool) + "/", {}, sessionCookies(p)};
        },
        [&](Player &p, long status, const std::string &, const std::string &page) {
            if (status != 200 || page.find("id=\"btnSave\"") == std::string::npos)
                return false;
            // The picks form, not the log-out form of the page's navigation.
            const size_t form = page.rfind("<form", page.find("id=\"picks\""));
            if (form == std::string::npos)
                return false;
            p.action = unescaped(between(page, "action=\"", "\"", form));
            const std::string token = between(page, "name=\"csrf\" value=\"", "\"");
            p.form = "csrf=" + token + "&action=save";
            p.picks.clear();
            // Each game's two sides in page order (away, home); every other
            // player takes the other side, so the saves differ.
            std::map<int, std::vector<std::string>> sides;
            for (size_t at = page.find("name=\"g"); at != std::string::npos; at = page.find("name=\"g", at + 1)) {
                const int game = std::atoi(page.c_str() + at + 7);
                // A game that has kicked off cannot be picked any more.
                const size_t end = page.find('>', at);
                if (page.substr(at, end - at).find(" disabled") != std::string::npos)
                    continue;
                sides[game].push_back(unescaped(between(page, "value=\"", "\"", at)));
            }
            for (const auto &[game, teams] : sides) {
                if (teams.size() != 2)
                    return false;
                const std::string &team = teams[size_t((p.id + game) % 2)];
                p.form += "&g" + std::to_string(game) + "=" + encoded(QString::fromStdString(team));
                p.picks.emplace_back(game, QString::fromStdString(team));
            }
            const size_t tb = page.find("name=\"tb\"");
            if (tb != std::string::npos && page.substr(tb, page.find('>', tb) - tb).find(" disabled") == std::string::npos) {
                const int points = 20 + p.id % 40;
                p.form += "&tb=" + std::to_string(points);
                p.picks.emplace_back(99, QString::number(points));
            }
            const size_t slash = p.action.rfind('/');
            week = slash == std::string::npos ? 0 : std::atoi(p.action.c_str() + slash + 1);
            return !p.action.empty() && token == csrf && !p.picks.empty();
        });
    report("week", weekPages);

    const PhaseResult saves = rush.run(
        [&](const Client &c, Player &p) { return Request{c.base + p.action, p.form, sessionCookies(p)}; },
        [](Player &p, long status, const std::string &, const std::string &page) {
            p.saved = status == 200 && page.find("id=\"saved\"") != std::string::npos
                      && page.find("id=\"refused\"") == std::string::npos
                      && page.find("id=\"message\"") == std::string::npos;
            return p.saved;
        });
    report("save", saves);

    const PhaseResult standings = rush.run(
        [&](const Client &c, Player &p) {
            return Request{c.base + "/p/" + admin + "/" + std::to_string(p.pool) + "/standings", {}, sessionCookies(p)};
        },
        [](Player &, long status, const std::string &, const std::string &page) {
            return status == 200 && page.find("id=\"standings\"") != std::string::npos;
        });
    report("standings", standings);

    const double weekRate = weekPages.seconds > 0 ? weekPages.requests / weekPages.seconds : 0;
    const double healthz = wrkRate(o, o.clients);
    std::printf("week page rate / wrk /healthz rate: %.3f\n", healthz > 0 ? weekRate / healthz : 0.0);
    peakMemory(o);
    const Count c = countPicks(o, players, week);
    std::printf("stored picks of week %d: %lld rows for %d confirmed, %d duplicates\n", week,
                static_cast<long long>(c.rows), c.expected, c.duplicates);
    std::printf("lost picks: %d\n", c.lost);
    curl_global_cleanup();
    const bool clean = login.errors + weekPages.errors + saves.errors + standings.errors == 0;
    return clean && c.lost == 0 && c.duplicates == 0 ? 0 : 1;
}
