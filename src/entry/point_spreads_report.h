#pragma once

#include "reports/report.h"

#include <QList>
#include <QString>

namespace gv {

// One game row of the spreads window as it is printed.
struct PointSpreadsRow {
    QString rowText;
    QString spread;
    QString awayText;
    QString homeText;
    bool awayFavored = false;
    bool homeFavored = false;
};

struct PointSpreadsData {
    QString poolLine;  // "Friday Picks (NFL)"
    QString titleLine; // "Week 1"
    QList<PointSpreadsRow> rows;
};

// PointSpreadsReport: the week's favourites and spreads as the spreads window shows them.
class PointSpreadsReport : public Report {
public:
    explicit PointSpreadsReport(PointSpreadsData data);

private:
    PointSpreadsData m_data;
};

} // namespace gv
