#include "bench_support.h"

#include "data/data_module.h"
#include "sample_season.h"

#include <QDir>
#include <QFile>
#include <QProcess>

#include <cstdio>

namespace gv::bench {

int runServerCommand(const QString &serverBinary, const QString &config, const QStringList &args,
                     const QByteArray &input, int timeoutMs)
{
    QProcess p;
    p.start(serverBinary, QStringList{QStringLiteral("--config"), config} + args);
    if (!p.waitForStarted()) {
        std::fprintf(stderr, "cannot start %s\n", qPrintable(serverBinary));
        return -1;
    }
    p.write(input);
    p.closeWriteChannel();
    p.waitForFinished(timeoutMs);
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        std::fprintf(stderr, "%s", p.readAllStandardError().constData());
        return p.exitCode() != 0 ? p.exitCode() : -1;
    }
    return 0;
}

BenchSeason openBenchSeason(const QString &scratch, int players)
{
    const QString keptIn = qEnvironmentVariable("GV_BENCH_LEAGUE_DIR");
    const QString where = keptIn.isEmpty() ? scratch : QDir(keptIn).filePath(QString::number(players));
    QDir().mkpath(where);
    QFile poolFile(QDir(where).filePath(QStringLiteral("pool_id")));
    BenchSeason season;
    season.dm = std::make_unique<DataModule>(where);
    DataModule &dm = *season.dm;
    if (!keptIn.isEmpty() && poolFile.open(QIODevice::ReadOnly)) {
        season.poolId = poolFile.readAll().trimmed().toInt();
        poolFile.close();
    }
    dm.connect();
    if (season.poolId == 0) {
        SeasonOptions o;
        o.players = players;
        o.weeks = 18;
        o.gamesPerWeek = 16;
        o.pickedWeeks = 18;
        o.scoredWeeks = 18;
        season.poolId = buildSampleSeason(dm.db, o).poolId;
        // GV_BENCH_WITHOUT_PICKS_READ_INDEX=1: the file as an earlier version
        // wrote it (the picks read from the table), to compare in one build.
        if (qEnvironmentVariableIntValue("GV_BENCH_WITHOUT_PICKS_READ_INDEX") == 1)
            dm.db.exec(QStringLiteral("DROP INDEX \"Picks_PICKS_READ_IDX\""));
        if (!keptIn.isEmpty() && poolFile.open(QIODevice::WriteOnly))
            poolFile.write(QByteArray::number(season.poolId));
    }
    // Opened again, as the program opens a pool's file it finds on disk: a
    // connection chooses some settings by the file's length at opening.
    dm.disconnect();
    dm.connect();
    dm.openTables();
    dm.tblWeeks.first();
    dm.restorePosition(season.poolId, 1);
    return season;
}

} // namespace gv::bench
