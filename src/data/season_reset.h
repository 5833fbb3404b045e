#pragma once

namespace gv {

class DataModule;

// "Clear Picks/Start New Season": deletes every pick (all pools, schedule types
// and weeks) and unlocks every week of tblWeeks' view (the current schedule
// type's weeks, or all of them when a window lifted that range), in one
// transaction: on failure nothing has changed and the error reaches the
// caller. The picks cursors are open again afterwards either way, and the
// current week stays current. Runs under the busy cursor; asks nothing.
void ResetSeason(DataModule &dm);

} // namespace gv
