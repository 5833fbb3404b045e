// Seeds a working directory with a generated sample season.
//   gridvale-seed [--players N] [--weeks N] [--picked N] [--scored N] DIRECTORY
#include "seed_run.h"

#include "engine/errors.h"

#include <QCoreApplication>
#include <QDir>
#include <cstdio>

namespace {

const char *const kUsage = "usage: gridvale-seed [--players N] [--weeks N] [--picked N] [--scored N] DIRECTORY\n";

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    gv::SeasonOptions options;
    QString dir;
    for (int i = 0; i < args.size(); ++i) {
        const QString a = args[i];
        // Consumes the next argument as the flag's value by advancing i, so the loop skips it; a
        // missing value reads as an empty string, fails toInt, and exits with status 2, as does a
        // negative number.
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
            std::fputs(kUsage, stderr);
            return 2;
        }
    }
    if (dir.isEmpty()) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    // Checked before touching the disk so that bad options, such as --weeks 0 or --weeks 100,
    // leave status 2 and nothing written.
    const QString problem = gv::seasonOptionsProblem(options);
    if (!problem.isEmpty()) {
        std::fprintf(stderr, "gridvale-seed: %s; nothing changed\n", qPrintable(problem));
        return 2;
    }
    // Status 1 marks a failed seeding; seedWorkingDirectory has already removed what it wrote
    // before rethrowing, which the messages below report.
    try {
        const gv::SeasonSummary s = gv::seedWorkingDirectory(dir, options);
        std::printf("Seeded %s: pool %d, players %d to %d\n", qPrintable(QDir(dir).absolutePath()), s.poolId,
                    s.firstPlayerId, s.lastPlayerId);
    } catch (const gv::EngineError &e) {
        std::fprintf(stderr, "gridvale-seed: %s; nothing was left behind\n", qPrintable(e.message()));
        return 1;
    } catch (const gv::UserError &e) {
        std::fprintf(stderr, "gridvale-seed: %s\n", qPrintable(e.message()));
        return 1;
    } catch (const std::exception &e) {
        std::fprintf(stderr, "gridvale-seed: %s; nothing was left behind\n", e.what());
        return 1;
    }
    return 0;
}
