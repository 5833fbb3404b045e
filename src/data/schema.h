#pragma once

#include "engine/table_def.h"

namespace gv {

// The ten tables of a pool database, in declaration order.
const QList<TableDef> &poolSchema();

// Identifies a Gridvale database file and the layout version this build writes.
constexpr int kApplicationId = 0x47524456; // "GRDV"
constexpr int kSchemaVersion = 1;

// The reserved game number that holds a player's tie-breaker points.
constexpr int kTieBreakerGame = 99;

} // namespace gv
