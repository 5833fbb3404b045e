// The players' pages of a pool of 1,000 players with a full season of picks
// (18 weeks of 16 games, 9 of them scored), against a real gridvale-server on
// loopback: the time the server takes to answer the standings, a recap, the
// pick page and a save of a week, each asked for several times over one
// kept-alive connection.
//   bench_web_pages_bench [PLAYERS] [TIMES]
// Prints the median and the slowest answer of each page.
#include "data/data_module.h"
#include "data/feedback.h"
#include "engine/database.h"
#include "net/pool_service.h"
#include "online/web_synch.h"
#include "sample_season.h"
#include "support/bench_support.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QUrlQuery>
#include <algorithm>
#include <cstdio>

namespace {

QString S(const char *s)
{
    return QString::fromLatin1(s);
}

// The HTTP status and the whole body of one finished reply; the status reads 0 when the reply
// carries no HTTP status attribute.
struct Answer {
    int status = 0;
    QString html;
};

// Blocks in a local event loop until the reply finishes, then reads the body as UTF-8 and
// schedules the reply for deletion. Every timing in main spans this whole round trip, so it
// includes reading the full page, not only the first byte.
Answer wait(QNetworkReply *reply)
{
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    loop.exec();
    Answer a{reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), QString::fromUtf8(reply->readAll())};
    reply->deleteLater();
    return a;
}

// Takes the 64 hex-digit token from a page's hidden csrf field; the login post and every week save
// must carry it back.
QString csrfOf(const QString &html)
{
    static const QRegularExpression token(S(R"re(name="csrf" value="([0-9a-f]{64})")re"));
    return token.match(html).captured(1);
}

// Both posts send their fields as a URL-encoded form, so each needs this content type.
QNetworkRequest form(const QUrl &url)
{
    QNetworkRequest r(url);
    r.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/x-www-form-urlencoded"));
    return r;
}

// Sorts its own copy of the times and takes the element at size/2 as the median: with 5 times that
// is index 2, the third fastest; with 4 it is index 2, the upper of the two middle ones. The
// status printed is the last answer's.
void report(const char *what, std::vector<qint64> ms, int status)
{
    std::sort(ms.begin(), ms.end());
    std::printf("%-28s median %5lld ms, slowest %5lld ms (HTTP %d)\n", what, static_cast<long long>(ms[ms.size() / 2]),
                static_cast<long long>(ms.back()), status);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments().mid(1);
    // The first argument counts only when it is a positive number: "abc" or "0" give toInt() 0 and
    // fall back to 1,000 players.
    const int players = !args.isEmpty() && args.first().toInt() > 0 ? args.first().toInt() : 1000;
    const int times = args.size() > 1 && args.at(1).toInt() > 0 ? args.at(1).toInt() : 5;
    QTemporaryDir dir;

    // The desktop data lives in "desktop" inside the scratch folder; the server's store is the
    // "service" folder beside it, named in the configuration below.
    gv::DataModule dm(QDir(dir.path()).filePath(S("desktop")));
    dm.connect();
    gv::SeasonOptions o;
    o.players = players;
    o.pickedWeeks = 18;
    o.scoredWeeks = 9;
    o.withNcaa = false;
    const gv::SeasonSummary season = gv::buildSampleSeason(dm.db, o);
    // This admin and password must match the server account added below with the password fed on
    // its input, or the synchronisation would be refused.
    dm.db.exec(S("UPDATE \"Pool\" SET \"PoolAdmin_ID\" = 'admin', \"Password\" = 'secret'"));
    // The first player's alias is the name the web log-in uses below.
    gv::Statement aliasOf = dm.db.prepare(S("SELECT \"Alias\" FROM \"Players\" WHERE \"Player_ID\" = ?"));
    aliasOf.bind(1, season.firstPlayerId);
    aliasOf.step();
    const QString alias = aliasOf.column(0).toString();
    // The first player's web password travels with the synchronisation.
    dm.db.exec(S("UPDATE \"Players\" SET \"Password\" = 'web-pass-1' WHERE \"Player_ID\" = ?"), {season.firstPlayerId});
    gv::SilentFeedback silent;
    dm.setFeedback(&silent);
    dm.openTables();
    dm.restorePosition(season.poolId, 1);

    // port=0 lets the system choose a free port; the server's log line is read below to learn
    // which one.
    const QString config = QDir(dir.path()).filePath(S("server.conf"));
    QFile f(config);
    f.open(QIODevice::WriteOnly);
    f.write("[server]\nport=0\n[store]\ndata_folder=service\n[service]\nclock_file=clock\n");
    f.close();
    QFile clock(QDir(dir.path()).filePath(S("clock")));
    clock.open(QIODevice::WriteOnly);
    clock.write("2026-11-20T12:00:00Z"); // mid-season: week 11 is current
    clock.close();
    // In order: create the store, add the admin account, then publish the desktop database's NFL
    // league. Any failing command ends the run with 1, after its error output has been printed.
    if (gv::bench::runServerCommand(S(GV_SERVER_BINARY), config, {S("migrate")}) != 0 || gv::bench::runServerCommand(S(GV_SERVER_BINARY), config, {S("admin"), S("add"), S("admin")}, "secret\n") != 0
        || gv::bench::runServerCommand(S(GV_SERVER_BINARY), config, {S("publish"), S("--from-database"), dm.databasePath(), S("--league"), S("NFL")}) != 0)
        return 1;
    QProcess server;
    server.setReadChannel(QProcess::StandardError);
    server.start(S(GV_SERVER_BINARY), {S("--config"), config, S("serve")});
    QByteArray log;
    quint16 port = 0;
    static const QRegularExpression listening(S(R"(listening on http://[^:]+:(\d+)/)"));
    // Standard error is gathered into one growing log, because the listening line may arrive split
    // over several reads. Each wait allows 10 seconds, so the loop also stops if the server stays
    // silent that long.
    while (port == 0 && server.waitForReadyRead(10000)) {
        log += server.readAllStandardError();
        const auto m = listening.match(QString::fromUtf8(log));
        if (m.hasMatch())
            port = quint16(m.captured(1).toUInt());
    }
    if (port == 0)
        return 1;
    server.setStandardErrorFile(QProcess::nullDevice());
    // The admin credentials ride in the URL's user information for the pool service calls.
    QUrl endpoint(S("http://127.0.0.1:%1/cfcs/gridvale.cfc").arg(port));
    endpoint.setUserName(S("admin"));
    endpoint.setPassword(S("secret"));
    gv::bench::RecordingMessages messages;
    // The synchronisation uploads the pool, its players and their picks to the running server, so
    // the pages below have data to show.
    const gv::WebSynchContext ctx{dm, messages, nullptr, [endpoint] { return gv::GetPoolService(endpoint); },
                                  S("login"), S("1.0.0.1"), {}};
    if (!gv::SynchronizePool(ctx))
        return 1;

    const QString base = S("http://127.0.0.1:%1").arg(port);
    // Every page measured sits under /p/admin/<pool id>/.
    const QString pool = S("/p/admin/%1/").arg(season.poolId);
    QNetworkAccessManager net;
    // The log-in page is fetched only for its csrf token. The manager's cookie jar then carries
    // the session into every later request.
    Answer a = wait(net.get(QNetworkRequest(QUrl(base + S("/login")))));
    QUrlQuery login;
    login.addQueryItem(S("csrf"), csrfOf(a.html));
    login.addQueryItem(S("admin"), S("admin"));
    login.addQueryItem(S("alias"), QString::fromLatin1(QUrl::toPercentEncoding(alias)));
    login.addQueryItem(S("password"), S("web-pass-1"));
    a = wait(net.post(form(QUrl(base + S("/login"))), login.toString(QUrl::FullyEncoded).toLatin1()));
    // A successful log-in lands on the pick page, recognised by its weekTitle element.
    if (a.status != 200 || !a.html.contains(S("id=\"weekTitle\""))) {
        std::fprintf(stderr, "the log-in failed (HTTP %d)\n", a.status);
        return 1;
    }
    // The logged-in page's token is reused for every save of the week.
    const QString csrf = csrfOf(a.html);

    std::printf("players %d, %d times each\n", players, times);
    // Each page is asked for `times` times over the same manager, whose connections are kept alive
    // between requests.
    for (const auto &[what, path] : {std::pair{"standings", S("standings")}, std::pair{"recap of week 5", S("recap/5")},
                                     std::pair{"pick page of week 11", S("week/11")}}) {
        std::vector<qint64> ms;
        int status = 0;
        for (int i = 0; i < times; ++i) {
            QElapsedTimer t;
            t.start();
            status = wait(net.get(QNetworkRequest(QUrl(base + pool + path)))).status;
            ms.push_back(t.elapsed());
        }
        report(what, ms, status);
    }
    std::vector<qint64> ms;
    int status = 0;
    for (int i = 0; i < times; ++i) {
        // Every home team, then every away team: each save changes each game.
        const Answer page = wait(net.get(QNetworkRequest(QUrl(base + pool + S("week/11")))));
        // Captures each pick input's g<number> name and its value, in page order.
        static const QRegularExpression side(S(R"re(name="(g\d+)" value="([^"]*)")re"));
        QUrlQuery picks;
        picks.addQueryItem(S("csrf"), csrf);
        int n = 0;
        // n counts the inputs in page order. Run 0 keeps inputs 0, 2, 4, …, and run 1 keeps inputs
        // 1, 3, 5, …, so consecutive saves alternate between the two sides of every game.
        for (auto m = side.globalMatch(page.html); m.hasNext(); ++n) {
            const auto hit = m.next();
            if (n % 2 == i % 2)
                picks.addQueryItem(hit.captured(1), hit.captured(2));
        }
        // Only the post is timed; fetching the page to read its choices stays outside the
        // measurement.
        QElapsedTimer t;
        t.start();
        status = wait(net.post(form(QUrl(base + pool + S("week/11"))), picks.toString(QUrl::FullyEncoded).toLatin1())).status;
        ms.push_back(t.elapsed());
    }
    report("save of week 11", ms, status);
    // The server is stopped and waited for before the scratch folder is removed.
    server.terminate();
    server.waitForFinished();
    return 0;
}
