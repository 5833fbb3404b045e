// Seeds a working directory with a generated sample season.
//   gridvale-seed [--players N] [--weeks N] [--picked N] [--scored N] DIRECTORY
#include "sample_folder.h"

#include "engine/errors.h"

#include <QCoreApplication>
#include <QDir>
#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    gv::SeasonOptions options;
    QString dir;
    for (int i = 0; i < args.size(); ++i) {
        const QString a = args[i];
        auto intArg = [&](int &target) {
            bool ok = false;
            target = args.value(++i).toInt(&ok);
            if (!ok || target < 0) {
                std::fprintf(stderr, "gridvale-seed: %s needs a number\n", qPrintable(a));
                std::exit(2);
            }
        };
        if (a == QLatin1String("--players"))
            intArg(options.players);
        else if (a == QLatin1String("--weeks"))
            intArg(options.weeks);
        else if (a == QLatin1String("--picked"))
            intArg(options.pickedWeeks);
        else if (a == QLatin1String("--scored"))
            intArg(options.scoredWeeks);
        else if (dir.isEmpty() && !a.startsWith(QLatin1String("--")))
            dir = a;
        else {
            std::fprintf(stderr, "usage: gridvale-seed [--players N] [--weeks N] [--picked N] [--scored N] DIRECTORY\n");
            return 2;
        }
    }
    if (dir.isEmpty()) {
        std::fprintf(stderr, "usage: gridvale-seed [--players N] [--weeks N] [--picked N] [--scored N] DIRECTORY\n");
        return 2;
    }
    if (QDir(dir).exists(QStringLiteral("data"))) {
        std::fprintf(stderr, "gridvale-seed: %s already holds a data directory; nothing changed\n", qPrintable(dir));
        return 1;
    }
    try {
        const gv::SeasonSummary s = gv::SeedSampleFolder(dir, options);
        std::printf("Seeded %s: pool %d, players %d to %d\n", qPrintable(QDir(dir).absolutePath()), s.poolId,
                    s.firstPlayerId, s.lastPlayerId);
    } catch (const gv::EngineError &e) {
        std::fprintf(stderr, "gridvale-seed: %s\n", qPrintable(e.message()));
        return 1;
    } catch (const gv::UserError &e) {
        std::fprintf(stderr, "gridvale-seed: %s\n", qPrintable(e.message()));
        return 1;
    }
    return 0;
}
