#pragma once

#include "reports/report.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace gv {

// One game line of the printed pick sheet.
struct PickSheetGame {
    QString timeText; // "¹" before the tie-breaker game's time
    QString awayText;
    QString homeText;
    bool awayBold = false; // the favoured side, when spreads are shown
    bool homeBold = false;
};

struct PickSheetData {
    QString poolLine;  // "Friday Picks (NFL)"
    QString weekName;  // "Week 1"
    QString dueLine;   // "Picks Due Sunday, September 8"
    QList<PickSheetGame> games;
    QStringList openDates;
    bool showSpread = false;       // the bold-favourites note
    bool tieBreakerLine = false;   // the pool uses a tie-breaker and its game is on the sheet
    QString poolFee;               // "$10.00"
    QStringList comments;
    bool printAutoPicks = false;   // the computer picks box
};

// PickSheetReport: the sheet handed to the players, one line per game of the
// week with a box to tick beside each team.
class PickSheetReport : public Report {
public:
    explicit PickSheetReport(PickSheetData data);

    const PickSheetData &data() const { return m_data; }

private:
    void buildSummary();

    PickSheetData m_data;
};

} // namespace gv
