#pragma once

#include "engine/table_def.h"

namespace gv {

// The ten tables of a pool database, in declaration order.
const QList<TableDef> &poolSchema();

// Identifies a Gridvale database file and the layout version this build writes.
constexpr int kApplicationId = 0x47524456; // "GRDV"
constexpr int kSchemaVersion = 1;

// The order of the picks that holds every column a ranking reads (players'
// picks in key order, each with its team), so reading a whole season's picks
// never visits the table itself. Files written before it get it when opened.
constexpr const char *kPicksReadIndex = "PICKS_READ_IDX";
constexpr const char *kPicksReadIndexInFile = "Picks_PICKS_READ_IDX";

// The reserved game number that holds a player's tie-breaker points.
constexpr int kTieBreakerGame = 99;

} // namespace gv
