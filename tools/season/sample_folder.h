#pragma once

#include "sample_season.h"

#include <QString>

namespace gv {

// Creates the `data` directory of `workingDir` with a generated sample season
// and team records filled from its scores, for every league. A folder that
// already holds a `data` directory is refused (UserError) and left as it is;
// when building fails, the new `data` directory is removed again.
SeasonSummary SeedSampleFolder(const QString &workingDir, const SeasonOptions &options = {});

} // namespace gv
