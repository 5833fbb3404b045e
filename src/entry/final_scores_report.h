#pragma once

#include "reports/report.h"

#include <QList>
#include <QString>

namespace gv {

// One game row of the scores window as it is printed.
struct FinalScoresRow {
    QString rowText; // the game time, " *" after the tie-breaker game
    QString awayName;
    QString awayScore;
    QString homeName;
    QString homeScore;
};

struct FinalScoresData {
    QString poolLine;  // "Friday Picks (NFL)"
    QString titleLine; // "Week 1 - Scores"
    QList<FinalScoresRow> rows;
};

// FinalScoresReport: the week's final scores as the scores window shows them,
// with a dot beside the winner of each game.
class FinalScoresReport : public Report {
public:
    explicit FinalScoresReport(FinalScoresData data);

private:
    FinalScoresData m_data;
};

} // namespace gv
