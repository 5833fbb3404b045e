#pragma once

#include "service/store/published_store.h"

#include <QString>

namespace gv::service {

// Reads league `scheduleType` (teams, conferences, divisions, weeks, games with
// kick-off, scores and spreads) from a Gridvale data file, opened read-only.
// Throws std::runtime_error naming what is wrong: the file, a missing table,
// an unknown league.
League readLeagueFromDatabase(const QString &path, const QString &scheduleType);

} // namespace gv::service
