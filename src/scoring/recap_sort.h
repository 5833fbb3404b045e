#pragma once

#include "scoring/ranking.h"
#include "scoring/recap_sheet.h"

namespace gv {

// The orders and standings of the recap's player rows (rows 6 on). Cells are
// compared as integers. The sorts give the order of an exchange procedure:
// for each row i from the first player row, every row j from the last back
// down to i + 1 is exchanged with row i (every cell) when it precedes it, so
// rows that compare equal end in the order this procedure gives them (found
// without running it, exchange_order.h).

// SortRecapRows: on (wins column, difference column), most wins first,
// equal wins ordered by the tie-breaker difference as the player ranking does.
void SortRecapRows(RecapSheet &sheet, int winsColumn, int differenceColumn, const RankingRules &rules);
// RankRecapRows: standings over the sorted rows: "1", "2", ...; a row with
// the wins of the row above and a difference of the same size shares "(t)"
// and the rank with it, and the next rank counts the shared places ("(t)1"
// three times, then 4). Rows without wins get no standing.
void RankRecapRows(RecapSheet &sheet, int winsColumn, int differenceColumn, int standingColumn);
// SortRecapByAlias: by alias (ordinal, case-sensitive).
void SortRecapByAlias(RecapSheet &sheet);

} // namespace gv
