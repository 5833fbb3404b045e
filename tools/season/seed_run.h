#pragma once

#include "sample_season.h"

#include <QString>
#include <functional>

namespace gv {

// Why the program could not show a season seeded with these options; empty
// when it can. Its week lists and the schedule window number weeks 1 to 99.
QString seasonOptionsProblem(const SeasonOptions &options);

// Seeds the working directory `dir` (created when missing) with a sample
// season: its data directory, the season, and the team records. `dir` must
// not hold a data directory yet. On any failure it removes what it wrote (the
// data directory, and `dir` itself when it made it) and rethrows. `onStep`
// hears each step's name ("connect", "season", "standings") before it runs.
SeasonSummary seedWorkingDirectory(const QString &dir, const SeasonOptions &options,
                                   const std::function<void(const QString &)> &onStep = {});

} // namespace gv
