// A synchronisation and a recovery of a pool of 1,000 players with a full
// season of picks (18 weeks of 16 games), end to end against a real
// gridvale-server on loopback: the program's own steps, binding and HTTP.
//   bench_service_synch_bench [PLAYERS] [--no-recovery] [--server-log FILE]
// Prints the time of a first synchronisation (everything new on the service),
// a second one (everything replaced), and a recovery into an empty folder
// (left out with --no-recovery: the program's reader of a whole answer holds
// about a kilobyte per pick). --server-log keeps the server's request log (one
// line per call with its duration) in FILE.
#include "data/data_module.h"
#include "data/feedback.h"
#include "engine/database.h"
#include "net/pool_service.h"
#include "online/web_synch.h"
#include "league_builder.h"
#include "sample_season.h"
#include "ui/messages.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <cstdio>

namespace {

QString S(const char *s)
{
    return QString::fromLatin1(s);
}

class CountedMessages final : public gv::Messages {
public:
    QStringList texts;
    void information(QWidget *, const QString &t) override { texts << t; }
    void warning(QWidget *, const QString &t) override { texts << t; }
    void error(QWidget *, const QString &t) override { texts << t; }
    bool question(QWidget *, const QString &) override { return true; }
    void titled(QWidget *, gv::BoxKind, const QString &, const QString &t) override { texts << t; }
    QString saveFileName(QWidget *, const QString &, const QString &, const QString &, QString *) override { return {}; }
    QString openFileName(QWidget *, const QString &, const QString &, const QString &) override { return {}; }
    QString folder(QWidget *, const QString &, const QString &) override { return {}; }
    bool print(QWidget *, QPrinter *, int, int) override { return false; }
};

int run(const QString &config, const QStringList &args, const QByteArray &input = {})
{
    QProcess p;
    p.start(S(GV_SERVER_BINARY), QStringList{S("--config"), config} + args);
    p.waitForStarted();
    p.write(input);
    p.closeWriteChannel();
    p.waitForFinished(120000);
    if (p.exitCode() != 0)
        std::fprintf(stderr, "%s", p.readAllStandardError().constData());
    return p.exitCode();
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments().mid(1);
    const bool recover = !args.contains(S("--no-recovery"));
    const qsizetype logAt = args.indexOf(S("--server-log"));
    const QString serverLog = logAt >= 0 && logAt + 1 < args.size() ? args.at(logAt + 1) : QString();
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
    if (run(config, {S("migrate")}) != 0 || run(config, {S("admin"), S("add"), S("admin")}, "secret\n") != 0)
        return 1;
    QProcess server;
    server.setReadChannel(QProcess::StandardError);
    server.start(S(GV_SERVER_BINARY), {S("--config"), config, S("serve")});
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

    CountedMessages messages;
    const gv::WebSynchContext ctx{dm, messages, nullptr, [endpoint] { return gv::GetPoolService(endpoint); },
                                  S("login"), S("1.0.0.1"), {}};
    QElapsedTimer t;
    t.start();
    const bool first = gv::SynchronizePool(ctx);
    const qint64 firstMs = t.restart();
    const bool second = gv::SynchronizePool(ctx);
    const qint64 secondMs = t.elapsed();

    gv::DataModule fresh(QDir(dir.path()).filePath(S("recovered")));
    fresh.connect();
    const int freshPool = gv::LeagueBuilder(fresh.db).pool(S("P"), S("NFL"), {{S("PoolAdmin_ID"), S("admin")},
                                                                              {S("Password"), S("secret")}});
    fresh.setFeedback(&silent);
    fresh.openTables();
    fresh.restorePosition(freshPool, 1);
    const gv::WebSynchContext rctx{fresh, messages, nullptr, [endpoint] { return gv::GetPoolService(endpoint); },
                                   S("login"), S("1.0.0.1"), {}};
    t.restart();
    const bool recovered = !recover || gv::RecoverFromService(rctx);
    const qint64 recoverMs = t.elapsed();
    gv::Statement back = fresh.db.prepare(S("SELECT COUNT(*) FROM \"Picks\""));
    back.step();

    server.terminate();
    server.waitForFinished();
    std::printf("players %d, picks %lld\n", players, static_cast<long long>(picks));
    std::printf("first synchronisation  %6lld ms %s\n", static_cast<long long>(firstMs), first ? "ok" : "FAILED");
    std::printf("second synchronisation %6lld ms %s\n", static_cast<long long>(secondMs), second ? "ok" : "FAILED");
    if (recover)
        std::printf("recovery               %6lld ms %s (%lld picks back)\n", static_cast<long long>(recoverMs),
                    recovered ? "ok" : "FAILED", static_cast<long long>(back.columnInt64(0)));
    for (const QString &m : messages.texts)
        std::printf("  box: %s\n", qPrintable(m));
    return first && second && recovered ? 0 : 1;
}
