#include "seed_run.h"

#include "data/data_module.h"
#include "engine/errors.h"
#include "scoring/team_standings.h"

#include <QDir>
#include <QFileInfo>
#include <memory>

namespace gv {

namespace {

constexpr int kMaxWeeks = 99;

QString S(const char *s)
{
    return QString::fromLatin1(s);
}

} // namespace

QString seasonOptionsProblem(const SeasonOptions &o)
{
    if (o.weeks < 1 || o.weeks > kMaxWeeks)
        return S("--weeks must be between 1 and %1 (the program shows weeks 1 to %1), not %2")
            .arg(kMaxWeeks)
            .arg(o.weeks);
    if (o.players < 0 || o.pickedWeeks < 0 || o.scoredWeeks < 0)
        return S("--players, --picked and --scored cannot be negative");
    return QString();
}

SeasonSummary seedWorkingDirectory(const QString &dir, const SeasonOptions &options,
                                   const std::function<void(const QString &)> &onStep)
{
    const QString problem = seasonOptionsProblem(options);
    if (!problem.isEmpty())
        throw UserError(problem);
    const QString root = QDir(dir).absolutePath();
    if (QFileInfo::exists(QDir(root).filePath(S("data"))))
        throw UserError(S("%1 already holds a data directory; nothing changed").arg(root));
    const bool madeRoot = !QFileInfo::exists(root);
    if (madeRoot && !QDir().mkpath(root))
        throw UserError(S("Unable to create %1").arg(root));

    auto step = [&](const char *name) {
        if (onStep)
            onStep(S(name));
    };
    try {
        SeasonSummary summary;
        {
            DataModule dm(root);
            step("connect");
            dm.connect();
            step("season");
            summary = buildSampleSeason(dm.db, options);
            // Fill the team records from the scores, for every schedule type:
            // the tables open as at start-up, then the schedule's link to the
            // current schedule type is lifted so every league's games count.
            step("standings");
            dm.openTables();
            dm.tblSchedule.cancelRange();
            RecalculateTeamStandings(dm);
            dm.closeTables();
        }
        return summary;
    } catch (...) {
        // The data module is closed by now: a half-seeded directory would be
        // taken for a damaged one by the next start.
        if (madeRoot)
            QDir(root).removeRecursively();
        else
            QDir(QDir(root).filePath(S("data"))).removeRecursively();
        throw;
    }
}

} // namespace gv
