#pragma once

#include "scoring/recap_sheet.h"

#include <QStringList>

namespace gv {

// What the recap's text export prints above the sheet.
struct RecapHeading {
    QString poolTitle;
    QString scheduleType;
    QString weekName;
    QString playerCountText;  // lblPlayerCount as shown
    qint64 poolFeeUnits = 0;  // PoolFee in ten-thousandths
};

// "Total Players:  18 - $180.00": the count padded to three characters and
// the pool value (the fee times the count).
QString RecapTotalPlayersLine(const RecapHeading &heading);

// BuildRecapText: the export lines of the sheet (without the HTML wrapping):
// the pool "Title (NFL)", the week, an empty line, the "Total Players" line,
// an empty line, then every sheet row over columns 0 to N + 7 (column 0
// padded to 25 characters, column 6 to 15, every other to 10) with a rule
// line before the first player row, and at the end an empty line and
// "¹=Tie Breaker".
QStringList BuildRecapText(const RecapSheet &sheet, const RecapHeading &heading);

// The rows of the recap's CSV export: the sheet rows of the text export
// (header rows and player rows, columns 0 to N + 7), each cell without its
// padding. A pick of a played game carries its result in words, as the screen
// shows it in colour: "NE (right)", "NE (wrong)", or "NE (tie)" for a game
// that ended tied against the spread or straight up.
QList<QStringList> BuildRecapCsv(const RecapSheet &sheet);

} // namespace gv
