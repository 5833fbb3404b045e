#pragma once

#include "reports/report.h"

namespace gv {

class SquaresBoard;

// SquaresReport: the board on one landscape page.
class SquaresReport : public Report {
public:
    // `titleLine1`: pool title and schedule type; `titleLine2`: the week's name
    // and " Squares Game"; the team texts as the window shows them.
    SquaresReport(const SquaresBoard &board, const QString &titleLine1, const QString &titleLine2,
                    const QString &awayText, const QString &homeText);

    // The first 24 characters of the away team's text, one per line down the side.
    static QStringList sideLines(const QString &awayText);
};

} // namespace gv
