#include "data/season_reset.h"

#include "data/data_module.h"
#include "engine/database.h"

namespace gv {

namespace {

void unlockWeeks(Cursor &weeks)
{
    if (!weeks.isOpen() || weeks.isEmpty())
        return;
    const qint64 current = weeks.bookmark();
    try {
        for (weeks.first(); !weeks.eof(); weeks.next()) {
            weeks.edit();
            weeks.setField(QStringLiteral("Locked"), false);
            weeks.post();
        }
    } catch (...) {
        if (weeks.isEditing())
            weeks.cancel();
        throw;
    }
    weeks.gotoBookmark(current);
}

void clearAndUnlock(DataModule &dm)
{
    Transaction tx(dm.db);
    try {
        dm.tblPicks.openExclusive();
        dm.tblPicks.emptyTable();
        dm.tblPicks.close();
        // The week views refresh once at the end instead of at every row.
        DisabledSource quiet(dm.srcWeeks);
        unlockWeeks(dm.tblWeeks);
    } catch (...) {
        dm.tblPicks.close();
        throw; // the transaction rolls back: the picks and weeks are as they were
    }
    tx.commit();
}

} // namespace

void ResetSeason(DataModule &dm)
{
    const auto busy = dm.feedback().busy();
    const bool picksOpen = dm.tblPicks.isOpen();
    const bool countOpen = dm.tblPicksCount.isOpen();
    dm.tblPicks.close(); // posts a pending row first
    dm.tblPicksCount.close();
    auto reopen = [&] {
        if (picksOpen)
            dm.tblPicks.open();
        if (countOpen)
            dm.tblPicksCount.open();
    };
    try {
        clearAndUnlock(dm);
    } catch (...) {
        try {
            reopen();
        } catch (...) {
            // The first error is the one to report.
        }
        throw;
    }
    reopen();
}

} // namespace gv
