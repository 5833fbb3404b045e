#include "sample_folder.h"

#include "data/data_module.h"
#include "engine/errors.h"
#include "scoring/team_standings.h"

#include <QDir>

namespace gv {

SeasonSummary SeedSampleFolder(const QString &workingDir, const SeasonOptions &options)
{
    const QString data = QStringLiteral("data");
    if (QDir(workingDir).exists(data))
        throw UserError(QStringLiteral("%1 already holds a data directory; nothing changed.")
                            .arg(QDir::toNativeSeparators(QDir(workingDir).absolutePath())));
    if (!QDir().mkpath(workingDir))
        throw UserError(QStringLiteral("Unable to create the folder %1.").arg(QDir::toNativeSeparators(workingDir)));
    try {
        DataModule dm(workingDir);
        dm.connect();
        const SeasonSummary summary = buildSampleSeason(dm.db, options);
        // Fill the team records from the scores, for every schedule type: the
        // tables open as at start-up, then the schedule's link to the current
        // schedule type is lifted so every league's games are counted.
        dm.openTables();
        dm.tblSchedule.cancelRange();
        RecalculateTeamStandings(dm);
        dm.closeTables();
        return summary;
    } catch (...) {
        QDir(QDir(workingDir).filePath(data)).removeRecursively();
        throw;
    }
}

} // namespace gv
