#pragma once

#include "ui/messages.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <set>
#include <string>

namespace gv {
class DataModule;
}

namespace gv::bench {

// Keeps every box's text instead of showing it and answers every question with
// Yes: a benchmark runs unattended, and prints what it was told when it fails.
class RecordingMessages final : public Messages {
public:
    QStringList texts;
    void information(QWidget *, const QString &text) override { texts << text; }
    void warning(QWidget *, const QString &text) override { texts << text; }
    void error(QWidget *, const QString &text) override { texts << text; }
    bool question(QWidget *, const QString &) override { return true; }
    void titled(QWidget *, BoxKind, const QString &, const QString &text) override { texts << text; }
    QString saveFileName(QWidget *, const QString &, const QString &, const QString &, QString *) override
    {
        return {};
    }
    QString openFileName(QWidget *, const QString &, const QString &, const QString &) override { return {}; }
    QString folder(QWidget *, const QString &, const QString &) override { return {}; }
    bool print(QWidget *, QPrinter *, int, int) override { return false; }
};

// Runs one command of the pool server (`migrate`, `admin add`, `publish`, …)
// on the given configuration, feeding it `input`; answers its exit code and
// passes its error output on when it fails.
int runServerCommand(const QString &serverBinary, const QString &config, const QStringList &args,
                     const QByteArray &input = {}, int timeoutMs = 300000);

// A full season (18 weeks of 16 games, every week picked and scored) with a
// pool of `players` active players, its tables open on the pool's first
// week. It is built in `scratch`; with GV_BENCH_LEAGUE_DIR=dir it is kept in
// dir/<players> and used again by later runs (and by the other benchmarks:
// building 10,000 players takes far longer than measuring them); delete the
// folder after a change to the generator.
struct BenchSeason {
    std::unique_ptr<DataModule> dm;
    int poolId = 0;
};
BenchSeason openBenchSeason(const QString &scratch, int players);

// Runs `calculation` once, untimed, the first time `key` is asked for in
// this process. The first calculation on a season fills SQLite's page cache
// from the file and faults in the memory later calculations reuse (the kept
// pick list): hundreds of milliseconds at 10,000 players. Those sizes run one
// iteration per repetition, so without this the cold run is reported as
// their first repetition, while the smaller sizes' cold runs are among the
// runs that only choose the iteration count. Call it before the timed loop.
inline void warmOnce(const std::string &key, const std::function<void()> &calculation)
{
    static std::set<std::string> warmed;
    if (warmed.insert(key).second)
        calculation();
}

} // namespace gv::bench
