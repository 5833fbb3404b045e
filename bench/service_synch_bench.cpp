// A synchronisation and a recovery of a pool of 1,000 players with a full
// season of picks (18 weeks of 16 games), end to end against a real
// gridvale-server on loopback: the program's own steps, binding and HTTP.
//   bench_service_synch_bench [PLAYERS] [--no-recovery] [--server-log FILE] [--server BINARY]
// Prints the time of a first synchronisation (everything new on the service),
// a second one (everything replaced), a recovery into an empty folder
// (left out with --no-recovery: the program's reader of a whole answer holds
// about a kilobyte per pick), and the recovery's answer alone (every pick
// read by the binding and dropped). --server-log keeps the server's request log (one
// line per call with its duration) in FILE; --server runs another build of
// gridvale-server (to compare two versions under the same load).
#include "data/data_module.h"
#include "data/feedback.h"
#include "engine/database.h"
#include "net/pool_service.h"
#include "online/web_synch.h"
#include "league_builder.h"
#include "sample_season.h"
#include "support/bench_support.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <cstdio>
#include <ctime>
#include <unistd.h>

namespace {

QString S(const char *s)
{
    return QString::fromLatin1(s);
}

QString g_serverBinary = QStringLiteral(GV_SERVER_BINARY);

// CPU time (user and system) used so far by this process and by the server,
// in milliseconds: on a machine shared with other work the wall clock says
// more about the others than about the synchronisation.
struct CpuTimes {
    qint64 own = 0;
    qint64 server = 0;
};

CpuTimes cpuNow(qint64 serverPid)
{
    CpuTimes c;
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    c.own = qint64(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
    QFile stat(QStringLiteral("/proc/%1/stat").arg(serverPid));
    if (stat.open(QIODevice::ReadOnly)) {
        // Fields 14 and 15 (utime, stime) in clock ticks, after the command in parentheses.
        const QByteArray line = stat.readAll();
        const QList<QByteArray> f = line.mid(line.lastIndexOf(')') + 2).split(' ');
        if (f.size() > 13)
            c.server = (f.at(11).toLongLong() + f.at(12).toLongLong()) * 1000 / sysconf(_SC_CLK_TCK);
    }
    return c;
}

// One measured step: its wall time and the CPU time of each side.
struct Step {
    qint64 wallMs = 0;
    CpuTimes cpu;
};

template <class F>
Step measure(qint64 serverPid, F &&work)
{
    QElapsedTimer t;
    const CpuTimes before = cpuNow(serverPid);
    t.start();
    work();
    Step s;
    s.wallMs = t.elapsed();
    const CpuTimes after = cpuNow(serverPid);
    s.cpu.own = after.own - before.own;
    s.cpu.server = after.server - before.server;
    return s;
}

void report(const char *name, const Step &s, const QString &how)
{
    std::printf("%-24s %6lld ms  (cpu: program %lld ms, server %lld ms) %s\n", name, static_cast<long long>(s.wallMs),
                static_cast<long long>(s.cpu.own), static_cast<long long>(s.cpu.server), qPrintable(how));
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments().mid(1);
    const bool recover = !args.contains(S("--no-recovery"));
    const qsizetype logAt = args.indexOf(S("--server-log"));
    const QString serverLog = logAt >= 0 && logAt + 1 < args.size() ? args.at(logAt + 1) : QString();
    const qsizetype serverAt = args.indexOf(S("--server"));
    if (serverAt >= 0 && serverAt + 1 < args.size())
        g_serverBinary = args.at(serverAt + 1);
    const int players = !args.isEmpty() && args.first().toInt() > 0 ? args.first().toInt() : 1000;
    QTemporaryDir dir;

    // The desktop's pool.
    gv::DataModule dm(QDir(dir.path()).filePath(S("desktop")));
    dm.connect();
    gv::SeasonOptions o;
    o.players = players;
    o.pickedWeeks = 18;
    o.scoredWeeks = 0;
    const int poolId = gv::buildSampleSeason(dm.db, o).poolId;
    dm.db.exec(S("UPDATE \"Pool\" SET \"PoolAdmin_ID\" = 'admin', \"Password\" = 'secret'"));
    gv::SilentFeedback silent;
    dm.setFeedback(&silent);
    dm.openTables();
    dm.restorePosition(poolId, 1);
    gv::Statement count = dm.db.prepare(S("SELECT COUNT(*) FROM \"Picks\""));
    count.step();
    const qint64 picks = count.columnInt64(0);

    // The service, with its default password cost.
    const QString config = QDir(dir.path()).filePath(S("server.conf"));
    QFile f(config);
    f.open(QIODevice::WriteOnly);
    f.write("[server]\nport=0\n[store]\ndata_folder=service\n");
    f.close();
    if (gv::bench::runServerCommand(g_serverBinary, config, {S("migrate")}) != 0 || gv::bench::runServerCommand(g_serverBinary, config, {S("admin"), S("add"), S("admin")}, "secret\n") != 0)
        return 1;
    QProcess server;
    server.setReadChannel(QProcess::StandardError);
    server.start(g_serverBinary, {S("--config"), config, S("serve")});
    QByteArray log;
    quint16 port = 0;
    static const QRegularExpression listening(S(R"(listening on http://[^:]+:(\d+)/)"));
    while (port == 0 && server.waitForReadyRead(10000)) {
        log += server.readAllStandardError();
        const auto m = listening.match(QString::fromUtf8(log));
        if (m.hasMatch())
            port = quint16(m.captured(1).toUInt());
    }
    if (port == 0)
        return 1;
    // The log is drained as it comes (a full pipe would stall the server),
    // and kept only when asked for.
    QFile logFile(serverLog);
    if (!serverLog.isEmpty() && logFile.open(QIODevice::WriteOnly))
        logFile.write(log);
    QObject::connect(&server, &QProcess::readyReadStandardError, [&] {
        const QByteArray more = server.readAllStandardError();
        if (logFile.isOpen())
            logFile.write(more);
    });
    QUrl endpoint(S("http://127.0.0.1:%1/cfcs/gridvale.cfc").arg(port));
    endpoint.setUserName(S("admin"));
    endpoint.setPassword(S("secret"));

    gv::bench::RecordingMessages messages;
    const gv::WebSynchContext ctx{dm, messages, nullptr, [endpoint] { return gv::GetPoolService(endpoint); },
                                  S("login"), S("1.0.0.1"), {}};
    const qint64 pid = server.processId();
    bool first = false;
    bool second = false;
    const Step firstStep = measure(pid, [&] { first = gv::SynchronizePool(ctx); });
    const Step secondStep = measure(pid, [&] { second = gv::SynchronizePool(ctx); });

    gv::DataModule fresh(QDir(dir.path()).filePath(S("recovered")));
    fresh.connect();
    const int freshPool = gv::LeagueBuilder(fresh.db).pool(S("P"), S("NFL"), {{S("PoolAdmin_ID"), S("admin")},
                                                                              {S("Password"), S("secret")}});
    fresh.setFeedback(&silent);
    fresh.openTables();
    fresh.restorePosition(freshPool, 1);
    const gv::WebSynchContext rctx{fresh, messages, nullptr, [endpoint] { return gv::GetPoolService(endpoint); },
                                   S("login"), S("1.0.0.1"), {}};
    bool recovered = !recover;
    const Step recoverStep = measure(pid, [&] { recovered = recovered || gv::RecoverFromService(rctx); });
    gv::Statement back = fresh.db.prepare(S("SELECT COUNT(*) FROM \"Picks\""));
    back.step();

    // The recovery's answer alone: every pick read by the binding as it
    // arrives, and dropped.
    qsizetype streamed = -1;
    const Step readStep = measure(pid, [&] {
        try {
            streamed = gv::GetPoolService(endpoint)->GetPicks(S("admin"), [](QVariantList &&) {});
        } catch (const std::exception &e) {
            std::fprintf(stderr, "GetPicks: %s\n", e.what());
        }
    });

    server.terminate();
    server.waitForFinished();
    std::printf("players %d, picks %lld\n", players, static_cast<long long>(picks));
    report("first synchronisation", firstStep, first ? S("ok") : S("FAILED"));
    report("second synchronisation", secondStep, second ? S("ok") : S("FAILED"));
    if (recover)
        report("recovery", recoverStep,
               (recovered ? S("ok") : S("FAILED")) + S(" (%1 picks back)").arg(back.columnInt64(0)));
    report("every pick read", readStep, S("(%1 rows)").arg(streamed));
    for (const QString &m : messages.texts)
        std::printf("  box: %s\n", qPrintable(m));
    return first && second && recovered ? 0 : 1;
}
